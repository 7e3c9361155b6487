// String grids, shown as a table widget: the grid's first fixed row and
// column are the table's headers, its other cells the table's cells. The
// model draws every cell it has an OnDrawCell for (headers included); the
// user's selection, column sizes and in-place edits go to the model, and
// the table then shows what the model made of them.

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPresenterImpl.h"
#include "platform/ui/Grids.h"

namespace zelk {
namespace {

using Impl = QtPresenter::Impl;

// The model's cell of a table cell, and back.
int ModelCol(const TStringGrid* g, int column) { return column + g->FixedCols(); }
int ModelRow(const TStringGrid* g, int row) { return row + g->FixedRows(); }

// A cell drawn by the model on a picture of the cell's size; false when the
// model draws nothing of its own.
bool PaintModelCell(Impl& d, TStringGrid* g, QPainter& p, const QRect& r, int col, int row, TGridDrawState state) {
  if (!d.Find(g) || r.width() <= 0 || r.height() <= 0) return false;
  try {
    Bitmap cell(r.width(), r.height());
    if (!g->DrawCellTo(cell, col, row, state)) return false;
    p.drawImage(r.topLeft(), ImageOf(cell));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The headers: the grid's fixed row (across) and fixed column (down).
class GridHeader final : public QHeaderView {
 public:
  GridHeader(Impl& d, TStringGrid* g, Qt::Orientation o, QWidget* parent) : QHeaderView(o, parent), d_(d), g_(g) {}

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
    if (!d_.Find(g_)) return;
    const bool across = orientation() == Qt::Horizontal;
    const int col = across ? ModelCol(g_, logicalIndex) : 0;
    const int row = across ? 0 : ModelRow(g_, logicalIndex);
    if (!PaintModelCell(d_, g_, *p, rect, col, row, gdFixed)) QHeaderView::paintSection(p, rect, logicalIndex);
  }

 private:
  Impl& d_;
  TStringGrid* g_;
};

// The cells: drawn by the model, edited in a line edit that opens with the
// model's edit text and gives the edited text back to it.
class GridCells final : public QStyledItemDelegate {
 public:
  GridCells(Impl& d, TStringGrid* g, QObject* parent) : QStyledItemDelegate(parent), d_(d), g_(g) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = ModelCol(g_, index.column()), row = ModelRow(g_, index.row());
    if (!d_.Find(g_) || !PaintModelCell(d_, g_, *p, option.rect, col, row, g_->CellState(col, row)))
      QStyledItemDelegate::paint(p, option, index);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    std::string text;
    if (d_.Find(g_)) d_.Guard([&] { text = g_->GetEditText(ModelCol(g_, index.column()), ModelRow(g_, index.row())); });
    static_cast<QLineEdit*>(editor)->setText(ToQ(text));
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (!d_.Find(g_)) return;
    const std::string text = FromQ(static_cast<QLineEdit*>(editor)->text());
    const int col = ModelCol(g_, index.column()), row = ModelRow(g_, index.row());
    d_.Guard([&] { g_->SetEditText(col, row, text); });
  }

 private:
  Impl& d_;
  TStringGrid* g_;
};

// Enter opens the editor of the current cell, as it does in the grid.
class GridTable final : public QTableWidget {
 public:
  GridTable(TStringGrid* g, QWidget* parent) : QTableWidget(parent), g_(g) {}
  bool syncing = false;
  // A selection change waits until the table has moved both its current
  // cell and its selection (two signals), and then goes to the model once.
  bool selectionPending = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState &&
        (g_->Options & goEditing) && currentIndex().isValid()) {
      edit(currentIndex());
      return;
    }
    QTableWidget::keyPressEvent(e);
  }

 private:
  TStringGrid* g_;
};

// The grid's own texts as the table's items. Only cells with a text get an
// item: a grid its owner draws (a large table) needs none, and the table
// edits and selects cells without items all the same.
void SyncTexts(TStringGrid* g, GridTable* t) {
  const int fc = g->FixedCols(), fr = g->FixedRows();
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c) {
      const std::string text = g->Cells(c + fc, r + fr);
      QTableWidgetItem* item = t->item(r, c);
      if (!item && text.empty()) continue;
      if (!item) t->setItem(r, c, item = new QTableWidgetItem());
      if (const QString q = ToQ(text); item->text() != q) item->setText(q);
    }
}

void SyncSelection(TStringGrid* g, GridTable* t) {
  QSignalBlocker block(t);
  QSignalBlocker blockSelection(t->selectionModel());
  t->clearSelection();
  if (t->rowCount() == 0 || t->columnCount() == 0) return;
  const TGridRect s = g->Selection();
  const int fc = g->FixedCols(), fr = g->FixedRows();
  t->setCurrentCell(g->Row() - fr, g->Col() - fc, QItemSelectionModel::NoUpdate);
  t->setRangeSelected(QTableWidgetSelectionRange(s.Top - fr, s.Left - fc, s.Bottom - fr, s.Right - fc), true);
}

void SyncStructure(TStringGrid* g, GridTable* t) {
  t->syncing = true;
  {
    QSignalBlocker block(t);
    const int fc = g->FixedCols(), fr = g->FixedRows();
    const int cols = g->ColCount() - fc, rows = g->RowCount() - fr;
    if (t->columnCount() != cols) t->setColumnCount(cols);
    if (t->rowCount() != rows) t->setRowCount(rows);
    t->horizontalHeader()->setVisible(fr > 0);
    t->verticalHeader()->setVisible(fc > 0);
    if (fr > 0) t->horizontalHeader()->setFixedHeight(g->RowHeights(0));
    if (fc > 0) t->verticalHeader()->setFixedWidth(g->ColWidths(0));
    t->horizontalHeader()->setSectionResizeMode((g->Options & goColSizing) ? QHeaderView::Interactive
                                                                           : QHeaderView::Fixed);
    for (int c = 0; c < cols; ++c) t->setColumnWidth(c, g->ColWidths(c + fc));
    for (int r = 0; r < rows; ++r) t->setRowHeight(r, g->RowHeights(r + fr));
    SyncTexts(g, t);
    t->setShowGrid((g->Options & (goVertLine | goHorzLine)) != 0);
    t->setSelectionMode((g->Options & goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                                     : QAbstractItemView::SingleSelection);
    t->setEditTriggers((g->Options & goEditing) ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
  }
  SyncSelection(g, t);
  t->horizontalHeader()->viewport()->update();
  t->verticalHeader()->viewport()->update();
  t->viewport()->update();
  t->syncing = false;
}

// The user's selection: the range a user made, from the corner opposite the
// current cell (the anchor) to the current cell.
void SelectionToModel(Impl& d, TStringGrid* g, GridTable* t) {
  if (t->syncing || !d.Find(g)) return;
  const QModelIndex current = t->currentIndex();
  if (!current.isValid()) return;
  const int fc = g->FixedCols(), fr = g->FixedRows();
  int col = current.column() + fc, row = current.row() + fr;
  int anchorCol = col, anchorRow = row;
  const QList<QTableWidgetSelectionRange> ranges = t->selectedRanges();
  if (ranges.size() == 1) {
    const QTableWidgetSelectionRange& r = ranges.front();
    anchorCol = (current.column() == r.leftColumn() ? r.rightColumn() : r.leftColumn()) + fc;
    anchorRow = (current.row() == r.topRow() ? r.bottomRow() : r.topRow()) + fr;
  }
  const TGridRect before = g->Selection();
  if (before == TGridRect{std::min(col, anchorCol), std::min(row, anchorRow), std::max(col, anchorCol),
                          std::max(row, anchorRow)} &&
      g->Col() == col && g->Row() == row)
    return;
  d.Guard([&] { g->UserSelect(anchorCol, anchorRow, col, row); });
  // The model may have refused the cell: the table shows what it has.
  if (d.Find(g)) SyncSelection(g, t);
}

class Grids final : public ControlFamily {
 public:
  bool Shows(TControl& c) const override { return As<TStringGrid>(&c); }

  QWidget* Create(Impl& d, TControl* c, QWidget* parent, QWidget*&) const override {
    auto* g = static_cast<TStringGrid*>(c);
    auto* t = new GridTable(g, parent);
    t->setHorizontalHeader(new GridHeader(d, g, Qt::Horizontal, t));
    t->setVerticalHeader(new GridHeader(d, g, Qt::Vertical, t));
    t->verticalHeader()->setMinimumSectionSize(1);
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->setCornerButtonEnabled(false);
    t->setWordWrap(true);
    t->setItemDelegate(new GridCells(d, g, t));
    auto selectionChanged = [&d, g, t] {
      if (t->syncing || t->selectionPending) return;
      t->selectionPending = true;
      QTimer::singleShot(0, t, [&d, g, t] {
        t->selectionPending = false;
        SelectionToModel(d, g, t);
      });
    };
    QObject::connect(t, &QTableWidget::itemSelectionChanged, t, selectionChanged);
    QObject::connect(t, &QTableWidget::currentCellChanged, t, selectionChanged);
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionResized, t, [&d, g, t](int i, int, int width) {
      if (t->syncing || !d.Find(g)) return;
      d.Guard([&] { g->UserSizeColumn(ModelCol(g, i), width); });
    });
    return t;
  }

  void Sync(Impl&, TControl* c, View& v, Prop p) const override {
    auto* g = static_cast<TStringGrid*>(c);
    auto* t = static_cast<GridTable*>(v.widget.data());
    if (p == Prop::Other || p == Prop::Items) SyncStructure(g, t);
    else if (p == Prop::ItemIndex) SyncSelection(g, t);
  }

  void Invalidated(Impl&, TControl* c, QWidget* w) const override {
    auto* t = static_cast<GridTable*>(w);
    {
      QSignalBlocker block(t);
      SyncTexts(static_cast<TStringGrid*>(c), t);
    }
    t->viewport()->update();
    t->horizontalHeader()->viewport()->update();
    t->verticalHeader()->viewport()->update();
  }

  std::optional<QPalette::ColorRole> BackgroundRole(TControl&) const override { return QPalette::Base; }
  bool ClicksNatively(const QWidget&) const override { return true; }
};

}  // namespace

const ControlFamily& GridFamily() {
  static const Grids family;
  return family;
}

}  // namespace zelk
