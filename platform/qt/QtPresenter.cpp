/*
 * Starts or adopts the Qt application and turns the model's notifications into changes of real
 * widgets. A property notification looks up the control's view in the shared Impl and hands the
 * change to Impl::Sync, which involves the family that FamilyOf chose when the view was built.
 * Lookups go by component address: a component without a view is passed over, and
 * ComponentDestroyed takes a dying one out of the maps and lists before its address goes stale.
 * Timers, clipboard, cursor and screen queries go to Qt directly. The style and the event filter
 * are in place before a form can be built.
 */
#include "platform/qt/QtPresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

// Compares by address only: a component being destroyed is no longer of its
// own class.
bool Same(const TForm* f, const TComponent* c) { return static_cast<const TComponent*>(f) == c; }

// Qt ends the program when it cannot reach the window system (a display that
// does not answer, a platform that does not load), after a report of several
// lines that suggests reinstalling. While the application starts, its
// messages are held back: a fatal one ends the program with one line saying
// what to do (status 2, as for no display at all); the others are passed on
// once it has started.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};
// State at file level, because a Qt message handler is a plain function pointer and carries no
// data of its own. StartApplication sets the name before it installs the handler.
std::string gStartingProgram;
std::vector<HeldMessage> gHeldMessages;

// Copies the context's strings into byte arrays, since Qt's pointers need not stay valid after the
// call.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    gHeldMessages.push_back({type, context.file, context.function, context.category, context.line, text});
    return;
  }
  // The platform plug-in's own words name the cause (e.g. "could not connect
  // to display :1"); Qt's closing report does not.
  QString reason = QStringLiteral("no window system could be reached");
  // The earliest message of a qt.qpa category wins; simplified() turns its line breaks into
  // spaces, which keeps the report to one line.
  for (const HeldMessage& m : gHeldMessages)
    if (m.category.startsWith("qt.qpa")) {
      reason = m.text.simplified();
      break;
    }
  std::fprintf(stderr, "%s: %s; use --headless, or QT_QPA_PLATFORM=offscreen\n", gStartingProgram.c_str(),
               reason.toLocal8Bit().constData());
  // _Exit runs no destructors and no exit handlers, so the half-built application is not torn
  // down; buffered output may be lost with it, hence the flush first.
  std::fflush(stderr);
  std::_Exit(2);
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  gStartingProgram = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "zelk";
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  // The context holds bare pointers into the byte arrays of m, so the list may be cleared only
  // after the loop.
  for (const HeldMessage& m : gHeldMessages) {
    const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(), m.category.constData());
    if (previous) previous(m.type, context, m.text);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
  }
  gHeldMessages.clear();
  return app;
}

}  // namespace

// ---------------------------------------------------------------------------
// Which family shows a control: the first in this list that says so.

const ControlFamily& FamilyOf(TControl& c) {
  // Order matters where two families would accept the same control, as the first match ends the
  // search. A control that none of them accepts falls to SurfaceFamily, so there is a family for
  // whatever control is passed in.
  static const ControlFamily* const kFamilies[] = {
      &PageFamily(),     &ListFamily(),    &ContainerFamily(), &EditFamily(),  &ButtonFamily(),
      &ListViewFamily(), &ToolBarFamily(), &LabelFamily(),     &RangeFamily(),   &ValueListFamily(),
      &GridFamily(),     &StatusBarFamily(),
  };
  for (const ControlFamily* f : kFamilies)
    if (f->Shows(c)) return *f;
  return SurfaceFamily();
}

QIcon IconOf(const TImageList* list, int index, int side) {
  // An index outside 0 to Count() - 1, a missing picture or an empty one gives a null icon.
  if (!list || index < 0 || index >= list->Count() || !list->Images[static_cast<size_t>(index)]) return {};
  const Bitmap& b = *list->Images[static_cast<size_t>(index)];
  if (b.Empty()) return {};
  const QPixmap normal = QPixmap::fromImage(ImageOf(b).copy());
  QIcon icon(normal);
  // The picture drawn at twice the size: the icon picks it for large
  // buttons and high-density screens.
  const size_t i = static_cast<size_t>(index);
  const bool large = i < list->LargeImages.size() && list->LargeImages[i] && !list->LargeImages[i]->Empty();
  if (large) icon.addPixmap(QPixmap::fromImage(ImageOf(*list->LargeImages[i]).copy()));
  // Enlarges by whole pixels and keeps the proportions: a 16 by 8 picture with side 24 becomes 24
  // by 12 (8 * 24 / 16). A large picture at least 24 wide makes this unnecessary, and side 0 never
  // gets here.
  if (side > normal.width() && !(large && list->LargeImages[i]->Width() >= side))
    icon.addPixmap(normal.scaled(normal.width() * side / std::max(1, normal.width()),
                                 normal.height() * side / std::max(1, normal.width()), Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation));
  return icon;
}

// ---------------------------------------------------------------------------
// Construction

QtPresenter::Impl::Impl(QtPresenter& s, int& argc, char** argv) : self(s) {
  // An application that is already running is used as it is; ownApp then stays null and the
  // presenter does not end it.
  if (!QApplication::instance()) {
    ownApp = StartApplication(argc, argv);
  }
  // Forms come and go while the program runs, so a closed last window must not quit the
  // application; CheckAllClosed ends the loop instead.
  QApplication::setQuitOnLastWindowClosed(false);
  // Fusion through the scaling style, whose metrics the scaled forms'
  // styles share.
  if (QStyleFactory::keys().contains(QStringLiteral("Fusion"), Qt::CaseInsensitive)) {
    baseStyle = QStringLiteral("Fusion");
    // QApplication takes ownership of the style, so it is not kept in styles.
    QApplication::setStyle(new ScaledStyle(baseStyle, 1.0));
  } else {
    baseStyle = QApplication::style()->name();
  }
  InstallFontSubstitutes();
  // A filter on the application object sees events before the widgets they are meant for, which is
  // how eventFilter gets input without subclassing each widget.
  qApp->installEventFilter(this);
}

QtPresenter::Impl::~Impl() {
  // The filter goes first, so that the deletions below send no events into a half-destroyed Impl.
  // Timers and windows go here in the body because styles is a member and is destroyed after it,
  // while widgets may still use those styles.
  qApp->removeEventFilter(this);
  // Widgets of freed controls still waiting to be deleted use our styles.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (auto& [c, t] : timers) delete t.data();
  timers.clear();
  // The windows are gathered before the views are cleared, as the views hold the pointers.
  // Deleting a window deletes its child widgets too, so only forms are listed.
  std::vector<QWidget*> windows;
  for (auto& [c, v] : views)
    if (v.isForm && v.widget) windows.push_back(v.widget);
  views.clear();
  for (QWidget* w : windows) delete w;
}

QtPresenter::QtPresenter(int& argc, char** argv) : impl_(std::make_unique<Impl>(*this, argc, argv)) {
  // Timers made before this presenter existed have had no QTimer yet; they are picked up here.
  for (TTimer* t : LiveTimers()) TimerChanged(*t);
}

QtPresenter::~QtPresenter() {
  // Another presenter may have been set in the meantime, and that one has to stay.
  if (&CurrentPresenter() == this) SetPresenter(nullptr);
}

std::unique_ptr<Presenter> CreateQtPresenter(int& argc, char** argv) {
  return std::make_unique<QtPresenter>(argc, argv);
}

QWidget* QtPresenter::WidgetOf(const TComponent* c) const { return impl_->WidgetOf(c); }

// ---------------------------------------------------------------------------
// Notifications from the model

void QtPresenter::PropertyChanged(TComponent& c, Prop p) {
  Impl& d = *impl_;
  if (p == Prop::Other) {
    if (auto* f = As<TForm>(&c)) {
      // Setting a modal result ends the form's message loop. Nested runs are searched too, so the
      // form need not be the innermost one.
      for (Impl::ModalRun* r : d.runs)
        if (r->form == f && f->ModalResult() != mrNone) r->loop->exit();
    }
  }
  auto* ctl = As<TControl>(&c);
  if (!ctl) return;
  // A move to another parent arrives as Prop::Other as well. Reparent builds the view anew and
  // syncs it in full, so no Sync follows here.
  if (p == Prop::Other && !As<TForm>(ctl) && d.ParentChanged(ctl)) {
    d.Reparent(ctl);
    return;
  }
  Impl::View* v = d.Find(ctl);
  if (!v || !v->widget) return;
  // WriteBack is just passing this control's bounds from its widget to the model; applying them to
  // the widget again would echo the change back.
  if ((p == Prop::Bounds || p == Prop::Position) && d.writingBack == &c) return;
  d.Sync(ctl, *v, p);
}

// Uses c by its address alone, as a key and for comparison, because the derived parts of the
// object may already be gone.
void QtPresenter::ComponentDestroyed(TComponent& c) {
  Impl& d = *impl_;
  if (auto it = d.timers.find(&c); it != d.timers.end()) {
    if (it->second) {
      // Deferred, since the component may be destroyed by the very handler that this timer is
      // running.
      it->second->stop();
      it->second->deleteLater();
    }
    d.timers.erase(it);
  }
  d.liveMenus.erase(&c);
  for (Impl::ModalRun* r : d.runs)
    if (Same(r->form, &c)) {
      // The flag is set before the loop ends, so that the code after the loop can tell that the
      // form no longer exists.
      r->destroyed = true;
      r->loop->exit();
    }
  auto same = [&](TForm* f) { return Same(f, &c); };
  // Noted before the erasures below, which would make the form look as if it had not been open.
  const bool wasOpen = std::any_of(d.open.begin(), d.open.end(), same);
  std::erase_if(d.open, same);
  std::erase_if(d.modalStack, same);
  std::erase_if(d.released, same);
  d.DestroyView(&c);
  if (wasOpen) d.CheckAllClosed();
}

void QtPresenter::Invalidate(TControl& c) {
  Impl::View* v = impl_->Find(&c);
  QWidget* w = v ? v->widget.data() : nullptr;
  if (!w) return;
  if (v->family) v->family->Invalidated(*impl_, &c, w);
  w->update();
}

void QtPresenter::Beep() { QApplication::beep(); }

DocumentPick QtPresenter::PickInDocument(bool area) {
  return OnPickInDocument ? OnPickInDocument(area) : Presenter::PickInDocument(area);
}

void QtPresenter::SetClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(ToQ(text)); }

std::string QtPresenter::ClipboardText() const { return FromQ(QGuiApplication::clipboard()->text()); }

void QtPresenter::FocusChanged(TForm&, TWinControl* control) {
  Impl& d = *impl_;
  // The focus came from the window system in this case, so the widget has it already and setting
  // it again would loop back.
  if (!control || control == d.focusFromWindow) return;
  Impl::View* v = d.Find(control);
  QWidget* w = v ? v->widget.data() : nullptr;
  if (!w || !w->window()->isVisible()) return;
  if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
  if (v->family) v->family->Focused(d, control, w);
}

void QtPresenter::TimerChanged(TTimer& t) {
  Impl& d = *impl_;
  QPointer<QTimer>& qt = d.timers[&t];
  // One QTimer per component, made and connected on first use; later calls only start or stop it.
  if (!qt) {
    qt = new QTimer(&d);
    TTimer* pt = &t;
    QObject::connect(qt.data(), &QTimer::timeout, &d, [&d, pt] {
      // The pointer is checked against the live timers before it is used, as a timeout may still
      // arrive for a component that has gone.
      const auto& live = LiveTimers();
      if (std::find(live.begin(), live.end(), pt) == live.end()) return;
      if (!pt->Enabled() || !pt->OnTimer) return;
      d.Guard([&] { pt->Fire(); });
      d.ScheduleFree();
    });
  }
  // The interval is unsigned and QTimer takes an int: 3000000000 is cut to 2147483647. Starting a
  // running timer begins its wait anew, and an interval of 0 stops it.
  if (t.Enabled() && t.Interval() > 0) qt->start(static_cast<int>(std::min<uint32_t>(t.Interval(), INT32_MAX)));
  else qt->stop();
}

void QtPresenter::FormStyleChanged(TForm& form) {
  Impl& d = *impl_;
  if (QWidget* w = d.WidgetOf(&form)) d.SetWindowFlags(form, w, form.Modal());
}

void QtPresenter::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Released forms are freed after the events, so that handlers run by those events are finished
  // with them.
  impl_->FreeReleased();
}

QRect QtPresenter::Impl::AvailableArea() const {
  if (screenArea) return *screenArea;
  QScreen* s = QGuiApplication::primaryScreen();
  // Without a screen a size of 1920 by 1080 is assumed, so callers get a usable area.
  return s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

void QtPresenter::SetScreenArea(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) impl_->screenArea.reset();
  else impl_->screenArea = QRect(left, top, width, height);
}

void QtPresenter::SetHostWindow(QWidget* window, QWidget* drawingArea) {
  impl_->hostWindow = window;
  impl_->hostDrawingArea = drawingArea;
}

bool QtPresenter::DrawingArea(int& left, int& top, int& width, int& height) const {
  QWidget* area = impl_->hostDrawingArea;
  // The four results are left untouched when there is no visible area; otherwise they are in
  // screen coordinates.
  if (!area || !area->isVisible()) return false;
  const QPoint at = area->mapToGlobal(QPoint(0, 0));
  left = at.x();
  top = at.y();
  width = area->width();
  height = area->height();
  return true;
}

int QtPresenter::ScreenWidth() const { return impl_->AvailableArea().width(); }

int QtPresenter::ScreenHeight() const { return impl_->AvailableArea().height(); }

double QtPresenter::ScreenPixelRatio() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->devicePixelRatio() : 1;
}

void QtPresenter::CursorPos(int& x, int& y) const {
  const QPoint p = QCursor::pos();
  x = p.x();
  y = p.y();
}

}  // namespace zelk
