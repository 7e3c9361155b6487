// List views in report style: rows with columns, small images and check
// boxes, shown as a tree widget without a tree. Checking a row and moving
// the current row go to the model. An owner-data list view is a tree view
// over a table model that asks the list view's OnData for each row it shows.

#include <QAbstractTableModel>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"
#include "platform/ui/ListView.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

int ColumnCount(const TListView* lv) { return std::max<int>(1, static_cast<int>(lv->Columns().size())); }

// Small pictures grow with the dialog's font, as its columns do.
QSize SmallImageSize(const TListView* lv) {
  const double scale = static_cast<double>(FontPx(lv->Font())) / kStandardFontPx;
  return QSize(static_cast<int>(std::lround(lv->SmallImages->Width * scale)),
               static_cast<int>(std::lround(lv->SmallImages->Height * scale)));
}

// Items are updated in place (a check of one row may come from the tree's
// own signal for that row), and made anew only when their number changes.
void SyncItems(TListView* lv, QTreeWidget* q) {
  QSignalBlocker block(q);
  if (lv->SmallImages) q->setIconSize(SmallImageSize(lv));
  QStringList headers;
  for (const TListColumn& col : lv->Columns()) headers << ToQ(col.Caption);
  q->setColumnCount(ColumnCount(lv));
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
    row->setIcon(0, IconOf(lv->SmallImages, item->ImageIndex(), q->iconSize().width()));
    // Rows with and without a picture are equally high.
    if (lv->SmallImages)
      row->setSizeHint(0, QSize(-1, std::max(q->iconSize().height(), q->fontMetrics().height()) + 4));
    if (lv->Checkboxes) row->setCheckState(0, item->Checked() ? Qt::Checked : Qt::Unchecked);
  }
}

void SyncItemIndex(TListView* lv, QTreeWidget* q) {
  QSignalBlocker block(q);
  q->setCurrentItem(lv->ItemIndex() >= 0 ? q->topLevelItem(lv->ItemIndex()) : nullptr);
}

// The rows of an owner-data list view, filled by its OnData as they are shown.
class OwnerDataModel final : public QAbstractTableModel {
 public:
  OwnerDataModel(Impl& d, TListView* lv, QObject* parent) : QAbstractTableModel(parent), d_(d), lv_(lv) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() || !d_.Find(lv_) ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !d_.Find(lv_) || index.row() >= lv_->ItemCount()) return {};
    if (role != Qt::DisplayRole && !(role == Qt::DecorationRole && index.column() == 0)) return {};
    try {
      const TListItem* item = lv_->Items(index.row());
      if (!item) return {};
      if (role == Qt::DecorationRole)
        return IconOf(lv_->SmallImages, item->ImageIndex(), lv_->SmallImages ? SmallImageSize(lv_).width() : 0);
      if (index.column() == 0) return ToQ(item->Caption());
      const size_t k = static_cast<size_t>(index.column()) - 1;
      return k < item->SubItems().size() ? ToQ(item->SubItems()[k]) : QString();
    } catch (...) {
      return {};  // a row its owner cannot fill shows empty
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !d_.Find(lv_)) return {};
    const auto& cols = lv_->Columns();
    return section >= 0 && section < static_cast<int>(cols.size()) ? ToQ(cols[static_cast<size_t>(section)].Caption)
                                                                   : QVariant();
  }

  // The count or the columns changed: the view starts again; otherwise
  // every row shown asks for its data again.
  void Follow() {
    const int rows = lv_->ItemCount(), columns = ColumnCount(lv_);
    if (rows != rows_ || columns != columns_) {
      beginResetModel();
      rows_ = rows;
      columns_ = columns;
      endResetModel();
    } else if (rows_ > 0) {
      emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  }

 private:
  Impl& d_;
  TListView* lv_;
  int rows_ = 0, columns_ = 1;
};

void SyncOwnerData(TListView* lv, QTreeView* q, bool items) {
  auto* model = static_cast<OwnerDataModel*>(q->model());
  QSignalBlocker block(q->selectionModel());
  if (items) {
    model->Follow();
    for (int i = 0; i < static_cast<int>(lv->Columns().size()); ++i)
      q->setColumnWidth(i, lv->Columns()[static_cast<size_t>(i)].Width);
    if (lv->SmallImages) q->setIconSize(SmallImageSize(lv));
  }
  const QModelIndex current = lv->ItemIndex() >= 0 ? model->index(lv->ItemIndex(), 0) : QModelIndex();
  q->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current.isValid()) q->scrollTo(current);
}

QTreeView* CreateOwnerData(Impl& d, TListView* lv, QWidget* parent) {
  auto* q = new QTreeView(parent);
  q->setRootIsDecorated(false);
  q->setItemsExpandable(false);
  q->setUniformRowHeights(true);
  q->setSelectionBehavior(QAbstractItemView::SelectRows);
  q->setSelectionMode(QAbstractItemView::SingleSelection);
  q->setEditTriggers(QAbstractItemView::NoEditTriggers);
  q->setModel(new OwnerDataModel(d, lv, q));
  // The selection, not the current row: a view that takes the focus makes
  // its first row current without selecting it.
  QObject::connect(q->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                   [&d, lv, q](const QItemSelection&, const QItemSelection&) {
                     if (!d.Find(lv)) return;
                     const QModelIndexList rows = q->selectionModel()->selectedRows();
                     const int i = rows.isEmpty() ? -1 : rows.front().row();
                     if (i != lv->ItemIndex()) d.Guard([&] { lv->SetItemIndex(i); });
                   });
  return q;
}

class ListViews final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TListView>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    auto* lv = static_cast<TListView*>(c);
    if (lv->OwnerData) return CreateOwnerData(d, lv, parent);
    auto* q = new QTreeWidget(parent);
    q->setRootIsDecorated(false);
    q->setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject::connect(q, &QTreeWidget::itemChanged, q, [&d, lv, q](QTreeWidgetItem* item, int column) {
      if (column != 0 || !d.Find(lv)) return;
      const int i = q->indexOfTopLevelItem(item);
      const bool on = item->checkState(0) == Qt::Checked;
      if (i < 0 || i >= lv->ItemCount() || lv->Items(i)->Checked() == on) return;
      d.Guard([&] { lv->Items(i)->SetChecked(on); });
    });
    QObject::connect(q, &QTreeWidget::currentItemChanged, q, [&d, lv, q](QTreeWidgetItem* item, QTreeWidgetItem*) {
      if (!d.Find(lv)) return;
      const int i = item ? q->indexOfTopLevelItem(item) : -1;
      if (i != lv->ItemIndex()) d.Guard([&] { lv->SetItemIndex(i); });
    });
    return q;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    auto* lv = static_cast<TListView*>(c);
    if (p != Prop::Other && p != Prop::Items && p != Prop::ItemIndex) return;
    if (auto* q = qobject_cast<QTreeWidget*>(v.widget.data())) {
      if (p != Prop::ItemIndex) SyncItems(lv, q);
      SyncItemIndex(lv, q);
    } else if (auto* t = qobject_cast<QTreeView*>(v.widget.data())) {
      SyncOwnerData(lv, t, p != Prop::ItemIndex);
    }
  }

  bool ClicksNatively(const QWidget&) const override { return true; }
};

}  // namespace

const ControlFamily& ListViewFamily() {
  static const ListViews family;
  return family;
}

}  // namespace zelk
