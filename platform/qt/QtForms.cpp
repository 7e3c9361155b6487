#include "platform/qt/QtPresenterImpl.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace zelk {
namespace {

bool Contains(const std::vector<TForm*>& v, const TForm* f) { return std::find(v.begin(), v.end(), f) != v.end(); }

}  // namespace

// ---------------------------------------------------------------------------
// Forms' windows

void QtPresenter::Impl::SetWindowFlags(TForm& f, QWidget* win, bool modal) {
  const TBorderStyle bs = f.BorderStyle;
  const bool tool = f.ToolWindowStyle || bs == TBorderStyle::bsToolWindow || bs == TBorderStyle::bsSizeToolWin;
  const bool sizeable = bs == TBorderStyle::bsSizeable || bs == TBorderStyle::bsSizeToolWin;
  Qt::WindowFlags flags = tool ? Qt::Tool : (bs == TBorderStyle::bsDialog || modal) ? Qt::Dialog : Qt::Window;
  if (bs == TBorderStyle::bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.BorderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((f.BorderIcons & biMinimize) && !tool && bs != TBorderStyle::bsDialog) flags |= Qt::WindowMinimizeButtonHint;
    if ((f.BorderIcons & biMaximize) && !tool && sizeable) flags |= Qt::WindowMaximizeButtonHint;
  }
  // A stay-on-top form that belongs to a window stays in front of that
  // one only: above every program it would hide the boxes of the others.
  View* v = Find(&f);
  if (f.FormStyle() == TFormStyle::fsStayOnTop && !(v && v->owner)) flags |= Qt::WindowStaysOnTopHint;
  if (win->windowFlags() != flags) {
    const bool wasVisible = win->isVisible();
    win->setWindowFlags(flags);
    if (v && wasVisible) ApplyOwner(*v);
    if (wasVisible) win->show();
  }
}

QWidget* QtPresenter::Impl::FrontWindow() {
  // A box of ours that is up (a box asked for while another is shown).
  if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible() && !m->property("zelkControl").isValid())
    return m;
  for (TForm* f : open)
    if (QWidget* w = WidgetOf(f); w && w->isVisible() && !w->isMinimized()) return w;
  if (hostWindow && hostWindow->isVisible()) return hostWindow;
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

void QtPresenter::Impl::SetOwner(View& v, QWidget* owner) {
  // Never a window that belongs to this one, nor itself.
  for (QWidget* o = owner; o;) {
    if (o == v.widget) {
      owner = nullptr;
      break;
    }
    TControl* c = ControlOf(o);
    View* ov = c ? Find(c) : nullptr;
    o = ov ? ov->owner.data() : nullptr;
  }
  v.owner = owner;
}

void QtPresenter::Impl::ApplyOwner(View& v) {
  QWidget* win = v.widget;
  if (!win) return;
  // The window system learns the owner from the native windows, made here
  // once the window has its place: made before, the window manager would
  // put the window's inside, not its frame, at the form's place.
  win->winId();
  QWidget* owner = v.owner;
  if (owner) owner->winId();
  if (QWindow* h = win->windowHandle()) h->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void QtPresenter::Impl::ApplyFormGeometry(TForm& f, View& v) {
  QWidget* win = v.widget;
  QSize client(std::max(f.ClientWidth(), 1), std::max(f.ClientHeight(), 1));
  if (!v.scroller) client.rheight() += MenuBarHeight(f);
  if (QLayout* grid = v.scroller ? v.inner->layout() : win->layout(); v.autoLayout && grid) {
    grid->activate();
    client = client.expandedTo(grid->sizeHint());
  }
  const TBorderStyle bs = f.BorderStyle;
  const bool sizeable = bs == TBorderStyle::bsSizeable || bs == TBorderStyle::bsSizeToolWin;
  // A window larger than the screen shows its client area with scroll
  // bars, so that it stays on the screen with every control in reach.
  // The frame is known once the window is up; before, the form's own
  // reckoning of it stands in.
  const QRect area = AvailableArea();
  const QSize frame = (win->frameGeometry().size() - win->size()).expandedTo(QSize(f.FrameWidth(), f.FrameHeight()));
  const QSize room(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
  if (!v.scroller && (client.width() > room.width() || client.height() > room.height())) MakeScroller(f, v);
  QSize shown = client;
  if (v.scroller) {
    if (v.autoLayout) v.inner->setMinimumSize(client);
    else v.inner->setFixedSize(client);
    const int bar = win->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v.scroller);
    const QSize fits = client.boundedTo(room);
    // A scroll bar one way takes room the other way.
    shown = QSize(fits.height() < client.height() ? std::min(room.width(), client.width() + bar) : fits.width(),
                  fits.width() < client.width() ? std::min(room.height(), client.height() + bar) : fits.height());
    shown.rheight() += MenuBarHeight(f);
    shown = shown.boundedTo(room);
  }
  if (!sizeable) {
    win->setFixedSize(shown);
  } else {
    win->setMinimumSize(v.autoLayout && win->layout() && !v.scroller ? win->layout()->minimumSize() : QSize(0, 0));
    win->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    win->resize(shown);
  }
  if (v.menuBar) win->layout()->activate();
  if (win->isVisible() || f.Position == TPosition::poDesigned) {
    win->move(f.Left(), f.Top());
    KeepInScreen(win);
  }
}

void QtPresenter::Impl::MakeScroller(TForm& f, View& v) {
  QWidget* win = v.widget;
  auto* area = new QScrollArea(win);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(v.autoLayout);
  QWidget* client = v.inner;
  if (client == win) {
    // The controls move from the window onto a client area of their own.
    client = new QWidget;
    const bool grid = v.autoLayout;
    delete win->layout();
    for (QObject* o : win->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w == area || w->isWindow()) continue;
      const QRect g = w->geometry();
      const bool shown = !w->isHidden();
      w->setParent(client);
      w->setGeometry(g);
      w->setVisible(shown);
    }
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(area);
    v.inner = client;
    if (grid) RelayoutAuto(v);
  } else if (auto* column = qobject_cast<QVBoxLayout*>(win->layout())) {
    // Below the menu bar.
    column->replaceWidget(client, area);
  }
  client->setProperty("zelkInner", true);
  area->setWidget(client);
  area->show();
  v.scroller = area;
  ApplyStyle(win, &f);
}

void QtPresenter::Impl::KeepInScreen(QWidget* win) {
  const QRect area = AvailableArea();
  const QRect frame = win->frameGeometry();
  const int x = std::max(area.left(), std::min(frame.x(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.y(), area.bottom() + 1 - frame.height()));
  if (x != frame.x() || y != frame.y()) win->move(x, y);
}

void QtPresenter::Impl::KeepShownInScreen(QWidget* win) {
  KeepInScreen(win);
  std::erase_if(awaitingFrame, [](const QPointer<QWidget>& w) { return w.isNull(); });
  if (win->frameGeometry() == win->geometry() && std::find(awaitingFrame.begin(), awaitingFrame.end(), win) == awaitingFrame.end())
    awaitingFrame.emplace_back(win);
}

void QtPresenter::Impl::FrameArrived(QWidget* win) {
  if (awaitingFrame.empty() || win->frameGeometry() == win->geometry()) return;
  const auto it = std::find(awaitingFrame.begin(), awaitingFrame.end(), win);
  if (it == awaitingFrame.end()) return;
  awaitingFrame.erase(it);
  KeepInScreen(win);
}

void QtPresenter::Impl::PlaceForm(TForm& f, View& v) {
  QWidget* win = v.widget;
  ApplyFormGeometry(f, v);
  if (f.Position != TPosition::poDesigned) {
    const QRect screen = AvailableArea();
    const QSize s = win->frameGeometry().size();
    win->move(screen.x() + (screen.width() - s.width()) / 2, screen.y() + (screen.height() - s.height()) / 2);
  } else {
    win->move(f.Left(), f.Top());
  }
  KeepInScreen(win);
}

void QtPresenter::Impl::CloseRequest(TForm* f) {
  Guard([&] { f->Close(); });
}

void QtPresenter::Impl::ExpectActivation(TForm* f) {
  expectedActivation = f;
  // A window manager may refuse to activate it; then the next switch counts.
  QTimer::singleShot(1000, this, [this, f] {
    if (expectedActivation == f) expectedActivation = nullptr;
  });
}

void QtPresenter::Impl::WindowActivated(TForm* f) {
  // The window system activates the windows we showed a little later; the
  // model made them active already, and the late activation of a window
  // shown before the last one is no user's doing.
  if (expectedActivation) {
    if (expectedActivation == f) expectedActivation = nullptr;
    return;
  }
  if (!runs.empty() || f->Modal() || !Contains(open, f)) return;
  TForm* previous = ActiveForm();
  if (previous == f) return;
  std::erase(open, f);
  open.insert(open.begin(), f);
  if (previous) Guard([&] { previous->Deactivate(); });
  if (Find(f)) Guard([&] { f->Activate(); });
}

void QtPresenter::Impl::ScheduleFree() {
  if (released.empty() || freeScheduled) return;
  freeScheduled = true;
  QTimer::singleShot(0, this, [this] {
    freeScheduled = false;
    FreeReleased();
  });
}

void QtPresenter::Impl::FreeReleased() {
  std::vector<TForm*> later;
  while (!released.empty()) {
    TForm* f = released.back();
    released.pop_back();
    if (f->Modal()) {
      later.push_back(f);  // freed once its modal run is over
      continue;
    }
    Guard([&] {
      if (f->Visible()) self.HideForm(*f);
      // Only an owner can free a form; a form held by its creator just hides.
      if (TComponent* owner = f->Owner()) owner->FreeComponent(f);
    });
  }
  released = later;
}

int QtPresenter::RunModal(TForm& form) {
  Impl& d = *impl_;
  TForm* previous = ActiveForm();
  if (previous) d.Guard([&] { previous->Deactivate(); });
  form.SetModal(true);
  form.SetModalResult(mrNone);
  d.modalStack.push_back(&form);
  std::erase(d.open, &form);
  d.open.insert(d.open.begin(), &form);
  // In front of the window that asked for it.
  QWidget* front = d.FrontWindow();
  QWidget* win = d.BuildForm(form);
  Impl::View* v = d.Find(&form);
  d.SetOwner(*v, front != win ? front : nullptr);
  d.SetWindowFlags(form, win, true);
  win->setWindowModality(Qt::ApplicationModal);
  {
    ++d.formVisibilityByUs;
    form.SetVisible(true);
    --d.formVisibilityByUs;
  }
  d.PlaceForm(form, *v);
  d.ApplyOwner(*v);
  win->show();
  d.KeepShownInScreen(win);  // with the frame the window system gives it
  win->raise();
  win->activateWindow();
  d.Guard([&] {
    if (form.OnShow) form.OnShow(&form);
    form.Activate();
  });
  Impl::ModalRun run{&form, nullptr};
  QEventLoop loop;
  run.loop = &loop;
  d.runs.push_back(&run);
  if (d.Find(&form)) d.FocusFirst(form);
  if (OnFormShown && d.Find(&form)) d.Guard([&] { OnFormShown(form); });
  while (!run.destroyed) {
    if (form.ModalResult() != mrNone) {
      bool closed = false;
      d.Guard([&] { closed = form.CloseRequested(); });
      if (run.destroyed || closed) break;
      form.SetModalResult(mrNone);
      continue;
    }
    if (!form.Visible()) {
      form.SetModalResult(mrCancel);
      break;
    }
    loop.exec();
  }
  std::erase(d.runs, &run);
  if (run.destroyed) {
    if (previous && Contains(d.open, previous)) d.Guard([&] { previous->Activate(); });
    d.ScheduleFree();
    return mrCancel;
  }
  const int result = form.ModalResult();
  d.Guard([&] { form.Deactivate(); });
  if (QWidget* w = d.WidgetOf(&form)) {
    w->hide();
    w->setWindowModality(Qt::NonModal);
  }
  {
    ++d.formVisibilityByUs;
    form.SetVisible(false);
    --d.formVisibilityByUs;
  }
  d.Guard([&] {
    if (form.OnHide) form.OnHide(&form);
  });
  form.SetModal(false);
  std::erase(d.modalStack, &form);
  std::erase(d.open, &form);
  if (previous && Contains(d.open, previous)) {
    if (QWidget* pw = d.WidgetOf(previous)) pw->activateWindow();
    d.ExpectActivation(previous);
    d.Guard([&] { previous->Activate(); });
  }
  d.FreeReleased();
  d.CheckAllClosed();
  return result;
}

void QtPresenter::ShowForm(TForm& form) {
  Impl& d = *impl_;
  TForm* previous = ActiveForm();
  const bool wasOpen = Contains(d.open, &form);
  std::erase(d.open, &form);
  d.open.insert(d.open.begin(), &form);
  QWidget* win = d.BuildForm(form);
  const bool showing = !wasOpen || !form.Visible() || !win->isVisible();
  if (showing) {
    // A tool window of the host's window.
    d.SetOwner(*d.Find(&form), d.hostWindow != win ? d.hostWindow.data() : nullptr);
    d.SetWindowFlags(form, win, false);
    ++d.formVisibilityByUs;
    form.SetVisible(true);
    --d.formVisibilityByUs;
    d.PlaceForm(form, *d.Find(&form));
    d.ApplyOwner(*d.Find(&form));
    win->show();
    d.KeepShownInScreen(win);
  }
  win->raise();
  win->activateWindow();
  d.ExpectActivation(&form);
  if (showing)
    d.Guard([&] {
      if (form.OnShow) form.OnShow(&form);
    });
  if (previous && previous != &form) d.Guard([&] { previous->Deactivate(); });
  if (d.Find(&form)) d.Guard([&] { form.Activate(); });
  if (showing && d.Find(&form)) d.FocusFirst(form);
  if (showing && OnFormShown && d.Find(&form)) d.Guard([&] { OnFormShown(form); });
}

void QtPresenter::HideForm(TForm& form) {
  Impl& d = *impl_;
  d.Guard([&] { form.Deactivate(); });
  ++d.formVisibilityByUs;
  form.SetVisible(false);
  --d.formVisibilityByUs;
  if (QWidget* w = d.WidgetOf(&form)) w->hide();
  std::erase(d.open, &form);
  d.Guard([&] {
    if (form.OnHide) form.OnHide(&form);
  });
  if (TForm* next = ActiveForm()) {
    d.ExpectActivation(next);
    d.Guard([&] { next->Activate(); });
  }
  d.CheckAllClosed();
}

void QtPresenter::ReleaseForm(TForm& form) {
  Impl& d = *impl_;
  if (!Contains(d.released, &form)) d.released.push_back(&form);
  d.ScheduleFree();
}

TForm* QtPresenter::ActiveForm() const { return impl_->ActiveForm(); }

void QtPresenter::RunUntilAllClosed() {
  Impl& d = *impl_;
  while (!d.open.empty()) {
    QEventLoop loop;
    d.allClosedLoop = &loop;
    loop.exec();
    d.allClosedLoop = nullptr;
  }
}

}  // namespace zelk
