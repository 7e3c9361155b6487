/*
 * Keeps a list view's rows in one of two ways: as items it owns, or, with OwnerData, as a row
 * count plus one scratch item that OnData refills at each read. A change to an owned item passes
 * through Notify to ItemChanged, which raises Changed and then OnChange. OnSelectItem fires only
 * from SetItemIndex; clearing the list or shrinking the row count drops the selection without it.
 */
#include "platform/ui/ListView.h"

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"

namespace zelk {

int TListItem::Index() const {
  if (dataIndex_ >= 0) return dataIndex_;
  return owner_ ? owner_->IndexOf(this) : -1;
}

void TListItem::Notify(TItemChange change) {
  // OnData fills the scratch item through these same setters, so without the dataIndex_ test each
  // read of a row would fire OnChange.
  if (owner_ && dataIndex_ < 0) owner_->ItemChanged(this, change);
}

void TListItem::SetCaption(std::string_view s) {
  if (caption_ == s) return;
  caption_ = std::string(s);
  Notify(TItemChange::ctText);
}

void TListItem::SetImageIndex(int i) {
  if (imageIndex_ == i) return;
  imageIndex_ = i;
  Notify(TItemChange::ctImage);
}

void TListItem::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  Notify(TItemChange::ctState);
}

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 250, 150);
  SetColor(clWindow);
}

TListView::~TListView() {
  // Items detach first, so that no change event reaches a half-destroyed view.
  OnChange = nullptr;
  OnSelectItem = nullptr;
  OnData = nullptr;
  BeginDestroy();
}

TListItem* TListView::Items(int i) const {
  if (!OwnerData) return items_[static_cast<size_t>(i)].get();
  if (i < 0 || i >= dataCount_) return nullptr;
  auto* self = const_cast<TListView*>(this);
  // Replaces the scratch item even when the same row is read again, so a pointer from an earlier
  // call dangles.
  dataItem_ = std::make_unique<TListItem>(self, i);
  if (OnData && !Destroying()) OnData(self, dataItem_.get());
  return dataItem_.get();
}

void TListView::SetItemsCount(int count) {
  dataCount_ = count < 0 ? 0 : count;
  if (itemIndex_ >= dataCount_ && OwnerData) {
    itemIndex_ = -1;
    Changed(Prop::ItemIndex);
  }
  Changed(Prop::Items);
}

void TListView::UpdateItems(int, int) { Changed(Prop::Items); }

TListColumn& TListView::AddColumn(std::string caption, int width) {
  columns_.push_back(TListColumn{std::move(caption), width});
  Changed(Prop::Items);
  return columns_.back();
}

void TListView::ChangeScale(int m, int d) {
  TWinControl::ChangeScale(m, d);
  if (m == d) return;
  for (TListColumn& c : columns_) c.Width = MulDiv(c.Width, m, d);
  Changed(Prop::Items);
}

TListItem* TListView::AddItem() {
  items_.push_back(std::make_unique<TListItem>(this));
  Changed(Prop::Items);
  return items_.back().get();
}

void TListView::ClearItems() {
  items_.clear();
  dataCount_ = 0;
  itemIndex_ = -1;
  Changed(Prop::Items);
}

int TListView::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TListView::SetItemIndex(int i) {
  // An index out of range clears the selection: with 3 rows, both 3 and -2 become -1.
  if (i < -1 || i >= ItemCount()) i = -1;
  const int old = itemIndex_;
  // Stored before the events, so that a handler reading ItemIndex sees the new row.
  itemIndex_ = i;
  Changed(Prop::ItemIndex);
  if (old == i) return;
  if (old >= 0 && old < ItemCount()) SelectChanged(old, false);
  if (i >= 0) SelectChanged(i, true);
}

void TListView::SelectChanged(int index, bool selected) {
  if (!OnSelectItem || Destroying()) return;
  OnSelectItem(this, Items(index), selected);
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
  Changed(Prop::Items);
  if (OnChange && !Destroying()) OnChange(this, item, change);
}

bool TListView::UserSetValue(std::string_view value) {
  std::string text = Trim(value);
  int check = -1;
  // With Checkboxes, "Bolt 1" splits into the caption "Bolt" and check 1. A caption that itself
  // ends in " 1" needs a further digit: "Layer 1 0" unchecks "Layer 1".
  if (Checkboxes && text.size() >= 2 && text[text.size() - 2] == ' ' &&
      (text.back() == '0' || text.back() == '1')) {
    check = text.back() == '1';
    text = Trim(text.substr(0, text.size() - 2));
  }
  int index = -1;
  if (!text.empty() && text[0] == '#') {
    index = StrToIntDef(text.substr(1), -1);
  } else {
    for (int i = 0; i < ItemCount(); ++i)
      if (SameText(Items(i)->Caption(), text)) {
        index = i;
        break;
      }
  }
  if (index < 0 || index >= ItemCount()) return false;
  // Without a digit the action counts as a click on the row; with one, Click is not called and
  // OnChange reports a changed box.
  if (check < 0) {
    SetItemIndex(index);
    Click();
    return true;
  }
  SetItemIndex(index);
  Items(index)->SetChecked(check == 1);
  return true;
}

void TListView::VisitTexts(TextVisitor& v) {
  TControl::VisitTexts(v);
  for (auto& item : items_) {
    // The visitor gets a copy, and SetCaption notifies only if the visitor altered it.
    std::string caption = item->Caption();
    v.Text(caption);
    item->SetCaption(caption);
  }
}

}  // namespace zelk
