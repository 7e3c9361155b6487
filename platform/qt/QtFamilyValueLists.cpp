// Value-list editors, shown as a table of two columns under a header that
// holds the title row. A cell edited in place and the row the user moves
// to go to the model, and the table then shows what the model made of them.

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"
#include "platform/ui/ValueListEditor.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

// Cells are written in place; rows are made anew only when their number changes.
void SyncRows(TValueListEditor* vl, QTableWidget* q) {
  QSignalBlocker block(q);
  q->setHorizontalHeaderLabels({ToQ(vl->TitleCaption(0)), ToQ(vl->TitleCaption(1))});
  q->setColumnWidth(0, vl->ColWidths(0));
  q->horizontalHeader()->setFixedHeight(std::max(1, vl->RowHeights(0)));
  const int rows = vl->RowCount() - 1;
  if (q->rowCount() != rows) q->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < 2; ++col) {
      QTableWidgetItem* item = q->item(r, col);
      if (!item) {
        item = new QTableWidgetItem();
        q->setItem(r, col, item);
      }
      const QString text = ToQ(vl->Cells(col, r + 1));
      if (item->text() != text) item->setText(text);
      Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
      if (col == 1 || vl->KeyEdit) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
    }
    q->setRowHeight(r, std::max(1, vl->RowHeights(r + 1)));
  }
}

void SyncRow(TValueListEditor* vl, QTableWidget* q) {
  QSignalBlocker block(q);
  const int r = vl->Row() - 1;
  if (r < 0 || r >= q->rowCount()) {
    q->setCurrentCell(-1, -1);
    return;
  }
  if (q->currentRow() != r) q->setCurrentCell(r, std::max(0, q->currentColumn()));
}

class ValueLists final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TValueListEditor>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    auto* vl = static_cast<TValueListEditor*>(c);
    auto* q = new QTableWidget(0, 2, parent);
    q->verticalHeader()->hide();
    q->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    q->horizontalHeader()->setSectionsClickable(false);
    q->horizontalHeader()->setHighlightSections(false);
    q->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    q->horizontalHeader()->setMinimumSectionSize(8);
    // The value column takes the width the name column leaves; a title
    // longer than its column is cut, as the grid of the window system does.
    q->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    q->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    q->setSelectionBehavior(QAbstractItemView::SelectRows);
    q->setSelectionMode(QAbstractItemView::SingleSelection);
    q->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                       QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QObject::connect(q, &QTableWidget::itemChanged, q, [&d, vl, q](QTableWidgetItem* item) {
      if (!d.Find(vl)) return;
      const int row = q->row(item) + 1, col = q->column(item);
      bool taken = false;
      d.Guard([&] { taken = vl->UserEditCell(col, row, FromQ(item->text())); });
      // A cell the model refused, or rewrote, shows the model's text.
      if (!taken || (d.Find(vl) && ToQ(vl->Cells(col, row)) != item->text()))
        if (Impl::View* v = d.Find(vl)) d.Sync(vl, *v, Prop::Items);
    });
    QObject::connect(q, &QTableWidget::currentCellChanged, q, [&d, vl](int row, int, int previousRow, int) {
      if (!d.Find(vl) || row == previousRow || row < 0 || row + 1 == vl->Row()) return;
      d.Guard([&] { vl->UserSelectRow(row + 1); });
    });
    return q;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    auto* vl = static_cast<TValueListEditor*>(c);
    auto* q = static_cast<QTableWidget*>(v.widget.data());
    if (p == Prop::Other || p == Prop::Items) {
      SyncRows(vl, q);
      SyncRow(vl, q);
    }
    if (p == Prop::ItemIndex) SyncRow(vl, q);
  }

  bool ClicksNatively(const QWidget&) const override { return true; }
  std::optional<QPalette::ColorRole> BackgroundRole(TControl&) const override { return QPalette::Base; }
};

}  // namespace

const ControlFamily& ValueListFamily() {
  static const ValueLists family;
  return family;
}

}  // namespace zelk
