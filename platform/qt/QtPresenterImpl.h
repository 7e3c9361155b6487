#pragma once
// The inside of the Qt presenter, shared by its units and by no one else.
//
// Every control of a shown form has a view: its widget, the widget that
// holds its child controls, and the family of controls it belongs to. A
// family (buttons, edits, lists, ...) knows how its widget is made, how the
// widget follows the model and what user input it passes on beyond what the
// common routing does; each family is one unit, QtFamily*.cpp. The common
// units hold what every control shares:
//   QtPresenter.cpp  the presenter's notifications from the model; which
//                    family shows which control
//   QtViews.cpp      building views, placing them, keeping the common
//                    properties (font, colour, enabled, bounds ...) in step
//   QtForms.cpp      forms' windows: showing, modal runs, activation, freeing
//   QtInput.cpp      mouse, keys, focus and geometry from the window system
//   QtBoxes.cpp      message boxes and the common dialogs
//
// A new family: a QtFamily<Name>.cpp defining a ControlFamily and its
// accessor (declared below), one line in the list of FamilyOf (before any
// family whose controls its own derive from) and its file in CMakeLists.txt.

#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QMenuBar>
#include <QObject>
#include <QPalette>
#include <QPointF>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/qt/QtPresenter.h"
#include "platform/qt/QtWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

class QApplication;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;

namespace zelk {

class ControlFamily;

// The standard interface font of the dialogs is 11 pixels high; a form
// with a larger font has been scaled up by that much.
constexpr double kStandardFontPx = 11.0;

inline int FontPx(const TFont& f) { return std::max(1, f.Height < 0 ? -f.Height : f.Height * 4 / 5); }

// A picture of an image list as an icon (none for a missing picture). With
// side, the icon is shown that large: a picture without a drawing of that
// size is enlarged pixel by pixel, as the scaled dialogs' flat pictures
// (colour swatches) are meant to be.
QIcon IconOf(const TImageList* list, int index, int side = 0);

class QtPresenter::Impl : public QObject {
 public:
  struct View {
    TComponent* comp = nullptr;
    QPointer<QWidget> widget;               // the control's widget, or the form's window
    QPointer<QWidget> inner;                // where child controls go
    const ControlFamily* family = nullptr;  // how the control is shown; null for a form
    bool autoLayout = false;                // the children are laid out in a grid
    bool managed = false;                   // the window system decides the bounds
    bool isForm = false;
    bool isTabSheet = false;
    std::unique_ptr<Bitmap> paintBuffer;  // for controls that paint themselves
    QPointer<QMenuBar> menuBar;           // a form's menu bar, above the client area
    // A form larger than the screen: its client area scrolls inside the
    // window, which keeps to the screen.
    QPointer<QScrollArea> scroller;
    // The window a form's window belongs to and stays in front of (the
    // window system keeps it there), chosen when it is shown; none: a
    // window of its own.
    QPointer<QWidget> owner;
  };

  struct ModalRun {
    TForm* form;
    QEventLoop* loop;
    bool destroyed = false;
  };

  Impl(QtPresenter& self, int& argc, char** argv);
  ~Impl() override;

  QtPresenter& self;
  std::unique_ptr<QApplication> ownApp;
  std::unordered_map<const TComponent*, View> views;
  std::vector<TForm*> open;  // newest first
  std::vector<TForm*> modalStack;
  std::vector<TForm*> released;
  std::vector<ModalRun*> runs;
  QEventLoop* allClosedLoop = nullptr;
  std::unordered_map<const TComponent*, QPointer<QTimer>> timers;
  std::unordered_set<const TComponent*> liveMenus;
  QPointer<QMenu> arrowMenu;
  std::map<int, std::unique_ptr<ScaledStyle>> styles;  // by factor in quarters
  QString baseStyle;
  const TComponent* writingBack = nullptr;  // bounds being written from a widget
  const TComponent* focusFromWindow = nullptr;
  TForm* expectedActivation = nullptr;  // shown by us, not yet activated by the window system
  int formVisibilityByUs = 0;
  bool freeScheduled = false;
  bool destroyingWidget = false;
  struct {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;
  } lastMouse;

  // --- errors ---
  void ShowError(const char* what) {
    self.MessageBox(what && *what ? what : "Unknown error.", "Error", MB_OK | MB_ICONERROR);
  }
  // Runs a step of the model; what it throws is shown in a box.
  template <class F>
  void Guard(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ShowError(e.what());
    } catch (...) {
      ShowError(nullptr);
    }
  }

  // --- views (QtViews.cpp) ---
  View* Find(const TComponent* c) {
    auto it = views.find(c);
    return it == views.end() ? nullptr : &it->second;
  }
  QWidget* WidgetOf(const TComponent* c) {
    View* v = Find(c);
    return v ? v->widget.data() : nullptr;
  }
  // The control a widget shows (exactly this widget), or null.
  TControl* ControlOf(const QWidget* w);
  // The control of a widget or of the nearest ancestor in the same window.
  TControl* BoundControl(QWidget* w, QWidget** bound);
  void Bind(TControl* c, QWidget* w, QWidget* inner);
  QStyle* StyleFor(const TForm& f);
  // The style of a scale (1 = as designed: null; below 1 only when smaller
  // is asked for).
  QStyle* StyleForScale(double scale, bool smaller = false);
  // Scales a box the presenter makes itself (a message or input box) by the
  // dialogs' scale.
  void ScaleBox(QWidget* box);
  void ApplyStyle(QWidget* root, TForm* form);

  QWidget* BuildForm(TForm& f);
  void BuildControl(TControl* c, View& parent);
  void FinishContainer(View& v);
  void RelayoutAuto(View& v);
  void ApplyGeometry(View& v);
  void AlignPass(View& v);
  void UpdateScrollExtent(View& v);
  void WriteBack(TControl* c, const QRect& r);
  void WriteBackForm(TForm& f, QWidget* win);
  void ApplyTabOrder(TForm& f);
  void FocusFirst(TForm& f);
  bool ParentChanged(TControl* c);
  void Reparent(TControl* c);
  void Refit(View& v);
  void DestroyView(const TComponent* c);
  // Brings the view in step with property p of the model (Prop::Other: all).
  void Sync(TControl* c, View& v, Prop p);
  void SyncFont(TControl* c, QWidget* w);
  void SyncColor(TControl* c, View& v);

  // --- forms (QtForms.cpp) ---
  // The host's main window (the runner's document window), when there is
  // one: non-modal forms belong to it.
  QPointer<QWidget> hostWindow, hostDrawingArea;
  // The window that a box or a modal form asked for now comes up in front
  // of: the newest shown form's window, else the host's window, else the
  // active window; null when none is shown.
  QWidget* FrontWindow();
  // Makes a form's window belong to owner (or to none): it stays in front
  // of owner. ApplyOwner tells the window system, just before the window
  // is shown.
  void SetOwner(View& v, QWidget* owner);
  void ApplyOwner(View& v);
  TForm* ActiveForm() const {
    if (!modalStack.empty()) return modalStack.back();
    return open.empty() ? nullptr : open.front();
  }
  void SetWindowFlags(TForm& f, QWidget* win, bool modal);
  // The part of the screen windows are kept in: the set area, else the
  // primary screen's available area.
  QRect AvailableArea() const;
  std::optional<QRect> screenArea;
  // Lets a form's client area scroll inside its window (once made, it
  // stays).
  void MakeScroller(TForm& f, View& v);
  // Moves a window wholly into the available area, as far as it fits.
  void KeepInScreen(QWidget* win);
  // The same for a window just shown, and again once the window manager
  // has put its frame round it (which comes later and makes it larger).
  void KeepShownInScreen(QWidget* win);
  std::vector<QPointer<QWidget>> awaitingFrame;
  void FrameArrived(QWidget* win);
  void ApplyFormGeometry(TForm& f, View& v);
  void PlaceForm(TForm& f, View& v);
  void CloseRequest(TForm* f);
  void WindowActivated(TForm* f);
  void ExpectActivation(TForm* f);
  void ScheduleFree();
  void FreeReleased();
  void CheckAllClosed() {
    if (open.empty() && allClosedLoop) allClosedLoop->exit();
  }

  // --- menus (QtFamilyToolBars.cpp) ---
  void FillMenu(QMenu* qm, TMenu& menu, TMenuItem& parent);
  void FillMenuBar(QMenuBar* bar, TMainMenu& menu);
  int MenuBarHeight(const TForm& f) {
    View* v = Find(&f);
    return v && v->menuBar ? v->menuBar->sizeHint().height() : 0;
  }
  void PostClick(TMenu* menu, TMenuItem* item);
  bool ItemAlive(TMenu* menu, TMenuItem* item);

  // --- input (QtInput.cpp) ---
  bool eventFilter(QObject* o, QEvent* e) override;
  bool Mouse(QWidget* w, QEvent* e);
  bool Key(QWidget* w, QKeyEvent* e);
  void FocusIn(QWidget* w);
  void Geometry(QWidget* w);
  bool ContextMenu(QWidget* w, QContextMenuEvent* e);
};

// One family of controls: how its widget is made, how the widget is kept in
// step with the model, and the user input it passes on beyond the common
// routing (most of it through the widget's signals, connected in Create).
// The common code does the font, colours, hint, enabled state, visibility
// and bounds of every control.
class ControlFamily {
 public:
  using Impl = QtPresenter::Impl;
  using View = Impl::View;
  virtual ~ControlFamily() = default;

  // Whether this family shows the control.
  virtual bool Shows(TControl& c) const = 0;
  // Makes the control's widget inside parent; `inner` is set to the widget
  // that holds the control's own child controls (left null: none).
  virtual QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const = 0;
  // Brings the widget in step with property p of the model (Prop::Other:
  // all of them).
  virtual void Sync(Impl& d, TControl* c, View& v, Prop p) const = 0;

  // The view was made and bound inside its parent's view.
  virtual void Attach(Impl&, TControl*, View& /*v*/, View& /*parent*/) const {}
  // The view is gone (taken out of the views); its widget is about to be
  // hidden and deleted.
  virtual void Detach(Impl&, View& /*gone*/) const {}
  // The model asks for a repaint.
  virtual void Invalidated(Impl&, TControl*, QWidget*) const {}
  // The control's size or its children changed.
  virtual void Refit(Impl&, View&) const {}
  // Whether the family places the control's children itself (no grid, no
  // alignment by the common code).
  virtual bool PlacesChildren(TControl&) const { return false; }
  // Without a tab stop, whether a click gives the control the focus.
  virtual bool TakesClickFocus(TWinControl&) const { return true; }
  // The palette role the model's colour paints (none: the colour is not
  // shown); the common code fills the background for QPalette::Window.
  virtual std::optional<QPalette::ColorRole> BackgroundRole(TControl&) const { return QPalette::Window; }
  // Whether the widget reports clicks through its own signals; others are
  // clicked by a press and release of the left button.
  virtual bool ClicksNatively(const QWidget&) const { return false; }

  // Text input where the family differs from the common key routing.
  // The widget's caret and selection go to the model before a key does.
  virtual void CaretToModel(Impl&, TControl*, QWidget*) const {}
  // Whether pasting and cutting go through the model (Paste and Cut)
  // rather than the widget's own.
  virtual bool ClipboardThroughModel(const QWidget&) const { return false; }
  virtual void Paste(Impl&, TControl*, QWidget*) const {}
  virtual void Cut(Impl&, TControl*, QWidget*) const {}
  // The model typed text in place of the character the user typed.
  virtual void Insert(Impl&, TControl*, QWidget*, const QString&) const {}
  // A context menu of the family's own for a control without a popup menu.
  virtual bool ContextMenu(Impl&, TControl*, QWidget*, QContextMenuEvent*) const { return false; }
  // The model gave the control the focus.
  virtual void Focused(Impl&, TControl*, QWidget*) const {}
};

// The family that shows a control (the paint surface when no other does).
const ControlFamily& FamilyOf(TControl& c);

// The families, one unit each.
const ControlFamily& PageFamily();       // page controls and tab sheets
const ControlFamily& ContainerFamily();  // group boxes and scroll boxes
const ControlFamily& EditFamily();       // edits, numeric inputs and memos
const ControlFamily& ListFamily();       // combo boxes, list boxes and radio groups
const ControlFamily& ButtonFamily();     // push, split, check, radio and speed buttons
const ControlFamily& ListViewFamily();   // list views
const ControlFamily& ValueListFamily();  // value-list editors
const ControlFamily& ToolBarFamily();    // tool bars and tool buttons (menus alongside)
const ControlFamily& LabelFamily();      // labels and bevels
const ControlFamily& RangeFamily();      // track bars and progress bars
const ControlFamily& SurfaceFamily();    // panels, pictures, paint boxes and custom controls
const ControlFamily& GridFamily();       // string grids
const ControlFamily& StatusBarFamily();  // status bars

}  // namespace zelk
