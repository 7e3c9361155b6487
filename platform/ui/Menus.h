#pragma once
// Menus: items in a tree under a popup or main menu.

#include "platform/ui/Controls.h"

namespace zelk {

class TMenu;

class TMenuItem : public TComponent {
  ZELK_COMPONENT(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view s);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view s) { hint_ = std::string(s); }
  bool Checked = false, Enabled = true, Visible = true, RadioItem = false;
  int ImageIndex = -1, GroupIndex = 0;
  // Starts a new column of the menu at this item.
  bool Break = false;
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_[static_cast<size_t>(i)]; }
  // Adds a child item (owned by the same owner as the menu's items).
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* ParentItem() const { return parent_; }
  // The menu that holds this item, walking up the tree.
  TMenu* GetParentMenu() const;

  // A user chooses the item: its OnClick runs.
  void Click();
  TNotifyEvent OnClick;
  void VisitTexts(TextVisitor& v) override;

 private:
  friend class TMenu;
  std::string caption_, hint_;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;
};

class TMenu : public TComponent {
  ZELK_COMPONENT(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  TMenuItem& Items() { return *root_; }
  TImageList* Images = nullptr;

 private:
  std::unique_ptr<TMenuItem> root_;
};

class TPopupMenu : public TMenu {
  ZELK_COMPONENT(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  // Shows the menu at a screen point: OnPopup runs, then the presenter shows it.
  void Popup(int x, int y);
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
};

class TMainMenu : public TMenu {
  ZELK_COMPONENT(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
};

}  // namespace zelk
