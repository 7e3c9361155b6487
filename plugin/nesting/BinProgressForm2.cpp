// The placement of a rectangle packing in the document and the window that
// shows its progress.

#include "plugin/nesting/BinProgressForm2.h"

#include <algorithm>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// The handlers are assigned before DoCreate, so they are in place when the form's creation event
// runs.
THarvoProgressFm2::THarvoProgressFm2(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "HarvoProgressFm2", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 36});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 10, 10, 280, 16);
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void THarvoProgressFm2::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void THarvoProgressFm2::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void PlaceRectNestingResult(const TRectNestRun& run, const TNestResult& result,
                            const std::function<void(int)>& progress) {
  const TRectNestParams& p = run.Params;
  const double W = p.W, H = p.H;
  // Sheets wider than tall are stacked upwards, the others side by side.
  const bool stacked = p.H < p.W;
  const TShD& shapes = result.ShD;

  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // Unless Close is reached below, leaving this function takes back every change, so a failure
  // halfway does not leave some shapes moved.
  CommandGroupScope group(doc, "Nesting", GroupEnd::UndoIfFailed);
  OptimizationScope optimize(HostApp);

  if (p.SheetContours) {
    // At least one sheet is drawn; beyond that the highest sheet index found decides, plus one
    // because indexes start at 0.
    int32_t sheets = 1;
    for (int32_t i = 1; i <= shapes.Count; ++i)
      sheets = std::max(sheets, RectSheetIndex(shapes.Item[static_cast<size_t>(i)].Position.Y, p.H1000()) + 1);
    const HostLayerRef layer = HostDocumentActiveLayer(doc);
    for (int32_t i = 0; i < sheets; ++i) {
      double x, y;
      // These offsets must agree with those of the shapes below. With W = 1000 and H = 500, sheet
      // 2 lies at X0 - 1200, Y0 + 1000 + 200; with W = 500 and H = 1000, sheet 1 lies at X0 -
      // 1200, Y0.
      if (stacked) {
        x = run.X0 - static_cast<double>(Trunc(1.2 * W));
        y = run.Y0 + i * H + static_cast<double>(Trunc(0.2 * i * H));
      } else {
        x = run.X0 - 1.2 * (i + 1) * W;
        y = run.Y0;
      }
      // W and H include the spacing, so it comes off again: with a spacing of 5, W = 1005 draws
      // 1000 mm.
      const HostShapeRef sheet = HostCreateRectangle(layer, x, y + H - p.Spacing, x + W - p.Spacing, y);
      const HostOutlineRef outline = HostShapeOutline(sheet);
      HostOutlineFlag13(outline, 1);
      HostSetOutlineWidth(outline, 0.01);
      HostSetNoFill(HostShapeFill(sheet));
      HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
    }
  }

  for (int32_t i = 1; i <= shapes.Count; ++i) {
    const TShDecoded& s = shapes.Item[static_cast<size_t>(i)];
    if (progress) progress(static_cast<int>(std::min<int64_t>(RoundHalfEven(i * 100.0 / shapes.Count), 99)));
    if (!s.Placed) continue;
    const HostShapeRef shape = run.ShapeData.Item.at(static_cast<size_t>(s.Index)).OSh;
    // Turning comes before moving, because it changes the box whose lower-left corner is set
    // below.
    if (s.Position.Rotated) HostRotateShape(shape, HostGetRotationAngle(shape) + 90);
    const int32_t k = RectSheetIndex(s.Position.Y, p.H1000());
    double x = static_cast<double>(s.Position.X) / kRectUnitsPerMm;
    double y = static_cast<double>(s.Position.Y) / kRectUnitsPerMm;
    // The packing counts Y through all sheets in one pile. A stacked sheet needs just its gaps
    // added, while sheets side by side lose k * H: at H = 1000, Y = 1250 mm on sheet 1 becomes Y0
    // + 250.
    if (stacked) {
      x = run.X0 + x - static_cast<double>(Trunc(1.2 * W));
      y = run.Y0 + y + static_cast<double>(Trunc(0.2 * k * H));
    } else {
      x = run.X0 + x - 1.2 * (k + 1) * W;
      y = run.Y0 + y - k * H;
    }
    HostSetPositionX(shape, x);
    HostSetPositionY(shape, y);
  }

  // The step is complete here, so a failing refresh no longer undoes it.
  group.Close();
  optimize.Restore();
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is complete.
  }
}

}  // namespace zelk
