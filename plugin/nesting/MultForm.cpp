// The multiply tool: its dialog, the block of copies with their crosses and
// the launcher.

#include "plugin/nesting/MultForm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/core/CopyLimits.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/MultProgressForm.h"

namespace zelk {
namespace {

// Copies of w x h follow each other at w + d and h + d: without a step
// they would all lie on one place.
bool HasStep(const TMultiplyParams& p, double w, double h) { return w + p.Distance > 0 && h + p.Distance > 0; }

// How many copies of side s fit a length at distance d, as the block
// formula has it: trunc(length / (s + d)).
double Fit(double length, double s, double d) { return static_cast<double>(Trunc(length / (s + d))); }

}  // namespace

// Decides whether the selection is turned by 90 degrees before it is copied. Filling an area
// compares the number of copies, a fixed count compares the width left over in a row. Both
// comparisons are strict, so a tie keeps the selection as it is.
bool MultiplyTurns(const TMultiplyParams& p, double w, double h) {
  if (p.FixAngle || !HasStep(p, w, h)) return false;
  const double d = p.Distance, bw = p.BlockWidth, bh = p.BlockHeight;
  if (p.FillArea) {
    const double upright = Fit(bw - d, w, d) * Fit(bh - d, h, d);
    const double turned = Fit(bw - d, h, d) * Fit(bh - d, w, d);
    return turned > upright;
  }
  // n copies take n * (w + d) - d, as no gap follows the last one. With bw = 100, d = 2, w = 40
  // and h = 30, two upright copies leave 100 - 82 = 18 and three turned ones 100 - 94 = 6, so the
  // selection turns. A side that does not fit at all leaves bw + d, more than one that fits.
  const double leftUpright = bw - ((w + d) * Fit(bw + d, w, d) - d);
  const double leftTurned = bw - ((h + d) * Fit(bw + d, h, d) - d);
  return leftUpright > leftTurned;
}

// Works out columns, rows and total from the sides as they are after any turn. The block height
// counts only when an area is filled; otherwise the copy count sets the rows.
TMultiplyGrid MultiplyGrid(const TMultiplyParams& p, double w, double h) {
  TMultiplyGrid g;
  if (!HasStep(p, w, h)) return g;
  const double d = p.Distance;
  // The distance is added to the block because the last copy needs none after it: (100 + 2) / (40
  // + 2) gives 2 columns.
  g.Columns = std::max<int64_t>(Trunc((p.BlockWidth + d) / (w + d)), 0);
  if (p.FillArea) {
    g.Rows = std::max<int64_t>(Trunc((p.BlockHeight + d) / (h + d)), 0);
    // The product is capped instead of overflowing, so CheckSize compares a huge count and not a
    // wrapped one. Testing Rows first avoids a division by zero.
    g.Copies = g.Rows != 0 && g.Columns > std::numeric_limits<int64_t>::max() / g.Rows
                   ? std::numeric_limits<int64_t>::max()
                   : g.Columns * g.Rows;
  } else {
    g.Copies = p.CopyCount;
    // Rounded up so that a short last row counts: 10 copies in 4 columns make (10 + 3) / 4 = 3
    // rows, the last with 2 copies. Without a column there are no rows, which also avoids dividing
    // by zero.
    g.Rows = g.Columns < 1 ? 0 : (p.CopyCount + g.Columns - 1) / g.Columns;
  }
  return g;
}

// Draws the corner marks of one copy as a single curve shape and hands it back in cell. x and y
// are the copy's centre, so the document's reference point must be the centre when the caller
// reads them. The kind tells which neighbours already exist: 1 is the first copy, 2 the rest of
// the bottom row, 3 the first of a later row, 4 all others. Another kind leaves cell untouched.
void DrawMultiplyCrosses(int32_t kind, HostShapeRef& cell, double a, double d, double height, double width, double y,
                         double x, double outlineWidth) {
  // An arm shared with an earlier neighbour is left out, so no line is drawn twice. Kind 4 draws
  // nothing at its bottom-left corner: the copy below has drawn the horizontal arm there and the
  // copy to the left the vertical one.
  enum Arms { None, Horizontal, Vertical, Both };
  // Bottom-left, top-left, bottom-right, top-right.
  static constexpr Arms kArms[4][4] = {{Both, Both, Both, Both},
                                       {Horizontal, Horizontal, Both, Both},
                                       {Vertical, Both, Vertical, Both},
                                       {None, Horizontal, Vertical, Both}};
  if (kind < 1 || kind > 4) return;
  // Corners lie in the middle of the gap, where neighbours meet: with width 40 and d = 2, a copy
  // centred at 20 has its right corners at 41, and the next one, centred at 62, its left corners
  // at 41 too.
  const double left = x - width / 2 - d / 2, right = x + width / 2 + d / 2;
  const double bottom = y - height / 2 - d / 2, top = y + height / 2 + d / 2;
  struct Corner {
    double X, Y;
    double Dx, Dy;  // towards the other side
  };
  // The order must match the columns of kArms.
  const Corner corners[4] = {{left, bottom, 1, 1}, {left, top, 1, -1}, {right, bottom, -1, 1}, {right, top, -1, -1}};

  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  for (int i = 0; i < 4; ++i) {
    const Corner& c = corners[i];
    const Arms arms = kArms[kind - 1][i];
    if (arms == None) continue;
    // One run from the end of the vertical arm through the corner to the
    // end of the horizontal one.
    HostSubPathRef sp;
    if (arms == Both || arms == Vertical) {
      sp = HostCreateSubPath(curve, c.X, c.Y + c.Dy * a);
      HostAppendLineSegment(sp, c.X, c.Y);
    } else {
      sp = HostCreateSubPath(curve, c.X, c.Y);
    }
    if (arms == Both || arms == Horizontal) HostAppendLineSegment(sp, c.X + c.Dx * a, c.Y);
  }
  cell = HostCreateCurveShape(HostDocumentActiveLayer(HostActiveDocument(HostApp)), curve);
  HostSetOutlineWidth(HostShapeOutline(cell), outlineWidth);
}

// --- the dialog ---

TTessinFm::TTessinFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "TessinFm",
                         .caption = kZelkCaption,
                         .clientWidth = 300,
                         .clientHeight = 370,
                         .border = TBorderStyle::bsToolWindow});

  constexpr int kField = 170, kLabel = 155;
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Multiply", 8, 8, 284, 322);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Block width", 8, 20, kLabel);
  emMW = MakeSpinEdit(this, GroupBox1, "emMW", kField, 20, vtFloat, 2, 0, 10000, 1000, true, 100);
  emFillE = MakeCheckBox(this, GroupBox1, "emFillE", "Fill area", 8, 52, false, kLabel);
  emMH = MakeSpinEdit(this, GroupBox1, "emMH", kField, 50, vtFloat, 2, 0, 10000, 1000, true, 100);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Copy count", 8, 80, kLabel);
  emCC = MakeSpinEdit(this, GroupBox1, "emCC", kField, 80, vtInteger, 0, 1, 5000, 1, false, 100);
  emFixAngle = MakeCheckBox(this, GroupBox1, "emFixAngle", "Fix angle", 8, 112, false, 260);
  emPreserveLayers = MakeCheckBox(this, GroupBox1, "emPreserveLayers", "Preserve layers", 8, 136, false, 260);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Distance", 8, 164, kLabel);
  emDist = MakeSpinEdit(this, GroupBox1, "emDist", kField, 164, vtFloat, 2, 0, 10000, 0, true, 100);
  emCrossE = MakeCheckBox(this, GroupBox1, "emCrossE", "Draw crosses", 8, 196, false, 260);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Cross size", 8, 222, kLabel);
  emCrossW = MakeSpinEdit(this, GroupBox1, "emCrossW", kField, 222, vtFloat, 2, 0, 10000, 0, true, 100);
  Label5 = MakeRowLabel(this, GroupBox1, "Label5", "Outline width", 8, 252, kLabel);
  emCrossOutlineW = MakeSpinEdit(this, GroupBox1, "emCrossOutlineW", kField, 252, vtFloat, 2, 0.001, 100, 1, true, 100);
  Label6 = MakeRowLabel(this, GroupBox1, "Label6", "Units", 8, 284, kLabel);
  emUnits = MakeComboBox(this, GroupBox1, "emUnits", kField, 284, 100, {"mm", "M", "inch"}, 0);
  emUnits->Style = TComboBoxStyle::csDropDownList;

  MakeButtonRow(this, this, 136, 338, {{Button1, "Button1", "OK", mrOk}, {Button2, "Button2", "Cancel", mrCancel}});
  Button1->Default = true;
  Button2->Cancel = true;

  emUnits->OnChange = [this](TObject* s) { emUnitsChange(s); };
  // The four boxes share one handler; it reads only emFillE, so a click on another box changes
  // nothing.
  for (TCheckBox* b : {emFillE, emFixAngle, emPreserveLayers, emCrossE})
    b->OnClick = [this](TObject* s) { emFillEClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TTessinFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TTessinFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// An index outside the list, such as -1 for no choice, leaves the fields' units as they are.
void TTessinFm::emUnitsChange(TObject*) {
  switch (emUnits->ItemIndex()) {
    case 0: SetSpinEditUnits(this, 0, 2); break;
    case 1: SetSpinEditUnits(this, 1, 0); break;
    case 2: SetSpinEditUnits(this, 2, 0); break;
    default: break;
  }
}

// Keeps open only the field that MultiplyGrid will use: the height when filling an area, the copy
// count otherwise.
void TTessinFm::emFillEClick(TObject*) {
  emMH->SetEnabled(emFillE->Checked());
  emCC->SetEnabled(!emFillE->Checked());
}

TMultiplyParams TTessinFm::Params() const {
  TMultiplyParams p;
  p.BlockWidth = emMW->Value();
  p.BlockHeight = emMH->Value();
  p.FillArea = emFillE->Checked();
  p.CopyCount = emCC->ValueInteger();
  p.Distance = emDist->Value();
  p.FixAngle = emFixAngle->Checked();
  p.PreserveLayers = emPreserveLayers->Checked();
  p.Crosses = emCrossE->Checked();
  p.CrossSize = emCrossW->Value();
  p.CrossOutlineWidth = emCrossOutlineW->Value();
  return p;
}

// --- the block ---

namespace {

// The user stopped the run, or chose not to make a large block: the run is
// taken back.
struct MultiplyStopped {};

// One run of the tool: the grid of copies (each a shape range; a cell of a
// short last row stays empty) and of their crosses, rows from the bottom.
class TMultiplyRun {
 public:
  TMultiplyRun(const TMultiplyParams& params, TMultProgressFm& progress)
      : p_(params), progress_(progress), app_(HostApp), doc_(HostActiveDocument(HostApp)) {}

  // Turns the selection if that packs better, lays out the grid, then copies and finally selects
  // or groups the result. A stop at any step leaves by MultiplyStopped, and the caller's command
  // group takes the changes back.
  void Run() {
    const HostShapeRangeRef selection = HostSelectionRange(app_);
    double w = HostRangeGetWidth(selection), h = HostRangeGetHeight(selection);
    if (MultiplyTurns(p_, w, h)) {
      HostRangeRotate(selection, 90);
      // Measured again, because the turn changes the box that the grid and the copy steps are
      // based on.
      w = HostRangeGetWidth(selection);
      h = HostRangeGetHeight(selection);
    }
    grid_ = MultiplyGrid(p_, w, h);
    if (grid_.Columns < 1 || grid_.Rows < 1) return;
    CheckSize(HostRangeCount(selection));
    MakeCopies(selection, w, h);
    if (p_.PreserveLayers) {
      SelectAll();
    } else {
      GroupBlock();
    }
  }

 private:
  // A block beyond the memory is refused; a large one is made only when
  // the user agrees, and can be stopped.
  void CheckSize(int64_t shapes) {
    const std::string count = IntToStr(grid_.Copies);
    // The memory limit comes before the question, so the user is never asked about a block that
    // would be refused anyway.
    if (grid_.Copies > MostCopiesInMemory(shapes))
      throw std::runtime_error("The block would hold " + count + " copies, more than the memory can hold.");
    if (grid_.Copies <= kMultiplyAskAbove) return;
    // No is the default button, and any answer but Yes ends the run.
    if (ZelkMessageBox("The block holds " + count + " copies; making them takes long and much memory. Go on?",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      throw MultiplyStopped{};
    progress_.OfferStop();
  }

  // Every step passes through here. Handling the waiting messages is what lets a press on the stop
  // control take effect, and the exception then unwinds the run.
  void Step(double percent, int most) {
    progress_.ProgressBar1->SetPosition(static_cast<int>(std::min<int64_t>(Trunc(percent), most)));
    ProcessMessages();
    if (progress_.Stopped()) throw MultiplyStopped{};
  }

  // The copy in a cell and its crosses of the kind.
  void Add(size_t row, const HostShapeRangeRef& copy, int32_t kind) {
    // A copy and its cross entry are added together, even when no cross is drawn, so that both
    // tables can be read with the same row and column.
    copies_[row].push_back(copy);
    crosses_[row].emplace_back();
    ++made_;
    if (p_.Crosses) {
      DrawMultiplyCrosses(kind, crosses_[row].back(), p_.CrossSize, p_.Distance, HostRangeGetHeight(copy),
                          HostRangeGetWidth(copy), HostRangeGetPositionY(copy), HostRangeGetPositionX(copy),
                          p_.CrossOutlineWidth);
    }
    // Copying takes the first 70 percent of the bar; GroupBlock goes on from there.
    Step(static_cast<double>(made_) / static_cast<double>(grid_.Copies) * 70, 70);
  }

  void MakeCopies(const HostShapeRangeRef& selection, double w, double h) {
    const double d = p_.Distance;
    // Fewer copies than columns make one short row: 3 copies in a block 10 columns wide give 3
    // columns.
    const size_t columns = static_cast<size_t>(std::min(grid_.Columns, grid_.Copies));
    copies_.emplace_back();
    crosses_.emplace_back();
    progress_.Show();
    // The selection itself is the first copy, so a count of 1 duplicates nothing.
    Add(0, selection, 1);
    // Each copy is made from its left neighbour, one step further on.
    for (size_t c = 1; c < columns; ++c) Add(0, HostRangeDuplicate(copies_[0][c - 1], w + d, 0), 2);
    for (int64_t r = 1; r < grid_.Rows; ++r) {
      const size_t row = static_cast<size_t>(r);
      copies_.emplace_back();
      crosses_.emplace_back();
      // Each later row is made from the row below. Its first copy needs no check of the count,
      // since the rows were rounded up from it.
      Add(row, HostRangeDuplicate(copies_[row - 1][0], 0, h + d), 3);
      // The count ends the last row early. Only that row can be short, so the copy below always
      // exists: 10 copies in 4 columns give rows of 4, 4 and 2.
      for (size_t c = 1; c < columns && made_ < grid_.Copies; ++c)
        Add(row, HostRangeDuplicate(copies_[row - 1][c], 0, h + d), 4);
    }
  }

  HostShapeRangeRef NewRange() { return HostCreateShapeRange(app_); }

  // Selects the shapes of the range as the only ones, then joins them.
  HostShapeRangeRef GroupOf(const HostShapeRangeRef& range) {
    // The host groups what is selected, so anything else must leave the selection first. The new
    // group is then the selection, which is returned.
    HostClearSelection(doc_);
    HostRangeSelect(range);
    HostGroupSelection(HostSelectionShape(app_));
    return HostSelectionRange(app_);
  }

  void SelectAll() {
    const HostShapeRangeRef all = NewRange();
    for (size_t r = 0; r < copies_.size(); ++r) {
      for (size_t c = 0; c < copies_[r].size(); ++c) {
        HostRangeAddRange(all, copies_[r][c]);
        // The entry stays empty when crosses are off.
        if (crosses_[r][c]) HostRangeAdd(all, crosses_[r][c]);
      }
    }
    HostClearSelection(doc_);
    HostRangeSelect(all);
  }

  // Groups from the inside out: each copy with its cross, if crosses are drawn, then each row,
  // then the whole block, which ends up selected.
  void GroupBlock() {
    if (p_.Crosses) {
      int64_t count = 0;
      const size_t columns = copies_[0].size();
      for (size_t c = 0; c < columns; ++c) {
        // The bottom row is the longest, so it sets the columns. A column ends at the first row
        // too short for it, which can only be the last.
        for (size_t r = 0; r < copies_.size() && c < copies_[r].size(); ++r) {
          const HostShapeRangeRef both = HostRangeSubRange91(copies_[r][c]);
          if (crosses_[r][c]) HostRangeAdd(both, crosses_[r][c]);
          // The group replaces the bare copy, so the row grouping below takes the crosses along.
          copies_[r][c] = GroupOf(both);
          ++count;
          Step(static_cast<double>(count) / static_cast<double>(grid_.Copies) * 20 + 70, 90);
        }
      }
    }
    const HostShapeRangeRef rows = NewRange();
    for (size_t r = 0; r < copies_.size(); ++r) {
      const HostShapeRangeRef row = NewRange();
      for (const HostShapeRangeRef& copy : copies_[r]) HostRangeAddRange(row, copy);
      // The row's group is kept in its first cell; the row's other entries are not read after
      // this.
      copies_[r][0] = GroupOf(row);
      HostRangeAddRange(rows, copies_[r][0]);
      Step(static_cast<double>(r + 1) / static_cast<double>(copies_.size()) * 10 + 90, 100);
    }
    GroupOf(rows);
  }

  // Held by reference: the parameters and the window must outlive the run.
  const TMultiplyParams& p_;
  TMultProgressFm& progress_;
  HostApplicationRef app_;
  HostDocumentRef doc_;
  TMultiplyGrid grid_;
  std::vector<std::vector<HostShapeRangeRef>> copies_;
  std::vector<std::vector<HostShapeRef>> crosses_;
  int64_t made_ = 0;
};

// Sets up the document for a run and restores it afterwards. The group undoes everything unless it
// is closed, so an exception, including a stop by the user, leaves no part of the block behind.
void MultiplySelection(const TMultiplyParams& params) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "TESSIN", GroupEnd::UndoIfFailed);
  OptimizationScope optimize(HostApp);
  DocumentUnitScope mm(doc);
  // DrawMultiplyCrosses needs positions measured at the centre of each copy.
  ReferencePointScope centre(doc, HostRefPoint::Center);

  auto progress = std::make_unique<TMultProgressFm>();
  PrepareDialog(*progress, {}, {.restore = false});
  // Declared after the window's owner and so destroyed before it: the window is hidden on success
  // and on an exception alike.
  struct Hide {
    TMultProgressFm& form;
    ~Hide() { form.Hide(); }
  } hide{*progress};
  TMultiplyRun(params, *progress).Run();

  // Units and reference point go back while the group is still open; the view is refreshed last,
  // when its failure can no longer undo the block.
  centre.Restore();
  mm.Restore();
  group.Close();
  optimize.Restore();
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is complete.
  }
}

}  // namespace

void RunMultiply() {
  if (!CheckSelection(SelectionNeed::Some, SelectionMessage::Warning)) return;
  auto form = std::make_unique<TTessinFm>();
  PrepareDialog(*form, "Multiply");
  // The handlers are called by hand so that units and enabled fields match the prepared controls
  // before the user changes anything.
  form->emUnitsChange(form.get());
  form->emFillEClick(form.get());
  if (form->ShowModal() != mrOk) return;
  // Reached only after OK, so cancelling stores nothing.
  StoreFormControls(form.get(), sfWrite);
  const TMultiplyParams params = form->Params();
  RunOrReport([&] {
    // A stop is caught inside, so RunOrReport does not see it as a failure; other exceptions pass
    // on to it.
    try {
      MultiplySelection(params);
    } catch (const MultiplyStopped&) {
      // Taken back as a whole; the user knows why.
    }
  });
}

}  // namespace zelk
