// Tool bars with their tool buttons (a picture from the bar's image list,
// or a stand-in picture while there is none; a drop-down button's arrow
// shows the menu the model fills), and the menus: popup menus, the menus of
// tool buttons and split buttons. A chosen menu item runs once its menu has
// closed.

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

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

void SyncToolButton(TToolButton* b, QToolButton* w) {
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

}  // namespace zelk
