/*
 * Keeps menu items in a tree of non-owning pointers under a root item that the menu owns. Popup
 * runs its handler first, so the menu can still be altered before the presenter shows it.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/ui/Presenter.h"

namespace zelk {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  BeginDestroy();
  // Children are not deleted with their parent, so links are cut in both directions.
  for (TMenuItem* child : items_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->items_, this);
}

void TMenuItem::SetCaption(std::string_view s) {
  caption_ = std::string(s);
  Changed(Prop::Caption);
}

void TMenuItem::Add(TMenuItem* item) {
  if (item->parent_) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
  Changed(Prop::Items);
}

void TMenuItem::Remove(TMenuItem* item) {
  std::erase(items_, item);
  if (item->parent_ == this) item->parent_ = nullptr;
  Changed(Prop::Items);
}

TMenu* TMenuItem::GetParentMenu() const {
  // Only a menu's root has menu_ set, so a detached tree yields null.
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::VisitTexts(TextVisitor& v) {
  v.Text(caption_);
  v.Text(hint_);
  Changed(Prop::Caption);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), root_(std::make_unique<TMenuItem>(nullptr)) {
  root_->menu_ = this;
}

TMenu::~TMenu() { BeginDestroy(); }

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  CurrentPresenter().PopupMenu(*this, x, y);
}

}  // namespace zelk
