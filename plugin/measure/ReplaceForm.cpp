// The replace window of tool 47, its launcher and the replacement.

#include "plugin/measure/ReplaceForm.h"

#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/ReplaceProgressForm.h"

namespace zelk {

namespace {

// A curved arrow pointing back, left.
std::shared_ptr<Bitmap> UndoGlyph() {
  constexpr int side = 18;
  auto bmp = std::make_shared<Bitmap>(side, side);
  bmp->Fill(0x00000000);  // transparent
  Canvas c(*bmp);
  c.Pen = {0xC07000, 2};
  std::vector<PixelPoint> arc;
  // The angle runs from -90 to 120 degrees in steps of 15, which gives 15 points on a circle of
  // radius 6 around (9, 10). The sine is subtracted because rows count downwards: -90 degrees
  // gives (9, 16) at the bottom, and the arc passes the right side to end at 120 degrees in (6,
  // 5).
  for (int deg = -90; deg <= 120; deg += 15) {
    const double a = deg * std::numbers::pi / 180;
    arc.push_back({9 + static_cast<int32_t>(std::lround(6 * std::cos(a))),
                   10 - static_cast<int32_t>(std::lround(6 * std::sin(a)))});
  }
  c.Polyline(arc);
  // The head at the arc's end, upper left.
  const PixelPoint tip = arc.back();
  c.Pen = {0xC07000, 1};
  c.Brush = {0xC07000, BrushStyle::Solid};
  // The corners are offsets from the arc's last point, so the head follows when the arc changes.
  // With the tip at (6, 5) they are (2, 2), (8, 2) and (4, 9), all inside the 18 pixel square.
  const PixelPoint head[] = {{tip.X - 4, tip.Y - 3}, {tip.X + 2, tip.Y - 3}, {tip.X - 2, tip.Y + 4}};
  c.Polygon(head);
  return bmp;
}

}  // namespace

TReplaceState& ReplaceState() { return PluginSessionValue<TReplaceState>(); }

// --- the window ---

TReplaceFm::TReplaceFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "ReplaceFm", .caption = kZelkCaption, .clientWidth = 260, .clientHeight = 150});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 6, 244, 104);
  SpeedButton2 = PlaceControl<TSpeedButton>(this, GroupBox1, "SpeedButton2", 10, 20, 224, 25);
  SpeedButton2->SetCaption("Set master-shape");
  SpeedButton3 = PlaceControl<TSpeedButton>(this, GroupBox1, "SpeedButton3", 10, 50, 224, 25);
  SpeedButton3->SetCaption("Replace with master-shape");
  ReplAngle = MakeCheckBox(this, GroupBox1, "ReplAngle", "Preserve angle", 10, 80, false, 224);
  UndoButton = PlaceControl<TSpeedButton>(this, this, "UndoButton", 8, 117, 27, 27);
  UndoButton->Glyph = UndoGlyph();
  ApplyButton = MakeButton(this, this, "ApplyButton", "Close", 177, 118);

  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  UndoButton->OnClick = [this](TObject* s) { UndoButtonClick(s); };
  ApplyButton->OnClick = [this](TObject* s) { ApplyButtonClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // The handlers are assigned before DoCreate, so that OnCreate is already in place when the
  // creation step runs.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TReplaceFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TReplaceFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TReplaceFm::SpeedButton2Click(TObject*) {
  RunOrReport([] {
    if (!CheckSelection(SelectionNeed::One)) return;
    // Host collections count from 1. The reference to the shape itself is kept, not a duplicate,
    // so a later replacement copies the master as it looks by then.
    ReplaceState().MasterShape = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
  });
}

void TReplaceFm::SpeedButton3Click(TObject*) {
  TReplaceState& replace = ReplaceState();
  replace.PreserveAngle = ReplAngle->Checked();
  RunOrReport([&replace] {
    if (!CheckSelection()) return;
    // Moving the master by nothing fails when there is none, or when it no
    // longer exists (it lives again when its deletion is undone).
    bool usable = true;
    // The failure is caught here and not left to RunOrReport, so that the user is told to set a
    // master instead of seeing a host error.
    try {
      HostShapeOp34(replace.MasterShape, 0, 0, 0, 0);
    } catch (const std::exception&) {
      usable = false;
    }
    if (!usable) {
      ZelkMessageBox(TranslateText("Set master-shape."), MB_OK | MB_ICONERROR);
      return;
    }
    RunReplaceProgress(replace);
  });
}

void TReplaceFm::UndoButtonClick(TObject*) {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    // Without an open document there is nothing to undo, and the click does nothing.
    if (state.HasDocument) HostUndo(HostActiveDocument(HostApp), 1);
  });
}

void TReplaceFm::ApplyButtonClick(TObject*) { Close(); }

void RunReplace() {
  if (RaiseToolWindow<TReplaceFm>()) return;
  // A new window each time: "Preserve angle" starts cleared.
  TReplaceFm& form = KeepToolWindow(std::make_unique<TReplaceFm>());
  PrepareDialog(form, "Replace", {.restore = false});
  form.Show();
}

TReplaceFm* ReplaceWindow() { return FindToolWindow<TReplaceFm>(); }

void RunReplaceProgress(const TReplaceState& state) {
  // Declared outside the block because the progress form is destroyed at its end: the text is
  // copied out first and reported once that window is gone.
  std::optional<std::string> failure;
  {
    auto progress = std::make_unique<TReplaceProgressFm>(state);
    progress->RunMode = 2;
    progress->ShowModal();
    failure = progress->Failure;
  }
  if (failure) ReportUnableToProceed(*failure);
}

// --- the work ---

void ReplaceWithMaster(const TReplaceState& state, const std::function<void(int)>& progress) {
  // Millimetres; positions at the centre of each box.
  EditProtocol edit("Kelvra replace", HostRefPoint::Center, true);
  const HostShapeRef& master = state.MasterShape;
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  // The selection is listed up front, since the loop deletes shapes and adds copies and must not
  // depend on a collection that may change meanwhile.
  std::vector<HostShapeRef> entries;
  for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) entries.push_back(HostShapesItem(selected, i));
  const int n = static_cast<int>(entries.size());
  for (int i = 0; i < n; ++i) {
    HostShapeRef& entry = entries[static_cast<size_t>(i)];
    // A selected master stays where it is. Deleting it would leave the later entries nothing to
    // copy. Its turn reports no progress.
    if (entry.get() == master.get()) continue;
    const double x = HostGetPositionX(entry), y = HostGetPositionY(entry);
    const double angle = HostGetRotationAngle(entry);
    // The copy is in place before the shape goes, so that a failure never
    // leaves a shape deleted without its replacement.
    const HostShapeRef copy = HostDuplicateShape(master, 0, 0);
    HostSetPositionX(copy, x);
    HostSetPositionY(copy, y);
    // The angle is set, not added: a master at 30 degrees replacing a shape at 45 ends at 45.
    // Without the option the copy keeps the master's angle.
    if (state.PreserveAngle) HostSetRotationAngle(copy, angle);
    HostDeleteShape(entry);
    // The slot now holds the copy, so the list used for the final selection has no deleted shape
    // in it.
    entry = copy;
    // With four shapes the values are 0, 25, 50 and 75; 100 is never reported, because i stays
    // below n. The callback may be empty.
    if (progress) progress(static_cast<int>(std::trunc(static_cast<double>(i) / n * 100)));
  }
  HostClearSelection(edit.Document());
  // The copies selected as their originals were listed.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) HostSelectShape(*entry);
  edit.Close();
}

}  // namespace zelk
