/*
 * Shows the application's active drawing in a Qt main window with page tabs, menus and a status
 * bar, and turns mouse, wheel and keys into selecting, panning, zooming and picking. The widgets
 * hand their events to the Impl, whose methods look up the active document afresh through Doc().
 * Poll() compares that document with what was last shown, on a timer and after commands, and
 * refreshes chrome and canvas when something differs. Paint() keeps the rendered scene as an image
 * and draws the selection box and rubber band over it. View changes go through SetView(), which
 * clamps them and keeps the scroll bars in step. Pick() and RunUntilClosed() wait in nested event
 * loops that Answer() and CloseRequested() end.
 */
#include "platform/qt/QtDocumentWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

namespace {

constexpr double kMinScale = 0.02, kMaxScale = 2000;  // pixels per millimetre
constexpr int kDragStart = 4;                         // pixels before a press becomes a drag
constexpr double kPointTolerancePx = 3;
constexpr int kPollMs = 40;
constexpr int kFitMarginPx = 24;
// The zoom commands of the View menu take two notches at once, 1.25 * 1.25 = 1.5625.
constexpr double kWheelStep = 1.25;  // zoom per notch of the wheel
constexpr int kHandlePx = 7;

const char* UnitName(int unit) {
  switch (unit) {
    case HostUnit::Inch: return "inches";
    case HostUnit::Foot: return "feet";
    case HostUnit::Millimeter: return "millimetres";
    case HostUnit::Centimeter: return "centimetres";
    case HostUnit::Meter: return "metres";
    case HostUnit::Yard: return "yards";
    case HostUnit::Point: return "points";
    default: return "";
  }
}

// What the window shows of a drawing changes with the drawing, with its
// document's stamp (which shapes there are and where, the selection, the
// pages; each document counts its own) and with any shape's own values
// (its geometry, colours, text), which leave the stamp.
struct DrawingStamp {
  // The pointer is compared and not followed, so a stamp does not keep its drawing alive.
  const StandinDocument* Drawing = nullptr;
  long Document = -1;
  unsigned long long Shapes = 0;
  bool operator==(const DrawingStamp&) const = default;
};

// Without a drawing the default stamp comes back, so two looks at an empty window compare equal.
DrawingStamp StampOf(const StandinDocument* doc) {
  return doc ? DrawingStamp{doc, doc->ChangeStamp(), StandinShape::LastRevision()} : DrawingStamp{};
}

// What the Edit menu offers depends on.
std::array<int, 3> HistoryOf(const StandinDocument& doc) {
  return {doc.UndoSteps(), doc.RedoSteps(), doc.CommandGroupDepth()};
}

// Three decimals with the trailing zeros cut: 12.5 gives "12.500" and then "12.5", 100 gives
// "100.000" and then "100". The loop stops once the point is gone, so the zeros of a whole number
// stay. A tiny negative such as -0.0001 shrinks to "-0" and is shown as "0".
QString Number(double v) {
  QString s = QString::number(v, 'f', 3);
  while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
  return s == "-0" ? "0" : s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The widgets pass what the user does to the window's inside.

class DocumentCanvas : public QAbstractScrollArea {
 public:
  explicit DocumentCanvas(QtDocumentWindow::Impl& d) : d_(d) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too, as the status bar follows the pointer.
    viewport()->setMouseTracking(true);
    // Qt need not clear the background first, because Paint() covers the whole viewport with the
    // scene image.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void leaveEvent(QEvent* e) override;
  // Replaces the base behaviour: the bars' movement becomes a new origin and a repaint of the
  // viewport.
  void scrollContentsBy(int dx, int dy) override;

 private:
  QtDocumentWindow::Impl& d_;
};

class DocumentMainWindow : public QMainWindow {
 public:
  explicit DocumentMainWindow(QtDocumentWindow::Impl& d) : d_(d) {}

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Esc reaches the window from whatever part of it has the focus.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QtDocumentWindow::Impl& d_;
};

// ---------------------------------------------------------------------------

class QtDocumentWindow::Impl : public StandinViewWindow {
 public:
  // One waiting request. It lives on the stack of Pick(), and Impl::pick points at it until that
  // call unwinds. The first flag of an answer says that the request ended without a place, the
  // second that an area was asked for; the default is thus a cancelled request.
  struct PickRun {
    bool area = false;
    bool answered = false;
    DocumentPick answer{true, false, 0, 0, 0, 0};
    QEventLoop* loop = nullptr;
  };
  // Press is the left button held but not yet moved far enough; from there a drag turns into Band
  // or ends as a click. Pan belongs to the middle button.
  enum class Drag { None, Press, Band, Pan };

  Impl(QtDocumentWindow& owner, std::shared_ptr<StandinApplication> application);
  ~Impl() override;

  // StandinViewWindow
  void RefreshView() override;
  bool VisibleAreaMM(standin::Box& area) override;

  // May be null. Callers hold the returned pointer for the length of their work, which keeps the
  // document alive even if it stops being the active one meanwhile.
  std::shared_ptr<StandinDocument> Doc() const { return app->ActiveStandinDocument(); }
  StandinViewport View() const { return {scale, originX, originY}; }
  standin::Pt PageAt(QPointF p) const { return View().ToPage({p.x(), p.y()}); }

  // Brings the window in step with the document.
  void Poll();
  void UpdateChrome();
  void UpdateTabs();
  void UpdateBars();
  void SetView(double newScale, double newOriginX, double newOriginY);
  void ZoomToBox(const standin::Box& box);
  void ZoomToPage();
  void ZoomToSelection();
  void ZoomAbout(double factor, double x, double y);

  // Drawing.
  void Paint(QPainter& painter);
  void RenderScene(double dpr);

  // Selection.
  std::vector<StandinShapePtr> Selected() const;
  void ChangeSelection(const std::vector<StandinShapePtr>& shapes);
  void ClickAt(QPointF p, bool shift);
  void BandSelect(QRectF band, bool shift);

  // Input.
  void Press(QMouseEvent* e);
  void Move(QMouseEvent* e);
  void Release(QMouseEvent* e);
  void Key(QKeyEvent* e);
  void ShowPosition(QPointF p);

  // Picks.
  DocumentPick Pick(bool area);
  void Answer(const DocumentPick& answer);

  // Commands.
  void Undo();
  void Redo();
  void SelectAll();
  bool Save();
  bool SaveAs();
  void Open();
  bool AskToSave();
  void CloseRequested(QCloseEvent* e);
  void ShowError(const QString& text);

  QtDocumentWindow& owner;
  std::shared_ptr<StandinApplication> app;
  // Owned here and deleted in the destructor; the other widgets are its children and go with it.
  DocumentMainWindow* window = nullptr;
  DocumentCanvas* canvas = nullptr;
  QTabBar* tabs = nullptr;
  QLabel* position = nullptr;
  QLabel* count = nullptr;
  QLabel* unit = nullptr;
  QAction* undoAction = nullptr;
  QAction* redoAction = nullptr;
  QMenu* toolsMenu = nullptr;
  QTimer poll;

  StandinDrawing drawing;
  Bitmap scene;
  // Has no pixels of its own: it looks into those of scene, so it must be made anew whenever scene
  // may have been resized.
  QImage sceneImage;
  // What the scene shows.
  const StandinDocument* sceneDoc = nullptr;
  DrawingStamp sceneStamp;
  // The pixel ratio of zero matches no real device, so the first paint renders.
  double sceneScale = 0, sceneOriginX = 0, sceneOriginY = 0, sceneDpr = 0;
  // The selection's box, for the stamp it was found at.
  standin::Box selectionBox;
  DrawingStamp selectionStamp;

  // The origin is where the page's lower left corner lies in the viewport, in pixels. Page Y runs
  // upwards, so a page point lies at x = originX + X * scale and y = originY - Y * scale.
  double scale = 1, originX = 0, originY = 0;
  bool fitted = false;  // zoomed to the page once the area has its size
  // Set while the code itself moves the bars or tabs, so that their signals are not taken for the
  // user's doing.
  bool syncingBars = false;
  bool syncingTabs = false;
  const StandinDocument* seenDoc = nullptr;
  DrawingStamp seenStamp;
  std::string seenFile;  // the name, unit and history the window shows
  int seenUnit = 0;
  std::array<int, 3> seenHistory{};

  Drag drag = Drag::None;
  Qt::MouseButton dragButton = Qt::NoButton;
  QPointF pressAt, dragAt;
  bool pressShift = false;

  // The innermost waiting request, null when there is none.
  PickRun* pick = nullptr;
  bool open = false;
  // Set while RunUntilClosed() waits, null otherwise.
  QEventLoop* closeLoop = nullptr;
};

QtDocumentWindow::Impl::Impl(QtDocumentWindow& o, std::shared_ptr<StandinApplication> application)
    : owner(o), app(std::move(application)) {
  // The widgets get a reference to an Impl still under construction; their constructors just store
  // it.
  window = new DocumentMainWindow(*this);
  // It opens over most of the screen, in its middle, as a drawing program
  // does: tool windows and dialogs find room over its edges.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size = area.size() * 0.9;
    window->resize(size);
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  } else {
    window->resize(1000, 720);
  }
  auto* central = new QWidget(window);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs = new QTabBar(central);
  tabs->setDocumentMode(true);
  tabs->setExpanding(false);
  tabs->setShape(QTabBar::RoundedSouth);
  canvas = new DocumentCanvas(*this);
  layout->addWidget(canvas, 1);
  layout->addWidget(tabs);
  window->setCentralWidget(central);
  // The window is the context object of the connections, so they end when it is deleted. The index
  // is checked against the document as it is now, since the tabs may lag behind the pages until
  // the next poll.
  QObject::connect(tabs, &QTabBar::currentChanged, window, [this](int index) {
    if (syncingTabs) return;
    auto doc = Doc();
    if (!doc || index < 0 || index >= static_cast<int>(doc->Pages().size())) return;
    doc->ActivatePage(doc->Pages()[static_cast<size_t>(index)]);
    Poll();
  });

  // Adds one menu entry and returns its action, which Undo and Redo keep so that UpdateChrome()
  // can rename and disable them. An empty key sequence leaves the entry without a shortcut.
  const auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto&& run) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, window, run);
    return a;
  };
  QMenu* file = window->menuBar()->addMenu("&File");
  add(file, "&Open...", QKeySequence::Open, [this] { Open(); });
  add(file, "&Save", QKeySequence::Save, [this] { Save(); });
  add(file, "Save &as...", QKeySequence("Ctrl+Shift+S"), [this] { SaveAs(); });
  file->addSeparator();
  add(file, "&Close", QKeySequence("Ctrl+W"), [this] { window->close(); });
  QMenu* edit = window->menuBar()->addMenu("&Edit");
  undoAction = add(edit, "&Undo", QKeySequence("Ctrl+Z"), [this] { Undo(); });
  redoAction = add(edit, "&Redo", QKeySequence("Ctrl+Y"), [this] { Redo(); });
  edit->addSeparator();
  add(edit, "Select &all", QKeySequence("Ctrl+A"), [this] { SelectAll(); });
  add(edit, "Select &none", QKeySequence(), [this] { ChangeSelection({}); });
  QMenu* view = window->menuBar()->addMenu("&View");
  add(view, "Zoom &in", QKeySequence("Ctrl++"), [this] {
    // The viewport's middle is the fixed point here, where the wheel takes the pointer's place.
    ZoomAbout(kWheelStep * kWheelStep, canvas->viewport()->width() / 2.0, canvas->viewport()->height() / 2.0);
  });
  add(view, "Zoom &out", QKeySequence("Ctrl+-"), [this] {
    ZoomAbout(1 / (kWheelStep * kWheelStep), canvas->viewport()->width() / 2.0, canvas->viewport()->height() / 2.0);
  });
  add(view, "Zoom to &page", QKeySequence("Shift+F4"), [this] { ZoomToPage(); });
  add(view, "Zoom to &selection", QKeySequence("Shift+F2"), [this] { ZoomToSelection(); });
  toolsMenu = window->menuBar()->addMenu("&Tools");
  // The callback is looked up when the entry is chosen, so it may be set after construction;
  // UpdateChrome() hides the whole menu while it is unset.
  add(toolsMenu, "&Tool bar", QKeySequence(), [this] {
    if (owner.ShowToolBar) owner.ShowToolBar();
  });

  position = new QLabel(window);
  count = new QLabel(window);
  unit = new QLabel(window);
  for (QLabel* l : {position, count, unit}) {
    l->setMinimumWidth(120);
    window->statusBar()->addPermanentWidget(l);
  }
  position->setMinimumWidth(220);

  // Only the interval is set here; Show() starts the timer.
  poll.setInterval(kPollMs);
  QObject::connect(&poll, &QTimer::timeout, window, [this] { Poll(); });
  // From here on the application may call back into RefreshView() and VisibleAreaMM(), so the
  // widgets must all exist by now. The Poll() after it needs them as well.
  app->SetViewWindow(this);
  Poll();
}

QtDocumentWindow::Impl::~Impl() {
  // Another window may have registered itself since; its registration is left alone.
  if (app->ViewWindow() == this) app->SetViewWindow(nullptr);
  if (pick) Answer({true, false, 0, 0, 0, 0});
  poll.stop();
  // The widgets hold references to this object, so they go before its members do.
  delete window;
}

// ---------------------------------------------------------------------------
// Keeping in step with the document

void QtDocumentWindow::Impl::Poll() {
  // Cheap when nothing has changed, which is why the timer can call it many times a second. It is
  // also called straight after each command, so that the result shows without waiting for the
  // timer.
  auto doc = Doc();
  if (doc.get() != seenDoc) {
    // Another drawing: the next paint shows its whole page.
    seenDoc = doc.get();
    seenStamp = {};
    fitted = false;
  }
  // Saving changes no stamp, only whether the drawing counts as changed and
  // perhaps its file's name; nor does a change of the unit, nor a command
  // group ending (its changes may have been seen while it was open).
  const DrawingStamp stamp = StampOf(doc.get());
  // The window's own modified mark serves as the memory of the last Modified() seen.
  if (stamp == seenStamp && (doc && doc->Modified()) == window->isWindowModified() &&
      (!doc || (doc->FileName() == seenFile && doc->Unit() == seenUnit && HistoryOf(*doc) == seenHistory)))
    return;
  seenStamp = stamp;
  UpdateChrome();
  // Asks for a paint later, so several changes in a row end in one paint.
  canvas->viewport()->update();
}

void QtDocumentWindow::Impl::RefreshView() {
  Poll();
  // repaint() paints before it returns, unlike update(). The caller sees its changes on the screen
  // even if it does not go back to the event loop for a while.
  if (open && window->isVisible()) canvas->viewport()->repaint();
}

bool QtDocumentWindow::Impl::VisibleAreaMM(standin::Box& area) {
  if (!open || !window->isVisible() || canvas->viewport()->width() < 1) return false;
  // Not painted yet: the page it is about to show.
  if (!fitted) ZoomToPage();
  area = standin::Box{};
  // Two opposite corners are enough, as the box grows to hold both. With scale 2, origin (100,
  // 500) and a viewport of 800 by 600 pixels the area runs from -50 to 350 mm across and from -50
  // to 250 mm up.
  area.Add(PageAt({0, 0}));
  area.Add(PageAt(QPointF(canvas->viewport()->width(), canvas->viewport()->height())));
  return true;
}

// Writes title, menus, status bar, tabs and scroll bars from the document, and first records the
// values that Poll() compares. A new item shown here that changes no stamp needs a recorded value
// and a test in Poll() too, or it goes stale.
void QtDocumentWindow::Impl::UpdateChrome() {
  auto doc = Doc();
  const std::string path = doc ? doc->FileName() : "";
  seenFile = path;
  seenUnit = doc ? doc->Unit() : 0;
  seenHistory = doc ? HistoryOf(*doc) : std::array<int, 3>{};
  const QString name = path.empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(path)).fileName();
  // Qt shows "[*]" as a mark while the window counts as modified and drops it otherwise.
  window->setWindowTitle(name + "[*] - zelk");
  window->setWindowModified(doc && doc->Modified());
  // Undoing is barred while a command group is open or a pick waits. Undo() and Redo() test the
  // same again, since the menu can be a poll behind.
  const bool idle = doc && doc->CommandGroupDepth() == 0 && !pick;
  // A step's name shows as it is (an ampersand in it marks no key).
  const auto stepText = [](const char* verb, const std::string& step) {
    return step.empty() ? QString("&") + verb
                        : QString("&") + verb + " " + QString::fromStdString(step).replace("&", "&&");
  };
  if (doc && doc->UndoSteps() > 0) {
    undoAction->setText(stepText("Undo", doc->UndoStepName(0)));
    undoAction->setEnabled(idle);
  } else {
    undoAction->setText("&Undo");
    undoAction->setEnabled(false);
  }
  if (doc && doc->RedoSteps() > 0) {
    redoAction->setText(stepText("Redo", doc->RedoStepName(0)));
    redoAction->setEnabled(idle);
  } else {
    redoAction->setText("&Redo");
    redoAction->setEnabled(false);
  }
  // A menu in the bar is hidden through its action.
  toolsMenu->menuAction()->setVisible(static_cast<bool>(owner.ShowToolBar));
  const size_t n = doc ? doc->Selection().size() : 0;
  count->setText(n == 0 ? QString("Nothing selected")
                        : QString::number(n) + (n == 1 ? " shape selected" : " shapes selected"));
  unit->setText(doc ? UnitName(doc->Unit()) : "");
  UpdateTabs();
  UpdateBars();
}

void QtDocumentWindow::Impl::UpdateTabs() {
  auto doc = Doc();
  // Adding, removing and choosing tabs emits currentChanged. Without the flag the handler would
  // activate pages and poll in the middle of this update.
  syncingTabs = true;
  // The conditional yields a temporary, and the reference keeps it alive to the end of the method.
  const auto& pages = doc ? doc->Pages() : std::vector<std::shared_ptr<StandinPage>>{};
  while (tabs->count() > static_cast<int>(pages.size())) tabs->removeTab(tabs->count() - 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString text = QString::fromStdString(pages[i]->Name);
    if (static_cast<int>(i) < tabs->count()) {
      if (tabs->tabText(static_cast<int>(i)) != text) tabs->setTabText(static_cast<int>(i), text);
    } else {
      tabs->addTab(text);
    }
  }
  // PageIndex() counts from one, tabs from zero.
  if (doc && doc->ActivePage()) tabs->setCurrentIndex(doc->PageIndex(*doc->ActivePage()) - 1);
  tabs->setVisible(pages.size() > 1);
  syncingTabs = false;
}

// The scroll bars reach over the page and half a view beyond it; a bar's
// value is where the view's left (top) edge lies, in pixels from the
// page's left (top) edge.
void QtDocumentWindow::Impl::UpdateBars() {
  auto doc = Doc();
  auto page = doc ? doc->ActivePage() : nullptr;
  // For a page 210 mm wide at scale 2 in a viewport 800 pixels wide, pw is 420 and the horizontal
  // range runs from -400 to 20. An originX of 190 gives the value -190: the view begins 190 pixels
  // left of the page.
  const int vw = canvas->viewport()->width(), vh = canvas->viewport()->height();
  const double pw = page ? page->WidthMM * scale : 0, ph = page ? page->HeightMM * scale : 0;
  // The bound keeps the rounded value inside an int; converting a larger double would be
  // undefined.
  const auto clampInt = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
  const int h = clampInt(-originX), v = clampInt(ph - originY);
  syncingBars = true;
  QScrollBar* hb = canvas->horizontalScrollBar();
  QScrollBar* vb = canvas->verticalScrollBar();
  // The range is widened to take in the present position. Otherwise setValue() would clamp it and
  // the bar would disagree with the view, for example at -500 where the range begins at -400.
  hb->setRange(std::min(clampInt(-vw / 2.0), h), std::max(clampInt(pw - vw / 2.0), h));
  hb->setPageStep(std::max(1, vw));
  hb->setSingleStep(std::max(1, vw / 20));
  hb->setValue(h);
  vb->setRange(std::min(clampInt(-vh / 2.0), v), std::max(clampInt(ph - vh / 2.0), v));
  vb->setPageStep(std::max(1, vh));
  vb->setSingleStep(std::max(1, vh / 20));
  vb->setValue(v);
  syncingBars = false;
}

// The one place where scale and origin are assigned. It leaves fitted alone, so a caller that sets
// a view before the first paint must set that flag itself or the page fit replaces the view.
void QtDocumentWindow::Impl::SetView(double newScale, double newOriginX, double newOriginY) {
  scale = std::clamp(newScale, kMinScale, kMaxScale);
  // Whole pixels keep the shapes' kept pixels usable while panning.
  originX = std::round(std::clamp(newOriginX, -1e9, 1e9));
  originY = std::round(std::clamp(newOriginY, -1e9, 1e9));
  UpdateBars();
  canvas->viewport()->update();
}

// Fits the box into the viewport with a margin on each side and centres it. A page of 210 by 297
// mm in 800 by 600 pixels gets the smaller of 752 / 210 and 552 / 297, about 1.859, and the origin
// (205, 576). An empty box or a viewport without size changes nothing.
void QtDocumentWindow::Impl::ZoomToBox(const standin::Box& box) {
  const double vw = canvas->viewport()->width(), vh = canvas->viewport()->height();
  if (box.Empty() || vw < 1 || vh < 1) return;
  // A straight horizontal or vertical line has a box with no height or width; the lower bound
  // avoids dividing by zero.
  const double w = std::max(box.Right - box.Left, 1e-3), h = std::max(box.Top - box.Bottom, 1e-3);
  // Clamped before the origin is worked out, or the box would not be centred when SetView() limits
  // the scale. A viewport smaller than the two margins gives a negative value, which becomes
  // kMinScale.
  const double s = std::clamp(std::min((vw - 2 * kFitMarginPx) / w, (vh - 2 * kFitMarginPx) / h), kMinScale,
                              kMaxScale);
  const double cx = (box.Left + box.Right) / 2, cy = (box.Bottom + box.Top) / 2;
  SetView(s, vw / 2 - cx * s, vh / 2 + cy * s);
}

void QtDocumentWindow::Impl::ZoomToPage() {
  auto doc = Doc();
  auto page = doc ? doc->ActivePage() : nullptr;
  // Leaves fitted false, so the next paint tries again once there is a page and some width.
  if (!page || canvas->viewport()->width() < 2) return;
  standin::Box b;
  b.Add(standin::Pt{0, 0});
  b.Add(standin::Pt{page->WidthMM, page->HeightMM});
  ZoomToBox(b);
  fitted = true;
}

void QtDocumentWindow::Impl::ZoomToSelection() {
  // With nothing selected the box is empty and the whole page is shown instead.
  const standin::Box b = drawing.BoundsOf(Selected());
  if (b.Empty()) ZoomToPage();
  else ZoomToBox(b);
}

// Keeps the page point under (x, y) where it is. From scale 2 to 2.5 with x = 300 and originX =
// 100, f is 1.25 and the new originX 300 - 200 * 1.25 = 50; the point at 100 mm lies at 300 before
// and after.
void QtDocumentWindow::Impl::ZoomAbout(double factor, double x, double y) {
  const double s = std::clamp(scale * factor, kMinScale, kMaxScale);
  // Taken from the clamped scale: at a limit it is 1 and the view stays put, where the raw factor
  // would make the drawing creep sideways.
  const double f = s / scale;
  SetView(s, x - (x - originX) * f, y - (y - originY) * f);
}

// ---------------------------------------------------------------------------
// Drawing

void QtDocumentWindow::Impl::RenderScene(double dpr) {
  // Draws into device pixels, so size, scale and origin are all multiplied by the pixel ratio. A
  // viewport 801 wide at ratio 1.5 needs 1201.5 pixels and gets 1202, so that no edge stays
  // uncovered.
  auto doc = Doc();
  const int w = std::max(1, static_cast<int>(std::ceil(canvas->viewport()->width() * dpr)));
  const int h = std::max(1, static_cast<int>(std::ceil(canvas->viewport()->height() * dpr)));
  if (scene.Width() != w || scene.Height() != h) scene.SetSize(w, h);
  if (doc) {
    drawing.Draw(*doc, StandinViewport{scale * dpr, originX * dpr, originY * dpr}, scene, {0, 0, w, h});
  } else {
    // An opaque colour, as the viewport promises to paint all of itself.
    scene.Fill(0xFFC8C8C8);
  }
  // The image shares the bitmap's pixels (the same layout).
  sceneImage = QImage(reinterpret_cast<const uchar*>(scene.Bits()), w, h, scene.StrideBytes(),
                      QImage::Format_ARGB32_Premultiplied);
  // Makes the image draw at the viewport's logical size although it has more pixels on a dense
  // screen.
  sceneImage.setDevicePixelRatio(dpr);
  // From here on is the record that Paint() compares; whatever the picture depends on must be in
  // it.
  sceneDoc = doc.get();
  sceneStamp = StampOf(doc.get());
  sceneScale = scale;
  sceneOriginX = originX;
  sceneOriginY = originY;
  sceneDpr = dpr;
}

void QtDocumentWindow::Impl::Paint(QPainter& painter) {
  auto doc = Doc();
  // Done this late because the viewport has its final size only when it is painted. SetView() asks
  // for one more paint, which then finds the view fitted.
  if (!fitted) ZoomToPage();
  // The device painted on: the screen, or an image the window is pictured
  // in (perhaps at another pixel ratio).
  const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
  const double dpr = device ? device->devicePixelRatioF() : 1.0;
  const int w = static_cast<int>(std::ceil(canvas->viewport()->width() * dpr));
  const int h = static_cast<int>(std::ceil(canvas->viewport()->height() * dpr));
  // Rendering is the costly part, so it runs only when the document, the view or the device
  // differs. Dragging a band or changing the selection draws over the kept image.
  if (sceneDoc != doc.get() || sceneStamp != StampOf(doc.get()) || sceneScale != scale ||
      sceneOriginX != originX || sceneOriginY != originY || sceneDpr != dpr || scene.Width() != w ||
      scene.Height() != h)
    RenderScene(dpr);
  painter.drawImage(QPointF(0, 0), sceneImage);
  if (!doc) return;

  // The selection's box with its eight handles.
  if (selectionStamp != StampOf(doc.get())) {
    // The box is found again when the stamp moves, not at each paint; panning and zooming keep it
    // because it is in page units.
    selectionBox = drawing.BoundsOf(Selected());
    selectionStamp = StampOf(doc.get());
  }
  if (!selectionBox.Empty()) {
    const StandinViewport v = View();
    const FloatPoint a = v.ToDevice({selectionBox.Left, selectionBox.Top});
    const FloatPoint b = v.ToDevice({selectionBox.Right, selectionBox.Bottom});
    // Rounded outwards by up to a pixel and then by half of one, so the line runs just outside the
    // shapes: edges at 10.3 and 50.2 give 9.5 and 51.5.
    const QRectF box(QPointF(std::floor(a.X) - 0.5, std::floor(a.Y) - 0.5),
                     QPointF(std::ceil(b.X) + 0.5, std::ceil(b.Y) + 0.5));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width zero is a cosmetic pen, one pixel wide whatever the scaling.
    QPen dashed(QColor(0, 0, 0), 0, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.setPen(QPen(QColor(255, 255, 255), 0));
    painter.setBrush(QColor(0, 0, 0));
    const double xs[3] = {box.left(), box.center().x(), box.right()};
    const double ys[3] = {box.top(), box.center().y(), box.bottom()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // The middle of the three by three grid gets no handle, which leaves eight.
        if (i == 1 && j == 1) continue;
        painter.drawRect(QRectF(std::round(xs[i]) - kHandlePx / 2.0, std::round(ys[j]) - kHandlePx / 2.0, kHandlePx,
                                kHandlePx));
      }
  }
  // The rubber band being dragged.
  if (drag == Drag::Band) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 255), 0, Qt::DashLine));
    painter.setBrush(QColor(0, 0, 255, 24));
    // Normalized because the user may drag up or to the left.
    painter.drawRect(QRectF(pressAt, dragAt).normalized());
  }
}

// ---------------------------------------------------------------------------
// Selection

std::vector<StandinShapePtr> QtDocumentWindow::Impl::Selected() const {
  auto doc = Doc();
  return doc ? doc->Selection() : std::vector<StandinShapePtr>{};
}

// Used by clicks, bands and the menu alike. The selection counts in the document's stamp, so
// Poll() sees the change, updates the count and asks for a paint, which finds the new box.
void QtDocumentWindow::Impl::ChangeSelection(const std::vector<StandinShapePtr>& shapes) {
  auto doc = Doc();
  if (!doc) return;
  // The drawing stays as it is: only the box changes.
  const bool sceneCurrent = sceneDoc == doc.get() && sceneStamp == StampOf(doc.get());
  doc->SetSelection(shapes);
  // The kept scene takes over the new stamp and need not be rendered again. A scene that was
  // already out of date keeps its old stamp, so that Paint() still renders it.
  if (sceneCurrent) sceneStamp = StampOf(doc.get());
  Poll();
}

// A plain click selects the shape hit, or nothing when it misses. With Shift it adds or removes
// that shape, and a miss keeps the selection as it was.
void QtDocumentWindow::Impl::ClickAt(QPointF p, bool shift) {
  auto doc = Doc();
  if (!doc) return;
  const StandinShapePtr hit = drawing.ShapeAt(*doc, View(), {p.x(), p.y()}, kPointTolerancePx);
  std::vector<StandinShapePtr> shapes;
  if (shift) {
    shapes = Selected();
    if (hit) {
      // The shape selected last comes first.
      const auto it = std::find(shapes.begin(), shapes.end(), hit);
      if (it == shapes.end()) shapes.insert(shapes.begin(), hit);
      else shapes.erase(it);
    }
  } else if (hit) {
    shapes.push_back(hit);
  }
  ChangeSelection(shapes);
}

void QtDocumentWindow::Impl::BandSelect(QRectF band, bool shift) {
  auto doc = Doc();
  if (!doc) return;
  standin::Box area;
  area.Add(PageAt(band.topLeft()));
  area.Add(PageAt(band.bottomRight()));
  // The shapes in the band, in stacking order, before those selected earlier.
  const std::vector<StandinShapePtr> earlier = shift ? Selected() : std::vector<StandinShapePtr>{};
  std::vector<StandinShapePtr> shapes;
  // Shapes selected earlier are left out here and appended below, so none appears twice: with A, B
  // selected and B, C in the band the result is C, A, B.
  for (const StandinShapePtr& s : drawing.ShapesInside(*doc, area))
    if (std::find(earlier.begin(), earlier.end(), s) == earlier.end()) shapes.push_back(s);
  shapes.insert(shapes.end(), earlier.begin(), earlier.end());
  ChangeSelection(shapes);
}

void QtDocumentWindow::Impl::SelectAll() {
  auto doc = Doc();
  if (doc) ChangeSelection(doc->TopLevelShapes());
}

// ---------------------------------------------------------------------------
// Input

void QtDocumentWindow::Impl::Press(QMouseEvent* e) {
  canvas->setFocus(Qt::MouseFocusReason);
  // Further buttons pressed during a drag are ignored; the drag ends with the button that began
  // it.
  if (drag != Drag::None) return;
  if (e->button() == Qt::MiddleButton) {
    drag = Drag::Pan;
    dragButton = e->button();
    pressAt = dragAt = e->position();
    canvas->viewport()->setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  drag = Drag::Press;
  dragButton = e->button();
  pressAt = dragAt = e->position();
  // Shift counts as it was at the press, so letting it go before the button makes no difference.
  pressShift = e->modifiers() & Qt::ShiftModifier;
}

void QtDocumentWindow::Impl::Move(QMouseEvent* e) {
  ShowPosition(e->position());
  if (drag == Drag::Pan) {
    // dragAt moves on by whole pixels only, and the fraction left over counts in the next move.
    // Steps of 0.4 pixels give nothing at first and one pixel at the second, so a slow pan keeps
    // up with the pointer.
    const QPointF d = e->position() - dragAt;
    const double dx = std::round(d.x()), dy = std::round(d.y());
    if (dx != 0 || dy != 0) {
      dragAt += QPointF(dx, dy);
      SetView(scale, originX + dx, originY + dy);
    }
    return;
  }
  // The distance is the sum of both directions, so 2 across and 2 down are enough. While a single
  // point is asked for no band starts, and the release answers with the place of the press.
  if (drag == Drag::Press && (e->position() - pressAt).manhattanLength() >= kDragStart &&
      (!pick || pick->area))
    drag = Drag::Band;
  if (drag == Drag::Band) {
    dragAt = e->position();
    canvas->viewport()->update();
  }
}

void QtDocumentWindow::Impl::Release(QMouseEvent* e) {
  if (drag == Drag::None || e->button() != dragButton) return;
  const Drag was = drag;
  // Reset before anything else runs, because what follows can repaint and must not find a band.
  drag = Drag::None;
  dragAt = e->position();
  if (was == Drag::Pan) {
    canvas->viewport()->setCursor(pick ? Qt::CrossCursor : Qt::ArrowCursor);
    return;
  }
  canvas->viewport()->update();
  auto doc = Doc();
  if (pick) {
    // Without a drawing there is no unit to answer in; the request goes on waiting.
    if (!doc) return;
    // In the document's unit, Y upwards.
    const standin::Pt a = PageAt(pressAt), b = PageAt(was == Drag::Band ? dragAt : pressAt);
    // The corners come in the order of the drag, so the second may lie left of or above the first.
    // A click without a drag answers an area request with two equal corners.
    Answer({false, pick->area, doc->FromMM(a.X), doc->FromMM(a.Y), doc->FromMM(b.X), doc->FromMM(b.Y)});
    return;
  }
  if (was == Drag::Band) BandSelect(QRectF(pressAt, dragAt).normalized(), pressShift);
  else ClickAt(pressAt, pressShift);
}

// Called by the canvas and, for keys that nobody took, by the main window. Accepting Esc keeps it
// from travelling up and being handled a second time, which would drop the selection after a
// cancelled band.
void QtDocumentWindow::Impl::Key(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    const bool dragging = drag == Drag::Band || drag == Drag::Press;
    if (dragging) {
      // Forgetting the drag also makes the coming release of the button do nothing.
      drag = Drag::None;
      canvas->viewport()->update();
    }
    // Esc drops a band being dragged and keeps the selection.
    if (pick) Answer({true, false, 0, 0, 0, 0});
    else if (!dragging) ChangeSelection({});
    e->accept();
    return;
  }
  e->ignore();
}

void QtDocumentWindow::Impl::ShowPosition(QPointF p) {
  auto doc = Doc();
  if (!doc) return;
  const standin::Pt at = PageAt(p);
  position->setText("X: " + Number(doc->FromMM(at.X)) + "   Y: " + Number(doc->FromMM(at.Y)));
}

// ---------------------------------------------------------------------------
// Picks

DocumentPick QtDocumentWindow::Impl::Pick(bool area) {
  // With no visible window or no drawing the user could not answer, so the request counts as
  // cancelled at once.
  if (!open || !window->isVisible() || !Doc()) return {true, false, 0, 0, 0, 0};
  // A newer request ends the one waiting.
  if (pick) Answer({true, false, 0, 0, 0, 0});
  PickRun run;
  run.area = area;
  QEventLoop loop;
  run.loop = &loop;
  // The request just cancelled is still on the stack below, and its loop returns only after this
  // call does. It is put back at the end so that each call unwinds with its own run.
  PickRun* outer = pick;
  pick = &run;
  // A drag begun before the request must not end as its answer.
  drag = Drag::None;
  // A modal window does not keep the user from the drawing: this window
  // belongs to the modal one while the request waits.
  QWindow* handle = window->windowHandle();
  QWindow* previousParent = handle ? handle->transientParent() : nullptr;
  QWindow* modal = QGuiApplication::modalWindow();
  if (handle && modal && modal != handle) handle->setTransientParent(modal);
  canvas->viewport()->setCursor(Qt::CrossCursor);
  window->statusBar()->showMessage(area ? "Drag a rectangle in the drawing; Esc ends."
                                        : "Click in the drawing; Esc ends.");
  window->raise();
  window->activateWindow();
  canvas->setFocus(Qt::OtherFocusReason);
  // Greys out Undo and Redo while the request waits. The loop after it is entered again until an
  // answer is there, so that leaving exec() for another reason does not end the request.
  UpdateChrome();
  while (!run.answered) loop.exec();
  // Must come before the tests and the UpdateChrome() below, which look at pick to decide whether
  // the window is free again.
  pick = outer;
  // The handle is fetched anew, and the parent is given back only if it is still the one set
  // above.
  if (QWindow* h = window->windowHandle(); h && modal && h->transientParent() == modal)
    h->setTransientParent(previousParent);
  // With an outer request still unwinding, cursor and message are left for it to clear.
  if (!pick) {
    canvas->viewport()->setCursor(Qt::ArrowCursor);
    window->statusBar()->clearMessage();
  }
  UpdateChrome();
  return run.answer;
}

// Stores the answer and asks the loop to end; Pick() goes on only when control returns to its
// loop. Without a waiting request nothing happens.
void QtDocumentWindow::Impl::Answer(const DocumentPick& answer) {
  if (!pick) return;
  pick->answer = answer;
  pick->answered = true;
  pick->loop->exit();
}

// ---------------------------------------------------------------------------
// Commands

void QtDocumentWindow::Impl::ShowError(const QString& text) { QMessageBox::warning(window, "zelk", text); }

void QtDocumentWindow::Impl::Undo() {
  auto doc = Doc();
  // A shortcut can arrive before the menu has been brought up to date, so the conditions are
  // tested here as well.
  if (!doc || doc->UndoSteps() == 0 || doc->CommandGroupDepth() > 0 || pick) return;
  try {
    doc->Undo(1);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // Also after a failure, as part of the step may have changed the drawing.
  Poll();
}

void QtDocumentWindow::Impl::Redo() {
  auto doc = Doc();
  if (!doc || doc->RedoSteps() == 0 || doc->CommandGroupDepth() > 0 || pick) return;
  try {
    doc->Redo(1);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  Poll();
}

// True only when the file was written. AskToSave() passes this on, so a failed or cancelled save
// also stops closing or opening.
bool QtDocumentWindow::Impl::Save() {
  auto doc = Doc();
  if (!doc) return false;
  const QString path = QString::fromStdString(doc->FileName());
  // A drawing read from another program's file is saved as SVG.
  if (path.isEmpty() || !path.endsWith(".svg", Qt::CaseInsensitive)) return SaveAs();
  try {
    app->SaveDocument(doc, doc->FileName());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  Poll();
  return true;
}

bool QtDocumentWindow::Impl::SaveAs() {
  auto doc = Doc();
  if (!doc) return false;
  // Suggests the present name with the last suffix replaced: "plans/hall.v2.cmx" becomes
  // "plans/hall.v2.svg".
  QString suggested = QString::fromStdString(doc->FileName());
  if (!suggested.isEmpty() && !suggested.endsWith(".svg", Qt::CaseInsensitive))
    suggested = QFileInfo(suggested).path() + "/" + QFileInfo(suggested).completeBaseName() + ".svg";
  QString path = QFileDialog::getSaveFileName(window, "Save drawing as", suggested, "SVG drawings (*.svg)");
  if (path.isEmpty()) return false;
  // A name typed without the suffix gets it here; Save() would otherwise ask for a name again each
  // time.
  if (!path.endsWith(".svg", Qt::CaseInsensitive)) path += ".svg";
  try {
    app->SaveDocument(doc, path.toStdString());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  Poll();
  return true;
}

// Returns whether the caller may go on and let the drawing go: yes when nothing has changed or the
// user discards, no on Cancel, and otherwise whatever Save() achieved.
bool QtDocumentWindow::Impl::AskToSave() {
  auto doc = Doc();
  if (!doc || !doc->Modified()) return true;
  const std::string path = doc->FileName();
  const QString name = path.empty() ? QString("the drawing") : QFileInfo(QString::fromStdString(path)).fileName();
  const auto answer = QMessageBox::question(window, "zelk", "Save the changes to " + name + "?",
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                            QMessageBox::Save);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Discard) return true;
  return Save();
}

void QtDocumentWindow::Impl::Open() {
  // Asked before the file dialog, so a Cancel leaves everything as it is.
  if (pick || !AskToSave()) return;
  auto old = Doc();
  const QString dir = old ? QFileInfo(QString::fromStdString(old->FileName())).path() : QString();
  const QString path = QFileDialog::getOpenFileName(window, "Open drawing", dir, "Drawings (*.svg *.cmx);;All files (*)");
  if (path.isEmpty()) return;
  try {
    // The owner's reader gets the first try. When it is unset or returns null, the application
    // opens the file itself.
    std::shared_ptr<StandinDocument> doc = owner.OpenOther ? owner.OpenOther(path.toStdString()) : nullptr;
    if (doc) app->AddDocument(doc);
    else app->OpenDocument(path.toStdString());
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  // The old drawing goes only after the new one is open; a file that cannot be read returns above
  // and leaves it in place.
  if (old) app->CloseDocument(old);
  Poll();
  // What the file held that the host could only approximate is said once.
  if (auto doc = Doc(); doc && !doc->ReadApproximations().empty()) {
    QString text = QString::fromStdString(doc->ReadApproximations());
    // The text is not empty here, as tested above, so it has a first letter.
    text[0] = text[0].toUpper();
    ShowError(text + ".");
  }
}

void QtDocumentWindow::Impl::CloseRequested(QCloseEvent* e) {
  if (!AskToSave()) {
    e->ignore();
    return;
  }
  e->accept();
  // Cleared before the loops are told to end, so that RunUntilClosed() finds it false and Pick()
  // refuses a new request.
  open = false;
  if (pick) Answer({true, false, 0, 0, 0, 0});
  poll.stop();
  // The window itself is only hidden by closing and is deleted with the Impl.
  if (closeLoop) closeLoop->exit();
}

// ---------------------------------------------------------------------------
// Widgets

void DocumentCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  d_.Paint(painter);
}

void DocumentCanvas::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The page steps and ranges depend on the viewport's size. Scale and origin stay, so the drawing
  // keeps its place at the upper left.
  d_.UpdateBars();
}

void DocumentCanvas::mousePressEvent(QMouseEvent* e) { d_.Press(e); }
void DocumentCanvas::mouseMoveEvent(QMouseEvent* e) { d_.Move(e); }
void DocumentCanvas::mouseReleaseEvent(QMouseEvent* e) { d_.Release(e); }

void DocumentCanvas::wheelEvent(QWheelEvent* e) {
  // A notch is 120 units, so 60 from a finer wheel zooms by the root of 1.25, about 1.118. Turning
  // back by the same amount gives the inverse factor.
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  d_.ZoomAbout(std::pow(kWheelStep, delta / 120.0), e->position().x(), e->position().y());
  e->accept();
}

void DocumentCanvas::keyPressEvent(QKeyEvent* e) {
  d_.Key(e);
  // Keys other than Esc go on to the scroll area, whose arrow and page keys move the bars and so
  // the view.
  if (!e->isAccepted()) QAbstractScrollArea::keyPressEvent(e);
}

void DocumentCanvas::leaveEvent(QEvent*) { d_.position->clear(); }

void DocumentCanvas::scrollContentsBy(int dx, int dy) {
  if (d_.syncingBars) return;
  // Qt passes how far the contents move, the old value minus the new: a bar going from 0 to 10
  // gives dx = -10, and the origin moves left by 10.
  d_.SetView(d_.scale, d_.originX + dx, d_.originY + dy);
}

void DocumentMainWindow::closeEvent(QCloseEvent* e) { d_.CloseRequested(e); }

void DocumentMainWindow::keyPressEvent(QKeyEvent* e) {
  d_.Key(e);
  if (!e->isAccepted()) QMainWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

QtDocumentWindow::QtDocumentWindow(std::shared_ptr<StandinApplication> app)
    : impl_(std::make_unique<Impl>(*this, std::move(app))) {}

// Defined here, where Impl is a complete type, as deleting it requires.
QtDocumentWindow::~QtDocumentWindow() = default;

void QtDocumentWindow::Show() {
  impl_->open = true;
  impl_->UpdateChrome();
  impl_->window->show();
  // Started before the waits below: its ticks wake processEvents(), which otherwise could block
  // past the time limits when no other event comes.
  impl_->poll.start();
  // On the screen before the tools start, so that their windows find it
  // where it stays (the window manager places it and adds its frame).
  // A window manager frames it after showing it: its frame is awaited a
  // little longer.
  QWidget* w = impl_->window;
  const auto exposed = [w] { return w->windowHandle() && w->windowHandle()->isExposed(); };
  // With a frame the outer corner differs from that of the contents. Some window managers add
  // none, so this wait gives up after a quarter of a second.
  const auto framed = [w] { return w->frameGeometry().topLeft() != w->geometry().topLeft(); };
  QElapsedTimer waited;
  waited.start();
  while (!exposed() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  waited.restart();
  while (exposed() && !framed() && waited.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool QtDocumentWindow::IsOpen() const { return impl_->open; }

// Returns at once if the window is not open. The flag decides, so a loop that ends for another
// reason is started again.
void QtDocumentWindow::RunUntilClosed() {
  while (impl_->open) {
    QEventLoop loop;
    impl_->closeLoop = &loop;
    loop.exec();
    // Cleared before the loop goes out of scope, so that a later close does not reach for it.
    impl_->closeLoop = nullptr;
  }
}

DocumentPick QtDocumentWindow::Pick(bool area) { return impl_->Pick(area); }
bool QtDocumentWindow::Picking() const { return impl_->pick != nullptr; }
StandinViewport QtDocumentWindow::View() const { return impl_->View(); }
void QtDocumentWindow::SetView(double scale, double originX, double originY) {
  // Marks the first fit as done, or the next paint would replace this view with the whole page.
  impl_->fitted = true;
  impl_->SetView(scale, originX, originY);
}
void QtDocumentWindow::ZoomToPage() { impl_->ZoomToPage(); }
void QtDocumentWindow::ZoomToSelection() { impl_->ZoomToSelection(); }
void QtDocumentWindow::ZoomAbout(double factor, double x, double y) { impl_->ZoomAbout(factor, x, y); }
// Stays owned by this object and is valid as long as it lives.
QMainWindow* QtDocumentWindow::Window() const { return impl_->window; }
QAbstractScrollArea* QtDocumentWindow::Canvas() const { return impl_->canvas; }

}  // namespace zelk
