/*
 * Checks a collection of shapes as a whole: path directions and nesting counts, placing and
 * copying, and drawing into a preview image. Each test builds paths, adds them to TZelkOneShape
 * objects, stores those in a TZelkShapes and reads the results back through it. Y points up, so a
 * box's Top is larger than its Bottom. The expected numbers follow from the input geometry, so a
 * changed radius or corner changes the assertions after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "platform/canvas/Bitmap.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/core/shapes/ShapesTestUtil.h"

namespace zelk {
namespace {

// CreatePathCircle runs counter-clockwise, so only the clockwise case needs reversing. Clockwise
// paths have a positive Area() here.
TZelkOnePath Circle(double x, double y, double r, bool clockwise) {
  TZelkOnePath p;
  p.CreatePathCircle(x, y, r);
  if (clockwise) p.ReverseDirection();
  return p;
}

TEST(Shapes, FixDirectionsTurnsHolesAgainstTheirContours) {
  TZelkShapes shapes;
  TZelkOneShape ring;
  ring.AddPath(Circle(0, 0, 20, true));
  ring.AddPath(Circle(0, 0, 10, true));
  ring.AddPath(Circle(50, 0, 5, false));  // a second contour, counter-clockwise
  shapes.AddShape(ring, true);
  const TNodeSimple outerStart = shapes.GetShape(0).Curve().GetPath(0).GetSegment(0).StartNode();

  shapes.FixDirections();
  TZelkOneCurve& c = shapes.GetShape(0).Curve();
  EXPECT_GT(c.GetPath(0).Area(), 0);
  EXPECT_EQ(c.GetPath(0).GetSegment(0).StartNode(), outerStart);  // untouched
  // The hole came in clockwise like its contour, so it has to be turned; its radius, and so its
  // length of about 62.8, must survive that.
  EXPECT_LT(c.GetPath(1).Area(), 0);
  EXPECT_GT(c.GetPath(2).Area(), 0);
  EXPECT_NEAR(c.GetPath(1).Length(), 2 * std::numbers::pi * 10, 0.05);
  EXPECT_EQ(c.GetPath(1).Type_(), -1);
  EXPECT_NEAR(shapes.BoundBox().Right, 55, 1e-3);
}

TEST(Shapes, ParentCountsSpanTheWholeCollection) {
  TZelkShapes shapes;
  TZelkOneShape ring, dot, open;
  ring.AddPath(Circle(0, 0, 20, false));
  ring.AddPath(Circle(0, 0, 10, false));
  dot.AddPath(Circle(0, 0, 2, false));  // a separate shape in the ring's hole
  // Lies within all three circles, yet expects a count of 0, because nesting is counted for closed
  // paths only.
  open.AddPath(test::PolyPath({{-1, 0}, {1, 0}}));
  for (const TZelkOneShape* s : {&ring, &dot, &open}) shapes.AddShape(*s, false);
  shapes.CalculateParentCount();
  EXPECT_EQ(shapes.GetShape(0).Curve().GetPath(0).ParentCount(), 0);
  EXPECT_EQ(shapes.GetShape(0).Curve().GetPath(1).ParentCount(), 1);
  // Radius 2 lies inside radius 10 and radius 20, both from another shape, hence 2.
  EXPECT_EQ(shapes.GetShape(1).Curve().GetPath(0).ParentCount(), 2);
  EXPECT_EQ(shapes.GetShape(2).Curve().GetPath(0).ParentCount(), 0);  // open paths count nothing
}

TEST(Shapes, PositionTransformsAndCopies) {
  TZelkOneShape s;
  s.AddPath(test::Rectangle(10, 30, 50, 20));
  EXPECT_EQ(s.Color().Fill, -1);
  EXPECT_EQ(s.Color().Width, -1.0);
  EXPECT_EQ(s.Color().sArea, -1.0);
  EXPECT_TRUE(s.Approximated());

  s.SetPosition(0, 0, 9);  // the centre
  // The box is 40 wide and 10 high, so centring it on the origin gives 20 and 5 to either side.
  EXPECT_EQ(s.BoundBox(), (TRectDbl{-20, 5, 20, -5}));
  s.SetPosition(1, 2, 5);  // any other value: the bottom left corner
  EXPECT_EQ(s.BoundBox(), (TRectDbl{1, 12, 41, 2}));
  // A counter-clockwise quarter turn about the box's own bottom left corner: x 1..41, y 2..12
  // becomes x -9..1, y 2..42.
  s.Rotate(1, 2, std::numbers::pi / 2);
  EXPECT_NEAR(s.BoundBox().Left, -9, 1e-9);
  // Mode 2 mirrors over the line y = 0: y 2..42 becomes -42..-2, while Left stays -9.
  s.Flip(0, 0, 2);
  EXPECT_NEAR(s.BoundBox().Top, -2, 1e-9);

  s.ColorSet(0x0000FF, 0, 0.5);
  s.SetName("box");
  TZelkShapes shapes;
  shapes.AddShape(s, true);
  shapes.AddShapeLine(0, 100, 10, 100, true);
  EXPECT_EQ(shapes.BoundBox().Top, 100);
  EXPECT_EQ(shapes.GetShape(1).Curve().GetPath(0).Length(), 10);

  // Copies are deep; storing a shape over itself is safe.
  const std::unique_ptr<TZelkShapes> copy = shapes.GetCopy();
  shapes.GetShape(0).Move(100, 0);
  EXPECT_EQ(copy->GetShape(0).Color().Fill, 0x0000FF);
  EXPECT_EQ(copy->GetShape(0).Name(), "box");
  EXPECT_NEAR(copy->GetShape(0).BoundBox().Left, -9, 1e-9);
  // The argument refers to the very element being replaced. Shape 0 now starts at 91 after the
  // move, so the collection's Left of 0 comes from the line.
  shapes.SetShape(0, shapes.GetShape(0));
  EXPECT_NEAR(shapes.BoundBox().Left, 0, 1e-9);  // recalculated from the curves
  // The temporary copy dies at the end of this statement, so the collection must hold its own data
  // for the next check to pass.
  shapes.SetShape(1, *copy->GetShape(0).GetCopy());
  EXPECT_NEAR(shapes.GetShape(1).BoundBox().Left, -9, 1e-9);
  EXPECT_THROW(shapes.GetShape(2), std::out_of_range);

  // A curve set on a shape is taken over, the old one freed.
  auto curve = std::make_unique<TZelkOneCurve>();
  curve->AddPathLine(0, 0, 1, 1);
  shapes.GetShape(0).SetCurve(std::move(curve));
  EXPECT_EQ(shapes.GetShape(0).Curve().PathCount(), 1);
  // Null leaves an empty curve, not a missing one, so Curve() can still be called.
  shapes.GetShape(0).SetCurve(nullptr);
  EXPECT_EQ(shapes.GetShape(0).Curve().PathCount(), 0);
}

TEST(Shapes, PreviewDrawsEveryPathInTheShapesColour) {
  TZelkShapes shapes;
  TZelkOneShape frame, line;
  frame.AddPath(test::Rectangle(0, 50, 100, 0));
  frame.ColorSet(-1, ColorRed, 1);  // no fill: the outline colour
  TZelkOnePath arc;
  arc.CreatePathCircle(50, 25, 10);
  line.AddPath(arc);
  line.AddPath(test::PolyPath({{10, 10}, {20, 20}}));  // neither colour: black
  shapes.AddShape(frame, false);
  shapes.AddShape(line, false);

  TZelkPreviewImage preview(nullptr);
  // The drawing is 100 x 50; at a factor of 2 it takes 200 x 100 pixels, leaving 13 over in each
  // direction.
  preview.SetBounds(0, 0, 213, 113);
  preview.Shapes.Count = 5;  // stale entries go
  preview.Shapes.Shape.resize(5);
  shapes.PutInsidePreviewImage(preview, true, true);
  ASSERT_EQ(preview.Shapes.Count, 2);
  EXPECT_DOUBLE_EQ(preview.PrKoeff, 2);  // fitted
  const TZelkPreviewShape& second = preview.Shapes.Shape[1];
  ASSERT_EQ(second.PathCount, 2);
  const TZelkPreviewPath& circle = second.Path[0];
  EXPECT_TRUE(circle.Enabled);
  EXPECT_EQ(circle.PenWidth, 1);
  EXPECT_EQ(circle.Color, ColorBlack);
  ASSERT_EQ(circle.SegmentsCount, 4);
  EXPECT_EQ(circle.Segment[0].type_, 1);
  // The circle starts at its top, centre 25 plus radius 10, and its fourth arc ends there again at
  // x 50.
  EXPECT_DOUBLE_EQ(circle.Segment[0].StartNodeY, 35);
  EXPECT_DOUBLE_EQ(circle.Segment[3].EndNodeX, 50);
  EXPECT_EQ(second.Path[1].Segment[0].type_, 0);
  EXPECT_EQ(preview.Shapes.Shape[0].Path[0].Color, ColorRed);
  // Halfway up the frame's right edge, a point that only the red outline passes through.
  const PixelPoint corner = preview.GetCanvasCoordinate(100, 25);
  EXPECT_EQ(preview.PictureBitmap().Pixel(corner.X, corner.Y), ColorRed);

  // Without erasing, the shapes are added after those drawn already.
  shapes.PutInsidePreviewImage(preview, false, false);
  EXPECT_EQ(preview.Shapes.Count, 4);
  // Index 3 is the second drawing of the two-path shape, after the two entries kept and the frame.
  EXPECT_EQ(preview.Shapes.Shape[3].PathCount, 2);
}

}  // namespace
}  // namespace zelk
