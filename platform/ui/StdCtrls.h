#pragma once
// The standard controls of the plug-in's dialogs.

#include "platform/ui/Controls.h"

namespace zelk {

enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};

// Where a label puts its text, across and down.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
  ZELK_COMPONENT(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* owner);
  bool AutoSize = true, WordWrap = false, Transparent = false;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TTextLayout Layout = TTextLayout::tlTop;
  TWinControl* FocusControl = nullptr;
};

enum class TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };

class TButton : public TWinControl {
  ZELK_COMPONENT(TButton, TWinControl)
 public:
  explicit TButton(TComponent* owner);
  // A button with a modal result closes its modal form with it when clicked
  // (the form takes it before OnClick runs).
  int ModalResult = mrNone;
  bool Default = false;  // answers Enter
  bool Cancel = false;   // answers Esc
  // A split button shows an arrow beside its caption that opens
  // DropDownMenu; a click on the button itself is an ordinary click.
  TButtonStyle Style = TButtonStyle::bsPushButton;
  TPopupMenu* DropDownMenu = nullptr;
  // A picture of Images beside the caption (alone on a button without
  // one); none while Images is unset or ImageIndex is -1.
  TImageList* Images = nullptr;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  void Click() override;

 private:
  int imageIndex_ = -1;
};

class TBitBtn : public TButton {
  ZELK_COMPONENT(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* owner) : TButton(owner) {}
};

// A flat button that can stay down and that does not take the focus.
// A flat button that can stay down and that does not take the focus. It
// clicks itself when the left button, pressed over it, is released over it.
class TSpeedButton : public TGraphicControl {
  ZELK_COMPONENT(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* owner);
  int GroupIndex = 0;
  bool AllowAllUp = false, Flat = false;
  bool Down() const { return down_; }
  void SetDown(bool d);
  void Click() override;
  // The picture: NumGlyphs images side by side (up, disabled, ...).
  std::shared_ptr<Bitmap> Glyph;
  int NumGlyphs = 1;

  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

 private:
  bool down_ = false;
  bool pressedHere_ = false;  // the left button went down on it
};

class TCustomEdit : public TWinControl {
  ZELK_COMPONENT(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  void SetText(std::string_view s) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  int MaxLength = 0;
  bool AutoSelect = true;
  // Caret and selection in characters (not bytes).
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int s);
  void SetSelLength(int l);
  void SelectAll();
  std::string SelText() const;
  void SetSelText(std::string_view s);  // replaces the selection, as typing or pasting does
  void Clear() { SetText(""); }
  // A user pastes text over the selection, or cuts the selection (returning
  // it for the clipboard). Nothing happens where the edit refuses them.
  void UserPaste(std::string_view clipboardText);
  std::string UserCut();
  // Whether pasting and cutting reach the text (not in a read-only edit).
  virtual bool AcceptsClipboardEdits() const { return !readOnly_; }

  TNotifyEvent OnChange;

 protected:
  // Called after the text changed; fires OnChange. Derived controls hook here.
  virtual void Change();
  void DefaultKeyPress(char32_t& key) override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;

 private:
  bool readOnly_ = false;
  int selStart_ = 0, selLength_ = 0;
};

class TEdit : public TCustomEdit {
  ZELK_COMPONENT(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* owner);
  std::string TextHint;
  void VisitTexts(TextVisitor& v) override;
};

class TMemo : public TCustomEdit {
  ZELK_COMPONENT(TMemo, TCustomEdit)
 public:
  explicit TMemo(TComponent* owner);
  TStrings& Lines() { return lines_; }
  const TStrings& Lines() const { return lines_; }
  void SetText(std::string_view s) override;
  bool WordWrap = true, WantReturns = true;
  int ScrollBars = 0;
  void VisitTexts(TextVisitor& v) override;

 protected:
  void Change() override;
  bool WantsReturn() const override { return WantReturns; }
  void DefaultKeyPress(char32_t& key) override;

 private:
  TStrings lines_;
  bool syncing_ = false;
};

// A memo whose lines each have a font of their own (face, size, colour,
// style), as a read-only report is written line by line. Lines added
// otherwise, and a text set as a whole, have the control's font.
class TRichEdit : public TMemo {
  ZELK_COMPONENT(TRichEdit, TMemo)
 public:
  explicit TRichEdit(TComponent* owner) : TMemo(owner) {}
  void AppendLine(std::string_view text, const TFont& font);
  // The font of line i.
  const TFont& LineFont(int i) const;

 protected:
  void Change() override;

 private:
  std::vector<TFont> fonts_;  // of the lines added by AppendLine, from the first
  bool appending_ = false;
};

class TButtonControl : public TWinControl {
  ZELK_COMPONENT(TButtonControl, TWinControl)
 public:
  explicit TButtonControl(TComponent* owner) : TWinControl(owner) { TabStop = true; }
  bool UserSetValue(std::string_view value) override;
  bool Checked() const { return checked_; }
  // Setting the state fires OnClick when it changes, as the window system does.
  virtual void SetChecked(bool c);

 protected:
  bool checked_ = false;
};

class TCheckBox : public TButtonControl {
  ZELK_COMPONENT(TCheckBox, TButtonControl)
 public:
  explicit TCheckBox(TComponent* owner);
  void Click() override;  // a user's click toggles the box
};

class TRadioButton : public TButtonControl {
  ZELK_COMPONENT(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* owner);
  void SetChecked(bool c) override;  // checking one clears its siblings
  void Click() override;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// How an owner-drawn item stands as it is drawn (flags).
enum : uint8_t { odSelected = 1, odFocused = 2, odComboBoxEdit = 4 };
using TOwnerDrawState = uint8_t;
// Draws item index of an owner-drawn list on item, a picture of the item's
// size: the whole picture is the item's rectangle.
using TDrawItemEvent = std::function<void(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state)>;
// Tells the height of item index of a list whose items differ in height.
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

class TComboBox : public TWinControl {
  ZELK_COMPONENT(TComboBox, TWinControl)
 public:
  explicit TComboBox(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // Setting the index by code fires no event; the text follows the item.
  void SetItemIndex(int i);
  void SetText(std::string_view s) override;
  TComboBoxStyle Style = TComboBoxStyle::csDropDown;
  bool OwnerDrawn() const {
    return Style == TComboBoxStyle::csOwnerDrawFixed || Style == TComboBoxStyle::csOwnerDrawVariable;
  }
  int ItemHeight = 16;
  int DropDownCount = 8;
  TImageList* Images = nullptr;
  // An owner-drawn combo box's height follows its item height, not the scale.
  void ChangeScale(int m, int d) override;
  // A user picks an item: the index changes, then OnChange, OnSelect and OnClick.
  void UserSelect(int index);
  // An owner-drawn box with OnDrawItem draws its items itself: a presenter
  // asks for each item it shows, in the list and in the box (odComboBoxEdit).
  // False when the box has nothing of its own to draw for the item.
  bool DrawItemTo(Bitmap& item, int index, TOwnerDrawState state);
  // The height of item index in the list: what OnMeasureItem tells for a
  // csOwnerDrawVariable box, ItemHeight otherwise.
  int ItemHeightOf(int index);

  TNotifyEvent OnChange, OnSelect;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  void VisitTexts(TextVisitor& v) override;

 private:
  TStrings items_;
  int itemIndex_ = -1;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TListBox : public TWinControl {
  ZELK_COMPONENT(TListBox, TWinControl)
 public:
  explicit TListBox(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  bool MultiSelect = false;
  bool Selected(int i) const;
  void SetSelected(int i, bool s);
  int SelCount() const;
  TListBoxStyle Style = TListBoxStyle::lbStandard;
  int ItemHeight = 13;
  void UserSelect(int index);  // a user clicks an item

  bool OwnerDrawn() const {
    return Style == TListBoxStyle::lbOwnerDrawFixed || Style == TListBoxStyle::lbOwnerDrawVariable ||
           Style == TListBoxStyle::lbVirtualOwnerDraw;
  }
  // An owner-drawn list with OnDrawItem draws its rows itself, ItemHeight
  // pixels high: a presenter asks for each row it shows. False when the
  // list has nothing of its own to draw for the row.
  bool DrawItemTo(Bitmap& item, int index, TOwnerDrawState state);
  TDrawItemEvent OnDrawItem;
  // The texts a row shows, in the order it draws them, as scripts read
  // them; an owner-drawn list tells them here, any other shows its item.
  std::function<std::vector<std::string>(int index)> OnItemTexts;
  std::vector<std::string> ItemTexts(int index) const;
  void VisitTexts(TextVisitor& v) override;

 private:
  TStrings items_;
  int itemIndex_ = -1;
  std::vector<bool> selected_;
};

class TCustomPanel : public TCustomControl {
  ZELK_COMPONENT(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* owner) : TCustomControl(owner) {}
};

class TPanel : public TCustomPanel {
  ZELK_COMPONENT(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* owner);
  int BevelOuter = 1, BevelInner = 0, BorderWidth = 0;
};

class TGroupBox : public TWinControl {
  ZELK_COMPONENT(TGroupBox, TWinControl)
 public:
  explicit TGroupBox(TComponent* owner);
};

class TRadioGroup : public TWinControl {
  ZELK_COMPONENT(TRadioGroup, TWinControl)
 public:
  explicit TRadioGroup(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  TStrings& Items() { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);  // fires OnClick when it changes
  int Columns = 1;
  void VisitTexts(TextVisitor& v) override;

 private:
  TStrings items_;
  int itemIndex_ = -1;
};

class TScrollBox : public TWinControl {
  ZELK_COMPONENT(TScrollBox, TWinControl)
 public:
  explicit TScrollBox(TComponent* owner) : TWinControl(owner) {}
  // How far the contents are scrolled, pixels from their top left. The
  // window shows as much as its contents allow, and a user's scrolling
  // comes back here.
  int HorzPosition() const { return horzPosition_; }
  int VertPosition() const { return vertPosition_; }
  void SetHorzPosition(int x);
  void SetVertPosition(int y);

 private:
  int horzPosition_ = 0, vertPosition_ = 0;
};

class TBevel : public TGraphicControl {
  ZELK_COMPONENT(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* owner) : TGraphicControl(owner) {}
};

class TTimer : public TComponent {
  ZELK_COMPONENT(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  TNotifyEvent OnTimer;
  // Tick time at which the timer is due next (presenters run due timers).
  uint64_t DueAt() const { return dueAt_; }
  void Fire();  // runs OnTimer and schedules the next tick

 private:
  void Restart();
  bool enabled_ = true;
  uint32_t interval_ = 1000;
  uint64_t dueAt_ = 0;
};

class TTrackBar : public TWinControl {
  ZELK_COMPONENT(TTrackBar, TWinControl)
 public:
  explicit TTrackBar(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);  // clamped; fires OnChange when it changes
  int Frequency = 1;
  TNotifyEvent OnChange;

 private:
  int min_ = 0, max_ = 10, position_ = 0;
};

class TProgressBar : public TWinControl {
  ZELK_COMPONENT(TProgressBar, TWinControl)
 public:
  explicit TProgressBar(TComponent* owner) : TWinControl(owner) {}
  int Min = 0, Max = 100;
  int Position() const { return position_; }
  void SetPosition(int v);

 private:
  int position_ = 0;
};

class TTabSheet;

class TPageControl : public TWinControl {
  ZELK_COMPONENT(TPageControl, TWinControl)
 public:
  explicit TPageControl(TComponent* owner);
  bool UserSetValue(std::string_view value) override;
  int PageCount() const;
  TTabSheet* Pages(int i) const;
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* p);
  int ActivePageIndex() const;
  void SetActivePageIndex(int i);
  // A user clicks a tab: OnChanging may refuse, then the page changes and OnChange fires.
  void UserSelectPage(int i);
  std::function<void(TObject*, bool& allow)> OnChanging;
  // The pictures of the tabs (a sheet's ImageIndex); a tab without a
  // caption shows its picture alone.
  TImageList* Images = nullptr;
  TNotifyEvent OnChange;

 private:
  friend class TTabSheet;
  TTabSheet* active_ = nullptr;
};

class TTabSheet : public TWinControl {
  ZELK_COMPONENT(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;
  bool TabVisible = true;
  int ImageIndex = -1;  // picture of the page control's Images on the tab

 private:
  TPageControl* pageControl_ = nullptr;
};

class TImage : public TGraphicControl {
  ZELK_COMPONENT(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* owner) : TGraphicControl(owner) {}
  bool Stretch = false, Proportional = false, Center = false, Transparent = false;
  // The picture shown; the canvas layer's bitmap.
  std::shared_ptr<Bitmap> Picture;
  void PictureChanged() { Changed(Prop::Picture); }
};

class TPaintBox : public TGraphicControl {
  ZELK_COMPONENT(TPaintBox, TGraphicControl)
 public:
  explicit TPaintBox(TComponent* owner) : TGraphicControl(owner) {}
  TNotifyEvent OnPaint;
};

class TImageList : public TComponent {
  ZELK_COMPONENT(TImageList, TComponent)
 public:
  explicit TImageList(TComponent* owner) : TComponent(owner) {}
  int Width = 16, Height = 16;
  std::vector<std::shared_ptr<Bitmap>> Images;
  // The same pictures drawn at twice the size, where a picture has such a
  // drawing (index for index, null where not): enlarged windows and
  // high-density screens show these rather than enlarging Images.
  std::vector<std::shared_ptr<Bitmap>> LargeImages;
  int Count() const { return static_cast<int>(Images.size()); }
};

class TToolButton;

class TToolBar : public TWinControl {
  ZELK_COMPONENT(TToolBar, TWinControl)
 public:
  explicit TToolBar(TComponent* owner);
  int ButtonWidth = 23, ButtonHeight = 22;
  bool Wrapable = true, ShowCaptions = false;
  TImageList* Images = nullptr;
  int ButtonCount() const;
  TToolButton* Buttons(int i) const;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
  ZELK_COMPONENT(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* owner);
  TToolButtonStyle Style = TToolButtonStyle::tbsButton;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  TPopupMenu* DropdownMenu = nullptr;
  bool Down = false;
  // A user clicks the arrow of a drop-down button: its menu pops up.
  void ClickArrow();

 private:
  int imageIndex_ = -1;
};

}  // namespace zelk
