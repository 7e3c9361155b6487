#include "platform/qt/QtPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtLayout.h"
#include "platform/qt/QtWidgets.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"

namespace zelk {
namespace {

// The standard interface font of the dialogs is 11 pixels high; a form
// with a larger font has been scaled up by that much.
constexpr double kStandardFontPx = 11.0;

int FontPx(const TFont& f) { return std::max(1, f.Height < 0 ? -f.Height : f.Height * 4 / 5); }

bool Contains(const std::vector<TForm*>& v, const TForm* f) { return std::find(v.begin(), v.end(), f) != v.end(); }

// Compares by address only: a component being destroyed is no longer of its
// own class.
bool Same(const TForm* f, const TComponent* c) { return static_cast<const TComponent*>(f) == c; }

// Whether the widget clicks by itself (buttons, boxes, lists); other
// controls are clicked by a press and release of the left button.
bool ClicksNatively(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabWidget*>(w) ||
         qobject_cast<const QSlider*>(w) || (qobject_cast<const QGroupBox*>(w) && w->findChild<QRadioButton*>());
}

// A stand-in picture for a tool button whose image list has no picture
// yet: a short text (initials, or the image index) in a small frame.
QIcon PlaceholderIcon(const QString& text, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 110, 140), std::max(1, size / 16)));
  p.setBrush(QColor(225, 232, 242));
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
  QFont f(QStringLiteral("DejaVu Sans Condensed"));
  f.setPixelSize(std::max(6, size * 9 / 16));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(50, 65, 90));
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return QIcon(pm);
}

// The first two letters of a caption ("Cut/plot" gives "Cu").
QString Initials(const QString& caption) {
  QString out;
  for (QChar ch : caption) {
    if (ch.isLetterOrNumber()) out += out.isEmpty() ? ch.toUpper() : ch;
    if (out.size() == 2) break;
  }
  return out;
}

// The caption of the first menu item showing the same picture.
const TMenuItem* ItemWithImage(TMenuItem& parent, int index) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (item->ImageIndex == index && !item->IsLine()) return item;
    if (const TMenuItem* found = ItemWithImage(*item, index)) return found;
  }
  return nullptr;
}

QIcon IconOf(const TImageList* list, int index) {
  if (!list || index < 0 || index >= list->Count() || !list->Images[static_cast<size_t>(index)]) return {};
  const Bitmap& b = *list->Images[static_cast<size_t>(index)];
  if (b.Empty()) return {};
  return QIcon(QPixmap::fromImage(ImageOf(b).copy()));
}

}  // namespace

class QtPresenter::Impl : public QObject {
 public:
  struct View {
    TComponent* comp = nullptr;
    QPointer<QWidget> widget;  // the control's widget, or the form's window
    QPointer<QWidget> inner;   // where child controls go
    bool autoLayout = false;   // the children are laid out in a grid
    bool managed = false;      // the window system decides the bounds
    bool isForm = false;
    bool isTabSheet = false;
    QPointer<QMenuBar> menuBar;  // a form's menu bar, above the client area
    std::unique_ptr<Bitmap> paintBuffer;  // for controls that paint themselves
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

  // --- views ---
  View* Find(const TComponent* c) {
    auto it = views.find(c);
    return it == views.end() ? nullptr : &it->second;
  }
  QWidget* WidgetOf(const TComponent* c) {
    View* v = Find(c);
    return v ? v->widget.data() : nullptr;
  }
  // The control a widget shows (exactly this widget), or null.
  TControl* ControlOf(const QWidget* w) {
    const QVariant p = w->property("zelkControl");
    if (!p.isValid()) return nullptr;
    auto* c = reinterpret_cast<TComponent*>(p.value<quintptr>());
    View* v = Find(c);
    return v && v->widget == w ? static_cast<TControl*>(c) : nullptr;
  }
  // The control of a widget or of the nearest ancestor in the same window.
  TControl* BoundControl(QWidget* w, QWidget** bound) {
    for (QWidget* x = w; x; x = x->parentWidget()) {
      if (TControl* c = ControlOf(x)) {
        if (bound) *bound = x;
        return c;
      }
      if (x->isWindow()) break;
    }
    return nullptr;
  }
  void Bind(TControl* c, QWidget* w, QWidget* inner) {
    View& v = views[c];
    v.comp = c;
    v.widget = w;
    v.inner = inner;
    w->setProperty("zelkControl", QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<TComponent*>(c))));
    if (inner && inner != w) inner->setProperty("zelkInner", true);
  }

  QStyle* StyleFor(const TForm& f) {
    const int quarters = static_cast<int>(std::lround(FontPx(f.Font()) / kStandardFontPx * 4));
    if (quarters <= 4) return nullptr;
    auto& s = styles[quarters];
    if (!s) s = std::make_unique<ScaledStyle>(baseStyle, quarters / 4.0);
    return s.get();
  }
  void ApplyStyle(QWidget* root, TForm* form) {
    if (!form) return;
    QStyle* s = StyleFor(*form);
    if (!s) return;
    root->setStyle(s);
    for (QWidget* ch : root->findChildren<QWidget*>()) ch->setStyle(s);
  }

  QWidget* BuildForm(TForm& f);
  void BuildControl(TControl* c, View& parent);
  QWidget* CreateWidget(TControl* c, QWidget* parent, QWidget*& inner);
  void FinishContainer(View& v);
  void RelayoutAuto(View& v);
  void ApplyGeometry(View& v);
  void ApplyFormGeometry(TForm& f, View& v);
  void PlaceForm(TForm& f, View& v);
  void AlignPass(View& v);
  void UpdateScrollExtent(View& v);
  void WriteBack(TControl* c, const QRect& r);
  void WriteBackForm(TForm& f, QWidget* win);
  void SetWindowFlags(TForm& f, QWidget* win, bool modal);
  void ApplyTabOrder(TForm& f);
  void FocusFirst(TForm& f);
  bool ParentChanged(TControl* c);
  void Reparent(TControl* c);
  void FitEditText(View& v);
  void DestroyView(const TComponent* c);
  void Sync(TControl* c, View& v, Prop p);
  void SyncFont(TControl* c, QWidget* w);
  void SyncColor(TControl* c, QWidget* w);
  void SyncEditText(TCustomEdit* e, QLineEdit* le);
  void SyncItems(TControl* c, QWidget* w);
  void SyncItemIndex(TControl* c, QWidget* w);
  void SyncToolButton(TToolButton* b, QToolButton* w);
  void SyncSpeedButton(TSpeedButton* b, QToolButton* w);
  bool ContextMenu(QWidget* w, QContextMenuEvent* e);
  void Paste(TCustomEdit* e, QLineEdit* le);
  void Cut(TCustomEdit* e, QLineEdit* le);
  void PaintSurface(TControl* c, QPainter& p, QWidget* w);

  // --- forms ---
  TForm* ActiveForm() const {
    if (!modalStack.empty()) return modalStack.back();
    return open.empty() ? nullptr : open.front();
  }
  void CloseRequest(TForm* f);
  void WindowActivated(TForm* f);
  void ExpectActivation(TForm* f);
  void ScheduleFree();
  void FreeReleased();
  void CheckAllClosed() {
    if (open.empty() && allClosedLoop) allClosedLoop->exit();
  }

  // --- menus ---
  void FillMenu(QMenu* qm, TMenu& menu, TMenuItem& parent);
  void FillMenuBar(QMenuBar* bar, TMainMenu& menu);
  int MenuBarHeight(const TForm& f) {
    View* v = Find(&f);
    return v && v->menuBar ? v->menuBar->sizeHint().height() : 0;
  }
  void PostClick(TMenu* menu, TMenuItem* item);
  bool ItemAlive(TMenu* menu, TMenuItem* item);

  // --- input ---
  bool eventFilter(QObject* o, QEvent* e) override;
  bool Mouse(QWidget* w, QEvent* e);
  bool Key(QWidget* w, QKeyEvent* e);
  void FocusIn(QWidget* w);
  void Geometry(QWidget* w);
  void SelectionToModel(TCustomEdit* e, QLineEdit* le);
  void EditedText(TCustomEdit* e, QLineEdit* le);
};

// ---------------------------------------------------------------------------
// Construction

QtPresenter::Impl::Impl(QtPresenter& s, int& argc, char** argv) : self(s) {
  if (!QApplication::instance()) {
    ownApp = std::make_unique<QApplication>(argc, argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  baseStyle = QApplication::style()->name();
  InstallFontSubstitutes();
  qApp->installEventFilter(this);
}

QtPresenter::Impl::~Impl() {
  qApp->removeEventFilter(this);
  // Widgets of freed controls still waiting to be deleted use our styles.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (auto& [c, t] : timers) delete t.data();
  timers.clear();
  std::vector<QWidget*> windows;
  for (auto& [c, v] : views)
    if (v.isForm && v.widget) windows.push_back(v.widget);
  views.clear();
  for (QWidget* w : windows) delete w;
}

QtPresenter::QtPresenter(int& argc, char** argv) : impl_(std::make_unique<Impl>(*this, argc, argv)) {
  for (TTimer* t : LiveTimers()) TimerChanged(*t);
}

QtPresenter::~QtPresenter() {
  if (&CurrentPresenter() == this) SetPresenter(nullptr);
}

std::unique_ptr<Presenter> CreateQtPresenter(int& argc, char** argv) {
  return std::make_unique<QtPresenter>(argc, argv);
}

QWidget* QtPresenter::WidgetOf(const TComponent* c) const { return impl_->WidgetOf(c); }

// ---------------------------------------------------------------------------
// Building widgets

QWidget* QtPresenter::Impl::CreateWidget(TControl* c, QWidget* parent, QWidget*& inner) {
  inner = nullptr;
  if (auto* pc = As<TPageControl>(c)) {
    auto* tw = new QTabWidget(parent);
    QObject::connect(tw, &QTabWidget::currentChanged, tw, [this, pc, tw](int i) {
      if (!Find(pc)) return;
      Guard([&] { pc->UserSelectPage(i); });
      if (Find(pc)) {
        QSignalBlocker block(tw);
        tw->setCurrentIndex(pc->ActivePageIndex());
      }
    });
    inner = tw;
    return tw;
  }
  if (As<TTabSheet>(c)) {
    auto* page = new QWidget;
    inner = page;
    return page;
  }
  if (auto* rg = As<TRadioGroup>(c)) {
    auto* gb = new QGroupBox(parent);
    // Tight margins: a radio group is often designed just high enough for its buttons.
    auto* grid = new QGridLayout(gb);
    const int unit = std::max(2, static_cast<int>(std::lround(4.0 * FontPx(rg->Font()) / kStandardFontPx)));
    grid->setContentsMargins(unit * 2, unit / 2, unit * 2, unit / 2);
    grid->setVerticalSpacing(unit / 2);
    return gb;
  }
  if (As<TGroupBox>(c)) {
    auto* gb = new QGroupBox(parent);
    inner = gb;
    return gb;
  }
  if (As<TScrollBox>(c)) {
    auto* sa = new QScrollArea(parent);
    auto* in = new QWidget;
    sa->setWidget(in);
    inner = in;
    return sa;
  }
  if (auto* m = As<TMemo>(c)) {
    auto* te = new QPlainTextEdit(parent);
    te->setTabChangesFocus(true);
    QObject::connect(te, &QPlainTextEdit::textChanged, te, [this, m, te] {
      if (!Find(m)) return;
      Guard([&] { m->SetText(FromQLines(te->toPlainText())); });
    });
    return te;
  }
  if (auto* e = As<TCustomEdit>(c)) {
    auto* le = new QLineEdit(parent);
    QObject::connect(le, &QLineEdit::textEdited, le, [this, e, le] { EditedText(e, le); });
    QObject::connect(le, &QLineEdit::selectionChanged, le, [this, e, le] { SelectionToModel(e, le); });
    QObject::connect(le, &QLineEdit::cursorPositionChanged, le, [this, e, le] { SelectionToModel(e, le); });
    inner = le;  // a numeric input keeps its arrows as child controls
    return le;
  }
  if (auto* cb = As<TComboBox>(c)) {
    auto* q = new QComboBox(parent);
    const bool editable = cb->Style == TComboBoxStyle::csDropDown || cb->Style == TComboBoxStyle::csSimple;
    q->setEditable(editable);
    q->setInsertPolicy(QComboBox::NoInsert);
    q->setMaxVisibleItems(std::max(cb->DropDownCount, 1));
    QObject::connect(q, &QComboBox::activated, q, [this, cb, q](int i) {
      if (!Find(cb)) return;
      Guard([&] { cb->UserSelect(i); });
      if (View* v = Find(cb)) Sync(cb, *v, Prop::ItemIndex);
      (void)q;
    });
    if (editable)
      QObject::connect(q->lineEdit(), &QLineEdit::textEdited, q, [this, cb](const QString& t) {
        if (!Find(cb)) return;
        Guard([&] { cb->SetText(FromQ(t)); });
      });
    return q;
  }
  if (auto* lb = As<TListBox>(c)) {
    auto* q = new QListWidget(parent);
    q->setSelectionMode(lb->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QObject::connect(q, &QListWidget::itemSelectionChanged, q, [this, lb, q] {
      if (!Find(lb)) return;
      Guard([&] {
        if (!lb->MultiSelect) {
          lb->UserSelect(q->currentRow());
          return;
        }
        for (int i = 0; i < q->count() && i < lb->Items().Count(); ++i)
          if (lb->Selected(i) != q->item(i)->isSelected()) lb->SetSelected(i, q->item(i)->isSelected());
        lb->Click();
      });
    });
    return q;
  }
  if (auto* ck = As<TCheckBox>(c)) {
    auto* q = new QCheckBox(parent);
    QObject::connect(q, &QCheckBox::clicked, q, [this, ck] {
      if (!Find(ck)) return;
      Guard([&] { ck->Click(); });
      if (View* v = Find(ck)) Sync(ck, *v, Prop::Checked);
    });
    return q;
  }
  if (auto* rb = As<TRadioButton>(c)) {
    auto* q = new QRadioButton(parent);
    q->setAutoExclusive(false);  // the model unchecks the siblings
    QObject::connect(q, &QRadioButton::clicked, q, [this, rb] {
      if (!Find(rb)) return;
      Guard([&] { rb->Click(); });
      if (View* v = Find(rb)) Sync(rb, *v, Prop::Checked);
    });
    return q;
  }
  if (auto* b = As<TButton>(c); b && b->Style == TButtonStyle::bsSplitButton && b->DropDownMenu) {
    // A split button: the button clicks, its arrow drops the menu down.
    auto* q = new QToolButton(parent);
    q->setToolButtonStyle(Qt::ToolButtonTextOnly);
    q->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(q);
    q->setMenu(menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, b, menu] {
      menu->clear();
      if (!Find(b) || !b->DropDownMenu) return;
      liveMenus.insert(b->DropDownMenu);
      FillMenu(menu, *b->DropDownMenu, b->DropDownMenu->Items());
    });
    QObject::connect(q, &QToolButton::clicked, q, [this, b] {
      if (!Find(b)) return;
      Guard([&] { b->Click(); });
    });
    return q;
  }
  if (auto* lv = As<TListView>(c)) {
    auto* q = new QTreeWidget(parent);
    q->setRootIsDecorated(false);
    q->setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject::connect(q, &QTreeWidget::itemChanged, q, [this, lv, q](QTreeWidgetItem* item, int column) {
      if (column != 0 || !Find(lv)) return;
      const int i = q->indexOfTopLevelItem(item);
      const bool on = item->checkState(0) == Qt::Checked;
      if (i < 0 || i >= lv->ItemCount() || lv->Items(i)->Checked() == on) return;
      Guard([&] { lv->Items(i)->SetChecked(on); });
    });
    QObject::connect(q, &QTreeWidget::currentItemChanged, q, [this, lv, q](QTreeWidgetItem* item, QTreeWidgetItem*) {
      if (!Find(lv)) return;
      const int i = item ? q->indexOfTopLevelItem(item) : -1;
      if (i != lv->ItemIndex()) Guard([&] { lv->SetItemIndex(i); });
    });
    return q;
  }
  if (auto* b = As<TButton>(c)) {
    auto* q = new QPushButton(parent);
    q->setAutoDefault(false);
    QObject::connect(q, &QPushButton::clicked, q, [this, b] {
      if (!Find(b)) return;
      Guard([&] { b->Click(); });
    });
    return q;
  }
  if (auto* tb = As<TToolButton>(c)) {
    auto* q = new QToolButton(parent);
    q->setAutoRaise(true);
    q->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (tb->Style == TToolButtonStyle::tbsDropDown && tb->DropdownMenu) {
      auto* menu = new QMenu(q);
      q->setMenu(menu);
      q->setPopupMode(QToolButton::MenuButtonPopup);
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, tb, menu] {
        menu->clear();
        if (!Find(tb)) return;
        arrowMenu = menu;
        Guard([&] { tb->ClickArrow(); });
        arrowMenu = nullptr;
      });
    }
    QObject::connect(q, &QToolButton::clicked, q, [this, tb] {
      if (!Find(tb)) return;
      Guard([&] { tb->Click(); });
      if (View* v = Find(tb)) Sync(tb, *v, Prop::Checked);
    });
    return q;
  }
  if (auto* sb = As<TSpeedButton>(c)) {
    // A speed button clicks itself from the mouse events it gets.
    auto* q = new QToolButton(parent);
    q->setAutoRaise(sb->Flat);
    q->setCheckable(sb->GroupIndex != 0);
    return q;
  }
  if (As<TLabel>(c)) {
    auto* q = new QLabel(parent);
    q->setTextFormat(Qt::PlainText);
    q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return q;
  }
  if (auto* tr = As<TTrackBar>(c)) {
    auto* q = new QSlider(Qt::Horizontal, parent);
    q->setTickPosition(QSlider::TicksBelow);
    QObject::connect(q, &QSlider::valueChanged, q, [this, tr, q](int v) {
      if (!Find(tr)) return;
      Guard([&] { tr->SetPosition(v); });
      if (Find(tr) && q->value() != tr->Position()) {
        QSignalBlocker block(q);
        q->setValue(tr->Position());
      }
    });
    return q;
  }
  if (As<TProgressBar>(c)) {
    auto* q = new QProgressBar(parent);
    q->setTextVisible(false);
    return q;
  }
  if (As<TBevel>(c)) {
    auto* q = new QFrame(parent);
    q->setFrameShadow(QFrame::Sunken);
    if (c->Height() <= 3) q->setFrameShape(QFrame::HLine);
    else if (c->Width() <= 3) q->setFrameShape(QFrame::VLine);
    else q->setFrameShape(QFrame::Box);
    return q;
  }
  // Everything else draws itself or holds other controls.
  auto* s = new Surface(parent);
  s->OnPaint = [this, c, s](QPainter& p) {
    if (Find(c)) PaintSurface(c, p, s);
  };
  if (auto* p = As<TPanel>(c); p && (p->BevelOuter != 0 || p->BevelInner != 0)) {
    s->setFrameShape(QFrame::StyledPanel);
    s->setFrameShadow(QFrame::Raised);
  }
  if (As<TWinControl>(c)) inner = s;
  return s;
}

void QtPresenter::Impl::PaintSurface(TControl* c, QPainter& p, QWidget* w) {
  View* v = Find(c);
  if (!v) return;
  if (w->width() > 0 && w->height() > 0 && !As<TCustomPanel>(c) && !As<TToolBar>(c)) {
    try {
      if (!v->paintBuffer || v->paintBuffer->Width() != w->width() || v->paintBuffer->Height() != w->height())
        v->paintBuffer = std::make_unique<Bitmap>(w->width(), w->height());
      if (c->PaintTo(*v->paintBuffer)) {
        p.drawImage(QPoint(0, 0), ImageOf(*v->paintBuffer));
        return;
      }
    } catch (const std::exception&) {
      // A control that fails to paint shows what it showed before.
      return;
    }
  }
  auto* img = As<TImage>(c);
  if (!img || !img->Picture || img->Picture->Empty()) return;
  const QImage pic = ImageOf(*img->Picture);
  QRect target(QPoint(0, 0), pic.size());
  if (img->Stretch) {
    if (img->Proportional) {
      QSize s = pic.size();
      s.scale(w->size(), Qt::KeepAspectRatio);
      target.setSize(s);
    } else {
      target = w->rect();
    }
  }
  if (img->Center) target.moveCenter(w->rect().center());
  p.setRenderHint(QPainter::SmoothPixmapTransform, img->Stretch);
  p.drawImage(target, pic);
}

QWidget* QtPresenter::Impl::BuildForm(TForm& f) {
  if (View* v = Find(&f); v && v->widget) return v->widget;
  auto* win = new FormWindow;
  win->OnCloseRequest = [this, pf = &f] {
    if (Find(pf)) CloseRequest(pf);
  };
  // A form with a main menu gets a menu bar; its controls go below it, in a
  // client area of their own.
  QWidget* client = win;
  QMenuBar* bar = nullptr;
  if (f.Menu) {
    bar = new QMenuBar(win);
    client = new QWidget(win);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(bar);
    column->addWidget(client);
    liveMenus.insert(f.Menu);
    FillMenuBar(bar, *f.Menu);
  }
  Bind(&f, win, client);
  View& v = views[&f];
  v.isForm = true;
  v.menuBar = bar;
  Sync(&f, v, Prop::Other);
  for (TControl* c : std::vector<TControl*>(f.ControlList())) BuildControl(c, v);
  if (View* fv = Find(&f)) {
    FinishContainer(*fv);
    ApplyTabOrder(f);
    ApplyStyle(win, &f);
  }
  return win;
}

void QtPresenter::Impl::BuildControl(TControl* c, View& parent) {
  if (!parent.inner) return;
  QWidget* inner = nullptr;
  QWidget* w = CreateWidget(c, parent.inner, inner);
  Bind(c, w, inner);
  View& v = views[c];
  if (As<TTabSheet>(c)) {
    v.isTabSheet = true;
    v.managed = true;
    if (auto* tw = qobject_cast<QTabWidget*>(parent.widget.data())) {
      QSignalBlocker block(tw);
      auto* sheet = static_cast<TTabSheet*>(c);
      tw->insertTab(std::max(0, std::min(sheet->PageIndex(), tw->count())), w, QString());
    }
  }
  // Focus follows the tab stops; graphic controls never take it.
  if (!As<TWinControl>(c)) {
    w->setFocusPolicy(Qt::NoFocus);
  } else {
    auto* wc = static_cast<TWinControl*>(c);
    // A control that paints itself takes the focus when clicked (for its
    // keys); containers take it only as tab stops.
    const bool paints = dynamic_cast<Surface*>(w) && !As<TCustomPanel>(c) && !As<TToolBar>(c) && wc->ControlCount() == 0;
    const bool container = inner && !As<TCustomEdit>(c) && !paints;
    w->setFocusPolicy(wc->TabStop ? Qt::StrongFocus : container ? Qt::NoFocus : Qt::ClickFocus);
  }
  w->setMouseTracking(true);
  Sync(c, v, Prop::Other);
  if (auto* wc = As<TWinControl>(c)) {
    for (TControl* ch : std::vector<TControl*>(wc->ControlList()))
      if (View* self = Find(c)) BuildControl(ch, *self);
    if (View* self = Find(c)) FinishContainer(*self);
  }
  if (View* self = Find(c)) {
    ApplyGeometry(*self);
    if (!self->isTabSheet) w->setVisible(c->Visible());
    FitEditText(*self);
  }
}

void QtPresenter::Impl::FinishContainer(View& v) {
  auto* wc = As<TWinControl>(v.comp);
  if (!wc || !v.inner || As<TPageControl>(wc) || As<TRadioGroup>(wc) || As<TCustomEdit>(wc)) return;
  v.autoLayout = HasNoPixelLayout(*wc);
  if (v.autoLayout) {
    if (auto* sa = qobject_cast<QScrollArea*>(v.widget.data())) sa->setWidgetResizable(true);
    RelayoutAuto(v);
  } else {
    AlignPass(v);
    UpdateScrollExtent(v);
  }
}

void QtPresenter::Impl::RelayoutAuto(View& v) {
  auto* wc = static_cast<TWinControl*>(v.comp);
  std::vector<LayoutEntry> entries;
  for (TControl* c : wc->ControlList())
    if (View* cv = Find(c); cv && cv->widget) {
      cv->managed = true;
      entries.push_back({c, cv->widget});
    }
  const int unit = std::max(4, static_cast<int>(std::lround(6.0 * FontPx(wc->Font()) / kStandardFontPx)));
  BuildAutoLayout(v.inner, *wc, entries, unit);
}

void QtPresenter::Impl::ApplyGeometry(View& v) {
  auto* c = As<TControl>(v.comp);
  if (!c || !v.widget) return;
  if (auto* f = As<TForm>(c); f && v.isForm) {
    ApplyFormGeometry(*f, v);
    return;
  }
  if (v.isTabSheet) return;
  View* pv = c->Parent() ? Find(c->Parent()) : nullptr;
  if (!pv) return;
  if (pv->autoLayout) {
    v.managed = true;
    return;
  }
  if (c->Align() != TAlign::alNone) {
    v.managed = true;
    AlignPass(*pv);
    return;
  }
  v.managed = false;
  QRect r(c->Left(), c->Top(), c->Width(), c->Height());
  if (auto* l = As<TLabel>(c); l && l->AutoSize) {
    if (l->WordWrap) r.setHeight(std::max(r.height(), v.widget->heightForWidth(r.width())));
    else r.setSize(v.widget->sizeHint());
  }
  v.widget->setGeometry(r);
  UpdateScrollExtent(*pv);
}

void QtPresenter::Impl::AlignPass(View& v) {
  auto* wc = As<TWinControl>(v.comp);
  if (!wc || !v.inner || v.autoLayout) return;
  std::vector<TControl*> aligned;
  for (TControl* c : wc->ControlList())
    if (c->Align() != TAlign::alNone && !As<TTabSheet>(c)) aligned.push_back(c);
  if (aligned.empty()) return;
  QRect client = v.inner->rect();
  if (auto* fr = qobject_cast<QFrame*>(v.inner.data())) client = fr->contentsRect();
  if (auto* gb = qobject_cast<QGroupBox*>(v.inner.data())) client = gb->contentsRect();
  for (auto& [c, r] : AlignRects(client, aligned))
    if (View* cv = Find(c); cv && cv->widget) {
      cv->managed = true;
      cv->widget->setGeometry(r);
    }
}

void QtPresenter::Impl::UpdateScrollExtent(View& v) {
  auto* sa = qobject_cast<QScrollArea*>(v.widget.data());
  if (!sa || v.autoLayout || !v.inner) return;
  QRect all;
  for (QWidget* ch : v.inner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) all |= ch->geometry();
  v.inner->resize(std::max(all.right() + 1, 1), std::max(all.bottom() + 1, 1));
}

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
  if (f.FormStyle() == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (win->windowFlags() != flags) {
    const bool wasVisible = win->isVisible();
    win->setWindowFlags(flags);
    if (wasVisible) win->show();
  }
}

void QtPresenter::Impl::ApplyFormGeometry(TForm& f, View& v) {
  QWidget* win = v.widget;
  QSize client(std::max(f.ClientWidth(), 1), std::max(f.ClientHeight(), 1) + MenuBarHeight(f));
  if (v.autoLayout && win->layout()) {
    win->layout()->activate();
    client = client.expandedTo(win->layout()->sizeHint());
  }
  const TBorderStyle bs = f.BorderStyle;
  const bool sizeable = bs == TBorderStyle::bsSizeable || bs == TBorderStyle::bsSizeToolWin;
  if (!sizeable) {
    win->setFixedSize(client);
  } else {
    win->setMinimumSize(v.autoLayout && win->layout() ? win->layout()->minimumSize() : QSize(0, 0));
    win->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    win->resize(client);
  }
  if (v.menuBar) win->layout()->activate();
  if (win->isVisible() || f.Position == TPosition::poDesigned) win->move(f.Left(), f.Top());
}

void QtPresenter::Impl::PlaceForm(TForm& f, View& v) {
  QWidget* win = v.widget;
  ApplyFormGeometry(f, v);
  if (f.Position != TPosition::poDesigned) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1920, 1080);
    const QSize s = win->size();
    win->move(screen.x() + (screen.width() - s.width()) / 2, screen.y() + (screen.height() - s.height()) / 2);
  } else {
    win->move(f.Left(), f.Top());
  }
}

void QtPresenter::Impl::WriteBack(TControl* c, const QRect& r) {
  if (c->Left() == r.x() && c->Top() == r.y() && c->Width() == r.width() && c->Height() == r.height()) return;
  const TComponent* saved = writingBack;
  writingBack = c;
  Guard([&] { c->SetBounds(r.x(), r.y(), r.width(), r.height()); });
  writingBack = saved;
}

void QtPresenter::Impl::WriteBackForm(TForm& f, QWidget* win) {
  WriteBack(&f, QRect(win->x(), win->y(), win->width() + f.FrameWidth(),
                      win->height() - MenuBarHeight(f) + f.FrameHeight()));
}

void QtPresenter::Impl::ApplyTabOrder(TForm& f) {
  std::vector<QWidget*> chain;
  std::function<void(TWinControl*)> walk = [&](TWinControl* wc) {
    std::vector<TWinControl*> kids;
    for (TControl* c : wc->ControlList())
      if (auto* k = As<TWinControl>(c)) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
    for (TWinControl* k : kids) {
      if (QWidget* w = WidgetOf(k); w && w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
      walk(k);
    }
  };
  walk(&f);
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void QtPresenter::Impl::FocusFirst(TForm& f) {
  if (TWinControl* ac = f.ActiveControl()) {
    if (QWidget* w = WidgetOf(ac)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  TWinControl* first = nullptr;
  std::function<void(TWinControl*)> walk = [&](TWinControl* wc) {
    std::vector<TWinControl*> kids;
    for (TControl* c : wc->ControlList())
      if (auto* k = As<TWinControl>(c)) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
    for (TWinControl* k : kids) {
      if (first) return;
      if (!k->Showing() || !k->Enabled()) continue;
      if (k->TabStop && WidgetOf(k) && !As<TPageControl>(k)) {
        first = k;
        return;
      }
      walk(k);
    }
  };
  walk(&f);
  if (first) WidgetOf(first)->setFocus(Qt::TabFocusReason);
}

bool QtPresenter::Impl::ParentChanged(TControl* c) {
  View* v = Find(c);
  View* pv = c->Parent() ? Find(c->Parent()) : nullptr;
  if (!v || !v->widget) return pv && pv->inner;
  if (!pv || !pv->inner) return true;
  QWidget* holder = v->widget->parentWidget();
  if (v->isTabSheet) return !holder || holder->parentWidget() != pv->widget;
  return holder != pv->inner;
}

void QtPresenter::Impl::Reparent(TControl* c) {
  DestroyView(c);
  TWinControl* p = c->Parent();
  View* pv = p ? Find(p) : nullptr;
  if (!pv || !pv->inner) return;
  BuildControl(c, *pv);
  if (View* npv = Find(p)) {
    if (npv->autoLayout) RelayoutAuto(*npv);
    FitEditText(*npv);
  }
  if (TForm* f = c->ParentForm()) {
    ApplyTabOrder(*f);
    if (QWidget* w = WidgetOf(c)) ApplyStyle(w, f);
  }
}

void QtPresenter::Impl::FitEditText(View& v) {
  auto* le = qobject_cast<QLineEdit*>(v.widget.data());
  auto* wc = As<TWinControl>(v.comp);
  if (!le || !wc) return;
  // Child controls of an edit (a numeric input's arrows) sit at its right
  // edge; the text ends before them.
  int right = 0;
  for (TControl* c : wc->ControlList())
    if (c->Visible() && WidgetOf(c)) right = std::max(right, le->width() - c->Left());
  le->setTextMargins(0, 0, right > 0 ? right : 0, 0);
}

void QtPresenter::Impl::DestroyView(const TComponent* c) {
  auto it = views.find(c);
  if (it == views.end()) return;
  QPointer<QWidget> w = it->second.widget;
  const bool tab = it->second.isTabSheet;
  views.erase(it);
  if (!w) return;
  destroyingWidget = true;
  if (tab)
    if (auto* tw = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
      QSignalBlocker block(tw);
      tw->removeTab(tw->indexOf(w));
    }
  w->hide();
  destroyingWidget = false;
  w->setProperty("zelkControl", QVariant());
  w->deleteLater();
}

// ---------------------------------------------------------------------------
// Keeping widgets in step with the model

void QtPresenter::Impl::SyncFont(TControl* c, QWidget* w) { w->setFont(ToQFont(c->Font())); }

void QtPresenter::Impl::SyncColor(TControl* c, QWidget* w) {
  QPalette pal = w->palette();
  const QColor bg = ToQColor(c->Color());
  const QColor fg = ToQColor(c->Font().Color);
  bool changed = false;
  if (bg.isValid() && !As<TButton>(c) && !(As<TLabel>(c) && static_cast<TLabel*>(c)->Transparent)) {
    const bool text = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListWidget*>(w);
    pal.setColor(text ? QPalette::Base : QPalette::Window, bg);
    w->setAutoFillBackground(!text);
    changed = true;
  }
  if (fg.isValid()) {
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::Text, fg);
    pal.setColor(QPalette::ButtonText, fg);
    changed = true;
  }
  if (changed) w->setPalette(pal);
}

void QtPresenter::Impl::SyncEditText(TCustomEdit* e, QLineEdit* le) {
  const QString t = ToQ(e->Text());
  if (le->text() == t) return;
  QSignalBlocker block(le);
  le->setText(t);
  const int start = Utf16Index(t, e->SelStart());
  if (e->SelLength() > 0) le->setSelection(start, Utf16Index(t, e->SelStart() + e->SelLength()) - start);
  else le->setCursorPosition(start);
}

void QtPresenter::Impl::SyncItems(TControl* c, QWidget* w) {
  if (auto* cb = As<TComboBox>(c)) {
    auto* q = static_cast<QComboBox*>(w);
    QSignalBlocker block(q);
    q->clear();
    for (const std::string& s : cb->Items().Lines()) q->addItem(ToQ(s));
  } else if (auto* lb = As<TListBox>(c)) {
    auto* q = static_cast<QListWidget*>(w);
    QSignalBlocker block(q);
    q->clear();
    for (const std::string& s : lb->Items().Lines()) q->addItem(ToQ(s));
  } else if (auto* lv = As<TListView>(c)) {
    // Items are updated in place (a check of one row may come from the
    // tree's own signal for that row), and made anew only when their
    // number changes.
    auto* q = static_cast<QTreeWidget*>(w);
    QSignalBlocker block(q);
    QStringList headers;
    for (const TListColumn& col : lv->Columns()) headers << ToQ(col.Caption);
    q->setColumnCount(std::max<int>(1, static_cast<int>(headers.size())));
    q->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(lv->Columns().size()); ++i) q->setColumnWidth(i, lv->Columns()[static_cast<size_t>(i)].Width);
    if (q->topLevelItemCount() != lv->ItemCount()) {
      q->clear();
      for (int i = 0; i < lv->ItemCount(); ++i) q->addTopLevelItem(new QTreeWidgetItem());
    }
    for (int i = 0; i < lv->ItemCount(); ++i) {
      const TListItem* item = lv->Items(i);
      QTreeWidgetItem* row = q->topLevelItem(i);
      row->setText(0, ToQ(item->Caption()));
      for (size_t k = 0; k < item->SubItems().size(); ++k)
        row->setText(static_cast<int>(k) + 1, ToQ(item->SubItems()[k]));
      row->setIcon(0, IconOf(lv->SmallImages, item->ImageIndex()));
      if (lv->Checkboxes) row->setCheckState(0, item->Checked() ? Qt::Checked : Qt::Unchecked);
    }
  } else if (auto* rg = As<TRadioGroup>(c)) {
    auto* gb = static_cast<QGroupBox*>(w);
    auto* grid = static_cast<QGridLayout*>(gb->layout());
    for (QRadioButton* r : gb->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) delete r;
    const int n = rg->Items().Count();
    const int cols = std::max(1, rg->Columns);
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
      auto* r = new QRadioButton(ToQ(rg->Items()[i]), gb);
      r->setAutoExclusive(false);
      r->setFont(gb->font());
      grid->addWidget(r, i % std::max(rows, 1), i / std::max(rows, 1));
      QObject::connect(r, &QRadioButton::clicked, r, [this, rg, i] {
        if (!Find(rg)) return;
        Guard([&] { rg->SetItemIndex(i); });
        if (View* v = Find(rg)) Sync(rg, *v, Prop::ItemIndex);
      });
    }
    if (TForm* f = rg->ParentForm()) ApplyStyle(gb, f);
  }
}

void QtPresenter::Impl::SyncItemIndex(TControl* c, QWidget* w) {
  if (auto* cb = As<TComboBox>(c)) {
    auto* q = static_cast<QComboBox*>(w);
    QSignalBlocker block(q);
    if (q->isEditable()) {
      if (q->currentIndex() != cb->ItemIndex()) q->setCurrentIndex(cb->ItemIndex());
      if (q->currentText() != ToQ(cb->Text())) q->setEditText(ToQ(cb->Text()));
    } else {
      q->setCurrentIndex(cb->ItemIndex());
    }
  } else if (auto* lv = As<TListView>(c)) {
    auto* q = static_cast<QTreeWidget*>(w);
    QSignalBlocker block(q);
    q->setCurrentItem(lv->ItemIndex() >= 0 ? q->topLevelItem(lv->ItemIndex()) : nullptr);
  } else if (auto* lb = As<TListBox>(c)) {
    auto* q = static_cast<QListWidget*>(w);
    QSignalBlocker block(q);
    for (int i = 0; i < q->count(); ++i) q->item(i)->setSelected(lb->Selected(i));
    if (lb->ItemIndex() >= 0) q->setCurrentRow(lb->ItemIndex(), QItemSelectionModel::NoUpdate);
  } else if (auto* rg = As<TRadioGroup>(c)) {
    const auto radios = w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < radios.size(); ++i) radios[i]->setChecked(i == rg->ItemIndex());
  }
}

void QtPresenter::Impl::SyncToolButton(TToolButton* b, QToolButton* w) {
  TImageList* images = nullptr;
  if (auto* bar = As<TToolBar>(b->Parent())) images = bar->Images;
  const int side = std::max(16, static_cast<int>(std::lround(16.0 * FontPx(b->Font()) / kStandardFontPx)));
  w->setIconSize(QSize(side, side));
  QIcon icon = IconOf(images, b->ImageIndex());
  QString tip = ToQ(b->Hint());
  if (icon.isNull() && images && b->ImageIndex() >= 0) {
    // No picture yet: the button says what its drop-down item with the same
    // picture is called.
    const TMenuItem* item = b->DropdownMenu ? ItemWithImage(b->DropdownMenu->Items(), b->ImageIndex()) : nullptr;
    if (item && tip.isEmpty()) tip = LabelText(item->Caption());
    const QString text = item ? Initials(LabelText(item->Caption())) : QString();
    icon = PlaceholderIcon(text.isEmpty() ? QString::number(b->ImageIndex()) : text, side);
  }
  w->setToolTip(tip);
  w->setIcon(icon);
  w->setText(ToQ(b->Caption()));
  w->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  w->setCheckable(b->Style == TToolButtonStyle::tbsCheck);
  w->setChecked(b->Down);
}

void QtPresenter::Impl::SyncSpeedButton(TSpeedButton* b, QToolButton* w) {
  QIcon icon;
  if (b->Glyph && !b->Glyph->Empty()) {
    // The glyph holds NumGlyphs pictures side by side: up, then disabled.
    const QImage all = ImageOf(*b->Glyph);
    const int n = std::max(b->NumGlyphs, 1);
    const int gw = all.width() / n;
    if (gw > 0) {
      // Glyphs grow with an enlarged form, as its fonts do (whole factors
      // keep their pixels sharp).
      const double scale = std::max(1.0, std::round(FontPx(b->Font()) / kStandardFontPx * 4) / 4);
      const QSize size(static_cast<int>(std::lround(gw * scale)), static_cast<int>(std::lround(all.height() * scale)));
      const Qt::TransformationMode mode = scale == std::floor(scale) ? Qt::FastTransformation : Qt::SmoothTransformation;
      auto glyph = [&](int i) {
        return QPixmap::fromImage(all.copy(i * gw, 0, gw, all.height()).scaled(size, Qt::IgnoreAspectRatio, mode));
      };
      icon.addPixmap(glyph(0), QIcon::Normal);
      if (n > 1) icon.addPixmap(glyph(1), QIcon::Disabled);
      w->setIconSize(size);
    }
  }
  w->setIcon(icon);
  w->setText(ToQ(b->Caption()));
  w->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                      : b->Caption().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void QtPresenter::Impl::Sync(TControl* c, View& v, Prop p) {
  QWidget* w = v.widget;
  if (!w) return;
  const bool all = p == Prop::Other;
  if (all || p == Prop::Font) {
    SyncFont(c, w);
    if (auto* lb = As<TLabel>(c); lb && lb->AutoSize && !v.managed && p == Prop::Font) ApplyGeometry(v);
  }
  if (all || p == Prop::Color || p == Prop::Font) SyncColor(c, w);
  if (all || p == Prop::Hint) w->setToolTip(ToQ(c->Hint()));
  if (all && c->Cursor == crHandPoint) w->setCursor(Qt::PointingHandCursor);
  if (all || p == Prop::Enabled) w->setEnabled(c->Enabled());
  if (all || p == Prop::Caption || p == Prop::Text) {
    if (v.isForm) {
      w->setWindowTitle(ToQ(c->Caption()));
    } else if (v.isTabSheet) {
      if (auto* tw = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        tw->setTabText(tw->indexOf(w), ToQ(c->Caption()));
    } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
      SyncEditText(static_cast<TCustomEdit*>(c), le);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
      const QString t = ToQLines(c->Text());
      if (te->toPlainText() != t) {
        QSignalBlocker block(te);
        te->setPlainText(t);
      }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
      if (cb->isEditable() && cb->currentText() != ToQ(c->Text())) {
        QSignalBlocker block(cb);
        cb->setEditText(ToQ(c->Text()));
      }
    } else if (auto* lbl = qobject_cast<QLabel*>(w)) {
      lbl->setText(LabelText(c->Caption()));
      if (auto* l = As<TLabel>(c)) {
        lbl->setWordWrap(l->WordWrap);
        const Qt::Alignment across = l->Alignment == TAlignment::taCenter       ? Qt::AlignHCenter
                                     : l->Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                                  : Qt::AlignLeft;
        const Qt::Alignment down = l->Layout == TTextLayout::tlCenter   ? Qt::AlignVCenter
                                   : l->Layout == TTextLayout::tlBottom ? Qt::AlignBottom
                                                                        : Qt::AlignTop;
        lbl->setAlignment(across | down);
        if (l->AutoSize && !v.managed && !all) ApplyGeometry(v);
      }
    } else if (auto* tb = As<TToolButton>(c)) {
      SyncToolButton(tb, static_cast<QToolButton*>(w));
    } else if (auto* sb = As<TSpeedButton>(c)) {
      SyncSpeedButton(sb, static_cast<QToolButton*>(w));
    } else if (auto* ab = qobject_cast<QAbstractButton*>(w)) {
      ab->setText(ToQ(c->Caption()));
    } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
      gb->setTitle(ToQ(c->Caption()));
    } else if (auto* s = dynamic_cast<Surface*>(w)) {
      s->Caption = As<TCustomPanel>(c) ? ToQ(c->Caption()) : QString();
      s->update();
    }
  }
  if (all || p == Prop::Visible) {
    if (v.isForm) {
      auto* f = static_cast<TForm*>(c);
      if (!all && formVisibilityByUs == 0) {
        if (f->Visible() && !w->isVisible()) {
          Guard([&] { self.ShowForm(*f); });
        } else if (!f->Visible() && w->isVisible()) {
          if (f->Modal()) w->hide();
          else Guard([&] { self.HideForm(*f); });
        }
        for (ModalRun* r : runs)
          if (r->form == f && !f->Visible()) r->loop->exit();
      }
    } else if (!v.isTabSheet && !all) {
      w->setVisible(c->Visible());
      if (View* pv = c->Parent() ? Find(c->Parent()) : nullptr; pv && c->Align() != TAlign::alNone) AlignPass(*pv);
    }
  }
  if (all || p == Prop::Checked) {
    if (auto* bc = As<TButtonControl>(c)) {
      auto* ab = static_cast<QAbstractButton*>(w);
      QSignalBlocker block(ab);
      ab->setChecked(bc->Checked());
    } else if (auto* sb = As<TSpeedButton>(c)) {
      auto* ab = static_cast<QAbstractButton*>(w);
      QSignalBlocker block(ab);
      ab->setChecked(sb->Down());
    } else if (auto* tb = As<TToolButton>(c)) {
      auto* ab = static_cast<QAbstractButton*>(w);
      QSignalBlocker block(ab);
      ab->setChecked(tb->Down);
    }
  }
  if (all || p == Prop::Items) {
    SyncItems(c, w);
    SyncItemIndex(c, w);
  }
  if (p == Prop::ItemIndex) SyncItemIndex(c, w);
  if (all || p == Prop::ReadOnly) {
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
      auto* e = static_cast<TCustomEdit*>(c);
      le->setReadOnly(e->ReadOnly());
      le->setMaxLength(e->MaxLength > 0 ? e->MaxLength : 32767);
      if (auto* ed = As<TEdit>(c)) le->setPlaceholderText(ToQ(ed->TextHint));
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
      auto* m = static_cast<TMemo*>(c);
      te->setReadOnly(m->ReadOnly());
      te->setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      // Scroll bars: 1 horizontal, 2 vertical, 3 both.
      te->setHorizontalScrollBarPolicy((m->ScrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      te->setVerticalScrollBarPolicy((m->ScrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
  }
  if (all || p == Prop::Position || p == Prop::Range) {
    if (auto* tr = As<TTrackBar>(c)) {
      auto* q = static_cast<QSlider*>(w);
      QSignalBlocker block(q);
      q->setRange(tr->Min(), tr->Max());
      q->setTickInterval(std::max(tr->Frequency, 1));
      q->setValue(tr->Position());
    } else if (auto* pb = As<TProgressBar>(c)) {
      auto* q = static_cast<QProgressBar*>(w);
      q->setRange(pb->Min, std::max(pb->Min, pb->Max));
      q->setValue(pb->Position());
    }
  }
  if (all || p == Prop::ActivePage) {
    if (auto* pc = As<TPageControl>(c)) {
      auto* tw = static_cast<QTabWidget*>(w);
      QSignalBlocker block(tw);
      for (int i = 0; i < pc->PageCount() && i < tw->count(); ++i) tw->setTabVisible(i, pc->Pages(i)->TabVisible);
      if (pc->ActivePageIndex() >= 0) tw->setCurrentIndex(pc->ActivePageIndex());
    }
  }
  if (p == Prop::Image || (all && As<TToolButton>(c))) {
    if (auto* tb = As<TToolButton>(c)) SyncToolButton(tb, static_cast<QToolButton*>(w));
  }
  if (p == Prop::Picture) w->update();
  if (p == Prop::Bounds) ApplyGeometry(v);
  if (p == Prop::Bounds || p == Prop::Visible) {
    if (View* pv = c->Parent() ? Find(c->Parent()) : nullptr) FitEditText(*pv);
    FitEditText(v);
  }
}

// ---------------------------------------------------------------------------
// Notifications from the model

void QtPresenter::PropertyChanged(TComponent& c, Prop p) {
  Impl& d = *impl_;
  if (p == Prop::Other) {
    if (auto* f = As<TForm>(&c)) {
      for (Impl::ModalRun* r : d.runs)
        if (r->form == f && f->ModalResult() != mrNone) r->loop->exit();
    }
  }
  auto* ctl = As<TControl>(&c);
  if (!ctl) return;
  if (p == Prop::Other && !As<TForm>(ctl) && d.ParentChanged(ctl)) {
    d.Reparent(ctl);
    return;
  }
  Impl::View* v = d.Find(ctl);
  if (!v || !v->widget) return;
  if (p == Prop::Bounds && d.writingBack == &c) return;
  d.Sync(ctl, *v, p);
}

void QtPresenter::ComponentDestroyed(TComponent& c) {
  Impl& d = *impl_;
  if (auto it = d.timers.find(&c); it != d.timers.end()) {
    if (it->second) {
      it->second->stop();
      it->second->deleteLater();
    }
    d.timers.erase(it);
  }
  d.liveMenus.erase(&c);
  for (Impl::ModalRun* r : d.runs)
    if (Same(r->form, &c)) {
      r->destroyed = true;
      r->loop->exit();
    }
  auto same = [&](TForm* f) { return Same(f, &c); };
  const bool wasOpen = std::any_of(d.open.begin(), d.open.end(), same);
  std::erase_if(d.open, same);
  std::erase_if(d.modalStack, same);
  std::erase_if(d.released, same);
  d.DestroyView(&c);
  if (wasOpen) d.CheckAllClosed();
}

void QtPresenter::Invalidate(TControl& c) {
  QWidget* w = impl_->WidgetOf(&c);
  if (!w) return;
  // A speed button's picture is no property of its own: it is read again.
  if (auto* sb = As<TSpeedButton>(&c)) impl_->SyncSpeedButton(sb, static_cast<QToolButton*>(w));
  w->update();
}

void QtPresenter::Beep() { QApplication::beep(); }

void QtPresenter::FocusChanged(TForm&, TWinControl* control) {
  Impl& d = *impl_;
  if (!control || control == d.focusFromWindow) return;
  QWidget* w = d.WidgetOf(control);
  if (!w || !w->window()->isVisible()) return;
  if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
  // An edit that selects its text on entering does so after this call;
  // the widget shows that selection once the focus change is through.
  if (auto* edit = As<TCustomEdit>(control))
    if (auto* le = qobject_cast<QLineEdit*>(w))
      QTimer::singleShot(0, le, [&d, edit, le] {
        if (!d.Find(edit) || !le->hasFocus()) return;
        const QString t = le->text();
        const int start = Utf16Index(t, edit->SelStart());
        QSignalBlocker block(le);
        le->setSelection(start, Utf16Index(t, edit->SelStart() + edit->SelLength()) - start);
      });
}

void QtPresenter::TimerChanged(TTimer& t) {
  Impl& d = *impl_;
  QPointer<QTimer>& qt = d.timers[&t];
  if (!qt) {
    qt = new QTimer(&d);
    TTimer* pt = &t;
    QObject::connect(qt.data(), &QTimer::timeout, &d, [&d, pt] {
      const auto& live = LiveTimers();
      if (std::find(live.begin(), live.end(), pt) == live.end()) return;
      if (!pt->Enabled() || !pt->OnTimer) return;
      d.Guard([&] { pt->Fire(); });
      d.ScheduleFree();
    });
  }
  if (t.Enabled() && t.Interval() > 0) qt->start(static_cast<int>(std::min<uint32_t>(t.Interval(), INT32_MAX)));
  else qt->stop();
}

void QtPresenter::FormStyleChanged(TForm& form) {
  Impl& d = *impl_;
  if (QWidget* w = d.WidgetOf(&form)) d.SetWindowFlags(form, w, form.Modal());
}

// ---------------------------------------------------------------------------
// Forms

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
  QWidget* win = d.BuildForm(form);
  Impl::View* v = d.Find(&form);
  d.SetWindowFlags(form, win, true);
  win->setWindowModality(Qt::ApplicationModal);
  if (previous)
    if (QWidget* pw = d.WidgetOf(previous)) {
      win->winId();
      pw->winId();
      if (win->windowHandle() && pw->windowHandle()) win->windowHandle()->setTransientParent(pw->windowHandle());
    }
  {
    ++d.formVisibilityByUs;
    form.SetVisible(true);
    --d.formVisibilityByUs;
  }
  d.PlaceForm(form, *v);
  win->show();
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
    d.SetWindowFlags(form, win, false);
    ++d.formVisibilityByUs;
    form.SetVisible(true);
    --d.formVisibilityByUs;
    d.PlaceForm(form, *d.Find(&form));
    win->show();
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

void QtPresenter::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  impl_->FreeReleased();
}

int QtPresenter::ScreenWidth() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().width() : 1920;
}

int QtPresenter::ScreenHeight() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().height() : 1080;
}

// ---------------------------------------------------------------------------
// Boxes and common dialogs

int QtPresenter::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  QMessageBox box;
  box.setWindowTitle(ToQ(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQLines(text));
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  static const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
      {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
      {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
      {IDNO, QMessageBox::No}};
  std::vector<std::pair<QAbstractButton*, int>> answers;
  const int def = MessageBoxDefault(flags);
  for (int id : MessageBoxButtons(flags))
    for (const auto& [bid, sb] : kButtons)
      if (bid == id) {
        QAbstractButton* b = box.addButton(sb);
        answers.push_back({b, id});
        if (id == def) box.setDefaultButton(static_cast<QPushButton*>(b));
        if (id == IDCANCEL) box.setEscapeButton(b);
      }
  if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  for (const auto& [b, id] : answers)
    if (box.clickedButton() == b) return id;
  // Closed without a button: the cancel answer where there is one.
  const std::vector<int> ids = MessageBoxButtons(flags);
  if (std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end()) return IDCANCEL;
  return ids.size() == 1 ? ids.front() : def;
}

bool QtPresenter::InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  QDialog dlg;
  dlg.setWindowTitle(ToQ(caption));
  dlg.setObjectName(QStringLiteral("InputQuery"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* label = new QLabel(ToQLines(prompt), &dlg);
  label->setTextFormat(Qt::PlainText);
  auto* edit = new QLineEdit(ToQ(value), &dlg);
  edit->setMinimumWidth(260);
  edit->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted) return false;
  value = FromQ(edit->text());
  return true;
}

bool QtPresenter::ExecuteFileDialog(TOpenDialog& dialog, bool save) {
  QFileDialog dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setWindowTitle(dialog.Title.empty() ? (save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                                          : ToQ(dialog.Title));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(dialog.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
      dlg.selectNameFilter(filters[dialog.FilterIndex - 1]);
  }
  std::string folder = dialog.InitialDir;
  if (folder.empty()) folder = ExtractFileDir(dialog.FileName);
  if (!folder.empty()) dlg.setDirectory(QString::fromStdString(MapPath(folder).string()));
  if (!dialog.FileName.empty()) dlg.selectFile(ToQ(ExtractFileName(dialog.FileName)));
  std::string ext = dialog.DefaultExt;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (!ext.empty()) dlg.setDefaultSuffix(ToQ(ext));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return false;
  dialog.Files.clear();
  for (const QString& f : files) dialog.Files.push_back(FromQ(f));
  dialog.FileName = dialog.Files.front();
  if (const qsizetype i = filters.indexOf(dlg.selectedNameFilter()); i >= 0) dialog.FilterIndex = static_cast<int>(i) + 1;
  return true;
}

bool QtPresenter::ExecuteColorDialog(TColorDialog& dialog) {
  QColorDialog dlg(ToQColor(dialog.Color).isValid() ? ToQColor(dialog.Color) : QColor(Qt::black));
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  if (!dialog.Title.empty()) dlg.setWindowTitle(ToQ(dialog.Title));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted) return false;
  dialog.Color = FromQColor(dlg.selectedColor());
  return true;
}

// ---------------------------------------------------------------------------
// Menus

void QtPresenter::Impl::FillMenu(QMenu* qm, TMenu& menu, TMenuItem& parent) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (!item->Visible) continue;
    if (item->IsLine()) {
      qm->addSeparator();
      continue;
    }
    const QIcon icon = IconOf(menu.Images, item->ImageIndex);
    if (item->Count() > 0) {
      QMenu* sub = qm->addMenu(icon, ToQ(item->Caption()));
      sub->setEnabled(item->Enabled);
      FillMenu(sub, menu, *item);
      continue;
    }
    QAction* a = qm->addAction(icon, ToQ(item->Caption()));
    a->setEnabled(item->Enabled);
    if (item->Checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    QObject::connect(a, &QAction::triggered, this, [this, m = &menu, item] { PostClick(m, item); });
  }
}

void QtPresenter::Impl::FillMenuBar(QMenuBar* bar, TMainMenu& menu) {
  TMenuItem& top = menu.Items();
  for (int i = 0; i < top.Count(); ++i) {
    TMenuItem* item = top.Items(i);
    if (!item->Visible || item->IsLine()) continue;
    if (item->Count() == 0) {
      QAction* a = bar->addAction(ToQ(item->Caption()));
      a->setEnabled(item->Enabled);
      QObject::connect(a, &QAction::triggered, this, [this, m = &menu, item] { PostClick(m, item); });
      continue;
    }
    QMenu* sub = bar->addMenu(ToQ(item->Caption()));
    sub->setEnabled(item->Enabled);
    FillMenu(sub, menu, *item);
    // Filled again each time it opens, so it shows the items as they are now.
    QObject::connect(sub, &QMenu::aboutToShow, this, [this, sub, m = &menu, item] {
      if (!ItemAlive(m, item)) return;
      sub->clear();
      FillMenu(sub, *m, *item);
    });
  }
}

bool QtPresenter::Impl::ItemAlive(TMenu* menu, TMenuItem* item) {
  if (!liveMenus.count(menu)) return false;
  std::function<bool(TMenuItem&)> holds = [&](TMenuItem& p) {
    for (int i = 0; i < p.Count(); ++i)
      if (p.Items(i) == item || holds(*p.Items(i))) return true;
    return false;
  };
  return holds(menu->Items());
}

// The chosen item runs once the menu has closed, as the window system
// delivers a menu command after the menu loop.
void QtPresenter::Impl::PostClick(TMenu* menu, TMenuItem* item) {
  QTimer::singleShot(0, this, [this, menu, item] {
    if (ItemAlive(menu, item)) Guard([&] { item->Click(); });
    ScheduleFree();
  });
}

void QtPresenter::PopupMenu(TPopupMenu& menu, int x, int y) {
  Impl& d = *impl_;
  d.liveMenus.insert(&menu);
  if (d.arrowMenu) {
    // A tool button's arrow: the menu it drops down is filled here and shown by the button.
    d.FillMenu(d.arrowMenu, menu, menu.Items());
    return;
  }
  QMenu qm;
  d.FillMenu(&qm, menu, menu.Items());
  if (qm.isEmpty()) return;
  qm.exec(QPoint(x, y));
}

// ---------------------------------------------------------------------------
// User input

bool QtPresenter::Impl::eventFilter(QObject* o, QEvent* e) {
  if (!o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return Mouse(w, e);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return Key(w, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
      FocusIn(w);
      return false;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
      // A widget shown gets the geometry a layout gave it while hidden.
      Geometry(w);
      return false;
    case QEvent::Enter:
    case QEvent::Leave:
      if (TControl* c = ControlOf(w)) {
        Guard([&] {
          if (e->type() == QEvent::Enter) c->MouseEnter();
          else c->MouseLeave();
        });
      }
      return false;
    case QEvent::ContextMenu:
      return ContextMenu(w, static_cast<QContextMenuEvent*>(e));
    case QEvent::WindowActivate:
      if (TControl* c = ControlOf(w))
        if (auto* f = As<TForm>(c)) WindowActivated(f);
      return false;
    default:
      return false;
  }
}

bool QtPresenter::Impl::Mouse(QWidget* w, QEvent* e) {
  if (qobject_cast<QMenuBar*>(w)) return false;  // a form's menu bar is no control
  auto* pe = static_cast<QSinglePointEvent*>(e);
  // A press or wheel that Qt passes on to the parents is the same user
  // action: the model sees it once, at the control under the mouse.
  if (lastMouse.type == e->type() && lastMouse.timestamp == pe->timestamp() && lastMouse.global == pe->globalPosition())
    return false;
  lastMouse = {e->type(), pe->timestamp(), pe->globalPosition()};
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  if (!c || !c->Enabled()) return false;
  const QPoint pos = w->mapTo(bw, pe->position().toPoint());
  const int x = pos.x(), y = pos.y();
  const TShiftState shift = ShiftOf(pe->modifiers(), pe->buttons());
  auto alive = [&] { return ControlOf(bw) == c; };
  TMouseButton b = TMouseButton::mbLeft;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] { c->MouseDown(b, shift, x, y); });
      return !alive();
    case QEvent::MouseMove:
      Guard([&] { c->MouseMove(shift, x, y); });
      return !alive();
    case QEvent::MouseButtonRelease:
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] { c->MouseUp(b, shift, x, y); });
      if (!alive()) return true;
      if (b == TMouseButton::mbLeft && !ClicksNatively(bw) && bw->rect().contains(pos)) {
        Guard([&] { c->Click(); });
        if (!alive()) return true;
      }
      return false;
    case QEvent::MouseButtonDblClick:
      if (!ToMouseButton(pe->button(), b)) return false;
      Guard([&] {
        c->DblClick();
        c->MouseDown(b, shift | ssDouble, x, y);
      });
      return !alive();
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
      if (delta == 0) return false;
      bool handled = false;
      Guard([&] { handled = c->MouseWheel(shift, delta, x, y); });
      // What the control leaves goes to its form, as the window system
      // passes an unhandled wheel up to the form.
      if (!handled && alive())
        if (TForm* f = c->ParentForm(); f && f != c)
          if (QWidget* fw = WidgetOf(f)) {
            const QPoint fp = bw->mapTo(fw, pos);
            Guard([&] { handled = f->MouseWheel(shift, delta, fp.x(), fp.y()); });
          }
      return handled || !alive();
    }
    default:
      return false;
  }
}

void QtPresenter::Impl::SelectionToModel(TCustomEdit* e, QLineEdit* le) {
  if (!Find(e)) return;
  const QString t = le->text();
  if (le->hasSelectedText()) {
    const int s = CodePointIndex(t, le->selectionStart());
    const int end = CodePointIndex(t, le->selectionEnd());
    e->SetSelStart(s);
    e->SetSelLength(end - s);
  } else {
    e->SetSelStart(CodePointIndex(t, le->cursorPosition()));
  }
}

void QtPresenter::Impl::EditedText(TCustomEdit* e, QLineEdit* le) {
  if (!Find(e)) return;
  const QString typed = le->text();
  const int caret = CodePointIndex(typed, le->cursorPosition());
  Guard([&] { e->SetText(FromQ(typed)); });
  // The control may have rewritten the text (a clamped number); the caret
  // then stays where the model put it.
  if (Find(e) && le->text() == typed) e->SetSelStart(caret);
}

bool QtPresenter::Impl::Key(QWidget* w, QKeyEvent* ke) {
  QWidget* focus = QApplication::focusWidget();
  // A key the focused widget passed on to its parents was seen already.
  if (focus && focus != w && w->isAncestorOf(focus)) return false;
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  while (c && !As<TWinControl>(c)) c = c->Parent();
  auto* wc = static_cast<TWinControl*>(c);
  if (!wc) return false;
  if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return false;  // the focus chain's
  const uint16_t vk = VirtualKey(*ke);
  const char32_t ch = KeyChar(*ke);
  const TShiftState shift = ShiftOf(ke->modifiers());
  auto alive = [&] { return Find(wc) != nullptr; };
  auto* edit = As<TCustomEdit>(wc);
  auto* le = qobject_cast<QLineEdit*>(WidgetOf(wc));
  if (ke->type() == QEvent::KeyRelease) {
    if (vk == 0) return false;
    uint16_t key = vk;
    Guard([&] { wc->KeyUp(key, shift); });
    return !alive() || key == 0;
  }
  if (edit && le) SelectionToModel(edit, le);
  if (vk != 0) {
    uint16_t key = vk;
    // A focused push button answers Enter itself.
    if (vk == VK_RETURN && As<TButton>(wc)) {
      Guard([&] { wc->Click(); });
      return true;
    }
    Guard([&] { wc->WindowKeyDown(key, shift); });
    if (!alive() || key == 0) return true;
  }
  if (edit && le && (ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Cut))) {
    // The edit decides whether pasting and cutting reach its text; Ctrl+V
    // and Ctrl+X type their control character first.
    const bool paste = ke->matches(QKeySequence::Paste);
    if (ke->modifiers() & Qt::ControlModifier) {
      char32_t k = paste ? 22 : 24;
      Guard([&] { wc->WindowKeyPress(k); });
      if (!alive() || k == 0) return true;
    }
    if (paste) Paste(edit, le);
    else Cut(edit, le);
    return true;
  }
  if (ch != 0 && !(ke->modifiers() & Qt::ControlModifier && ch >= 32)) {
    char32_t k = ch;
    Guard([&] { wc->WindowKeyPress(k); });
    if (!alive() || k == 0) return true;
    if (k != ch) {
      // The control typed another character in place of this one.
      std::string s;
      AppendUtf8(s, k);
      if (le && !le->isReadOnly() && k >= 32) {
        le->insert(ToQ(s));
        EditedText(edit, le);
      } else if (auto* te = qobject_cast<QPlainTextEdit*>(WidgetOf(wc)); te && !te->isReadOnly() && k >= 32) {
        te->insertPlainText(ToQ(s));
      }
      return true;
    }
  }
  return false;
}

void QtPresenter::Impl::Paste(TCustomEdit* e, QLineEdit* le) {
  SelectionToModel(e, le);
  const std::string before = e->Text();
  Guard([&] { e->UserPaste(FromQ(QGuiApplication::clipboard()->text())); });
  // The caret follows the pasted text; a refused paste leaves the selection.
  if (Find(e) && e->Text() != before) le->setCursorPosition(Utf16Index(le->text(), e->SelStart()));
}

void QtPresenter::Impl::Cut(TCustomEdit* e, QLineEdit* le) {
  SelectionToModel(e, le);
  std::string cut;
  Guard([&] { cut = e->UserCut(); });
  if (cut.empty()) return;
  QGuiApplication::clipboard()->setText(ToQ(cut));
  if (Find(e)) le->setCursorPosition(Utf16Index(le->text(), e->SelStart()));
}

bool QtPresenter::Impl::ContextMenu(QWidget* w, QContextMenuEvent* e) {
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  if (!c) return false;
  // A control without a menu of its own shows its parent's.
  for (TControl* holder = c; holder; holder = holder->Parent())
    if (TPopupMenu* menu = holder->PopupMenu) {
      menu->PopupComponent = c;
      const QPoint at = e->globalPos();
      Guard([&] { menu->Popup(at.x(), at.y()); });
      return true;
    }
  auto* edit = As<TCustomEdit>(c);
  auto* le = qobject_cast<QLineEdit*>(bw);
  if (!edit || !le) return false;
  // The edit's own menu, with pasting and cutting going through the model.
  std::unique_ptr<QMenu> menu(le->createStandardContextMenu());
  for (QAction* a : menu->actions()) {
    if (a->objectName() == QStringLiteral("edit-paste") || a->objectName() == QStringLiteral("edit-cut")) {
      const bool paste = a->objectName() == QStringLiteral("edit-paste");
      QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
      a->setEnabled(a->isEnabled() && edit->AcceptsClipboardEdits());
      QObject::connect(a, &QAction::triggered, le, [this, edit, le, paste] {
        if (!Find(edit)) return;
        if (paste) Paste(edit, le);
        else Cut(edit, le);
      });
    }
  }
  menu->exec(e->globalPos());
  return true;
}

void QtPresenter::Impl::FocusIn(QWidget* w) {
  if (destroyingWidget) return;
  QWidget* bw = nullptr;
  TControl* c = BoundControl(w, &bw);
  auto* wc = As<TWinControl>(c);
  if (!wc || As<TForm>(wc)) return;
  TForm* f = wc->ParentForm();
  if (!f || f->ActiveControl() == wc) return;
  const TComponent* saved = focusFromWindow;
  focusFromWindow = wc;
  Guard([&] { f->SetActiveControl(wc); });
  focusFromWindow = saved;
}

void QtPresenter::Impl::Geometry(QWidget* w) {
  TControl* c = ControlOf(w);
  View* v = c ? Find(c) : nullptr;
  // A container's client area changed: its aligned children follow.
  if (v && v->inner == w) {
    AlignPass(*v);
    FitEditText(*v);
  } else if (w->property("zelkInner").isValid()) {
    for (auto& [comp, iv] : views)
      if (iv.inner == w) {
        AlignPass(iv);
        break;
      }
  }
  if (!v || !w->isVisible()) return;
  if (v->isForm) WriteBackForm(*static_cast<TForm*>(c), w);
  else WriteBack(c, w->geometry());
}

}  // namespace zelk
