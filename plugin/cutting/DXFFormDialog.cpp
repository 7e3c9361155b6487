// The DXF and HPGL export: its dialog and the launcher of tool 46.

#include "plugin/cutting/DXFFormDialog.h"

#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/DXFSimForm.h"

namespace zelk {

// Lets the user choose the export options and a file, runs the export and, if asked, opens its
// simulation. Button2Click captures the fields, asks for the path and hands over to RunExport,
// which takes the form's one Export object through collecting, flattening, fitting and writing.
// Progress calls pump messages while this runs, so the Exporting flag guards against a second
// start and against closing. Written records success, and the launcher reads it after the dialog
// ends to decide on the simulation.
TDXFFm::TDXFFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "DXFFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 430});

  // CaptureParams goes by position: 1 is HPGL and anything else DXF, so the order of the entries
  // matters.
  CMDLanguage = MakeComboBox(this, this, "CMDLanguage", 8, 8, 284, {"DXF (R11, R12)", "HPGL Advanced "}, 0);
  CMDLanguage->Style = TComboBoxStyle::csOwnerDrawFixed;
  CMDLanguage->ItemHeight = 34;
  CMDLanguage->SetHeight(40);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 56, 284, 290);
  constexpr int kField = 150, kFieldWidth = 124, kLabelWidth = 138;
  Label7 = MakeRowLabel(this, GroupBox1, "Label7", "Origin", 8, 20, kLabelWidth);
  Aligning = MakeComboBox(this, GroupBox1, "Aligning", kField, 20, kFieldWidth, {"As in document", "Left-Bottom"}, 1);
  Aligning->Style = TComboBoxStyle::csDropDownList;
  VLinesOnly = PlaceControl<TRadioButton>(this, GroupBox1, "VLinesOnly", 8, 54, 268, 17);
  VLinesOnly->SetCaption("POLYLINE (Lines only)");
  VLinesArcs = PlaceControl<TRadioButton>(this, GroupBox1, "VLinesArcs", 8, 78, 268, 17);
  VLinesArcs->SetCaption("POLYLINE (Lines + ARCs)");
  // Arcs are the default. Only VLinesOnly is read later, so the two buttons must stay one
  // exclusive pair.
  VLinesArcs->SetChecked(true);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "ARC tolerance", 8, 106, kLabelWidth);
  TolARC = MakeSpinEdit(this, GroupBox1, "TolARC", kField, 106, vtFloat, 5, 0.001, 2, 0.001, true, kFieldWidth);
  Label6 = MakeRowLabel(this, GroupBox1, "Label6", "POLYLINE tolerance", 8, 136, kLabelWidth);
  TolLine = MakeSpinEdit(this, GroupBox1, "TolLine", kField, 136, vtFloat, 5, 0.001, 2, 0.001, true, kFieldWidth);
  for (TZelkSpinEdit* e : {TolARC, TolLine}) e->Increment = 1;
  Simulation = MakeCheckBox(this, GroupBox1, "Simulation", "Show simulation", 8, 170, false, 268);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Export units", 8, 198, kLabelWidth);
  ExpUnits = MakeComboBox(this, GroupBox1, "ExpUnits", kField, 198, kFieldWidth, {"mm", "inch"}, 0);
  ExpUnits->Style = TComboBoxStyle::csDropDownList;
  LayerCB = MakeCheckBox(this, GroupBox1, "LayerCB", "Divide by layer", 8, 234, false, 268);
  ColorsCB = MakeCheckBox(this, GroupBox1, "ColorsCB", "Export with colors", 8, 260, false, 268);

  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 356, 284, 17);
  // Export carries no modal result, so its click does not end the dialog; Button2Click closes the
  // form itself once the work is done.
  MakeButtonRow(this, this, 136, 392, {{Button2, "Button2", "Export"}, {Button1, "Button1", "Cancel", mrCancel}});

  SaveDialog1 = Make<TSaveDialog>();
  SaveDialog1->SetName("SaveDialog1");

  // The three lists share one handler, which looks only at ExpUnits and simply sets the units of
  // the tolerance fields again.
  CMDLanguage->OnChange = [this](TObject* s) { ExpUnitsChange(s); };
  CMDLanguage->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    CMDLanguageDrawItem(c, i, item, st);
  };
  Aligning->OnChange = [this](TObject* s) { ExpUnitsChange(s); };
  ExpUnits->OnChange = [this](TObject* s) { ExpUnitsChange(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TDXFFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TDXFFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// Escape and the close box still arrive through ProcessMessages during an export. Closing then
// would end the dialog while RunExport is still using it.
void TDXFFm::FormCloseQuery(TObject*, bool& canClose) { canClose = !Exporting; }

void TDXFFm::ExpUnitsChange(TObject*) {
  // The tolerances show 3 decimals in millimetres and 5 in inches.
  SetSpinEditUnits(this, ExpUnits->ItemIndex() == 1 ? ctInch : ctMM, 3);
}

void TDXFFm::CMDLanguageDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  FillListItem(item, chosen);
  // The background is already filled at this point, so an index outside the list gives an empty
  // item rather than a lookup beyond its end.
  if (index < 0 || index >= CMDLanguage->Items().Count()) return;
  DrawCaptionOverName(item, CMDLanguage->Font(), chosen, 5, item.Height() / 2, TranslateText("Comands"),
                      CMDLanguage->Items()[index]);
}

// Every list index is reduced to 0 or 1, so -1 for no choice falls back to DXF, millimetres and
// left-bottom. The tolerances go in as millimetres, since MakeDXFExportParams does the conversion
// to inches.
TDXFExportParams TDXFFm::CaptureParams() const {
  return MakeDXFExportParams(CMDLanguage->ItemIndex() == 1 ? 1 : 0, TolLine->Value(), TolARC->Value(),
                             ExpUnits->ItemIndex() == 1 ? 1 : 0, VLinesOnly->Checked(),
                             Aligning->ItemIndex() == 0 ? 0 : 1, Simulation->Checked(), LayerCB->Checked(),
                             ColorsCB->Checked());
}

void TDXFFm::Button2Click(TObject*) {
  // A click handled by ProcessMessages could enter here again while an export is running.
  if (Exporting) return;
  Exporting = true;
  Button1->SetEnabled(false);
  Button2->SetEnabled(false);
  Hide();
  Written = false;
  // A fresh object drops the geometry, callbacks and failure text of any earlier run.
  Export = TDXFExport{};
  // Taken before the file dialog opens, so the format that selects the filter is the same one that
  // is written.
  Export.Params = CaptureParams();
  if (Export.Params.Format == 1) {
    SaveDialog1->Filter = "PLT files (*.plt)|*.plt";
    SaveDialog1->DefaultExt = "plt";
  } else {
    SaveDialog1->Filter = "DXF files (*.dxf)|*.dxf";
    SaveDialog1->DefaultExt = "dxf";
  }
  // Cancelling the file dialog skips the export but still goes on to close the form, with Written
  // left false.
  if (SaveDialog1->Execute()) {
    Show();
    RunExport(SaveDialog1->FileName);
  }
  // Must come before Close, because FormCloseQuery refuses while the flag is set. RunExport
  // reports the failures of its steps instead of throwing them, so this line is reached after
  // those too.
  Exporting = false;
  ProgressBar1->SetPosition(0);
  ProcessMessages();
  Close();
}

void TDXFFm::RunExport(const std::string& path) {
  Export.OnProgress = [this](int percent) {
    ProgressBar1->SetPosition(percent);
    // Lets the bar repaint, as the export runs on the thread that serves the window.
    ProcessMessages();
  };
  Export.OnFlatnessFailure = [this](const TNodeD& from, const TNodeD& to) { MarkFailedPiece(from, to); };
  std::string failure;
  try {
    // The short circuit keeps the order and stops at the first step that answers false, so
    // FailReason belongs to that step.
    if (!Export.CollectDXFData() || !Export.FlattenDXFData() || !Export.FitArcs()) {
      failure = Export.FailReason;
    } else {
      if (Export.Params.Format == 1) Export.WriteHPGLFile(path);
      else Export.WriteDXFFile(path);
      // The writers throw on failure, so this is reached only when the file is in place.
      Written = true;
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!Written) {
    // Nothing was written and an earlier file stays as it was.
    NormalStyleScope normal(this);
    ReportUnableToProceed(failure);
    return;
  }
  // The counts come from the fitted pieces and must be taken here, before the launcher moves the
  // geometry out of the form.
  SetToolSummary(std::string("DXF export: ") + (Export.Params.Format == 1 ? "HPGL" : "DXF") + " written to " + path +
                 ": " + std::to_string(Export.PolylineCount()) + " sub-paths, " + std::to_string(Export.PieceCount()) +
                 " pieces, " + std::to_string(Export.ArcCount()) + " arcs");
}

// Draws a circle of radius 1 at each end of the piece. Flattening calls this after CollectDXFData
// has closed its undo group, so the marks are not taken back with the working copy.
void TDXFFm::MarkFailedPiece(const TNodeD& from, const TNodeD& to) {
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // The coordinates are in the export unit, so the document has to use the same unit while the
    // circles are placed.
    DocumentUnitScope unit(doc, Export.Params.InchUnits == 1 ? HostUnit::Inch : HostUnit::Millimeter);
    const HostLayerRef layer = HostActiveLayer(HostApp);
    HostCreateEllipse2(layer, from.x, from.y, 1);
    HostCreateEllipse2(layer, to.x, to.y, 1);
    unit.Restore();
  } catch (const HostError&) {
    // A mark that cannot be drawn leaves the export as it is: the export
    // already said which piece failed.
  }
}

void RunDXFExport() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TDXFFm>();
  PrepareDialog(*form, "DXF export");
  // Run by hand so that the tolerance fields match the unit the dialog opens with, before the user
  // touches a list.
  form->ExpUnitsChange(form.get());
  form->ShowModal();
  // Reads the controls, so it has to run before the form is destroyed below.
  StoreFormControls(form.get(), sfWrite);
  // Only a written export with pieces is simulated: an empty one has no
  // step to show.
  const bool simulate = form->Written && form->Export.Params.ShowSimulation && form->Export.PieceCount() > 0;
  // The geometry is moved out rather than copied, so it survives the form. The piece count above
  // had to be read first, as the move empties the form's data.
  const TData data = simulate ? std::move(form->Export.Data) : TData{};
  // The export dialog is gone before the simulation window opens.
  form.reset();
  if (!simulate) return;
  auto sim = std::make_unique<TDXFSimFm>();
  // The data is declared before the window and so outlives it, whether Start copies it or keeps a
  // reference.
  sim->Start(data);
  sim->ShowModal();
}

}  // namespace zelk
