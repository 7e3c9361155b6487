#pragma once
// The list view: rows of items with an optional check box and a small image
// each, shown in report style under column headers (the first column holds
// the item's caption, the others its sub-items).
//
// An owner-data (virtual) list view holds no items: it has a row count,
// and OnData fills an item whenever a row is shown or read.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

namespace zelk {

class TListView;

// What changed about an item (OnChange).
enum class TItemChange { ctText, ctImage, ctState };
enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListItem {
 public:
  explicit TListItem(TListView* owner) : owner_(owner) {}
  // An item that an owner-data list view fills for row index: its changes
  // notify nobody.
  TListItem(TListView* owner, int dataIndex) : owner_(owner), dataIndex_(dataIndex) {}
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  TListView* Owner() const { return owner_; }
  int Index() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view s);
  // The texts of the columns after the first.
  std::vector<std::string>& SubItems() { return subItems_; }
  const std::vector<std::string>& SubItems() const { return subItems_; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  // The check box (list views with Checkboxes); a change fires the list
  // view's OnChange with ctState, as the window system does.
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  intptr_t Data = 0;

 private:
  void Notify(TItemChange change);
  TListView* owner_;
  int dataIndex_ = -1;
  std::string caption_;
  std::vector<std::string> subItems_;
  int imageIndex_ = -1;
  bool checked_ = false;
};

struct TListColumn {
  std::string Caption;
  int Width = 50;
};

class TListView : public TWinControl {
  ZELK_COMPONENT(TListView, TWinControl)
 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  std::vector<TListColumn>& Columns() { return columns_; }
  const std::vector<TListColumn>& Columns() const { return columns_; }
  TListColumn& AddColumn(std::string caption, int width = 50);

  int ItemCount() const { return OwnerData ? dataCount_ : static_cast<int>(items_.size()); }
  // The item of row i. Of an owner-data list: an item OnData has just
  // filled, valid until the next call.
  TListItem* Items(int i) const;
  TListItem* AddItem();
  void ClearItems();
  int IndexOf(const TListItem* item) const;

  // The selected item, -1 when none. A change fires OnSelectItem for the
  // item left (when there was one) and for the item selected.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);

  // Owner data: the rows come from OnData, their number from SetItemsCount
  // (a selection beyond the new count is dropped).
  bool OwnerData = false;
  void SetItemsCount(int count);
  std::function<void(TObject* sender, TListItem* item)> OnData;
  // Rows first..last show new data.
  void UpdateItems(int first, int last);

  bool Checkboxes = false;
  bool RowSelect = false;
  TViewStyle ViewStyle = TViewStyle::vsReport;
  TImageList* SmallImages = nullptr;

  // An item changed; fired for each change of its state or texts.
  std::function<void(TObject* sender, TListItem* item, TItemChange change)> OnChange;
  std::function<void(TObject* sender, TListItem* item, bool selected)> OnSelectItem;

  // A user acts on an item: "ITEM" selects it, "ITEM 1" or "ITEM 0" sets
  // its check box as a click on the box does. ITEM is "#index" (from 0) or
  // the item's caption.
  bool UserSetValue(std::string_view value) override;
  // The item captions are texts of the dialog (column captions are not:
  // the dialogs set them themselves).
  void VisitTexts(TextVisitor& v) override;
  // The columns grow and shrink with the control.
  void ChangeScale(int m, int d) override;

 private:
  friend class TListItem;
  void ItemChanged(TListItem* item, TItemChange change);
  std::vector<TListColumn> columns_;
  void SelectChanged(int index, bool selected);
  std::vector<std::unique_ptr<TListItem>> items_;
  int itemIndex_ = -1;
  int dataCount_ = 0;
  mutable std::unique_ptr<TListItem> dataItem_;
};

}  // namespace zelk
