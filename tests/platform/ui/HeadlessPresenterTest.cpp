/*
 * Runs forms with no window system by installing a HeadlessPresenter that plays a person's part
 * from a text script. LoadScript parses the lines and queues them as actions; a modal dialog takes
 * them while it is shown, and RunScript plays them for windows opened with Show. Message boxes,
 * file dialogs, input queries and document picks take their answers from the same queue, in order.
 * What happened is then read back from the presenter's records, such as Boxes and Printed, and
 * from logs kept by the event handlers.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grids.h"
#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/ValueListEditor.h"

namespace zelk {
namespace {

// Installs a fresh presenter and a hand-driven clock for each test. The presenter is registered
// globally by pointer, so the destructor unregisters it before the members are destroyed.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() {
    ui.Clock = &clock.Clock();
    SetPresenter(&ui);
  }
  ~HeadlessTest() override { SetPresenter(nullptr); }
  // Declared before the presenter, which keeps a pointer to it: members are destroyed in reverse
  // order, so the clock outlives its user.
  ScopedManualClock clock;
  HeadlessPresenter ui;
};

// A small dialog: an edit, a check box, OK and Cancel.
struct Dialog {
  // Owns the controls below; their pointers are valid as long as this Dialog lives.
  TForm form;
  TEdit* edit;
  TCheckBox* check;
  TButton* ok;
  TButton* cancel;
  Dialog() {
    form.SetName("DemoFm");
    edit = form.Make<TEdit>();
    edit->SetName("Edit1");
    check = form.Make<TCheckBox>();
    check->SetName("Check1");
    ok = form.Make<TButton>();
    ok->SetName("OkBtn");
    ok->ModalResult = mrOk;
    ok->Default = true;
    cancel = form.Make<TButton>();
    cancel->SetName("CancelBtn");
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    for (TControl* c : std::initializer_list<TControl*>{edit, check, ok, cancel}) c->SetParent(&form);
  }
};

TEST_F(HeadlessTest, ScriptDrivesAModalDialog) {
  Dialog d;
  std::vector<std::string> log;
  d.form.OnShow = [&](TObject*) { log.push_back("show"); };
  d.form.OnActivate = [&](TObject*) { log.push_back("activate"); };
  d.edit->OnExit = [&](TObject*) { log.push_back("exit:" + d.edit->Text()); };
  d.form.OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
  // A control can be named alone or with its form in front, and a line starting with "#" is a
  // comment. The click on OkBtn hands mrOk to the form, which ends ShowModal.
  ui.LoadScript("# answer the dialog\nset Edit1 25.5\nset DemoFm.Check1 1\nclick OkBtn\n");
  EXPECT_EQ(d.form.ShowModal(), mrOk);
  EXPECT_EQ(d.edit->Text(), "25.5");
  EXPECT_TRUE(d.check->Checked());
  EXPECT_FALSE(d.form.Visible());
  // Clicking the check box moves the focus, so the edit's exit comes first.
  EXPECT_EQ(log, (std::vector<std::string>{"show", "activate", "exit:25.5", "close"}));
  EXPECT_EQ(ui.PendingActions(), 0u);
}

// With no script left, the presenter presses the default button so that a dialog can't wait
// forever; if there is none, the dialog is cancelled. The same form can be shown again after it
// closes.
TEST_F(HeadlessTest, WithoutScriptTheDefaultButtonAnswers) {
  Dialog d;
  EXPECT_EQ(d.form.ShowModal(), mrOk);
  d.ok->Default = false;
  EXPECT_EQ(d.form.ShowModal(), mrCancel);
  // Enter and Esc press the default and cancel buttons.
  d.ok->Default = true;
  // OK is the default button again, so mrCancel can come only from the Esc key.
  ui.LoadScript("key Edit1 esc\n");
  EXPECT_EQ(d.form.ShowModal(), mrCancel);
}

TEST_F(HeadlessTest, MessageBoxesAreRecordedAndAnswered) {
  std::ostringstream echo;
  ui.Echo = &echo;
  ui.LoadScript("answer no\n");
  // The one scripted answer goes to this box. The next has only OK to give, and the third falls
  // back on its default button, which MB_DEFBUTTON2 makes No.
  EXPECT_EQ(MessageBox("Delete?", "Zelk 6", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox("Select shapes.", "Zelk 6", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBox("Go on?\nReally?", "Zelk 6", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(ui.Boxes.size(), 3u);
  EXPECT_EQ(ui.Boxes[1].text, "Select shapes.");
  // In the echo each box takes one line, so the line break inside the third text is written as a
  // space.
  EXPECT_EQ(echo.str(), "Zelk 6: Delete?\nZelk 6: Select shapes.\nZelk 6: Go on? Really?\n");
}

TEST_F(HeadlessTest, AWaitFormRunsItsWorkOnActivationAndClosesByTimer) {
  TForm wait;
  auto* timer = wait.Make<TTimer>();
  // Off until the work is done; otherwise ProcessMessages could let it close the form halfway.
  timer->SetEnabled(false);
  timer->SetInterval(10);
  int work = 0;
  wait.OnActivate = [&](TObject*) {
    for (int i = 0; i < 3; ++i) {
      ++work;
      ProcessMessages();
    }
    timer->SetEnabled(true);
  };
  timer->OnTimer = [&](TObject*) {
    // A timer repeats while it is enabled, so switching it off makes it fire just once.
    timer->SetEnabled(false);
    wait.SetModalResult(mrOk);
  };
  const uint64_t start = clock.Clock().Now();
  EXPECT_EQ(wait.ShowModal(), mrOk);
  EXPECT_EQ(work, 3);
  // The clock moved by exactly the timer's interval: the work took no time on it, and the wait was
  // skipped forward rather than slept through.
  EXPECT_EQ(clock.Clock().Now(), start + 10);
}

TEST_F(HeadlessTest, AHandlerErrorIsShownAndTheDialogStaysUsable) {
  Dialog d;
  auto* boom = d.form.Make<TButton>();
  boom->SetName("Boom");
  boom->SetParent(&d.form);
  // The exception must not leave ShowModal. Its text becomes a message box, and the script goes on
  // to its next click in the same dialog.
  boom->OnClick = [](TObject*) { throw std::runtime_error("Bad parameters."); };
  ui.LoadScript("click Boom\nclick CancelBtn\n");
  EXPECT_EQ(d.form.ShowModal(), mrCancel);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Bad parameters.");
}

TEST_F(HeadlessTest, NonModalWindowsAndDialogRequests) {
  TForm bar;
  bar.SetName("Bar");
  auto* b = bar.Make<TButton>();
  b->SetName("Go");
  b->SetParent(&bar);
  TSaveDialog save(nullptr);
  std::string picked;
  // One click uses up three script lines: the click itself, the file name for Execute and the
  // input for InputQuery, which replaces the preset "1" by "3".
  b->OnClick = [&](TObject*) {
    if (save.Execute()) picked = save.FileName;
    std::string v = "1";
    if (InputQuery("Zelk 6", "Copies", v)) picked += "|" + v;
  };
  bar.Show();
  ui.LoadScript("click Go\nfile /tmp/job.plt\ninput 3\npoint 10 20.5\n");
  ui.RunScript();
  EXPECT_EQ(picked, "/tmp/job.plt|3");
  // The point is still queued after RunScript, since it answers a pick in the document and not a
  // control.
  DocumentPick p = ui.NextDocumentPick();
  EXPECT_FALSE(p.cancelled);
  EXPECT_DOUBLE_EQ(p.y1, 20.5);
  EXPECT_TRUE(ui.NextDocumentPick().cancelled);  // nothing left: as if Esc
  bar.Close();
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(HeadlessTest, PartsOfControlsAreNamedAfterTheirOwner) {
  TForm f;
  f.SetName("DemoFm");
  std::vector<std::string> log;
  for (const char* name : {"EditA", "EditB"}) {
    auto* holder = f.Make<TPanel>();
    holder->SetName(name);
    holder->SetParent(&f);
    // The panel, not the form, owns the button, so two buttons may both be called "Part" and are
    // told apart by the path through their owner.
    auto* part = holder->Make<TSpeedButton>();
    part->SetName("Part");
    part->SetParent(holder);
    // The name is captured by value because the loop variable is gone by the time the script runs.
    part->OnClick = [&log, name](TObject*) { log.push_back(std::string(name) + " click"); };
    part->OnMouseEnter = [&log, name](TObject*) { log.push_back(std::string(name) + " enter"); };
    part->OnMouseLeave = [&log, name](TObject*) { log.push_back(std::string(name) + " leave"); };
    part->OnDblClick = [&log, name](TObject*) { log.push_back(std::string(name) + " double"); };
  }
  f.Show();
  ui.LoadScript(
      "click EditB.Part\nclick DemoFm.EditA.Part\nmouse EditB.Part enter\nmouse EditB.Part leave\n"
      "dblclick EditA.Part\n");
  ui.RunScript();
  EXPECT_EQ(log,
            (std::vector<std::string>{"EditB click", "EditA click", "EditB enter", "EditB leave", "EditA double"}));
  // Surplus arguments are refused on loading, before anything runs.
  EXPECT_THROW(ui.LoadScript("mouse EditB.Part enter 1 2\n"), ScriptError);
  MessageBeep();
  EXPECT_EQ(ui.Beeps, 1);
}

// A grid of 3 x 3 cells under a fixed row and column: the script selects
// cells and ranges and edits cells in place, through the grid's events.
TEST_F(HeadlessTest, ScriptsSelectAndEditGridCells) {
  TForm f;
  f.SetName("GridFm");
  auto* grid = f.Make<TStringGrid>();
  grid->SetName("Grid");
  grid->SetParent(&f);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->Options |= goEditing;
  std::vector<std::string> log;
  // Lets the test refuse one cell, (3, 3), to see the script fail on it.
  grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) { can = !(c == 3 && r == 3); };
  grid->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(grid->Col()) + "," + std::to_string(grid->Row())); };
  grid->OnGetEditText = [&](TObject*, int c, int r, std::string& v) {
    // Logged before the text is replaced, so the entry ends with the cell's own text, here empty.
    // The script's "new text" then wins over "from table".
    log.push_back("get " + std::to_string(c) + "," + std::to_string(r) + " " + v);
    v = "from table";
  };
  grid->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) {
    log.push_back("set " + std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  std::vector<std::string> texts;
  // No control here is called "Title": select-text is passed on to this callback with its name and
  // range.
  ui.OnSelectText = [&](const std::string& name, int start, int end) {
    texts.push_back(name + " " + std::to_string(start) + ".." + std::to_string(end));
  };
  f.Show();
  ui.LoadScript("cell Grid 2 1\ncell Grid 1 3 2 2\n");
  ui.RunScript();
  // The range runs from the anchor (1, 3) to the current cell (2, 2).
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(grid->CellState(1, 3), gdSelected);
  EXPECT_EQ(grid->CellState(2, 2), gdSelected | gdFocused);
  EXPECT_EQ(grid->CellState(0, 2), gdFixed);
  ui.LoadScript("edit Grid 3 2 new text\nselect-text Title 2 5\n");
  ui.RunScript();
  EXPECT_EQ(log, (std::vector<std::string>{"click 2,1", "click 2,2", "click 3,2", "get 3,2 ", "set 3,2 new text"}));
  EXPECT_EQ(grid->Cells(3, 2), "new text");
  EXPECT_EQ(texts, std::vector<std::string>{"Title 2..5"});
  // A fixed cell, a refused cell and a grid that is not editable.
  for (const char* line : {"cell Grid 0 1\n", "cell Grid 3 3\n", "edit Grid 4 1 x\n"}) {
    SCOPED_TRACE(line);
    ui.LoadScript(line);
    EXPECT_THROW(ui.RunScript(), ScriptError);
  }
  grid->Options &= ~goEditing;
  ui.LoadScript("edit Grid 1 1 x\n");
  EXPECT_THROW(ui.RunScript(), ScriptError);
  EXPECT_THROW(ui.LoadScript("cell Grid 1\n"), ScriptError);
  EXPECT_THROW(ui.LoadScript("select-text Title 1\n"), ScriptError);
}

TEST_F(HeadlessTest, PrintWritesWhatControlsShow) {
  TForm f;
  f.SetName("DemoFm");
  auto* edit = PlaceControl<TEdit>(&f, &f, "Edit1", 0, 0, 80, 21);
  edit->SetText("25.5");
  auto* check = PlaceControl<TCheckBox>(&f, &f, "Check1", 0, 30, 80, 17);
  check->SetCaption("Mirror");
  auto* list = PlaceControl<TListBox>(&f, &f, "List1", 0, 60, 80, 80);
  list->Items().Assign({"a", "b"});
  // An owner-drawn list tells the texts its rows draw.
  auto* drawn = PlaceControl<TListBox>(&f, &f, "Drawn", 0, 150, 80, 80);
  drawn->Items().Assign({"1", "2"});
  drawn->Style = TListBoxStyle::lbOwnerDrawFixed;
  drawn->OnDrawItem = [](TWinControl*, int, Bitmap&, TOwnerDrawState) {};
  // Called with the row's index from 0, so "Row 0" is printed and not the item's own "1". The
  // texts of a row are joined with " | ".
  drawn->OnItemTexts = [](int i) { return std::vector<std::string>{"Row " + std::to_string(i), "7,5"}; };
  EXPECT_TRUE(drawn->OwnerDrawn());
  auto* values = PlaceControl<TValueListEditor>(&f, &f, "Values", 0, 240, 80, 80);
  values->SetTitleCaptions("Material", "Density");
  values->InsertRow("Oak", "750", true);
  f.Show();
  std::ostringstream out;
  ui.Out = &out;
  std::vector<std::string> selected{"r1", "oval"};
  // Captures the list by reference, so clearing it later changes what the second "print selection"
  // writes.
  ui.OnPrintSelection = [&] { return selected; };
  ui.LoadScript("print Edit1\nprint Check1\nprint List1\nprint DemoFm.Drawn\nprint Values\nprint selection\n");
  ui.RunScript();
  f.Close();
  // The selection can be printed with no window open.
  selected.clear();
  ui.LoadScript("print selection\n");
  ui.RunScript();
  EXPECT_EQ(out.str(),
            "Edit1: 25.5\nCheck1: [ ] Mirror\nList1: a\nList1: b\nDemoFm.Drawn: Row 0 | 7,5\n"
            "DemoFm.Drawn: Row 1 | 7,5\nValues: Material | Density\nValues: Oak | 750\nselection: r1, oval\n"
            "selection:\n");
  // One line each for the edit and the check box, two for each of the three lists, title row
  // included, and two for the selection.
  EXPECT_EQ(ui.Printed.size(), 10u);
  EXPECT_THROW(ui.LoadScript("print\n"), ScriptError);
  ui.OnPrintSelection = nullptr;
  ui.LoadScript("print selection\n");
  // The line is valid and loads, but without the callback there is no one to ask for the
  // selection.
  EXPECT_THROW(ui.RunScript(), ScriptError);
}

TEST_F(HeadlessTest, TheClipboardIsKeptAndPrintedWithoutAWindow) {
  EXPECT_EQ(ClipboardText(), "");
  SetClipboardText("C:\\Jobs\\sign.cdr");
  EXPECT_EQ(ui.Clipboard, "C:\\Jobs\\sign.cdr");
  ui.LoadScript("print clipboard\n");
  ui.RunScript();
  EXPECT_EQ(ui.Printed, std::vector<std::string>{"clipboard: C:\\Jobs\\sign.cdr"});
  EXPECT_EQ(ClipboardText(), "C:\\Jobs\\sign.cdr");
}

TEST_F(HeadlessTest, ScriptMistakesAreReportedWithTheirLine) {
  EXPECT_THROW(ui.LoadScript("set\n"), ScriptError);
  EXPECT_THROW(ui.LoadScript("frobnicate X\n"), ScriptError);
  EXPECT_THROW(ui.LoadScript("point 1 x\n"), ScriptError);
  TForm f;
  f.Show();
  // A name that no open form has can't be caught on loading, since forms may open later; it is
  // found when the action runs.
  ui.LoadScript("click Nothing\n");
  try {
    ui.RunScript();
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos);
  }
}

TEST_F(HeadlessTest, AnActionThatFailsInADialogEndsTheScriptOnceTheToolReturns) {
  // A tool catches what its dialog throws; the failure must not reach it,
  // and nothing of the script may run on after it.
  Dialog d;
  d.edit->SetEnabled(false);
  ui.LoadScript("set Check1 1\nset Edit1 5\nclick OkBtn\nanswer yes\n");
  int shown = -1, answer = -1;
  EXPECT_NO_THROW({
    shown = d.form.ShowModal();
    answer = ui.MessageBox("Continue?", "Zelk 6", MB_YESNO);
    // A second dialog of the tool is cancelled at once.
    EXPECT_EQ(d.form.ShowModal(), mrCancel);
  });
  EXPECT_EQ(shown, mrCancel);
  // Yes would be both the scripted answer and the default button: No shows that after a failure
  // neither is used.
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(d.check->Checked());
  // The actions after the failed one are dropped, not reported as left over.
  EXPECT_TRUE(ui.UnusedActions().empty());
  try {
    ui.RunScript();
    FAIL();
  } catch (const ScriptError& e) {
    // The kept error comes out here, with the line number, the reason and the action as written.
    EXPECT_EQ(std::string(e.what()), "script line 2: 'Edit1' is disabled: set Edit1 5");
  }
  // Raised once: the next script runs.
  ui.LoadScript("set Check1 0\n");
  d.form.Show();
  EXPECT_NO_THROW(ui.RunScript());
  EXPECT_FALSE(d.check->Checked());
}

}  // namespace
}  // namespace zelk
