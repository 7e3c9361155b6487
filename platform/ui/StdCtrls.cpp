/*
 * Implements the state and user actions of the dialog controls: buttons, edits, lists, pages,
 * timers and bars. A typical setter limits its value, stores it and calls Changed with the
 * property concerned, while user actions such as Click or UserSelect go through these setters.
 * Several controls hook the OnChange of their TStrings to keep an index, flags or text in step
 * with the lines. Timers register in one shared list that presenters read through LiveTimers.
 * Handlers run inside these calls, so the order of storing, notifying and firing matters.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/base/TextUtil.h"
#include "platform/base/TickCount.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"

namespace zelk {

// --- TLabel, buttons ---

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 13); }

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 75, 25);
}

void TButton::SetImageIndex(int i) {
  if (i == imageIndex_) return;
  imageIndex_ = i;
  Changed(Prop::Image);
}

void TButton::Click() {
  // As the window system does: the form takes the button's modal result
  // first, so that the click handler can still change it (set it to mrNone
  // to keep the form open).
  if (ModalResult != mrNone)
    if (TForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetDown(bool d) {
  if (d == down_) return;
  if (!d && GroupIndex != 0 && !AllowAllUp) return;  // one button of a group stays down
  down_ = d;
  if (d && GroupIndex != 0 && Parent())
    for (TControl* c : Parent()->ControlList())
      if (auto* sb = As<TSpeedButton>(c); sb && sb != this && sb->GroupIndex == GroupIndex) {
        // Written directly, because SetDown(false) would be refused by a sibling that does not
        // allow all buttons up.
        sb->down_ = false;
        sb->Changed(Prop::Checked);
      }
  Changed(Prop::Checked);
}

void TSpeedButton::Click() {
  // Without AllowAllUp a click can only press a grouped button, never raise it. An ungrouped
  // button keeps its state and just clicks.
  if (GroupIndex != 0) SetDown(AllowAllUp ? !down_ : true);
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == TMouseButton::mbLeft && Enabled()) pressedHere_ = true;
  TGraphicControl::MouseDown(b, s, x, y);
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  // Released over the button (its bottom edge included, as the window
  // system counts it) after a press on it: a click.
  const bool click = b == TMouseButton::mbLeft && pressedHere_ && x >= 0 && x < ClientWidth() && y >= 0 &&
                     y <= ClientHeight();
  // The press is used up before any handler runs, so one press gives at most one click.
  if (b == TMouseButton::mbLeft) pressedHere_ = false;
  TGraphicControl::MouseUp(b, s, x, y);
  if (click) Click();
}

// --- edits ---

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
}

void TCustomEdit::SetText(std::string_view s) {
  if (caption_ == s) return;
  caption_ = std::string(s);
  const int len = static_cast<int>(Utf8ToUtf32(caption_).size());
  // The start is limited first because the room for the length depends on it. With start 5 and
  // length 3, a new text "abc" gives start 3 and length 0.
  selStart_ = std::min(selStart_, len);
  selLength_ = std::min(selLength_, len - selStart_);
  Changed(Prop::Text);
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetReadOnly(bool r) {
  readOnly_ = r;
  Changed(Prop::ReadOnly);
}

void TCustomEdit::SetSelStart(int s) {
  const int len = static_cast<int>(Utf8ToUtf32(caption_).size());
  selStart_ = std::clamp(s, 0, len);
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int l) {
  const int len = static_cast<int>(Utf8ToUtf32(caption_).size());
  // Counts from the current start, so callers set SelStart before SelLength; SetSelStart also
  // resets the length to 0.
  selLength_ = std::clamp(l, 0, len - selStart_);
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(Utf8ToUtf32(caption_).size());
}

std::string TCustomEdit::SelText() const {
  std::u32string t = Utf8ToUtf32(caption_);
  return Utf32ToUtf8(t.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)));
}

// Replaces the selection by cutting the text in UTF-32, so that positions count characters and a
// multi-byte character is never split. It does not look at read-only itself: the key and clipboard
// methods check before they call it.
void TCustomEdit::SetSelText(std::string_view s) {
  std::u32string t = Utf8ToUtf32(caption_);
  std::u32string ins = Utf8ToUtf32(s);
  if (MaxLength > 0) {
    // The selected characters are about to go, so they count as free room. With MaxLength 10, 9
    // characters and 2 of them selected, room is 3 and a paste of 5 keeps its first 3. A text
    // already over the limit can make room negative, which inserts nothing.
    const int room = MaxLength - (static_cast<int>(t.size()) - selLength_);
    if (room < static_cast<int>(ins.size())) ins.resize(static_cast<size_t>(std::max(room, 0)));
  }
  t.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), ins);
  const int caret = selStart_ + static_cast<int>(ins.size());
  selLength_ = 0;
  selStart_ = 0;
  SetText(Utf32ToUtf8(t));
  // Measured again because an OnChange handler run by SetText may have replaced the text. The
  // caret otherwise lands behind the insertion: start 4 plus 3 characters gives 7.
  selStart_ = std::min(caret, static_cast<int>(Utf8ToUtf32(caption_).size()));
}

void TCustomEdit::UserPaste(std::string_view clipboardText) {
  if (AcceptsClipboardEdits()) SetSelText(clipboardText);
}

std::string TCustomEdit::UserCut() {
  if (!AcceptsClipboardEdits() || selLength_ == 0) return {};
  // Must be read before SetSelText, which removes the selected text and collapses the selection.
  std::string cut = SelText();
  SetSelText("");
  return cut;
}

void TCustomEdit::DefaultKeyPress(char32_t& key) {
  if (readOnly_) return;
  if (key == 8) {  // backspace
    // Without a selection, the character before the caret is selected and then replaced by
    // nothing: caret 3 becomes start 2, length 1. At the very start nothing is selected, so
    // SetText sees an equal text and fires no event.
    if (selLength_ == 0 && selStart_ > 0) {
      --selStart_;
      selLength_ = 1;
    }
    SetSelText("");
    return;
  }
  // Other control characters insert nothing; a memo takes Enter before the key gets here.
  if (key < 32) return;
  std::string s;
  AppendUtf8(s, key);
  SetSelText(s);
}

void TCustomEdit::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  const int len = static_cast<int>(Utf8ToUtf32(caption_).size());
  switch (key) {
    // With a selection, the arrows only collapse it to its near end: for start 2 and length 3,
    // Left gives 2 and Right gives 5. SetSelStart keeps the result within the text.
    case VK_LEFT: SetSelStart(selStart_ - (selLength_ ? 0 : 1)); break;
    case VK_RIGHT: SetSelStart(selStart_ + (selLength_ ? selLength_ : 1)); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(len); break;
    case VK_DELETE:
      if (!readOnly_) {
        if (selLength_ == 0 && selStart_ < len) selLength_ = 1;
        SetSelText("");
      }
      break;
    default: break;
  }
  (void)shift;
}

void TCustomEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

void TEdit::VisitTexts(TextVisitor& v) {
  TControl::VisitTexts(v);
  v.Text(TextHint);
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  AutoSelect = false;
  SetBounds(0, 0, 185, 89);
  // Lines and text are two copies kept in step from either side. A change of the lines goes
  // through SetText to Change, where syncing_ stops the text from being written back into the
  // lines while OnChange still fires.
  lines_.OnChange = [this] {
    if (syncing_) return;
    syncing_ = true;
    std::string t = lines_.Text();
    if (t.size() >= 2) t.resize(t.size() - 2);  // no line break after the last line
    TCustomEdit::SetText(t);
    syncing_ = false;
  };
}

void TMemo::SetText(std::string_view s) { TCustomEdit::SetText(s); }

void TMemo::Change() {
  // Here the text changed first. The flag makes the lines' own handler return at once, so the text
  // is not set a second time.
  if (!syncing_) {
    syncing_ = true;
    lines_.SetText(caption_);
    syncing_ = false;
  }
  TCustomEdit::Change();
}

void TMemo::DefaultKeyPress(char32_t& key) {
  if (key == 13 && WantReturns && !ReadOnly()) {
    // The line break counts as two characters, both for the caret and against MaxLength.
    SetSelText("\r\n");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

void TMemo::VisitTexts(TextVisitor& v) {
  // A memo's texts are its lines (and its hint), not the joined text.
  std::string hint = Hint();
  v.Text(hint);
  SetHint(hint);
  v.Lines(lines_, nullptr);
}

void TRichEdit::AppendLine(std::string_view text, const TFont& font) {
  // The lines written so far keep their fonts; any other change drops them.
  if (fonts_.size() != static_cast<size_t>(Lines().Count()))
    fonts_.assign(static_cast<size_t>(Lines().Count()), Font());
  // Stored before the line is added, so the font already has its index when change handlers run.
  // The appending_ flag keeps Change from clearing fonts_ while Add works its way through the
  // memo.
  fonts_.push_back(font);
  appending_ = true;
  Lines().Add(std::string(text));
  appending_ = false;
}

const TFont& TRichEdit::LineFont(int i) const {
  return i >= 0 && static_cast<size_t>(i) < fonts_.size() ? fonts_[static_cast<size_t>(i)] : Font();
}

void TRichEdit::Change() {
  if (!appending_) fonts_.clear();
  TMemo::Change();
}

// --- check boxes and radio buttons ---

void TButtonControl::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  Changed(Prop::Checked);
  // Calls the base Click by name: the virtual one would reach TCheckBox::Click and toggle the box
  // again.
  TWinControl::Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::Click() { SetChecked(!Checked()); }

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  Changed(Prop::Checked);
  // Siblings are cleared through their own SetChecked(false), which goes no further because only a
  // checked button touches its siblings. The buttons cleared this way report the change but do not
  // click.
  if (c && Parent())
    for (TControl* sib : Parent()->ControlList())
      if (auto* rb = As<TRadioButton>(sib); rb && rb != this) rb->SetChecked(false);
  if (c) TWinControl::Click();
}

void TRadioButton::Click() { SetChecked(true); }

// --- combo and list boxes ---

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 145, 21);
  items_.OnChange = [this] {
    // An index beyond the shortened list is dropped rather than moved to another item.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Changed(Prop::Items);
  };
}

void TComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= items_.Count()) i = -1;
  itemIndex_ = i;
  // Sets the text directly instead of through SetText, which could call back into this method and
  // fire OnChange.
  caption_ = i >= 0 ? items_[i] : std::string();
  Changed(Prop::ItemIndex);
}

void TComboBox::SetText(std::string_view s) {
  caption_ = std::string(s);
  // In these styles the text has to be one of the items, so it is set through the index; a text
  // that matches none ends up empty, and OnChange does not fire.
  if (Style == TComboBoxStyle::csDropDownList || OwnerDrawn()) {
    SetItemIndex(items_.IndexOf(s));
    return;
  }
  // The editable styles keep any text, and the index names the first item exactly equal to it, or
  // -1.
  int i = -1;
  for (int k = 0; k < items_.Count(); ++k)
    if (items_[k] == s) { i = k; break; }
  itemIndex_ = i;
  Changed(Prop::Text);
  if (OnChange) OnChange(this);
}

void TComboBox::ChangeScale(int m, int d) {
  const int h = Height();
  TWinControl::ChangeScale(m, d);
  if (OwnerDrawn()) SetHeight(h);
}

void TComboBox::UserSelect(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
  TWinControl::Click();
}

bool TComboBox::DrawItemTo(Bitmap& item, int index, TOwnerDrawState state) {
  if (!OwnerDrawn() || !OnDrawItem || index < 0 || index >= items_.Count()) return false;
  OnDrawItem(this, index, item, state);
  return true;
}

int TComboBox::ItemHeightOf(int index) {
  int height = ItemHeight;
  // The handler receives ItemHeight as its starting value, so leaving height alone keeps the
  // default.
  if (Style == TComboBoxStyle::csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, index, height);
  return height;
}

void TComboBox::VisitTexts(TextVisitor& v) {
  TControl::VisitTexts(v);
  // Rewriting the lines can reset itemIndex_ through items_.OnChange, so a copy goes to the
  // visitor. Setting it back also takes the box's text from the visited item.
  int keep = itemIndex_;
  v.Lines(items_, &keep);
  SetItemIndex(keep);
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  items_.OnChange = [this] {
    // Keeps one flag for each item; SetItemIndex relies on this when it indexes selected_ after
    // checking only the item count.
    selected_.resize(static_cast<size_t>(items_.Count()), false);
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Changed(Prop::Items);
  };
}

void TListBox::SetItemIndex(int i) {
  if (i < -1 || i >= items_.Count()) i = -1;
  itemIndex_ = i;
  // With MultiSelect the earlier flags stay, so moving the index adds to the selection; otherwise
  // it replaces it, and -1 clears it.
  if (!MultiSelect) std::fill(selected_.begin(), selected_.end(), false);
  if (i >= 0) selected_[static_cast<size_t>(i)] = true;
  Changed(Prop::ItemIndex);
}

bool TListBox::Selected(int i) const {
  return i >= 0 && i < static_cast<int>(selected_.size()) && selected_[static_cast<size_t>(i)];
}

void TListBox::SetSelected(int i, bool s) {
  if (i < 0 || i >= static_cast<int>(selected_.size())) return;
  if (!MultiSelect) {
    SetItemIndex(s ? i : -1);
    return;
  }
  selected_[static_cast<size_t>(i)] = s;
  Changed(Prop::ItemIndex);
}

int TListBox::SelCount() const {
  // A single-selection list has no count and answers -1, so callers must not take the result as a
  // number of rows.
  return MultiSelect ? static_cast<int>(std::count(selected_.begin(), selected_.end(), true)) : -1;
}

void TListBox::UserSelect(int index) {
  SetItemIndex(index);
  TWinControl::Click();
}

bool TListBox::DrawItemTo(Bitmap& item, int index, TOwnerDrawState state) {
  if (!OwnerDrawn() || !OnDrawItem || index < 0 || index >= items_.Count()) return false;
  OnDrawItem(this, index, item, state);
  return true;
}

std::vector<std::string> TListBox::ItemTexts(int index) const {
  if (index < 0 || index >= items_.Count()) return {};
  if (OnItemTexts) return OnItemTexts(index);
  return {items_[index]};
}

void TListBox::VisitTexts(TextVisitor& v) {
  TControl::VisitTexts(v);
  int keep = itemIndex_;
  v.Lines(items_, &keep);
  SetItemIndex(keep);
}

// --- containers ---

TPanel::TPanel(TComponent* owner) : TCustomPanel(owner) { SetBounds(0, 0, 185, 41); }

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
  items_.OnChange = [this] { Changed(Prop::Items); };
}

void TRadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= items_.Count()) i = -1;
  if (i == itemIndex_) return;
  itemIndex_ = i;
  Changed(Prop::ItemIndex);
  TWinControl::Click();
}

void TRadioGroup::VisitTexts(TextVisitor& v) {
  TControl::VisitTexts(v);
  int keep = itemIndex_;
  v.Lines(items_, &keep);
  // Stored directly, since SetItemIndex would fire OnClick if the index had changed during the
  // visit.
  itemIndex_ = keep;
}

// --- timer ---

namespace {
std::vector<TTimer*>& Timers() {
  // A local static is built on first use, so even a timer created during static initialisation
  // finds the list ready.
  static std::vector<TTimer*> timers;
  return timers;
}
}  // namespace

const std::vector<TTimer*>& LiveTimers() { return Timers(); }

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Registered before Restart, so the presenter can already find the timer in LiveTimers when
  // TimerChanged reaches it.
  Timers().push_back(this);
  Restart();
}

TTimer::~TTimer() { std::erase(Timers(), this); }

void TTimer::Restart() {
  dueAt_ = GetTickCount64() + interval_;
  CurrentPresenter().TimerChanged(*this);
}

void TTimer::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  // Starts a full interval again, so time that passed before disabling does not count after
  // enabling.
  Restart();
}

void TTimer::SetInterval(uint32_t ms) {
  interval_ = ms;
  Restart();
}

void TTimer::Fire() {
  // The next tick is set before the handler runs, so a handler that changes the interval or
  // restarts the timer has the last word. An interval of 0 still moves ahead by one: fired at tick
  // 5000, it is due at 5001.
  dueAt_ = GetTickCount64() + std::max<uint32_t>(interval_, 1);
  if (OnTimer) OnTimer(this);
}

// --- track and progress bars ---

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetMin(int v) {
  min_ = v;
  // Moving one limit past the other drags it along, which keeps min_ <= max_ as std::clamp
  // requires. From 0..10 at position 5, SetMin(20) gives 20..20 and moves the position to 20,
  // firing OnChange.
  if (max_ < min_) max_ = min_;
  Changed(Prop::Range);
  SetPosition(position_);
}

void TTrackBar::SetMax(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  Changed(Prop::Range);
  SetPosition(position_);
}

void TTrackBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  Changed(Prop::Position);
  if (OnChange) OnChange(this);
}

void TProgressBar::SetPosition(int v) {
  // Min and Max are plain fields that can be set in either order, so the upper limit is raised to
  // Min where needed to give std::clamp a valid range.
  position_ = std::clamp(v, Min, std::max(Min, Max));
  Changed(Prop::Position);
}

// --- page control ---

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 289, 193);
}

int TPageControl::PageCount() const {
  int n = 0;
  for (TControl* c : ControlList())
    if (As<TTabSheet>(c)) ++n;
  return n;
}

// Counts i down over the tab sheets alone, passing other child controls by: Pages(1) skips the
// first sheet and returns the second. An index out of range gives null.
TTabSheet* TPageControl::Pages(int i) const {
  for (TControl* c : ControlList())
    if (auto* t = As<TTabSheet>(c))
      if (i-- == 0) return t;
  return nullptr;
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePage(TTabSheet* p) {
  // A sheet of another page control is ignored, while null is accepted and hides every page.
  if (p && p->PageControl() != this) return;
  active_ = p;
  for (int i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(Pages(i) == p);
  Changed(Prop::ActivePage);
}

// An index out of range becomes null here and so leaves no page active.
void TPageControl::SetActivePageIndex(int i) { SetActivePage(Pages(i)); }

void TPageControl::UserSelectPage(int i) {
  TTabSheet* p = Pages(i);
  if (!p || p == active_) return;
  bool allow = true;
  // The handler can refuse while the old page is still active. Changing the page by code skips
  // both events.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(p);
  if (OnChange) OnChange(this);
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TTabSheet::~TTabSheet() {
  BeginDestroy();
  // Detaching clears the page control's active_ if it points here, so no pointer to a destroyed
  // sheet remains.
  SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  // Has to happen while pageControl_ still names the old control.
  if (pageControl_ && pageControl_->active_ == this) pageControl_->active_ = nullptr;
  pageControl_ = pc;
  // Both links must stand before SetActivePage below: it checks the sheet's PageControl and finds
  // pages among the children.
  SetParent(pc);
  if (pc) {
    // Leaves room for the tabs and a border: a control of 289 by 193 gives a sheet of 281 by 165.
    SetBounds(4, 24, pc->Width() - 8, pc->Height() - 28);
    if (!pc->active_) pc->SetActivePage(this);
    else SetVisible(false);
  }
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  for (int i = 0; i < pageControl_->PageCount(); ++i)
    if (pageControl_->Pages(i) == this) return i;
  return -1;
}

// --- tool bar ---

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(TAlign::alTop);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (TControl* c : ControlList())
    if (As<TToolButton>(c)) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int i) const {
  for (TControl* c : ControlList())
    if (auto* b = As<TToolButton>(c))
      if (i-- == 0) return b;
  return nullptr;
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetImageIndex(int i) {
  imageIndex_ = i;
  Changed(Prop::Image);
}

void TToolButton::ClickArrow() {
  if (DropdownMenu) {
    // Set before Popup, so an OnPopup handler can tell which button opened the menu.
    DropdownMenu->PopupComponent = this;
    DropdownMenu->Popup(Left(), Top() + Height());
  }
}

void TScrollBox::SetHorzPosition(int x) {
  // Only the lower end is limited here; no upper limit is applied to the position.
  x = std::max(0, x);
  if (x == horzPosition_) return;
  horzPosition_ = x;
  Changed(Prop::Position);
}

void TScrollBox::SetVertPosition(int y) {
  y = std::max(0, y);
  if (y == vertPosition_) return;
  vertPosition_ = y;
  Changed(Prop::Position);
}

}  // namespace zelk
