// The flat pattern of a finger-jointed box: outer sizes and finger counts
// from the dialog's values, every panel drawn with the edge builder, and
// the panels laid out around the floor, s = t + r apart.

#include <algorithm>
#include <numbers>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/panels/FingerJointFormPanels.h"

namespace zelk {

void ExtendLidSide(TNodeSimpleArr& nodes, bool ByX, double GrooveSize) {
  const auto coordinate = [&](size_t i) -> double& { return ByX ? nodes[i].X : nodes[i].Y; };
  std::vector<size_t> order(nodes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Largest first; equal values keep their order along the outline.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return coordinate(a) > coordinate(b); });
  for (size_t i = 0; i < order.size() && i < 6; ++i) coordinate(order[i]) += 2 * GrooveSize;
}

namespace {

constexpr double kPi = std::numbers::pi;

// The style of the cut outlines (red) and of the grooves (nearly black):
// no fill, hairlines.
constexpr int32_t kOutlineRed = 255;
constexpr int32_t kGrooveColor = 65536;
constexpr double kHairline = 0.001;

struct Edge {
  int64_t FingerCount;
  bool TabsOut;
  bool Straight;
  double Pitch;
  double Angle;
  double X0, Y0;
};

// At least one finger along a length of size - 2t.
int64_t FingerCountOf(double size, double t, double F) { return std::max<int64_t>(1, Trunc((size - 2 * t) / F)); }

class TBoxBuild {
 public:
  explicit TBoxBuild(const TFingerCutOptions& options) : b_(options) {}

  // One panel: its four edges clockwise from the left side, joined.
  TNodeSimpleArr Panel(const std::array<Edge, 4>& edges) {
    for (const Edge& e : edges)
      b_.BuildFingerJointEdge(static_cast<int32_t>(e.FingerCount), e.TabsOut, e.Straight, e.Pitch, e.Angle, e.X0, e.Y0);
    b_.JoinPanelEdges();
    return b_.PanelNodes;
  }
  TNodeSimpleArr Slot(double w, double h, double x, double y) {
    b_.BuildFingerSlot(w, h, x, y);
    return b_.PanelNodes;
  }

 private:
  TFingerPanelBuilder b_;
};

void MoveNodes(TNodeSimpleArr& nodes, double dx, double dy) {
  for (TNodeSimple& p : nodes) {
    p.X += dx;
    p.Y += dy;
  }
}

// Paths are flattened for their boxes alone. A curve's own flattening also
// tells its contours from its holes, testing every path against every
// other: nothing here asks for that, and a box with fine fingers and
// dividers has slots by the ten thousand.
TZelkOnePath& Flattened(TZelkOnePath& path) {
  if (!path.Approximated()) path.ApproximatePath(4);
  return path;
}

// Flattens every path of the shape, sets its box and folds it into all.
void FlattenShape(TZelkOneShape& shape, TRectDbl& all) {
  TRectDbl box = EmptyRectDbl();
  TZelkOneCurve& curve = shape.Curve();
  for (int32_t i = 0; i < curve.PathCount(); ++i) FoldRectIntoRect(box, Flattened(curve.GetPath(i)).BoundBox());
  shape.SetBoundBox(box);
  FoldRectIntoRect(all, box);
}

// x := a - x: mirrored about x = a / 2.
void MirrorX(TNodeSimpleArr& nodes, double a) {
  for (TNodeSimple& p : nodes) p.X = a - p.X;
}

}  // namespace

std::unique_ptr<TZelkShapes> BuildFingerJointBoxShapes(const TFingerJointBoxParams& p) {
  const TFingerCutOptions o = MakeFingerCutOptions(p);
  const bool fingers = p.FingerWidth >= 1;
  const double F = fingers ? p.FingerWidth : 1.0;
  const double t = p.Thickness, r = p.ToolDiameter / 2, s = t + r, g = p.GrooveSize;

  // Judged on the sizes as entered.
  if (2 * t + F > p.Width || 2 * t + F > p.Height || 2 * t + F > p.Depth) return nullptr;
  if (o.ToolCompensation && F / 2 < 2 * r) return nullptr;

  const double inner = p.InnerSize ? 2 * t : 0;
  const double W = p.Width + inner, H = p.Height + inner;
  double D = p.Depth + inner;
  bool withoutCover = p.WithoutCover, sliding = p.SlidingLid;
  if (withoutCover) {
    sliding = false;
    if (!p.InnerSize) D -= t;
  }
  if (sliding) {
    withoutCover = true;
    D -= p.InnerSize ? t : 2 * g;
  }
  // The walls need some height between their two rows of joints.
  if (D <= 2 * t) return nullptr;
  const bool cover = !withoutCover;

  const int64_t nW = FingerCountOf(W, t, F), nH = FingerCountOf(H, t, F), nD = FingerCountOf(D, t, F);
  const double pW = (W - 2 * t) / static_cast<double>(nW), pH = (H - 2 * t) / static_cast<double>(nH),
               pD = (D - 2 * t) / static_cast<double>(nD);
  const bool plain = !fingers, plainLid = withoutCover || !fingers;

  // The main shape is filled where the result keeps it: a box of fine
  // fingers holds millions of nodes, not to be copied.
  auto shapes = std::make_unique<TZelkShapes>();
  shapes->AddShape(TZelkOneShape(), false);
  TZelkOneShape& main = shapes->GetShape(0);
  main.ColorSet(-1, kOutlineRed, kHairline);
  TZelkOneCurve& curve = main.Curve();
  const auto add = [&](const TNodeSimpleArr& nodes) { curve.AddPathFromNodesArray(nodes, 1.0); };
  TBoxBuild build(o);

  // The floor has tabs all round; the lid is its copy, above the front
  // wall.
  const TNodeSimpleArr floor = build.Panel({{{nH, true, plain, pH, 0, t, t},
                                             {nW, true, plain, pW, -kPi / 2, t, H - t},
                                             {nH, true, plain, pH, -kPi, W - t, H - t},
                                             {nW, true, plain, pW, -3 * kPi / 2, W - t, t}}});
  add(floor);
  if (cover) {
    TNodeSimpleArr lid = floor;
    MoveNodes(lid, 0, H + D + 2 * s);
    add(lid);
  }

  // The side walls (D x H) have notches all round; their edge at x = D
  // meets the lid. The left wall lies mirrored left of the floor, the right
  // wall as drawn right of it, each s away.
  TNodeSimpleArr side = build.Panel({{{nH, false, plain, pH, 0, 0, t},
                                      {nD, false, plain, pD, -kPi / 2, t, H},
                                      {nH, false, plainLid, pH, -kPi, D, H - t},
                                      {nD, false, plain, pD, -3 * kPi / 2, D - t, 0}}});
  if (sliding) ExtendLidSide(side, true, g);
  MirrorX(side, -s);
  add(side);
  MirrorX(side, W);
  add(side);

  // The end walls (W x D): tabs left and right, notches at the floor and
  // at the lid; the front wall above the floor, the back wall above the lid
  // (or above the front wall without one).
  TNodeSimpleArr end = build.Panel({{{nD, true, plain, pD, 0, t, t},
                                     {nW, false, plainLid, pW, -kPi / 2, t, D},
                                     {nD, true, plain, pD, -kPi, W - t, D - t},
                                     {nW, false, plain, pW, -3 * kPi / 2, W - t, 0}}});
  MoveNodes(end, 0, H + s);
  add(end);
  if (sliding) ExtendLidSide(end, false, g);
  MoveNodes(end, 0, s + D + (cover ? s + H : 0));
  add(end);

  // The dividers stack below the floor; each is held by slots across the
  // floor and both side walls where its tabs cross them.
  for (int32_t i = 1; i <= p.Dividers; ++i) {
    TNodeSimpleArr divider = build.Panel({{{nD, true, plain, pD, 0, t, t},
                                           {nW, false, true, pW, -kPi / 2, t, cover ? D - t : D},
                                           {nD, true, plain, pD, -kPi, W - t, D - t},
                                           {nW, true, plain, pW, -3 * kPi / 2, W - t, t}}});
    MoveNodes(divider, 0, -i * (D + s));
    add(divider);
    if (!fingers) continue;
    const double ys = i * H / (p.Dividers + 1) - t / 2;
    for (int64_t j = 0; j < nW; ++j) add(build.Slot(pW / 2, t, t + pW / 4 + static_cast<double>(j) * pW, ys));
    for (int64_t j = 0; j < nD; ++j) {
      TNodeSimpleArr slot = build.Slot(pD / 2, t, t + pD / 4 + static_cast<double>(j) * pD, ys);
      MirrorX(slot, -s);
      add(slot);
      MirrorX(slot, W);
      add(slot);
    }
  }

  TRectDbl all = EmptyRectDbl();
  if (sliding) {
    // Grooves g wide, g to 2g below the raised top of the side walls and
    // the back wall, along their whole length.
    const TRectDbl left = Flattened(curve.GetPath(1)).BoundBox(), right = Flattened(curve.GetPath(2)).BoundBox(),
                   back = Flattened(curve.GetPath(4)).BoundBox();
    const double e = fingers ? t : 0;
    TZelkOneShape grooves;
    grooves.Curve().AddPathRectangle(left.Left + g, left.Bottom, left.Left + 2 * g, left.Top);
    grooves.Curve().AddPathRectangle(right.Right - 2 * g, right.Bottom, right.Right - g, right.Top);
    grooves.Curve().AddPathRectangle(back.Left + e, back.Top - 2 * g, back.Right - e, back.Top - g);
    grooves.ColorSet(-1, kGrooveColor, kHairline);
    FlattenShape(grooves, all);
    shapes->AddShape(grooves, false);
    shapes->Reorder({1, 0});  // the grooves first

    // The lid, W - t wide and H - t/2 long, and its finger hole, below the
    // last divider.
    const double kc = o.Kerf ? o.KerfHalfWidth : 0;
    const double below = p.Dividers * (D + s);
    curve.AddPathRectangle(t / 2 - kc, -H - s - kc - below, W - t / 2 + kc, -s - t / 2 + kc - below);
    if (p.Hole) curve.AddPathCircle(W / 2, p.HoleSize - s - H - below, p.HoleSize / 2);
  }
  FlattenShape(main, all);
  shapes->SetBoundBox(all);
  return shapes;
}

}  // namespace zelk
