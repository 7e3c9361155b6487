// Tool bars with their tool buttons (a picture from the bar's image list,
// or a stand-in picture while there is none; a drop-down button's arrow
// shows the menu the model fills; the tooltip shows the picture with the
// tool's name), and the menus: popup menus, the menus of tool buttons and
// split buttons, in columns where an item starts a new one. A chosen menu
// item runs once its menu has closed.

#include <QAction>
#include <QBuffer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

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

// A tooltip with the button's picture, twice the button's picture size,
// beside its text.
QString PictureTip(const QIcon& icon, const QString& text, int side) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  icon.pixmap(QSize(side, side)).save(&buffer, "PNG");
  return QStringLiteral(
             "<table cellspacing=\"0\" cellpadding=\"2\"><tr><td><img src=\"data:image/png;base64,%1\" "
             "width=\"%2\" height=\"%2\"></td><td valign=\"middle\">&nbsp;%3</td></tr></table>")
      .arg(QString::fromLatin1(png.toBase64()), QString::number(side), text.toHtmlEscaped());
}

void SyncToolButton(TToolButton* b, QToolButton* w) {
  TImageList* images = nullptr;
  if (auto* bar = As<TToolBar>(b->Parent())) images = bar->Images;
  const int side = std::max(16, static_cast<int>(std::lround(16.0 * FontPx(b->Font()) / kStandardFontPx)));
  w->setIconSize(QSize(side, side));
  QIcon icon = IconOf(images, b->ImageIndex());
  QString tip = ToQ(b->Hint());
  // The button is called as its drop-down item with the same picture.
  const TMenuItem* item = b->DropdownMenu && images && b->ImageIndex() >= 0
                              ? ItemWithImage(b->DropdownMenu->Items(), b->ImageIndex())
                              : nullptr;
  if (item && tip.isEmpty()) tip = LabelText(item->Caption());
  if (icon.isNull() && images && b->ImageIndex() >= 0) {
    // No picture yet: a stand-in with the item's initials.
    const QString text = item ? Initials(LabelText(item->Caption())) : QString();
    icon = PlaceholderIcon(text.isEmpty() ? QString::number(b->ImageIndex()) : text, side);
  } else if (!icon.isNull() && !tip.isEmpty()) {
    tip = PictureTip(icon, tip, 2 * side);
  }
  w->setToolTip(tip);
  w->setIcon(icon);
  w->setText(ToQ(b->Caption()));
  w->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  w->setCheckable(b->Style == TToolButtonStyle::tbsCheck);
  w->setChecked(b->Down);
}

class ToolBars final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TToolBar>(&c) || As<TToolButton>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*& inner) const override {
    auto* tb = As<TToolButton>(c);
    if (!tb) {
      // The bar holds its buttons; it draws nothing of its own.
      auto* s = new Surface(parent);
      inner = s;
      return s;
    }
    auto* q = new QToolButton(parent);
    q->setAutoRaise(true);
    q->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (tb->Style == TToolButtonStyle::tbsDropDown && tb->DropdownMenu) {
      auto* menu = new QMenu(q);
      q->setMenu(menu);
      q->setPopupMode(QToolButton::MenuButtonPopup);
      QObject::connect(menu, &QMenu::aboutToShow, menu, [&d, tb, menu] {
        menu->clear();
        if (!d.Find(tb)) return;
        d.arrowMenu = menu;
        d.Guard([&] { tb->ClickArrow(); });
        d.arrowMenu = nullptr;
      });
    }
    QObject::connect(q, &QToolButton::clicked, q, [&d, tb] {
      if (!d.Find(tb)) return;
      d.Guard([&] { tb->Click(); });
      if (View* v = d.Find(tb)) d.Sync(tb, *v, Prop::Checked);
    });
    return q;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    const bool all = p == Prop::Other;
    auto* tb = As<TToolButton>(c);
    if (!tb) {
      if (all || p == Prop::Caption || p == Prop::Text) {
        auto* s = static_cast<Surface*>(v.widget.data());
        s->Caption = QString();
        s->update();
      }
      return;
    }
    auto* w = static_cast<QToolButton*>(v.widget.data());
    if (all || p == Prop::Caption || p == Prop::Text || p == Prop::Image) SyncToolButton(tb, w);
    if (p == Prop::Checked) {
      QSignalBlocker block(w);
      w->setChecked(tb->Down);
    }
  }

  bool TakesClickFocus(TWinControl&) const override { return false; }
  bool ClicksNatively(const QWidget& w) const override { return qobject_cast<const QToolButton*>(&w); }
};

}  // namespace

const ControlFamily& ToolBarFamily() {
  static const ToolBars family;
  return family;
}

// ---------------------------------------------------------------------------
// Menus

namespace {

// The items of a menu that stands in columns, drawn as the style draws menu
// items: the mouse and the arrow keys move the highlight, a click, Enter or
// Space chooses an item. It fills the menu as the menu's only entry. Its
// actions carry the place of their item (property "zelkItemRect"), for
// tests that click them.
class ColumnMenuPanel final : public QWidget {
 public:
  ColumnMenuPanel(QMenu* menu, std::vector<std::vector<QAction*>> columns)
      : QWidget(menu), menu_(menu), columns_(std::move(columns)) {
    setObjectName(QStringLiteral("ColumnMenuPanel"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    for (auto& column : columns_)
      for (QAction* a : column) {
        a->setParent(this);
        addAction(a);
      }
    Arrange();
  }

  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (size_t c = 0; c < columns_.size(); ++c)
      for (size_t r = 0; r < columns_[c].size(); ++r) {
        QStyleOptionMenuItem opt = Option(columns_[c][r], c == current_.first && r == current_.second);
        opt.rect = Rect(c, r);
        style()->drawControl(QStyle::CE_MenuItem, &opt, &p, this);
      }
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    setFocus(Qt::PopupFocusReason);
  }
  void mouseMoveEvent(QMouseEvent* e) override { SetCurrent(At(e->position().toPoint())); }
  void leaveEvent(QEvent*) override { SetCurrent({kNone, kNone}); }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Choose(At(e->position().toPoint()));
  }
  void keyPressEvent(QKeyEvent* e) override {
    const auto [c, r] = current_;
    const bool none = c == kNone;
    const int row = none ? 0 : static_cast<int>(r);
    auto within = [&](size_t column) { return std::min(row, static_cast<int>(columns_[column].size()) - 1); };
    switch (e->key()) {
      case Qt::Key_Down: Move(none ? 0 : c, none ? 0 : row + 1, +1); return;
      case Qt::Key_Up: Move(none ? 0 : c, row - 1, -1); return;
      case Qt::Key_Right:
        if (!none && c + 1 < columns_.size()) Move(c + 1, within(c + 1), +1);
        return;
      case Qt::Key_Left:
        if (!none && c > 0) Move(c - 1, within(c - 1), +1);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: Choose(current_); return;
      default: e->ignore();  // Esc and the rest: the menu's own
    }
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  using Cell = std::pair<size_t, size_t>;

  QStyleOptionMenuItem Option(QAction* a, bool selected) const {
    QStyleOptionMenuItem opt;
    opt.initFrom(this);
    opt.state = QStyle::State_None;
    if (a->isEnabled()) opt.state |= QStyle::State_Enabled;
    if (selected && a->isEnabled() && !a->isSeparator()) opt.state |= QStyle::State_Selected;
    opt.menuItemType = a->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
    opt.checkType = a->isCheckable() ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    opt.checked = a->isChecked();
    opt.text = a->text();
    opt.icon = a->icon();
    opt.maxIconWidth = iconWidth_;
    opt.reservedShortcutWidth = 0;
    opt.font = font();
    opt.fontMetrics = fontMetrics();
    opt.menuRect = rect();
    return opt;
  }

  void Arrange() {
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    iconWidth_ = icon + 4;
    const QFontMetrics fm = fontMetrics();
    int x = 0, height = 0;
    for (auto& column : columns_) {
      std::vector<QSize> sizes;
      int width = 0, y = 0;
      for (QAction* a : column) {
        QSize content(2, 2);
        if (!a->isSeparator()) {
          const QRect br = fm.boundingRect(QRect(0, 0, 500, 500), Qt::TextSingleLine | Qt::TextShowMnemonic, a->text());
          content = QSize(br.width(), std::max({br.height(), fm.height(), a->icon().isNull() ? 0 : icon}));
        }
        QStyleOptionMenuItem opt = Option(a, false);
        const QSize sz = style()->sizeFromContents(QStyle::CT_MenuItem, &opt, content, this);
        sizes.push_back(sz);
        width = std::max(width, sz.width());
      }
      std::vector<QRect> rects;
      for (size_t r = 0; r < column.size(); ++r) {
        const QRect rect(x, y, width, sizes[r].height());
        column[r]->setProperty("zelkItemRect", rect);
        rects.push_back(rect);
        y += sizes[r].height();
      }
      rects_.push_back(std::move(rects));
      height = std::max(height, y);
      x += width;
    }
    size_ = QSize(x, height);
    setFixedSize(size_);
  }

  QRect Rect(size_t c, size_t r) const { return rects_[c][r]; }

  Cell At(const QPoint& p) const {
    for (size_t c = 0; c < rects_.size(); ++c)
      for (size_t r = 0; r < rects_[c].size(); ++r)
        if (rects_[c][r].contains(p)) return {c, r};
    return {kNone, kNone};
  }

  void SetCurrent(Cell cell) {
    if (cell == current_) return;
    current_ = cell;
    update();
  }

  // The next choosable item from row r of column c in the direction step
  // (+1 down, -1 up), wrapping round.
  void Move(size_t c, int r, int step) {
    const auto& column = columns_[c];
    const int n = static_cast<int>(column.size());
    int i = ((r % n) + n) % n;
    for (int tries = 0; tries < n; ++tries, i = (i + step + n) % n)
      if (!column[static_cast<size_t>(i)]->isSeparator() && column[static_cast<size_t>(i)]->isEnabled()) {
        SetCurrent({c, static_cast<size_t>(i)});
        return;
      }
  }

  void Choose(Cell cell) {
    if (cell.first == kNone) return;
    QAction* a = columns_[cell.first][cell.second];
    if (a->isSeparator() || !a->isEnabled()) return;
    menu_->close();
    a->trigger();
  }

  QMenu* menu_;
  std::vector<std::vector<QAction*>> columns_;
  std::vector<std::vector<QRect>> rects_;
  QSize size_;
  int iconWidth_ = 0;
  Cell current_{kNone, kNone};
};

// Whether a menu level stands in columns: an item after the first starts a
// new one, and no item opens a menu of its own.
bool InColumns(TMenuItem& parent) {
  bool breaks = false;
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (!item->Visible) continue;
    if (item->Count() > 0) return false;
    breaks |= item->Break && i > 0;
  }
  return breaks;
}

}  // namespace

void QtPresenter::Impl::FillMenu(QMenu* qm, TMenu& menu, TMenuItem& parent) {
  if (InColumns(parent)) {
    std::vector<std::vector<QAction*>> columns(1);
    for (int i = 0; i < parent.Count(); ++i) {
      TMenuItem* item = parent.Items(i);
      if (!item->Visible) continue;
      if (item->Break && !columns.back().empty()) columns.emplace_back();
      auto* a = new QAction;
      if (item->IsLine()) {
        a->setSeparator(true);
      } else {
        a->setIcon(IconOf(menu.Images, item->ImageIndex));
        a->setText(ToQ(item->Caption()));
        a->setEnabled(item->Enabled);
        a->setCheckable(item->Checked);
        a->setChecked(item->Checked);
        QObject::connect(a, &QAction::triggered, this, [this, m = &menu, item] { PostClick(m, item); });
      }
      columns.back().push_back(a);
    }
    auto* holder = new QWidgetAction(qm);
    holder->setDefaultWidget(new ColumnMenuPanel(qm, std::move(columns)));
    qm->addAction(holder);
    return;
  }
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
  // A dialog's menu grows with the dialogs, as its boxes do.
  d.ScaleBox(&qm);
  qm.exec(QPoint(x, y));
}

}  // namespace zelk
