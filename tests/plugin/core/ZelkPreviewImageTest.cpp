/*
 * Checks the preview control without a window: shapes are built in model millimetres, fitted to a
 * control of 213 x 113 pixels, drawn into its bitmap and compared pixel by pixel. The small
 * builders fill the shape records together with the counts stored beside their arrays. Zoom
 * (PrKoeff, pixels per millimetre) and pan (PrSP) link the steps: ReCalculateConst fits them to
 * the content, the mouse, the wheel and the tool panel change them, and GetCanvasCoordinate maps
 * model points through them. After a test edits the shapes, DrawShapes has to run before the
 * bitmap is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "support/FontCacheRelease.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

TZelkPrevireSegment Line(double x1, double y1, double x2, double y2) {
  TZelkPrevireSegment s;
  s.StartNodeX = x1, s.StartNodeY = y1, s.EndNodeX = x2, s.EndNodeY = y2;
  return s;
}

// The end nodes come from Line; type_ 1 on a segment marks it as a curve, which makes the two
// control points count.
TZelkPrevireSegment Curve(double x1, double y1, double cx1, double cy1, double cx2, double cy2, double x2,
                          double y2) {
  TZelkPrevireSegment s = Line(x1, y1, x2, y2);
  s.type_ = 1;
  s.StartControlPointX = cx1, s.StartControlPointY = cy1, s.EndControlPointX = cx2, s.EndControlPointY = cy2;
  return s;
}

TZelkPreviewPath Segments(std::vector<TZelkPrevireSegment> segs, ColorValue color = ColorRed) {
  TZelkPreviewPath p;
  p.Enabled = true;
  // The count is taken before the move on the next line, which leaves segs without its elements.
  // Shape and SetShapes keep the same order for the same reason.
  p.SegmentsCount = static_cast<int32_t>(segs.size());
  p.Segment = std::move(segs);
  p.Color = color;
  p.PenWidth = 1;
  return p;
}

TZelkPreviewPath Circle(double x, double y, double d, ColorValue color) {
  TZelkPreviewPath p;
  p.Enabled = true;
  // On a path, type_ 1 means a circle given by centre and diameter. It is a different field from
  // the type_ of a segment, where 1 means a curve.
  p.type_ = 1;
  p.CircleX = x, p.CircleY = y, p.CircleD = d;
  p.Color = color;
  return p;
}

TZelkPreviewShape Shape(std::vector<TZelkPreviewPath> paths, int32_t index = 0) {
  TZelkPreviewShape s;
  s.Index = index;
  s.PathCount = static_cast<int32_t>(paths.size());
  s.Path = std::move(paths);
  return s;
}

void SetShapes(TZelkPreviewImage& p, std::vector<TZelkPreviewShape> shapes) {
  p.Shapes.Count = static_cast<int32_t>(shapes.size());
  p.Shapes.Shape = std::move(shapes);
}

// The 100 x 50 mm frame in red, and a green disc of 10 mm in its middle.
class PreviewTest : public ::testing::Test {
 protected:
  // The order matters: the fit needs both the bounds and the shapes, and drawing needs the zoom
  // and pan that the fit produces.
  PreviewTest() {
    preview.SetBounds(0, 0, 213, 113);
    SetShapes(preview, {Shape({Segments({Line(0, 0, 100, 0), Line(100, 0, 100, 50), Line(100, 50, 0, 50),
                                         Line(0, 50, 0, 0)})}),
                        Shape({Circle(50, 25, 10, ColorGreen)})});
    preview.ReCalculateConst();
    preview.DrawShapes();
  }
  ColorValue At(int x, int y) { return preview.PictureBitmap().Pixel(x, y); }
  // Goes through the current zoom and pan, so a check stays on the same model point after the view
  // has moved.
  ColorValue AtModel(double x, double y) {
    const PixelPoint p = preview.GetCanvasCoordinate(x, y);
    return At(p.X, p.Y);
  }
  // Press and release at one point, so nothing is dragged. The release no longer carries ssLeft,
  // because the button is up by then.
  void Click(int x, int y, TShiftState s = 0) {
    preview.MouseDown(TMouseButton::mbLeft, s | ssLeft, x, y);
    preview.MouseUp(TMouseButton::mbLeft, s, x, y);
  }

  TZelkPreviewImage preview{nullptr};
};

TEST(Preview, FitsContentIntoTheCanvas) {
  struct Case {
    const char* what;
    std::vector<TZelkPreviewShape> shapes;
    double zoom;
  };
  // The expected zooms match a usable area of 200 x 100 pixels, the smaller ratio winning. The
  // circle of 20 mm gives min(200 / 20, 100 / 20) = 5, and the disabled path of 50 x 100 mm gives
  // min(4, 1) = 1.
  Case cases[] = {
      {"100 x 50 mm", {Shape({Segments({Line(0, 0, 100, 50)})})}, 2},
      {"a point counts as 1 mm", {Shape({Segments({Line(5, 5, 5, 5)})})}, 100},
      {"a horizontal line", {Shape({Segments({Line(0, 7, 100, 7)})})}, 2},
      {"curve controls count", {Shape({Segments({Curve(0, 0, 0, 50, 100, 50, 100, 0)})})}, 2},
      {"a circle by its diameter", {Shape({Circle(50, 25, 20, ColorGreen)})}, 5},
      {"disabled paths count", {Shape({[] {
                                  auto p = Segments({Line(0, 0, 50, 100)});
                                  p.Enabled = false;
                                  return p;
                                }()})},
       1},
  };
  for (Case& c : cases) {
    TZelkPreviewImage p(nullptr);
    p.SetBounds(0, 0, 213, 113);
    SetShapes(p, std::move(c.shapes));
    EXPECT_TRUE(p.ReCalculateConst()) << c.what;
    EXPECT_DOUBLE_EQ(p.PrKoeff, c.zoom) << c.what;
    EXPECT_TRUE(p.PrKoeffCalculated);
  }
  // Nothing to fit: zoom and pan stay; counts beyond the arrays are not read.
  TZelkPreviewImage p(nullptr);
  p.SetBounds(0, 0, 213, 113);
  p.PrKoeff = 3;
  // The count claims four shapes while the array is empty, so fitting, drawing and picking must
  // each limit themselves to what the array holds.
  p.Shapes.Count = 4;
  EXPECT_FALSE(p.ReCalculateConst());
  EXPECT_DOUBLE_EQ(p.PrKoeff, 3);
  EXPECT_FALSE(p.SRectExists);
  p.DrawShapes();
  EXPECT_EQ(p.GetSelectedShape(5), -1);
}

// The model's y axis points up and the bitmap's points down. At zoom 2 the origin lies at pixel
// (6, 106), so (100, 50) lands at 6 + 200 and 106 - 100. Back again, pixel (106, 56) gives (106 -
// 6) / 2 = 50 and (106 - 56) / 2 = 25.
TEST_F(PreviewTest, MapsModelPointsToPixelsAndBack) {
  EXPECT_EQ(preview.GetCanvasCoordinate(0, 0), (PixelPoint{6, 106}));
  EXPECT_EQ(preview.GetCanvasCoordinate(100, 50), (PixelPoint{206, 6}));
  preview.MouseMove(0, 106, 56);
  EXPECT_DOUBLE_EQ(preview.RealPointCoordinates.x, 50);
  EXPECT_DOUBLE_EQ(preview.RealPointCoordinates.y, 25);
}

TEST_F(PreviewTest, DrawsTheShapesAtTheirPixels) {
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "zelk-preview-test.png";
  // The pixels are checked on a saved and reloaded PNG, so this covers the picture file as well as
  // the drawing.
  preview.PictureBitmap().SavePng(png.string());
  Bitmap shown;
  shown.LoadFromFile(png.string());
  std::filesystem::remove(png);
  EXPECT_EQ(shown.Width(), 213);
  const auto pixel = [&](double x, double y) {
    const PixelPoint p = preview.GetCanvasCoordinate(x, y);
    return shown.Pixel(p.X, p.Y);
  };
  EXPECT_EQ(pixel(25, 0), ColorRed);
  EXPECT_EQ(pixel(100, 40), ColorRed);
  EXPECT_EQ(pixel(0, 10), ColorRed);
  EXPECT_EQ(pixel(50, 25), ColorGreen);
  EXPECT_EQ(pixel(20, 20), ColorWhite);
  EXPECT_EQ(shown.Pixel(0, 0), ColorBlack);      // the frame
  EXPECT_EQ(shown.Pixel(212, 112), ColorBlack);
  EXPECT_EQ(shown.Pixel(3, 3), ColorWhite);

  // Disabled paths are not drawn; long paths are drawn in pieces to their end.
  std::vector<TZelkPrevireSegment> longPath;
  for (int i = 0; i < 1000; ++i) longPath.push_back(Line(i * 0.05, 10, (i + 1) * 0.05, 10));
  longPath.push_back(Line(50, 10, 50, 20));
  preview.Shapes.Shape[0].Path[0].Enabled = false;
  preview.Shapes.Shape[1].Path.push_back(Segments(std::move(longPath), ColorBlue));
  preview.Shapes.Shape[1].PathCount = 2;
  preview.DrawShapes();
  EXPECT_EQ(AtModel(25, 0), ColorWhite);
  EXPECT_EQ(AtModel(10, 10), ColorBlue);
  EXPECT_EQ(AtModel(50, 15), ColorBlue);
}

TEST_F(PreviewTest, MarkersArePaintedOverTheDrawing) {
  preview.DrawMarker(25, 25, 9);
  EXPECT_EQ(AtModel(25, 25), ColorWhite);
  const PixelPoint c = preview.GetCanvasCoordinate(25, 25);
  EXPECT_LT(RedOf(At(c.X - 4, c.Y)), 128);  // the outline
  EXPECT_EQ(At(c.X - 8, c.Y), ColorWhite);
}

TEST_F(PreviewTest, PanningMovesTheViewAndCtrlPressesBelongToTheTool) {
  std::vector<std::string> tool;
  preview.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { tool.push_back("down"); };
  preview.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { tool.push_back("up"); };
  // The drag goes 10 pixels left and 10 down. At zoom 2 that is -5 mm on both axes, as y points up
  // in the model, and the disc's centre moves from pixel (106, 56) to (96, 66).
  preview.MouseDown(TMouseButton::mbLeft, ssLeft, 100, 50);
  preview.MouseMove(ssLeft, 90, 60);
  EXPECT_TRUE(preview.PrStartM);
  // While dragging only outlines are drawn: the disc is gone, the frame moved.
  EXPECT_EQ(At(106, 56), ColorWhite);
  EXPECT_EQ(At(96, 6 + 10), ColorRed);
  preview.MouseUp(TMouseButton::mbLeft, 0, 90, 60);
  EXPECT_FALSE(preview.PrStartM);
  EXPECT_DOUBLE_EQ(preview.PrSP.x, -5);
  EXPECT_DOUBLE_EQ(preview.PrSP.y, -5);
  EXPECT_EQ(preview.GetCanvasCoordinate(50, 25), (PixelPoint{96, 66}));
  EXPECT_EQ(At(96, 66), ColorGreen);

  // The marker serves as a probe: it is not part of the shapes, so a redraw would wipe it out. The
  // Ctrl drag of 30 pixels must neither pan nor redraw, yet the tool's handlers still get both
  // events.
  preview.DrawMarker(20, 20, 9);
  preview.MouseDown(TMouseButton::mbLeft, ssLeft | ssCtrl, 40, 40);
  preview.MouseMove(ssLeft | ssCtrl, 10, 10);
  preview.MouseUp(TMouseButton::mbLeft, ssCtrl, 10, 10);
  EXPECT_DOUBLE_EQ(preview.PrSP.x, -5);
  EXPECT_EQ(AtModel(20, 20), ColorWhite);  // not redrawn: the marker stays
  EXPECT_EQ(tool, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(PreviewTest, ToolPanelAndWheelZoom) {
  preview.ToolPanelDraw = true;
  preview.MouseMove(0, 30, 10);
  EXPECT_EQ(At(57, 18), ColorSilver);
  // Each click multiplies the zoom by 1.5, so three give 2 * 3.375 = 6.75, and one click on "-"
  // divides that to 4.5. From 700 a step would give 1050, which is held at the limit of 1000.
  for (int i = 0; i < 3; ++i) Click(30, 10);  // "+"
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 2 * 3.375);
  Click(50, 10);  // "-"
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 4.5);
  preview.PrKoeff = 700;
  Click(30, 10);
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 1000);
  Click(10, 10);  // fit
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 2);

  // The wheel keeps the model point under the mouse in place.
  preview.MouseMove(0, 160, 30);
  const TZelkPreviewBezierNode before = preview.RealPointCoordinates;
  preview.SendWheel(false);  // the mouse is not in: nothing
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 2);
  EXPECT_TRUE(preview.MouseWheel(0, 120, 0, 0));
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 3);
  preview.MouseMove(0, 160, 30);
  // The tolerance is the size of one pixel in millimetres, 1/3 at zoom 3 and 1/2 at zoom 2, since
  // the mouse position and the mapping are whole pixels.
  EXPECT_NEAR(preview.RealPointCoordinates.x, before.x, 1.0 / 3);
  EXPECT_NEAR(preview.RealPointCoordinates.y, before.y, 1.0 / 3);
  preview.prMouseIn = true;
  preview.SendWheel(true);
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 2);
  preview.MouseMove(0, 160, 30);
  EXPECT_NEAR(preview.RealPointCoordinates.x, before.x, 1.0 / 2);
  EXPECT_NEAR(preview.RealPointCoordinates.y, before.y, 1.0 / 2);
}

TEST(Preview, PicksTheNearestShapeWithinTheRadius) {
  TZelkPreviewImage p(nullptr);
  p.SetBounds(0, 0, 213, 113);
  SetShapes(p, {Shape({Segments({Line(0, 0, 100, 0)})}, 0), Shape({Segments({Line(0, 10, 100, 10)})}, 1),
                Shape({Segments({Line(0, 5, 100, 5)})}, -1),
                Shape({Segments({Curve(0, 30, 0, 50, 100, 50, 100, 30)})}, 3)});
  p.PrKoeff = 2;  // a pick radius of 5 pixels is 2.5 mm
  struct Case {
    double x, y;
    int32_t shape;
  };
  // The third line, at y = 5, has index -1 and hides what lies behind it: (50, 3) is 2 mm from it
  // and gives no shape. The curve peaks at 0.25 * 30 + 0.75 * 50 = 45 mm, so y = 44 is within 2.5
  // mm and y = 41 is not.
  const Case cases[] = {
      {50, 2, 0},    // 2 mm from the first line
      {50, 3, -1},   // 3 mm from it; the nearer line is never picked
      {50, 8.5, 1},  //
      {50, 44, 3},   // near the top of the curve (45 mm)
      {50, 41, -1},  // below the curve's reach
      {-3, 0, -1},   // beyond the end of the line
  };
  for (const Case& c : cases) {
    p.RealPointCoordinates = {c.x, c.y};
    EXPECT_EQ(p.GetSelectedShape(5), c.shape) << c.x << " " << c.y;
  }
}

TEST(Preview, PicturesAreDrawnFromTheFileTheyName) {
  test::TempRoot root;
  ForceDirectories("C:\\Zelk\\temp");
  // A red bitmap in the shared temp folder is the decoy: the picture path names a blue file of its
  // own, and blue must appear.
  Bitmap exchange(4, 4);
  exchange.Fill(0xFFFF0000);
  exchange.SaveToFile("C:\\Zelk\\temp\\temp.bmp");
  Bitmap own(4, 4);
  own.Fill(0xFF0000FF);
  own.SaveToFile((root / "own.bmp").string());

  TZelkPreviewImage p(nullptr);
  p.SetBounds(0, 0, 213, 113);
  TZelkPreviewPath picture;
  picture.Enabled = true;
  picture.type_ = 2;
  picture.BitMapFileName = (root / "own.bmp").string();
  picture.BitMapBoundBox = {10, 40, 30, 20};
  TZelkPreviewPath missing = picture;
  missing.BitMapFileName = (root / "gone.bmp").string();
  missing.BitMapBoundBox = {60, 40, 80, 20};
  // The white diagonal spans 100 x 50 mm to fix the zoom at 2 without leaving a visible line. The
  // missing picture must leave its box white and not stop the drawing.
  SetShapes(p, {Shape({Segments({Line(0, 0, 100, 50)}, ColorWhite), picture, missing})});
  p.ReCalculateConst();
  p.DrawShapes();
  const PixelPoint inside = p.GetCanvasCoordinate(20, 30);
  EXPECT_EQ(inside, (PixelPoint{46, 46}));
  EXPECT_EQ(p.PictureBitmap().Pixel(inside.X, inside.Y), ColorBlue);
  const PixelPoint other = p.GetCanvasCoordinate(70, 30);
  EXPECT_EQ(p.PictureBitmap().Pixel(other.X, other.Y), ColorWhite);
}

}  // namespace
}  // namespace zelk
