// The classic cassette tool's run: the dialog, its values, and the blank
// drawn into the document.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2Fm.h"
#include "plugin/panels/PanelDialogs.h"

namespace zelk {
namespace {

// The shapes a method adds to its outline and fold lines: up to two to
// select with them, and the facade mounts, which are cut out of the
// outline instead.
struct TClassicFeatures {
  HostShapeRef First, Second, Cut;
};

TClassicFeatures BuildClassicFeatures(int32_t method) {
  TClassicFeatures f;
  switch (method) {
    case cmGrid: Cas2CreateWallMounts(f.First); break;
    case cmClassic:
    case cmClassic3Tools:
      Cas2CreateWallMounts(f.First);
      Cas2CreateClassicHoles(f.Second);
      break;
    case cmHoleOnEdge:
      Cas2CreateWallMounts(f.First);
      Cas2CreateEdgeHoles(f.Second);
      break;
    case cmHoleOnEdgeNonAsym:
      Cas2CreateWallMounts(f.First);
      Cas2CreateEdgeHolesSymmetric(f.Second);
      break;
    case cmHoleOnEdgeV2:
      Cas2CreateWallMounts(f.First);
      Cas2CreateEdgeHolesV2(f.Second);
      break;
    case cmFacadeOverlapClassic: Cas2CreateOverlapCornerHoles(f.First); break;
    case cmFacadeOverlapHoleOnEdge: Cas2CreateOverlapEdgeHoles(f.First); break;
    case cmFacadeMounts:
      Cas2CreateOverlapEdgeHoles(f.First);
      Cas2CreateFacadeMounts(f.Cut);
      break;
    case cmFacadeMounts2:
      Cas2CreateStudSlots(f.First);
      Cas2CreateFacadeMounts(f.Cut);
      break;
    case cmFacadeOverlap2:
    case cmFacadeOverlapDouble: Cas2CreateFacadeMounts(f.Cut); break;
    default: break;  // the triangle has none
  }
  return f;
}

}  // namespace

void ReadClassicCassetteParameters(TCas2Fm& f) {
  TCassetteParameters p;  // what only the cassette dialog has stays off
  ReadSharedCassetteValues(f, p);
  // The methods that hide the first pass's "Set" take "All equal" for
  // every side.
  if (!f.PSetButton->Visible()) p.PL = p.PR = p.PT = p.PB = p.PV;
  // Silently, unlike the cassette dialog.
  FitSecondPassIntoFace(p);
  if (CassetteHasNoSideFlanges(p.MethodIndex)) p.ZL = p.ZR = 0;
  // The grid counts the second face of method 12 only.
  CalculateCassetteGrid(p);
  SetHalfAngle(p);
  ClassicCassette().P = p;
}

bool DrawClassicCassette() {
  TClassicCassetteUnit& u = ClassicCassette();
  const TCassetteParameters& p = u.P;
  return RunOrReport([&] {
    OptimizationScope optimize(HostApp);
    if (!ClassicCassetteNodeLists(p, u.Cas2FirstPass, u.Cas2SecondPass)) return;  // no method: nothing
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope group(doc, "Cassette", GroupEnd::UndoIfFailed);
    HostShapeRef outline, folds;
    Cas2CreateFirstPassShape(outline);
    Cas2CreateSecondPassShapes(folds);
    const TClassicFeatures features = BuildClassicFeatures(p.MethodIndex);
    // The facade mounts come out of the outline, which the result
    // replaces.
    if (features.Cut) outline = HostShapeBoolean76(features.Cut, outline, 0, 0);
    HostClearSelection(doc);
    for (const HostShapeRef& s : {outline, folds, features.First, features.Second})
      if (s) HostSelectShape(s);
    HostShapeCopyRef(HostSelectionShape(HostApp));
    group.Close();
    mm.Restore();
    corner.Restore();
  });
}

void ShowClassicCassetteTool() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TCas2Fm>();
  ClassicCassette().Cas2Fm = form.get();
  PrepareDialog(*form, "Create cassette", {.restore = false});

  // The lists are filled with their change events held back; then the
  // chosen preset, the unit and the method are shown as the user would
  // choose them.
  form->preset_CB->OnChange = nullptr;
  form->ecUnits->OnChange = nullptr;
  form->Presets().Fill();
  if (form->preset_CB->Items().Count() == 0) form->preset_CB->Items().Add("New");
  const IniFile config = IniFile::Load(kCassetteConfigFile);
  const auto clampToList = [](int value, const TComboBox& list) {
    return std::max(std::min(value, list.Items().Count() - 1), 0);
  };
  form->ecUnits->SetItemIndex(clampToList(config.ReadInteger("Main", "enUnits", 0), *form->ecUnits));
  form->preset_CB->SetItemIndex(clampToList(config.ReadInteger("Main", "Selected", 0), *form->preset_CB));
  TCas2Fm* f = form.get();
  form->preset_CB->OnChange = [f](TObject* s) { f->preset_CBChange(s); };
  form->ecUnits->OnChange = [f](TObject* s) { f->ecUnitsChange(s); };
  form->preset_CBChange(f);
  form->ecUnitsChange(f);
  form->MethodChange(f);

  if (form->ShowModal() != mrOk) return;
  ReadClassicCassetteParameters(*f);
  DrawClassicCassette();
  // The view shows the result, or what is left after a failure.
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // The blank is drawn (or taken back) already; a view that cannot be
    // redrawn now is redrawn by the host later.
  }
}

}  // namespace zelk
