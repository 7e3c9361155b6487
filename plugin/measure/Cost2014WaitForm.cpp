#include "plugin/measure/Cost2014WaitForm.h"

#include <algorithm>
#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/Cost2019Form.h"

namespace zelk {
namespace {

std::vector<HostShapeRef> SelectedShapes() {
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  std::vector<HostShapeRef> out;
  const int n = HostShapesCount(selected);
  out.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) out.push_back(HostShapesItem(selected, i));
  return out;
}

// The swatch colour of a colour object: it is converted to RGB, so it must
// be a copy's, never the shape's own.
int32_t SwatchOf(const HostColorRef& color) {
  HostColorConvertToRGB(color);
  return HostColorRed(color) + 256 * HostColorGreen(color) + 65536 * HostColorBlue(color);
}

// The name and swatch of the shape's uniform fill, or of its outline when
// it has no fill. Other fills keep "---" and white; so does a shape whose
// colours the host cannot tell, without ending the reading of the others.
void ReadItemColor(const HostShapeRef& shape, TCostItemData& item) {
  try {
    const HostFillRef fill = HostShapeFill(shape);
    const int type = HostFillType(fill);
    if (type == HostFillKind::Uniform) {
      item.Name = HostColorName(HostFillColor(fill));
      item.Color = SwatchOf(HostFillColor(HostFillObject24(fill)));
    } else if (type == HostFillKind::None) {
      const HostOutlineRef outline = HostShapeOutline(shape);
      item.Name = HostColorName(HostOutlineColor(outline));
      item.Color = SwatchOf(HostOutlineColor(HostOutlineCopyObject(outline)));
    }
  } catch (const HostError&) {
    // The row keeps what was read of it.
  }
}

// The sub-paths of every curve under the shape (group members at any
// depth), found through a selection of the shape alone.
void MeasureItemPaths(const HostDocumentRef& doc, const HostShapeRef& shape, TCostItemData& item) {
  HostClearSelection(doc);
  HostSelectShape(shape);
  const HostShapeRangeRef all = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
  const int n = HostRangeCount(all);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef s = HostRangeItem(all, i);
    if (HostShapeType(s) != HostShapeKind::Curve) continue;
    const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(s));
    const int m = HostSubPathsCount(paths);
    item.SbpCount += m;
    for (int j = 1; j <= m; ++j) item.Length += HostSubPathLength(HostSubPathsItem(paths, j));
    if (item.SbpCount > 0) item.LengthD = item.Length / item.SbpCount;
  }
}

// The reading itself, in millimetres inside the reader's command group.
void ReadItems(bool lengthMode, const HostDocumentRef& doc, TCostData& data) {
  if (lengthMode && ConvertSelectionToCurves(false).Converted > 0)
    ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
  data.FileName = HostDocumentFileName(doc);
  const std::vector<HostShapeRef> shapes = SelectedShapes();
  data.Item.assign(shapes.size(), TCostItemData{});
  for (size_t k = 0; k < shapes.size(); ++k) {
    TCostItemData& item = data.Item[k];
    item.Width = HostGetSizeWidth(shapes[k]);
    item.Height = HostGetSizeHeight(shapes[k]);
    item.Area = item.Width * item.Height;
    ReadItemColor(shapes[k], item);
  }
  if (lengthMode)
    for (size_t k = 0; k < shapes.size(); ++k) MeasureItemPaths(doc, shapes[k], data.Item[k]);
  data.Count = static_cast<int32_t>(data.Item.size());
}

}  // namespace

TCost2014WaitFm::TCost2014WaitFm() {
  MakeWaitWindow(*this, "Cost2014WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TCost2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  TranslateForm(this, {}, false);
}

void TCost2014WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  try {
    ReadCostItems(LengthMode, Data);
  } catch (const std::exception& e) {
    // Told once this window has closed (CollectCostItems); no items.
    Data = TCostData{};
    Failure = e.what();
  }
}

void TCost2014WaitFm::Timer1Timer(TObject*) { Close(); }

bool ReadCostItems(bool lengthMode, TCostData& data) {
  data = TCostData{};
  if (!CheckSelection()) return false;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // The selection as the user made it: reading it in length mode selects
  // every shape alone, and undoing the reading need not bring it back.
  const std::vector<HostShapeRef> userSelection = SelectedShapes();

  bool read = false;
  std::exception_ptr failure;
  {
    // Scopes end in reverse order: the unit comes back, the group closes
    // and is taken back (the conversion to curves and the selections made
    // while measuring with it), then the optimisation goes off.
    OptimizationScope optimize(HostApp);
    CommandGroupScope group(doc, "Zelk 6", GroupEnd::Undo);
    try {
      DocumentUnitScope mm(doc);
      ReadItems(lengthMode, doc, data);
      mm.Restore();
      read = true;
    } catch (const std::exception& e) {
      // No items; the document is put back below, then the failure passes on.
      data = TCostData{};
      failure = std::current_exception();
    }
  }
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the redraw is missed.
  }
  try {
    HostClearSelection(doc);
    SelectInListedOrder(userSelection);
  } catch (const HostError&) {
    // The selection stays as the host left it.
  }
  if (failure) std::rethrow_exception(failure);
  return read;
}

void SortCostItems(TCostData& data) {
  std::stable_sort(data.Item.begin(), data.Item.end(), [](const TCostItemData& a, const TCostItemData& b) {
    return CompareCostNames(a.Name, b.Name) == 1;
  });
}

void CollectCostItems(bool lengthMode, TCostData& data) {
  auto form = std::make_unique<TCost2014WaitFm>();
  form->LengthMode = lengthMode;
  form->Data = TCostData{};
  form->ShowModal();
  if (!form->Failure.empty()) ReportUnableToProceed(form->Failure);
  data = std::move(form->Data);
  data.Count = static_cast<int32_t>(data.Item.size());
  SortCostItems(data);
}

}  // namespace zelk
