// The LED preview window.

#include "plugin/signs/LED2014PreviewForm.h"

#include <algorithm>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {
namespace {

// Collects circles for computed LEDs and outlines of shapes in one kept window and draws them
// there. The add functions convert their input to preview paths, append them to the image's shape
// list and redraw; circles have type_ 1 and outlines type_ 0, which is how the final count tells
// them apart. The list grows from call to call, so a new preview starts with ClearLEDPreview, and
// ShowLEDPreview comes last because it counts what is held at that moment.
constexpr int kClientWidth = 830, kClientHeight = 626, kMargin = 7, kStatusHeight = 19;

// Appends a shape to what the preview draws, after the ones it counts.
void AppendPreviewShape(TZelkPreviewShapes& preview, TZelkPreviewShape shape) {
  shape.PathCount = static_cast<int32_t>(shape.Path.size());
  // Count, not the vector's size, decides where the shape goes. With Count 2 and five stored
  // entries, the last three are dropped, the new one lands at index 2 and Count becomes 3. A
  // negative Count is taken as 0.
  const size_t at = static_cast<size_t>(std::max(preview.Count, 0));
  preview.Shape.resize(at);
  preview.Shape.push_back(std::move(shape));
  preview.Count = static_cast<int32_t>(at + 1);
}

void Redraw(TZelkPreviewImage& image, bool fit) {
  // The scale is worked out from the shapes held now, so it has to precede the drawing.
  if (fit) image.ReCalculateConst();
  image.DrawShapes();
  image.Repaint();
}

}  // namespace

TLED2014PreviewFm::TLED2014PreviewFm() {
  SetDialogFrame(*this, {.name = "LED2014PreviewFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight});
  // The image is 816 by 593 and ends at 600, which leaves the 7 margin above the status bar at
  // 607.
  PreviewImage =
      PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", kMargin, kMargin, kClientWidth - 2 * kMargin,
                                      kClientHeight - 2 * kMargin - kStatusHeight);
  StatusBar1 =
      PlaceControl<TStatusBar>(this, this, "StatusBar1", 0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
  StatusBar1->AddPanel({}, 50);

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // Assigned before DoCreate, so that the handler is in place when the form is created.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TLED2014PreviewFm::~TLED2014PreviewFm() { BeginDestroy(); }

void TLED2014PreviewFm::FormCreate(TObject*) {
  TranslateForm(this, "LED", false);
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
}

void TLED2014PreviewFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape key.
  if (key == 27) Close();
}

TLED2014PreviewFm& LEDPreviewWindow() {
  return KeptToolWindow<TLED2014PreviewFm>([](TLED2014PreviewFm& f) { ScaleFormToFactor(&f); });
}

void ClearLEDPreview() {
  TZelkPreviewShapes& preview = LEDPreviewWindow().PreviewImage->Shapes;
  // Count and the vector are emptied together to stay in step. Nothing is redrawn here; the next
  // add call does that.
  preview.Count = 0;
  preview.Shape.clear();
}

void AddLEDsToPreview(const TOneLEDArr& LEDs, bool fit) {
  TZelkPreviewImage& image = *LEDPreviewWindow().PreviewImage;
  TZelkPreviewShape shape;
  for (const TOneLED& led : LEDs) {
    TZelkPreviewPath path;
    path.Enabled = true;
    path.type_ = 1;
    path.CircleX = led.X;
    path.CircleY = led.Y;
    // A 12 by 8 module shows as a circle of diameter 8; its angle plays no part.
    path.CircleD = std::min(led.W, led.H);
    path.Color = led.CustomColor;
    shape.Path.push_back(std::move(path));
  }
  AppendPreviewShape(image.Shapes, std::move(shape));
  Redraw(image, fit);
}

void AddShapesToLEDPreview(TZelkShapes& shapes, bool fit) {
  TZelkPreviewImage& image = *LEDPreviewWindow().PreviewImage;
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneShape& s = shapes.GetShape(i);
    TZelkPreviewShape shape;
    for (int32_t p = 0; p < s.Curve().PathCount(); ++p) {
      const TZelkOnePath& source = s.Curve().GetPath(p);
      TZelkPreviewPath path;
      path.Enabled = true;
      path.type_ = 0;
      // A negative fill value becomes 0, which is black.
      path.Color = std::max(s.Color().Fill, 0);
      path.PenWidth = 1;
      path.SegmentsCount = source.SegmentCount();
      for (int32_t k = 0; k < source.SegmentCount(); ++k)
        path.Segment.push_back(PreviewSegmentOf(source.GetSegment(k)));
      shape.Path.push_back(std::move(path));
    }
    AppendPreviewShape(image.Shapes, std::move(shape));
  }
  // One redraw after the loop serves all the shapes added.
  Redraw(image, fit);
}

void ShowLEDPreview() {
  TLED2014PreviewFm& form = LEDPreviewWindow();
  int32_t count = 0;
  const TZelkPreviewShapes& preview = form.PreviewImage->Shapes;
  // Bounded by Count and by the vector's size, so a Count that is too large cannot read past the
  // end.
  for (int32_t i = 0; i < preview.Count && static_cast<size_t>(i) < preview.Shape.size(); ++i)
    for (const TZelkPreviewPath& path : preview.Shape[static_cast<size_t>(i)].Path)
      if (path.type_ == 1) ++count;
  form.StatusBar1->SetPanelText(0, TranslateText("LEDs:") + " " + IntToStr(count));
  form.Show();
}

}  // namespace zelk
