// Lists of texts with a chosen item: combo boxes, list boxes (one or many
// items selected, or rows the model paints itself) and radio groups (a
// group box with a radio button per item, in columns). The user's choice
// goes to the model, and the widget then shows what the model made of it.

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

// The rows of an owner-drawn list box: each row is painted by the model
// into a picture of the row's size.
class OwnerDrawnRows final : public QStyledItemDelegate {
 public:
  OwnerDrawnRows(Impl& d, TListBox* lb, QObject* parent) : QStyledItemDelegate(parent), d_(d), lb_(lb) {}

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    if (!d_.Find(lb_) || o.rect.width() <= 0 || o.rect.height() <= 0) return;
    TOwnerDrawState state = 0;
    if (o.state & QStyle::State_Selected) state |= odSelected;
    if (o.state & QStyle::State_HasFocus) state |= odFocused;
    try {
      Bitmap row(o.rect.width(), o.rect.height());
      if (lb_->DrawItemTo(row, index.row(), state)) p->drawImage(o.rect.topLeft(), ImageOf(row));
    } catch (const std::exception&) {
      // A row that fails to paint stays empty.
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(1, std::max(1, lb_->ItemHeight));
  }

 private:
  Impl& d_;
  TListBox* lb_;
};

// The radio buttons of a radio group are made anew with its items.
void SyncRadios(Impl& d, TRadioGroup* rg, QGroupBox* gb) {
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
    QObject::connect(r, &QRadioButton::clicked, r, [&d, rg, i] {
      if (!d.Find(rg)) return;
      d.Guard([&] { rg->SetItemIndex(i); });
      if (Impl::View* v = d.Find(rg)) d.Sync(rg, *v, Prop::ItemIndex);
    });
  }
  if (TForm* f = rg->ParentForm()) d.ApplyStyle(gb, f);
}

void SyncItems(Impl& d, TControl* c, QWidget* w) {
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
  } else if (auto* rg = As<TRadioGroup>(c)) {
    SyncRadios(d, rg, static_cast<QGroupBox*>(w));
  }
}

void SyncItemIndex(TControl* c, QWidget* w) {
  if (auto* cb = As<TComboBox>(c)) {
    auto* q = static_cast<QComboBox*>(w);
    QSignalBlocker block(q);
    if (q->isEditable()) {
      if (q->currentIndex() != cb->ItemIndex()) q->setCurrentIndex(cb->ItemIndex());
      if (q->currentText() != ToQ(cb->Text())) q->setEditText(ToQ(cb->Text()));
    } else {
      q->setCurrentIndex(cb->ItemIndex());
    }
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

// One item of an owner-drawn combo box, drawn by the model on a picture of
// the item's size; false when the model draws nothing for it.
bool PaintOwnerDrawnItem(Impl& d, TComboBox* cb, QPainter& p, const QRect& r, int index, TOwnerDrawState state) {
  if (!d.Find(cb) || r.width() <= 0 || r.height() <= 0) return false;
  try {
    Bitmap item(r.width(), r.height());
    if (!cb->DrawItemTo(item, index, state)) return false;
    p.drawImage(r.topLeft(), ImageOf(item));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The items of the drop-down list of an owner-drawn combo box, each as high
// as the box tells (its item height, or what it measures for the item).
class OwnerDrawnItems final : public QStyledItemDelegate {
 public:
  OwnerDrawnItems(Impl& d, TComboBox* cb, QObject* parent) : QStyledItemDelegate(parent), d_(d), cb_(cb) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TOwnerDrawState state = (option.state & QStyle::State_Selected) ? odSelected : 0;
    if (!PaintOwnerDrawnItem(d_, cb_, *p, option.rect, index.row(), state))
      QStyledItemDelegate::paint(p, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (d_.Find(cb_)) s.setHeight(std::max(cb_->ItemHeightOf(index.row()), 1));
    return s;
  }

 private:
  Impl& d_;
  TComboBox* cb_;
};

// A combo box whose chosen item the model draws in the box's field.
class OwnerDrawnComboBox final : public QComboBox {
 public:
  OwnerDrawnComboBox(Impl& d, TComboBox* cb, QWidget* parent) : QComboBox(parent), d_(d), cb_(cb) {
    setItemDelegate(new OwnerDrawnItems(d, cb, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QString text = opt.currentText;
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const TOwnerDrawState state = odComboBoxEdit | (hasFocus() ? odSelected | odFocused : 0);
    if (PaintOwnerDrawnItem(d_, cb_, p, field, currentIndex(), state)) return;
    opt.currentText = text;
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
  }

 private:
  Impl& d_;
  TComboBox* cb_;
};

class Lists final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TRadioGroup>(&c) || As<TComboBox>(&c) || As<TListBox>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    if (auto* rg = As<TRadioGroup>(c)) {
      auto* gb = new QGroupBox(parent);
      // Tight margins: a radio group is often designed just high enough for its buttons.
      auto* grid = new QGridLayout(gb);
      const int unit = std::max(2, static_cast<int>(std::lround(4.0 * FontPx(rg->Font()) / kStandardFontPx)));
      grid->setContentsMargins(unit * 2, unit / 2, unit * 2, unit / 2);
      grid->setVerticalSpacing(unit / 2);
      return gb;
    }
    if (auto* cb = As<TComboBox>(c)) {
      QComboBox* q = cb->OwnerDrawn() && cb->OnDrawItem ? new OwnerDrawnComboBox(d, cb, parent) : new QComboBox(parent);
      const bool editable = cb->Style == TComboBoxStyle::csDropDown || cb->Style == TComboBoxStyle::csSimple;
      q->setEditable(editable);
      q->setInsertPolicy(QComboBox::NoInsert);
      q->setMaxVisibleItems(std::max(cb->DropDownCount, 1));
      QObject::connect(q, &QComboBox::activated, q, [&d, cb](int i) {
        if (!d.Find(cb)) return;
        d.Guard([&] { cb->UserSelect(i); });
        if (Impl::View* v = d.Find(cb)) d.Sync(cb, *v, Prop::ItemIndex);
      });
      if (editable)
        QObject::connect(q->lineEdit(), &QLineEdit::textEdited, q, [&d, cb](const QString& t) {
          if (!d.Find(cb)) return;
          d.Guard([&] { cb->SetText(FromQ(t)); });
        });
      return q;
    }
    auto* lb = static_cast<TListBox*>(c);
    auto* q = new QListWidget(parent);
    if (lb->OwnerDrawn() && lb->OnDrawItem) {
      // Rows span the list's width, as the window system's list draws them.
      q->setItemDelegate(new OwnerDrawnRows(d, lb, q));
      q->setUniformItemSizes(true);
      q->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    q->setSelectionMode(lb->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QObject::connect(q, &QListWidget::itemSelectionChanged, q, [&d, lb, q] {
      if (!d.Find(lb)) return;
      d.Guard([&] {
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

  void Sync(Impl& d, TControl* c, View& v, Prop p) const override {
    const bool all = p == Prop::Other;
    QWidget* w = v.widget;
    if (all || p == Prop::Caption || p == Prop::Text) {
      if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->isEditable() && cb->currentText() != ToQ(c->Text())) {
          QSignalBlocker block(cb);
          cb->setEditText(ToQ(c->Text()));
        }
      } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
        gb->setTitle(ToQ(c->Caption()));
      }
    }
    if (all || p == Prop::Items) {
      SyncItems(d, c, w);
      SyncItemIndex(c, w);
    }
    if (p == Prop::ItemIndex) SyncItemIndex(c, w);
  }

  // A radio group's buttons sit in its own grid.
  bool PlacesChildren(TControl&) const override { return true; }
  std::optional<QPalette::ColorRole> BackgroundRole(TControl& c) const override {
    return As<TListBox>(&c) ? QPalette::Base : QPalette::Window;
  }
  bool ClicksNatively(const QWidget& w) const override {
    return !qobject_cast<const QGroupBox*>(&w) || w.findChild<QRadioButton*>();
  }
};

}  // namespace

const ControlFamily& ListFamily() {
  static const Lists family;
  return family;
}

}  // namespace zelk
