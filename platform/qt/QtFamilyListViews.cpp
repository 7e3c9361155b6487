// List views in report style: rows with columns, small images and check
// boxes, shown as a tree widget without a tree. Checking a row and moving
// the current row go to the model.

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"
#include "platform/ui/ListView.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

// Items are updated in place (a check of one row may come from the tree's
// own signal for that row), and made anew only when their number changes.
void SyncItems(TListView* lv, QTreeWidget* q) {
  QSignalBlocker block(q);
  // Small pictures grow with the dialog's font, as its columns do.
  if (lv->SmallImages) {
    const double scale = static_cast<double>(FontPx(lv->Font())) / kStandardFontPx;
    q->setIconSize(QSize(static_cast<int>(std::lround(lv->SmallImages->Width * scale)),
                         static_cast<int>(std::lround(lv->SmallImages->Height * scale))));
  }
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

class ListViews final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TListView>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    auto* lv = static_cast<TListView*>(c);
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
    auto* q = static_cast<QTreeWidget*>(v.widget.data());
    if (p == Prop::Other || p == Prop::Items) {
      SyncItems(lv, q);
      SyncItemIndex(lv, q);
    }
    if (p == Prop::ItemIndex) SyncItemIndex(lv, q);
  }

  bool ClicksNatively(const QWidget&) const override { return true; }
};

}  // namespace

const ControlFamily& ListViewFamily() {
  static const ListViews family;
  return family;
}

}  // namespace zelk
