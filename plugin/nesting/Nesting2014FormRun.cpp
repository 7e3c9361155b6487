// The nesting dialog's runs: Apply (one or several complete runs, each
// kept as a result), Stop, the stored results, OK and the unattended
// preset run; and the launcher of the tool.

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/base/Random.h"
#include "platform/base/TickCount.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/Nesting2014Form.h"

namespace zelk {
namespace {

std::string ConversionError() {
  return TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\n" +
         TranslateText("Unable to proceed.");
}

// "Use last selected shape as container" as the last Apply of this session
// left it: the shapes of the next opening are loaded with it. It goes with
// the plug-in.
struct TNestSession {
  bool UseLastAsContainer = false;
};
bool& SessionUseLastAsContainer() { return PluginSessionValue<TNestSession>().UseLastAsContainer; }

// The last shape marked as container, or -1.
int32_t MarkedContainer(const TNestRecords& records) {
  int32_t container = -1;
  for (int32_t i = 0; i < records.Count; ++i) {
    if ((records.Shape[static_cast<size_t>(i)].UserAttr & nestContainerMask) == nestContainer) container = i;
  }
  return container;
}

TNestRunResult TakeResult(const TNestState& S) {
  TNestRunResult r;
  r.P = S.LumraParameters;
  for (const TNestOneRec& shape : S.NestRecords.Shape) {
    r.Place.push_back(shape.Place);
    r.OptimalAngles.push_back(shape.OptimalAngle);
  }
  r.Block.Count = S.NestSheets.Count;
  for (const TBlockSingle& sheet : S.NestSheets.Item) {
    TBlockSingle kept;
    kept.EnableToPlace = sheet.EnableToPlace;
    kept.Position = sheet.Position;
    kept.ContourCreated = sheet.ContourCreated;
    kept.HasShape = sheet.HasShape;
    r.Block.Item.push_back(std::move(kept));
  }
  return r;
}

// The height sum of a result: per sheet the highest top of its placed shapes.
int64_t HeightSum(const TNestRunResult& r) {
  std::vector<int32_t> top(static_cast<size_t>(std::max(r.Block.Count, 0)), 0);
  for (const TNestPlacedShape& p : r.Place) {
    if (!p.placed || p.sheetNo < 0 || p.sheetNo >= static_cast<int32_t>(top.size())) continue;
    top[static_cast<size_t>(p.sheetNo)] = std::max(top[static_cast<size_t>(p.sheetNo)], p.TopY);
  }
  int64_t sum = 0;
  for (int32_t t : top) sum += t;
  return sum;
}

}  // namespace

void TNesting2014Fm::ButtonApplyClick(TObject*) {
  if (!preset_CB->Text().empty()) SavePreset(preset_CB->Text());
  if (Run.NestRunning || !Run.NestShapesLoaded) return;
  TNestState& S = Run.Nest;
  Run.NestRunning = true;
  // Both stop flags: a run stopped twice before must not keep the next
  // one from preparing its shapes.
  S.NestStopFlag = false;
  S.NestAbortFlatten = false;

  // A container marked on a shape other than the first becomes the first,
  // in the records and the collection: the stored results follow.
  const int32_t container = MarkedContainer(S.NestRecords);
  TNestDialogValues values = DialogValues();
  ReadNestParameters(S, values, *Run.NestShapes);
  if (container > 0) {
    for (TNestRunResult& r : Run.NestResults.Results) {
      if (static_cast<size_t>(container) < r.Place.size()) {
        std::swap(r.Place[0], r.Place[static_cast<size_t>(container)]);
        std::swap(r.OptimalAngles[0], r.OptimalAngles[static_cast<size_t>(container)]);
      }
    }
  }
  Distance->SetValue(values.Distance);
  ButtonStop->SetCaption(TranslateText(S.LumraParameters.G_Enable ? "Skip searching." : "Stop."));
  ButtonStop->SetVisible(true);
  Randomize();

  const bool multi = S.LumraParameters.G_NestCount > 1;
  const uint64_t t0 = GetTickCount64();
  for (int32_t run = 1; run <= S.LumraParameters.G_NestCount; ++run) {
    ResetNestRun(S);
    PickNestApproximation(S);
    InitNestShapes(S);
    if (S.NestErrorFlag) {
      // A shape that could not be prepared: nothing is placed.
      S.LumraParameters.G_NestCount = 1;
      NestFailure(TranslateText("Unable to proceed."), S.NestFailure);
      Run.NestRunning = false;
      ButtonStop->SetVisible(false);
      if (Run.NestPresetArg > 0) Close();
      return;
    }
    const uint64_t t = GetTickCount64();
    NestRun(S);
    Run.NestRunTime = GetTickCount64() - t;
    if (S.NestErrorFlag) {
      S.LumraParameters.G_NestCount = 1;
      NestFailure(TranslateText("CorelDRAW ERROR!") + "\n" + TranslateText("Unable to proceed."), S.NestFailure);
    }
    Run.NestResultShown = true;
    FillPreviewImage(*Run.NestShapes, true);
    Run.NestResults.Results.push_back(TakeResult(S));
    Run.NestResults.Count = static_cast<int32_t>(Run.NestResults.Results.size());
    Run.NestResults.Current = Run.NestResults.Count - 1;
    const TLumraParameters& P = S.LumraParameters;
    if (P.G_NestCount > 1 &&
        (P.G_NestCountTimer < 0 || GetTickCount64() - t0 > static_cast<uint64_t>(P.G_NestCountTimer))) {
      break;
    }
  }

  Run.NestRunning = false;
  Run.NestResultShown = true;
  ButtonShowOriginal->SetVisible(true);
  ButtonStop->SetVisible(false);
  UpdateResultButtons();
  // Of several runs the best is shown, also before an unattended run
  // applies it.
  if (ButtonNestingResultBest->Visible() && multi) ButtonNestingResultBestClick(this);
  if (Run.NestPresetArg > 0) ConfirmResult(true);
}

void TNesting2014Fm::ButtonStopClick(TObject*) {
  TNestState& S = Run.Nest;
  if (S.LumraParameters.G_Enable) {
    // The first press ends the search after the chunks' current
    // iterations; the second stops placing.
    if (S.LumraParameters.G_Mut == 1) {
      S.NestAbortFlatten = true;
      S.NestStopFlag = true;
    }
    S.LumraParameters.G_Mut = 1;
    ButtonStop->SetCaption(TranslateText("Stop."));
    S.LumraParameters.G_NestCount = 1;
  } else {
    S.NestAbortFlatten = true;
    S.NestStopFlag = true;
  }
}

void TNesting2014Fm::ButtonOKClick(TObject*) { ConfirmResult(false); }

void TNesting2014Fm::ConfirmResult(bool fromApply) {
  if (Run.NestRunning) return;
  if (!Run.NestResultShown && !fromApply) {
    ButtonApplyClick(this);
    if (!Run.NestResultShown) return;  // nothing could be nested
  }
  std::string failure;
  try {
    ApplyNestResult(Run.Nest);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty()) {
    SetModalResult(mrOk);
    return;
  }
  // The document is as it was: the dialog stays for another try, or, when
  // nobody is there to try, closes. Without messages the run still counts
  // as failed.
  if (Run.NestShowMessages) {
    NormalStyleScope normal(this);
    ReportUnableToProceed(failure);
  } else {
    SetToolFailure(failure);
  }
  if (fromApply) SetModalResult(mrCancel);
}

void TNesting2014Fm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  if (Run.Nest.NestErrorFlag) {
    ResetNestUnit(Run.Nest);
    SetModalResult(mrOk);
    return;
  }
  ButtonApplyClick(this);
}

// --- Results ---

void TNesting2014Fm::UpdateResultButtons() {
  const TNestingResults& results = Run.NestResults;
  const bool several = results.Count > 1;
  for (TButton* b :
       {ButtonNestingResultPrev, ButtonNestingResultNext, ButtonNestingResultBest, ButtonNestingResultClear}) {
    b->SetVisible(several);
  }
  ButtonNestingResultPrev->SetEnabled(results.Current > 0);
  ButtonNestingResultNext->SetEnabled(results.Current < results.Count - 1);
}

void TNesting2014Fm::ShowNestResult(int32_t k) {
  TNestingResults& results = Run.NestResults;
  if (results.Count <= 0) return;
  k = std::clamp(k, 0, results.Count - 1);
  TNestState& S = Run.Nest;
  const TNestRunResult& r = results.Results[static_cast<size_t>(k)];
  Run.NestResultShown = true;
  results.Current = k;
  S.LumraParameters = r.P;
  for (size_t i = 0; i < S.NestRecords.Shape.size() && i < r.Place.size(); ++i) {
    S.NestRecords.Shape[i].Place = r.Place[i];
    S.NestRecords.Shape[i].OptimalAngle = r.OptimalAngles[i];
  }
  S.NestSheets = TBlock{};
  S.NestSheets.Count = r.Block.Count;
  for (const TBlockSingle& sheet : r.Block.Item) {
    TBlockSingle shown;
    shown.EnableToPlace = sheet.EnableToPlace;
    shown.Position = sheet.Position;
    shown.ContourCreated = sheet.ContourCreated;
    shown.HasShape = sheet.HasShape;
    S.NestSheets.Item.push_back(std::move(shown));
  }
  FillPreviewImage(*Run.NestShapes, true);
  UpdateResultButtons();
}

void TNesting2014Fm::ButtonNestingResultPrevClick(TObject* sender) {
  if (Run.NestRunning) return;
  int32_t k = Run.NestResults.Current;
  if (sender == ButtonNestingResultPrev) k = std::max(k - 1, 0);
  if (sender == ButtonNestingResultNext) k = std::min(k + 1, Run.NestResults.Count - 1);
  ShowNestResult(k);
}

void TNesting2014Fm::ButtonNestingResultBestClick(TObject*) {
  const TNestingResults& results = Run.NestResults;
  if (results.Count < 2) return;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (int32_t k = 0; k < results.Count; ++k) {
    const int64_t sum = HeightSum(results.Results[static_cast<size_t>(k)]);
    if (sum < best) {
      best = sum;
      Run.NestResults.Current = k;
    }
  }
  ButtonNestingResultPrevClick(ButtonNestingResultBest);
}

void TNesting2014Fm::ButtonNestingResultClearClick(TObject*) {
  if (Run.NestRunning) return;
  Run.NestResults = TNestingResults{};
  UpdateResultButtons();
  ButtonShowOriginalClick(this);
}

void TNesting2014Fm::ButtonShowOriginalClick(TObject*) {
  if (Run.NestRunning || !Run.NestResultShown) return;
  Run.NestResultShown = false;
  for (TNestOneRec& r : Run.Nest.NestRecords.Shape) r.Place.placed = false;
  if (Run.NestShapes) FillPreviewImage(*Run.NestShapes, true);
  ButtonShowOriginal->SetVisible(false);
}

// --- The launcher ---

namespace {

// A run that applied nothing leaves the drawing as it was: its steps are
// taken back (the collection's conversion and its selection, and, once the
// dialog loaded the shapes, the loading's rotation centres), and one empty
// step "Nesting" stands for the run in their place.
void TakeBackCancelledRun(bool loaded) {
  RunOrReport([&] {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    HostUndo(document, loaded ? 3 : 2);
    HostBeginCommandGroup(document, "Nesting");
    HostEndCommandGroup(document);
  });
}

}  // namespace

void RunNesting(int32_t argument) {
  const std::string config = FormSettingsFile("TNesting2014Fm");
  const int32_t takeColorFrom = IniReadInteger(config, "Form", "TakeColorFrom", 0);
  const bool showMessages = IniReadInteger(config, "Form", "ShowMessages", 1) == 1;
  auto say = [&](const std::string& text, unsigned flags) {
    if (showMessages) ZelkMessageBox(text, flags);
  };

  if (!CheckSelection(SelectionNeed::Some, showMessages ? SelectionMessage::Warning : SelectionMessage::Quiet)) return;
  // The tool stops on a failure: said when messages are shown, and the run
  // counts as failed either way.
  auto stop = [&](const std::string& reason) {
    if (showMessages) ReportFailure(ConversionError(), reason);
    else SetToolFailure(reason.empty() ? ConversionError() : reason);
  };
  auto shapes = std::make_unique<TZelkShapes>();
  CollectShapesFromSelection(*shapes, true);
  OrientNestPaths(*shapes);
  const TCurveConversion& conversion = shapes->Conversion();
  if (conversion.Converted < 0 || conversion.NotConverted > 0) {
    stop(conversion.NotConverted > 0
             ? std::to_string(conversion.NotConverted) + " of the selected shapes are no curves."
             : conversion.Failure);
    return;
  }
  if (conversion.Converted > 0) say(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
  if (shapes->ShapeCount() == 0) {
    stop({});
    return;
  }

  auto form = std::make_unique<TNesting2014Fm>();
  TNestingRun& run = form->Run;
  run.NestPresetArg = argument;
  run.NestShowMessages = showMessages;
  run.Nest.NestTakeColorFrom = takeColorFrom;
  run.Nest.LumraParameters.Use_Last_As_Container = SessionUseLastAsContainer();
  run.NestShapes = std::move(shapes);
  // Its values come from the presets, after the translation.
  PrepareDialog(*form, "Nesting", {.restore = false});
  form->LoadSettings();
  if (argument > 0) {
    const int32_t last = form->preset_CB->Items().Count() - 1;
    form->preset_CB->SetItemIndex(std::max(std::min(argument - 1, last), 0));
    form->preset_CBChange(form.get());
    form->PageControl1->SetEnabled(false);
    form->ButtonOK->SetEnabled(false);
    form->ButtonCancel->SetEnabled(false);
    form->Timer1->SetEnabled(true);
  }
  const bool applied = form->ShowModal() == mrOk;
  SessionUseLastAsContainer() = run.Nest.LumraParameters.Use_Last_As_Container;
  if (!applied) TakeBackCancelledRun(run.NestLoadTried);
}

}  // namespace zelk
