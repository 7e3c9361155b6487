/*
 * Builds forms and controls in memory, drives them through setters and the User calls that stand
 * for a person's input, and checks the state and the events that result. A form on the stack owns
 * what its Make returns, so the raw pointers in a test hold until the form or FreeComponent
 * destroys the component. Many tests append to a log from the event handlers and compare it whole,
 * which checks the order of events and the absence of extra ones as well as their text. No
 * presenter is set and no form is shown here, so the behaviour tested is that of the component
 * classes alone.
 */
#include <gtest/gtest.h>

#include "platform/canvas/Bitmap.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ValueListEditor.h"

namespace zelk {
namespace {

// Owner and parent are separate links: Make sets the owner, SetParent the place on screen. The
// edit is owned by the form but sits on the panel, and ParentForm still climbs from it through the
// panel to the form.
TEST(ComponentModel, OwnershipParentsAndClassNames) {
  TForm form;
  form.SetName("DemoFm");
  auto* panel = form.Make<TPanel>();
  panel->SetName("Panel1");
  panel->SetParent(&form);
  auto* edit = form.Make<TEdit>();
  edit->SetName("Edit1");
  edit->SetParent(panel);
  auto* timer = form.Make<TTimer>();

  EXPECT_EQ(form.ComponentCount(), 3);
  // Components are indexed from 0 in the order they were made, so 1 is the edit, after the panel.
  EXPECT_EQ(form.Components(1), edit);
  EXPECT_EQ(edit->Owner(), &form);
  EXPECT_EQ(edit->Parent(), panel);
  EXPECT_EQ(edit->ParentForm(), &form);
  // The name was set as "Edit1": the lookup ignores case.
  EXPECT_EQ(form.FindComponent("edit1"), edit);
  EXPECT_EQ(edit->ClassName(), "TEdit");
  EXPECT_TRUE(edit->InheritsFrom("TCustomEdit"));
  EXPECT_TRUE(edit->InheritsFrom("TWinControl"));
  EXPECT_FALSE(edit->InheritsFrom("TPanel"));
  // A timer is a component but no control, so the checked cast yields null instead of a wrong
  // pointer.
  EXPECT_EQ(As<TControl>(timer), nullptr);

  // A freed container leaves its children without a parent, still owned by the form.
  form.FreeComponent(panel);
  EXPECT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(edit->Parent(), nullptr);
  form.FreeComponent(edit);
  EXPECT_EQ(form.FindComponent("Edit1"), nullptr);
}

// Keeps a reference to a component it does not own and forgets it when
// that component goes.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  // Not owned, and valid only until Notification clears it.
  TComponent* Watched = nullptr;
  void Watch(TComponent* c) {
    Watched = c;
    // Registers with the watched component, so that its end is announced to Notification.
    c->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* dying) override {
    // The comparison matters: news of some other component's end must leave the reference alone.
    if (dying == Watched) Watched = nullptr;
  }
};

// Both orders of destruction are run. In the second, the check is that freeing the edit does not
// call into the watcher that has already been destroyed.
TEST(ComponentModel, FreeNotificationClearsReferencesWhicheverGoesFirst) {
  TForm form;
  auto* edit = form.Make<TEdit>();
  auto* watcher = form.Make<TWatcher>();
  watcher->Watch(edit);
  form.FreeComponent(edit);
  EXPECT_EQ(watcher->Watched, nullptr);
  // The watcher going first leaves nothing dangling behind in the edit.
  auto* other = form.Make<TEdit>();
  watcher->Watch(other);
  form.FreeComponent(watcher);
  form.FreeComponent(other);
}

TEST(ComponentModel, PasteAndCutRespectReadOnly) {
  TEdit e(nullptr);
  e.SetText("12");
  // The caret stands after the "1", so the paste lands between the two characters: 1, 34, 2.
  e.SetSelStart(1);
  e.UserPaste("34");
  EXPECT_EQ(e.Text(), "1342");
  e.SelectAll();
  EXPECT_EQ(e.UserCut(), "1342");
  EXPECT_EQ(e.Text(), "");
  e.SetText("5");
  // Read-only blocks both user actions: the paste changes nothing, and the cut returns an empty
  // string and leaves the selected text in place.
  e.SetReadOnly(true);
  e.SelectAll();
  e.UserPaste("6");
  EXPECT_EQ(e.UserCut(), "");
  EXPECT_EQ(e.Text(), "5");
}

TEST(ComponentModel, ControlsFireTheirEventsAsTheWindowSystemDoes) {
  TForm form;
  std::vector<std::string> log;
  auto* edit = form.Make<TEdit>();
  edit->SetParent(&form);
  edit->OnChange = [&](TObject*) { log.push_back("change:" + edit->Text()); };
  edit->SetText("12");
  edit->SetText("12");  // the same text: no event

  auto* a = form.Make<TRadioButton>();
  auto* b = form.Make<TRadioButton>();
  a->SetParent(&form);
  b->SetParent(&form);
  a->OnClick = [&](TObject*) { log.push_back("a"); };
  b->OnClick = [&](TObject*) { log.push_back("b"); };
  // Checking by code does fire OnClick for a radio button, unlike the combo box's SetItemIndex
  // below. When b is then clicked, a is unchecked because both share a parent, and that adds no
  // second "a" to the log.
  a->SetChecked(true);
  b->Click();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());

  auto* combo = form.Make<TComboBox>();
  combo->SetParent(&form);
  combo->OnChange = [&](TObject*) { log.push_back("combo"); };
  combo->Items().Assign({"one", "two"});
  combo->SetItemIndex(1);  // by code: no event
  EXPECT_EQ(combo->Text(), "two");
  // The user's choice is what fires OnChange, so "combo" appears once in the log although the
  // index changed twice.
  combo->UserSelect(0);
  EXPECT_EQ(log, (std::vector<std::string>{"change:12", "a", "b", "combo"}));
}

TEST(ComponentModel, ButtonsHandTheirModalResultToTheFormBeforeTheirClickHandler) {
  TForm form;
  auto* ok = form.Make<TButton>();
  ok->SetParent(&form);
  ok->ModalResult = mrOk;
  // Starts at -1 so that a handler that never ran can't be taken for one that saw a result.
  int seen = -1;
  ok->OnClick = [&](TObject*) {
    seen = form.ModalResult();
    form.SetModalResult(mrNone);  // the handler keeps the form open
  };
  // The form's result is set first and the handler runs second. In the other order the button
  // would overwrite the handler's mrNone and the form would close.
  ok->Click();
  EXPECT_EQ(seen, mrOk);
  EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST(ComponentModel, ListViewItemsReportTheirChangesAndTakeUserChecks) {
  TForm form;
  auto* list = form.Make<TListView>();
  list->SetParent(&form);
  list->Checkboxes = true;
  std::vector<std::string> log;
  // The event carries the kind of change: a new caption arrives as something other than ctState, a
  // check mark as ctState.
  list->OnChange = [&](TObject*, TListItem* item, TItemChange change) {
    log.push_back(std::to_string(item->Index()) + (change == TItemChange::ctState ? ":state" : ":other"));
  };
  TListItem* a = list->AddItem();
  a->SetCaption("All");
  TListItem* b = list->AddItem();
  b->SubItems() = {"10", "20"};
  b->SetChecked(true);
  b->SetChecked(true);  // unchanged: no event
  // "#1" addresses a row by its index from 0, here b, and the 0 after it unchecks the row. Without
  // "#" the first word is matched with the captions, ignoring case, so "all 1" checks a.
  EXPECT_TRUE(list->UserSetValue("#1 0"));
  EXPECT_FALSE(b->Checked());
  EXPECT_TRUE(list->UserSetValue("all 1"));
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(list->ItemIndex(), 0);
  // Only rows 0 and 1 exist, so "#2" is refused, as is a caption that no row has. Neither adds to
  // the log.
  EXPECT_FALSE(list->UserSetValue("#2 1"));
  EXPECT_FALSE(list->UserSetValue("none"));
  EXPECT_EQ(log, (std::vector<std::string>{"0:other", "1:state", "1:state", "0:state"}));
}

TEST(ComponentModel, OwnerDataListViewAsksForEachRowItShows) {
  TForm form;
  auto* list = form.Make<TListView>();
  list->SetParent(&form);
  // With OwnerData the list has just a row count; captions and sub-items come from OnData whenever
  // a row is needed.
  list->OwnerData = true;
  std::vector<std::string> names{"default", "Vinyl", "Film"};
  std::vector<std::string> log;
  list->OnData = [&](TObject*, TListItem* item) {
    log.push_back("data:" + std::to_string(item->Index()));
    item->SetCaption(names[static_cast<size_t>(item->Index())]);
    item->SubItems() = {std::to_string(item->Index() * 10)};
  };
  list->OnChange = [&](TObject*, TListItem*, TItemChange) { log.push_back("change"); };
  list->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    log.push_back(std::string(selected ? "select:" : "leave:") + std::to_string(item->Index()));
  };
  EXPECT_EQ(list->ItemCount(), 0);
  // Setting the count asks for no data. The log below starts with row 2, the first one read, and
  // reading row 3, past the end, gives null without asking.
  list->SetItemsCount(3);
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->Items(2)->Caption(), "Film");
  EXPECT_EQ(list->Items(1)->SubItems(), std::vector<std::string>{"10"});
  EXPECT_EQ(list->Items(3), nullptr);
  // The data's own changes are no changes of the list.
  EXPECT_EQ(log, (std::vector<std::string>{"data:2", "data:1"}));
  log.clear();

  // A user selects by caption or row; the same row again selects nothing new.
  EXPECT_TRUE(list->UserSetValue("vinyl"));
  EXPECT_TRUE(list->UserSetValue("#2"));
  list->SetItemIndex(2);
  EXPECT_FALSE(list->UserSetValue("#3"));
  EXPECT_EQ(list->ItemIndex(), 2);
  // Finding "vinyl" asks for rows 0 and 1 in turn, then row 1 again to report its selection.
  // Moving to "#2" fetches row 1 to report that it is left before row 2 is selected.
  // SetItemIndex(2) and the refused "#3" add nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"data:0", "data:1", "data:1", "select:1", "data:1", "leave:1", "data:2",
                                           "select:2"}));
  // Fewer rows drop a selection beyond them.
  list->SetItemsCount(2);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST(ComponentModel, GridsKeepTheirCellsAndSelectionInsideTheirSize) {
  TForm form;
  auto* grid = form.Make<TStringGrid>();
  grid->SetParent(&form);
  grid->SetColCount(4);
  grid->SetRowCount(6);
  grid->SetDefaultColWidth(120);
  grid->SetColWidths(0, 30);
  grid->SetDefaultRowHeight(18);
  EXPECT_EQ(grid->ColWidths(0), 30);
  EXPECT_EQ(grid->ColWidths(3), 120);
  EXPECT_EQ(grid->RowHeights(5), 18);
  grid->SetCells(3, 5, "x");
  // The rectangle is left, top, right, bottom: columns 2 to 3 and rows 3 to 5. With 4 rows the
  // last is row 3, so bottom goes from 5 to 3; with 3 columns the last is column 2, so right goes
  // from 3 to 2.
  grid->SetSelection({2, 3, 3, 5});
  // Shrinking keeps the selection on the grid and drops the cells outside.
  grid->SetRowCount(4);
  grid->SetColCount(3);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
  EXPECT_EQ(grid->Cells(3, 5), "");
  grid->SetColCount(4);
  EXPECT_EQ(grid->ColWidths(3), 120);  // a new column has the default width
  // Counts never drop below the fixed row and column.
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_FALSE(grid->UserSelect(1, 1, 1, 1));  // no data row to select
  Bitmap picture(4, 4);
  EXPECT_FALSE(grid->DrawCellTo(picture, 0, 0, gdFixed));  // nothing of its own to draw

  auto* bar = form.Make<TStatusBar>();
  bar->SetParent(&form);
  EXPECT_EQ(bar->Align(), TAlign::alBottom);
  bar->AddPanel("Rows: 3");
  bar->SetPanelText(0, "Rows: 4");
  // There is one panel, so index 1 is out of range: writing adds no panel and reading gives an
  // empty string.
  bar->SetPanelText(1, "ignored");
  EXPECT_EQ(bar->PanelText(0), "Rows: 4");
  EXPECT_EQ(bar->PanelText(1), "");
  EXPECT_EQ(bar->PanelCount(), 1);

  // An owner-drawn list asks its owner for each item; a plain one does not.
  auto* list = form.Make<TListBox>();
  list->Items().Add("a");
  std::vector<int> drawn;
  list->OnDrawItem = [&](TWinControl*, int index, Bitmap&, TOwnerDrawState) { drawn.push_back(index); };
  EXPECT_FALSE(list->DrawItemTo(picture, 0, 0));
  list->Style = TListBoxStyle::lbOwnerDrawFixed;
  // The list holds one item, so index 1 is refused before the handler is called; drawn therefore
  // holds only the 0 of the next call.
  EXPECT_FALSE(list->DrawItemTo(picture, 1, 0));
  EXPECT_TRUE(list->DrawItemTo(picture, 0, odSelected));
  EXPECT_EQ(drawn, std::vector<int>{0});
}

TEST(ComponentModel, ValueListRowsAreEditedInPlace) {
  TForm form;
  auto* list = form.Make<TValueListEditor>();
  list->SetParent(&form);
  list->SetTitleCaptions("Material", "Density");
  EXPECT_EQ(list->RowCount(), 1);  // the title row
  EXPECT_EQ(list->Row(), 0);
  // InsertRow returns the new row's index, counted with the title as row 0. The last argument true
  // appends the row; false, used further down, puts it before the selected row.
  EXPECT_EQ(list->InsertRow("Steel", "7850", true), 1);
  EXPECT_EQ(list->InsertRow("Oak", "750", true), 2);
  list->SetRowHeights(2, 36);
  // The first data row became the selected one as it was added, and adding a second did not move
  // the selection.
  EXPECT_EQ(list->Row(), 1);
  EXPECT_EQ(list->Cells(0, 0), "Material");
  EXPECT_EQ(list->Keys(2), "Oak");
  EXPECT_EQ(list->Values("oak"), "750");  // names match without regard to case
  int edits = 0;
  list->OnStringsChange = [&](TObject*) { ++edits; };

  // Values take edits; names only with KeyEdit; the title row never.
  EXPECT_TRUE(list->UserSetValue("Oak value 0,75=x"));
  EXPECT_EQ(list->Row(), 2);
  EXPECT_EQ(list->Cells(1, 2), "0,75=x");  // everything after the first "="
  EXPECT_FALSE(list->UserSetValue("#1 key Iron"));
  list->KeyEdit = true;
  EXPECT_TRUE(list->UserSetValue("#1 key Iron Cast"));
  // A name with a space needs quotes here, while the text after "key" or "value" runs to the end
  // of the line.
  EXPECT_TRUE(list->UserSetValue("\"Iron Cast\" value 7200"));
  EXPECT_FALSE(list->UserEditCell(0, 0, "Name"));
  EXPECT_FALSE(list->UserSetValue("#3"));
  EXPECT_EQ(list->Strings().Lines(), (std::vector<std::string>{"Iron Cast=7200", "Oak=0,75=x"}));
  // The three accepted edits count: Oak's value, the new name and its value. The refused ones fire
  // nothing.
  EXPECT_EQ(edits, 3);

  // A row put in before the selected one takes its place; the rows after
  // it keep their heights.
  list->SetRow(2);
  EXPECT_EQ(list->InsertRow("Ash", "680", false), 2);
  EXPECT_EQ(list->RowHeights(3), 36);
  // With Iron Cast gone, Ash moves up to row 1 and Oak from row 3 to row 2, its height of 36
  // moving with it.
  list->DeleteRow(1);
  EXPECT_EQ(list->Keys(1), "Ash");
  EXPECT_EQ(list->RowHeights(2), 36);
  list->DeleteRow(0);  // the title row stays
  EXPECT_EQ(list->RowCount(), 3);
  list->SetColWidths(0, 188);
  list->ChangeScale(2, 1);
  EXPECT_EQ(list->ColWidths(0), 376);
}

TEST(ComponentModel, FocusMovesWithExitBeforeEnter) {
  TForm form;
  std::vector<std::string> log;
  auto* e1 = form.Make<TEdit>();
  auto* e2 = form.Make<TEdit>();
  for (auto* e : {e1, e2}) e->SetParent(&form);
  e1->OnExit = [&](TObject*) { log.push_back("exit1"); };
  e2->OnEnter = [&](TObject*) { log.push_back("enter2"); };
  e1->SetFocus();
  e2->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"exit1", "enter2"}));
  EXPECT_TRUE(e2->Focused());
}

TEST(ComponentModel, TypingGoesThroughKeyPreviewAndTheEdit) {
  TForm form;
  form.KeyPreview = true;
  auto* edit = form.Make<TEdit>();
  edit->SetParent(&form);
  // The form drops every "x" before the edit sees it.
  form.OnKeyPress = [](TObject*, char32_t& k) {
    // Zero marks the key as handled; the edit then inserts nothing.
    if (k == 'x') k = 0;
  };
  edit->SetFocus();
  for (char32_t c : std::u32string(U"1x2ä")) edit->PressKey(0, c);
  EXPECT_EQ(edit->Text(), "12ä");
  char32_t bs = 8;
  // Backspace takes off the whole last character, even where it fills several bytes of the string.
  edit->KeyPress(bs);
  EXPECT_EQ(edit->Text(), "12");
}

TEST(ComponentModel, MenusKnowTheirMenu) {
  TForm form;
  auto* menu = form.Make<TPopupMenu>();
  menu->SetName("PopupMenu5");
  auto* sub = form.Make<TMenuItem>();
  auto* item = form.Make<TMenuItem>();
  menu->Items().Add(sub);
  sub->Add(item);
  // The item is nested in a submenu, so the search has to climb through sub to reach the popup
  // menu.
  EXPECT_EQ(item->GetParentMenu(), menu);
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  item->Click();
  item->Enabled = false;
  item->Click();
  EXPECT_EQ(clicks, 1);
}

// Each measure is scaled by 125/100 and rounded to the nearest whole number by itself, not cut
// off: 26.25 gives 26 but 93.75 gives 94, and a negative font height rounds the same way, from
// -13.75 to -14.
TEST(ComponentModel, ScalingFollowsMulDiv) {
  TForm form;
  form.SetClientWidth(400);
  form.SetClientHeight(300);
  auto* b = form.Make<TButton>();
  b->SetParent(&form);
  b->SetBounds(10, 21, 75, 25);
  form.ChangeScale(125, 100);
  EXPECT_EQ(form.ClientWidth(), 500);
  EXPECT_EQ(form.ClientHeight(), 375);
  EXPECT_EQ(b->Top(), 26);   // 26.25
  EXPECT_EQ(b->Width(), 94); // 93.75
  EXPECT_EQ(b->Font().Height, -14);  // -13.75
}

}  // namespace
}  // namespace zelk
