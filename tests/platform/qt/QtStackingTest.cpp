// Which window the user sees in front, as the window system stacks them:
// the presenter's boxes (message, input, file and colour) over a dialog
// over the tool bar over the drawing's window. Qt's offscreen platform has
// no stacking, so the test runs its own X server (Xvfb) with a window
// manager (openbox), and is skipped with a message when they are missing.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QtTest/QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtDocumentWindow.h"
#include "platform/qt/QtPresenter.h"
#include "platform/standin/StandinHost.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/library/Exports.h"
#include "support/TempRoot.h"

extern char** environ;

// Under AddressSanitizer the X11 platform's keyboard library needs a
// suppression (see the file); the sanitizer's other options stay as given.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_STACKING_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZELK_STACKING_ASAN 1
#endif
#ifdef ZELK_STACKING_ASAN
extern "C" const char* __asan_default_options() { return "suppressions=" ZELK_STACKING_SUPPRESSIONS; }
#endif

namespace zelk {
namespace {

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// A private X server with a window manager, for as long as it lives.
class XSession {
 public:
  ~XSession() {
    if (connection_) xcb_disconnect(connection_);
    for (pid_t pid : {wm_, server_})
      if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
  }

  // Starts both; an empty answer when it worked, else why not.
  std::string Start(int width, int height) {
    const std::string xvfb = FindProgram("Xvfb"), openbox = FindProgram("openbox");
    if (xvfb.empty() || openbox.empty())
      return "Xvfb and openbox are needed (scripts/setup.sh installs them)";
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn({xvfb, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"}, {});
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (server_ <= 0 || number.empty()) return "Xvfb did not start";
    display_ = ":" + number;
    wm_ = Spawn({openbox, "--sm-disable"}, {"DISPLAY=" + display_});
    connection_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return "cannot reach " + display_;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // The window manager is at work once it manages a window shown.
    const uint32_t probe = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection_, probe);
    xcb_flush(connection_);
    bool managed = false;
    for (int i = 0; i < 1000 && !managed; ++i) {
      const auto clients = Property(root_, "_NET_CLIENT_LIST");
      managed = std::find(clients.begin(), clients.end(), probe) != clients.end();
      if (!managed) usleep(10000);
    }
    xcb_destroy_window(connection_, probe);
    xcb_flush(connection_);
    return managed ? std::string() : "openbox did not start";
  }
  const std::string& Display() const { return display_; }

  // The windows as the window manager stacks them, bottom first.
  std::vector<uint32_t> Stacking() { return Property(root_, "_NET_CLIENT_LIST_STACKING"); }
  uint32_t ActiveWindow() {
    const auto v = Property(root_, "_NET_ACTIVE_WINDOW");
    return v.empty() ? 0 : v.front();
  }
  uint32_t TransientFor(uint32_t window) {
    const auto v = Property(window, "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v.front();
  }
  // Whether the window stays above every other program's.
  bool Above(uint32_t window) {
    const auto v = Property(window, "_NET_WM_STATE");
    return std::find(v.begin(), v.end(), Atom("_NET_WM_STATE_ABOVE")) != v.end();
  }

 private:
  static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0 || extraEnv.empty()) env.push_back(*e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
  }
  uint32_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    const uint32_t atom = r ? r->atom : 0;
    free(r);
    return atom;
  }
  // A property of 32-bit items (windows, atoms).
  std::vector<uint32_t> Property(uint32_t window, const char* name) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    std::vector<uint32_t> out;
    if (r && r->format == 32) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
  }

  pid_t server_ = -1, wm_ = -1;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
};

uint32_t Id(const QWidget* w) { return static_cast<uint32_t>(w->winId()); }

// What the window system showed of a box.
struct Seen {
  std::string title;
  bool onTop = false, active = false, above = false;
  uint32_t owner = 0;
};

TEST(QtStacking, BoxesComeUpInFrontOfTheDialogOverTheToolBarDockedAtTheDrawing) {
  XSession x;
  if (const std::string why = x.Start(1366, 768); !why.empty()) GTEST_SKIP() << why;
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // No session bus: nothing here needs one, and the bus library keeps
  // memory it never frees.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

  test::TempRoot root;
  static int argc = 1;
  static char name[] = "qt_stacking_tests";
  static char* argv[] = {name, nullptr};
  QtPresenter ui(argc, argv);
  SetPresenter(&ui);
  InitializeTranslate();
  auto app = StandinApplication::Create();
  app->NewDocument();
  InstallStandinHost(app);

  // The drawing's window, and the tool bar as its tool window.
  auto drawing = std::make_unique<QtDocumentWindow>(app);
  ui.SetHostWindow(drawing->Window(), drawing->Canvas());
  drawing->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(drawing->Window()));
  ZelkR6(-1);
  QWidget* bar = ui.WidgetOf(MainToolBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
  const auto index = [&](const QWidget* w) {
    const auto s = x.Stacking();
    return std::find(s.begin(), s.end(), Id(w)) - s.begin();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return index(bar) > index(drawing->Window()); }));
  EXPECT_EQ(x.TransientFor(Id(bar)), Id(drawing->Window()));
  EXPECT_FALSE(x.Above(Id(bar))) << "the tool bar stays in front of its drawing only";
  // Its frame, not its inside, at the top left corner of the drawing.
  const QPoint corner = drawing->Canvas()->mapToGlobal(QPoint(0, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->frameGeometry().topLeft() == corner; }, 2000))
      << bar->frameGeometry().x() << "," << bar->frameGeometry().y() << " for " << corner.x() << "," << corner.y();

  // A stay-on-top dialog, as the tools' are, opened from the tool bar.
  TForm dialog;
  SetDialogFrame(dialog, {.name = "StackFm", .caption = "Dialog", .clientWidth = 500, .clientHeight = 400});
  std::vector<Seen> seen;
  // Opens a box with `open`; once the window manager has put it up,
  // notes how it stands and closes it.
  const auto check = [&](const std::function<void()>& open) {
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, t, [&, t] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || box == ui.WidgetOf(&dialog) || !box->isVisible()) return;
      t->stop();
      t->deleteLater();
      const bool settled = QTest::qWaitFor(
          [&] { return !x.Stacking().empty() && x.Stacking().back() == Id(box) && x.ActiveWindow() == Id(box); }, 3000);
      (void)settled;  // what it came to is noted below
      seen.push_back({box->windowTitle().toStdString(), x.Stacking().back() == Id(box), x.ActiveWindow() == Id(box),
                      x.Above(Id(box)), x.TransientFor(Id(box))});
      box->reject();
    });
    t->start(10);
    open();
  };
  QWidget* dialogWindow = nullptr;
  bool dialogOverBar = false;
  QTimer::singleShot(0, [&] {
    dialogWindow = ui.WidgetOf(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialogWindow));
    dialogOverBar = QTest::qWaitFor([&] { return index(dialogWindow) > index(bar); }, 3000);
    check([] { ZelkMessageBox("Found duplicates!", MB_OK | MB_ICONERROR); });
    check([] {
      std::string value = "temp.plt";
      InputQuery("Zelk 6", "File name", value);
    });
    check([] {
      TOpenDialog files(nullptr);
      files.Title = "Open";
      files.Execute();
    });
    check([] {
      TColorDialog colours(nullptr);
      colours.Title = "Colour";
      colours.Execute();
    });
    dialog.SetModalResult(mrCancel);
  });
  dialog.ShowModal();

  EXPECT_TRUE(dialogOverBar);
  ASSERT_EQ(seen.size(), 4u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.onTop) << s.title << " is not in front";
    EXPECT_TRUE(s.active) << s.title << " has not the focus";
    EXPECT_FALSE(s.above) << s.title << " stays above every program";
    EXPECT_EQ(s.owner, Id(dialogWindow)) << s.title << " belongs to another window";
  }

  FinalizeMainForm();
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
  FinalizeTranslate();
  ui.SetHostWindow(nullptr);
  drawing.reset();
  SetPresenter(nullptr);
}

}  // namespace
}  // namespace zelk
