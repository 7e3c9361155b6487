/*
 * Keeps one presenter alive for the whole test program and drives its windows from timers. Because
 * a modal call blocks its caller, a test queues its step with a timer first and then opens the
 * window; the timer fires inside the modal loop.
 */
#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QtTest/QTest>

#include <cstdlib>
#include <memory>

namespace zelk::test {
namespace {

// Qt keeps references to these for as long as the application lives, so they are static, not
// locals of Ui().
int g_argc = 1;
char g_arg0[] = "qt_tests";
char* g_argv[] = {g_arg0, nullptr};
std::unique_ptr<QtPresenter> g_ui;

// Frees the presenter (and the application with it) before the program ends.
class QtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    SetPresenter(nullptr);
    g_ui.reset();
  }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QtPresenter& Ui() {
  if (!g_ui) {
    g_ui = std::make_unique<QtPresenter>(g_argc, g_argv);
    // A desktop's screen in place of the offscreen platform's small one.
    g_ui->SetScreenArea(0, 0, kDesktopWidth, kDesktopHeight);
  }
  // Set on every call, so a test that put another presenter in place gets this one back.
  SetPresenter(g_ui.get());
  return *g_ui;
}

void When(std::function<bool()> ready, std::function<void()> step) {
  auto* t = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(t, &QTimer::timeout, t, [t, tries, ready, step] {
    if (ready()) {
      // Stopped before the step runs: a step that spins the event loop would otherwise be started
      // again by the next tick.
      t->stop();
      t->deleteLater();
      step();
    } else if (++*tries > 600) {
      t->stop();
      t->deleteLater();
      ADD_FAILURE() << "the awaited window did not appear";
    }
  });
  t->start(5);
}

void WhenPopup(std::function<void(QWidget*)> step) {
  When([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
       [step] { step(QApplication::activePopupWidget()); });
}

void Screenshot(QWidget* w, const std::string& name) {
  const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
  const QString folder = dir ? QString::fromUtf8(dir) : QDir::tempPath();
  QDir().mkpath(folder);
  EXPECT_TRUE(w->grab().save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
}

Watchdog::Watchdog(TForm& form, int ms) {
  timer_.setSingleShot(true);
  // The form is held by reference and must outlive the watchdog or its timer.
  QObject::connect(&timer_, &QTimer::timeout, [this, &form] {
    fired_ = true;
    ADD_FAILURE() << "the dialog was still open; cancelled";
    // Close every box first, then the form.
    while (QWidget* m = QApplication::activeModalWidget()) {
      if (m == Ui().WidgetOf(&form)) break;
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
      else m->close();
    }
    form.SetModalResult(mrCancel);
  });
  timer_.start(ms);
}

Watchdog::~Watchdog() { timer_.stop(); }

std::string ModalFormShownBy(const std::function<void()>& act) {
  std::string shown;
  Ui().OnFormShown = [&](TForm& form) {
    if (QWidget* w = Ui().WidgetOf(&form); w && w->isModal())
      shown = form.Name() + ": " + w->windowTitle().toStdString();
  };
  act();
  const bool closed = QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
  // The handler refers to the local string, so it must be gone before returning.
  Ui().OnFormShown = nullptr;
  EXPECT_TRUE(closed) << "a modal window is still up";
  return shown;
}

}  // namespace zelk::test
