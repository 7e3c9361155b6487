// The computation of the automatic weeding lines and boxes on the shape
// model.
//
// Lines: every outer path gets an attachment point on each side (where its
// middle lines leave it). It is tied from its right (or top) point to the
// nearest suitable outline of its own shape to the right (or above), or
// runs out to the frame; a second pass runs a line from every left (or
// bottom) side that nothing is attached to out to the frame. Each line is
// traced against the source paths, so that it stops at the first outline
// it meets.
//
// Boxes: every path's box grows by the given margins; boxes that overlap or
// touch are merged until none does.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/cutting/WeedingLines2014Form.h"

namespace zelk {

namespace {

// The colours of the result: red lines and boxes, green separators
// (red + 256 green + 65536 blue).
constexpr int32_t kResultColor = 255;
constexpr int32_t kSeparatorColor = 65280;
constexpr double kResultWidth = 2;

// How far a traced line's ends move towards each other before the trace,
// so that it does not count the outlines it starts and ends on.
constexpr double kNudge = 0.01;
constexpr double kBackwardNudge = 0.02;

// A chosen neighbour must be this many times nearer (in squared distance)
// than the neighbour in the other direction to win against the preferred
// direction.
constexpr double kPreferenceFactor = 10;

// Paths this far apart in their shape's order count for its direction.
constexpr int32_t kDirectionWindow = 5;

double Sq(double v) { return v * v; }

bool XRangesOverlap(const TRectDbl& a, const TRectDbl& b) { return a.Left < b.Right && a.Right > b.Left; }
bool YRangesOverlap(const TRectDbl& a, const TRectDbl& b) { return a.Bottom < b.Top && a.Top > b.Bottom; }

TRectDbl SegmentBox(const TNodeSimple& a, const TNodeSimple& b) {
  return {std::min(a.X, b.X), std::max(a.Y, b.Y), std::max(a.X, b.X), std::min(a.Y, b.Y)};
}

// The position of a point along a horizontal (x) or vertical (y) line.
double Along(const TNodeSimple& p, bool horizontal) { return horizontal ? p.X : p.Y; }

// a lies further along the line's direction than b.
bool Further(double a, double b, bool backwards) { return backwards ? a < b : a > b; }

TZelkOnePath LinePath(const TNodeSimple& a, const TNodeSimple& b) {
  TZelkOnePath path;
  path.CreatePathFromTwoPoints(a.X, a.Y, b.X, b.Y);
  path.ApproximatePath(4);
  return path;
}

std::pair<TNodeSimple, TNodeSimple> LineEnds(const TZelkOnePath& path) {
  return {path.GetSegment(0).StartNode(), path.GetSegment(path.SegmentCount() - 1).EndNode()};
}

}  // namespace

bool WeedBoxesOverlap(const TRectDbl& a, const TRectDbl& b) {
  return BoxesOverlap(a.Left, a.Top, a.Right, a.Bottom, b.Left, b.Top, b.Right, b.Bottom);
}

TAutoWeeding::TAutoWeeding()
    : WeedFrame(EmptyRectDbl()),
      lineResult_(std::make_unique<TZelkShapes>()),
      boxResult_(std::make_unique<TZelkShapes>()) {}

void TAutoWeeding::ResetWeedingResults() {
  lineResult_ = std::make_unique<TZelkShapes>();
  boxResult_ = std::make_unique<TZelkShapes>();
  const TRectDbl& box = SourceShapes.BoundBox();
  const double gap = Parameters.OutwardGap;
  WeedFrame = {box.Left - gap, box.Top + gap, box.Right + gap, box.Bottom - gap};
}

void TAutoWeeding::PrepareCrossData() {
  const int32_t n = SourceShapes.ShapeCount();
  CrossData.Shape.assign(static_cast<size_t>(n), {});
  for (int32_t s = 0; s < n; ++s) {
    const size_t paths = static_cast<size_t>(SourceShapes.GetShape(s).Curve().PathCount());
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    cs.CurveCP.resize(paths);
    cs.CurveNeighbor.resize(paths);
    cs.CurveBoundBox.resize(paths);
  }
}

void TAutoWeeding::RunAutoLines() {
  if (SourceShapes.ShapeCount() == 0) return;
  SourceShapes.ApproximateShapes(4, true);
  ResetWeedingResults();
  PrepareCrossData();
  FindCrossPoints();
  ChooseLineDirections(true);
  BuildWeedingLines();
  FinishWeedingLines();
  AddSeparators();
}

void TAutoWeeding::FindCrossPoints() {
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      const TRectDbl box = path.BoundBox();
      const double midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
      CrossPathPoints& cp = cs.CurveCP[static_cast<size_t>(p)];
      cs.CurveNeighbor[static_cast<size_t>(p)] = {};

      TZelkOnePath across = LinePath({box.Left, midY}, {box.Right, midY});
      const TNodeSimpleArr h = across.GetIntersections(path, 0);
      cp.Left = {box.Left, midY};
      cp.Right = {box.Right, midY};
      if (!h.empty()) {
        const auto [least, greatest] = std::minmax_element(
            h.begin(), h.end(), [](const TNodeSimple& a, const TNodeSimple& b) { return a.X < b.X; });
        cp.Left = {least->X, midY};
        cp.Right = {greatest->X, midY};
      }

      TZelkOnePath upright = LinePath({midX, box.Bottom}, {midX, box.Top});
      const TNodeSimpleArr v = upright.GetIntersections(path, 0);
      cp.Bottom = {midX, box.Bottom};
      cp.Top = {midX, box.Top};
      if (!v.empty()) {
        const auto [least, greatest] = std::minmax_element(
            v.begin(), v.end(), [](const TNodeSimple& a, const TNodeSimple& b) { return a.Y < b.Y; });
        cp.Bottom = {midX, least->Y};
        cp.Top = {midX, greatest->Y};
      }
    }
  }
}

void TAutoWeeding::ChooseLineDirections(bool search) {
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    if (!search) {
      cs.HorizontalDirection = true;
      continue;
    }
    TZelkOneShape& shape = SourceShapes.GetShape(s);
    TZelkOneCurve& curve = shape.Curve();
    const int32_t n = curve.PathCount();
    // Paths side by side (their heights overlap) ask for horizontal lines,
    // paths one above the other for vertical ones.
    int64_t h = 0, v = 0;
    for (int32_t p = 0; p < n; ++p) {
      const TRectDbl& a = curve.GetPath(p).BoundBox();
      for (int32_t q = std::max(0, p - kDirectionWindow); q <= std::min(n - 1, p + kDirectionWindow); ++q) {
        if (q == p) continue;
        const TRectDbl& b = curve.GetPath(q).BoundBox();
        if (XRangesOverlap(a, b)) ++h;
        if (YRangesOverlap(a, b)) ++v;
      }
    }
    const TRectDbl& box = shape.BoundBox();
    cs.HorizontalDirection = h != v ? h < v : box.Right - box.Left > box.Top - box.Bottom;
  }
}

bool TAutoWeeding::TraceWeedingLine(TWeedPath source, TWeedPath target, TNodeSimple& start, TNodeSimple& end,
                                    bool backwards, bool horizontal, TWeedPath* stoppedBy) {
  const double nudge = backwards ? -kBackwardNudge : kNudge;
  if (horizontal) {
    start.X += nudge;
    end.X -= nudge;
  } else {
    start.Y += nudge;
    end.Y -= nudge;
  }
  if (stoppedBy) *stoppedBy = {};
  TZelkOnePath line = LinePath(start, end);
  const TRectDbl lineBox = SegmentBox(start, end);
  bool crossed = false;
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      if (!WeedBoxesOverlap(path.BoundBox(), lineBox)) continue;
      const TWeedPath here{s, p};
      for (const TNodeSimple& c : line.GetIntersections(path, 0)) {
        const double at = Along(c, horizontal);
        if (here == source) {
          if (Further(at, Along(start, horizontal), backwards)) start = c;
        } else if (here == target) {
          if (Further(Along(end, horizontal), at, backwards)) end = c;
        } else {
          crossed = true;
          if (Further(Along(end, horizontal), at, backwards)) {
            end = c;
            if (stoppedBy) *stoppedBy = here;
          }
        }
      }
    }
  }
  return !crossed;
}

bool TAutoWeeding::ShortenWeedingLine(TNodeSimple& start, TNodeSimple& end) const {
  const double by = Parameters.ShortenBy;
  if (by == 0) return true;
  const double length = std::hypot(end.X - start.X, end.Y - start.Y);
  if (length <= 2 * by) return false;
  const double ux = (end.X - start.X) / length, uy = (end.Y - start.Y) / length;
  start = {start.X + ux * by, start.Y + uy * by};
  end = {end.X - ux * by, end.Y - uy * by};
  return true;
}

std::vector<std::pair<TNodeSimple, TNodeSimple>> TAutoWeeding::OutsideShapes(const TNodeSimple& start,
                                                                             const TNodeSimple& end) {
  const double length = std::hypot(end.X - start.X, end.Y - start.Y);
  if (!(length > 0)) return {};
  const auto at = [&](double t) {
    return TNodeSimple{start.X + (end.X - start.X) * t, start.Y + (end.Y - start.Y) * t};
  };
  TZelkOnePath line = LinePath(start, end);
  const TRectDbl lineBox = SegmentBox(start, end);
  std::vector<double> cuts{0, 1};
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      if (path.Type_() == 0 || !WeedBoxesOverlap(path.BoundBox(), lineBox)) continue;
      for (const TNodeSimple& c : line.GetIntersections(path, 0))
        cuts.push_back(std::clamp(std::hypot(c.X - start.X, c.Y - start.Y) / length, 0.0, 1.0));
    }
  }
  std::sort(cuts.begin(), cuts.end());
  // A point lies in a shape when an odd number of its closed paths hold it.
  const auto inShape = [&](const TNodeSimple& q) {
    for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
      TZelkOneShape& shape = SourceShapes.GetShape(s);
      const TRectDbl& box = shape.BoundBox();
      if (q.X < box.Left || q.X > box.Right || q.Y < box.Bottom || q.Y > box.Top) continue;
      TZelkOneCurve& curve = shape.Curve();
      bool in = false;
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        if (path.Type_() != 0 && path.IsPointInsidePath(q.X, q.Y)) in = !in;
      }
      if (in) return true;
    }
    return false;
  };
  std::vector<std::pair<TNodeSimple, TNodeSimple>> pieces;
  bool open = false;  // the last piece goes on
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] <= 0) continue;
    if (inShape(at((cuts[i] + cuts[i + 1]) / 2))) {
      open = false;
      continue;
    }
    const TNodeSimple to = cuts[i + 1] >= 1 ? end : at(cuts[i + 1]);
    if (open) pieces.back().second = to;
    else pieces.push_back({cuts[i] <= 0 ? start : at(cuts[i]), to});
    open = true;
  }
  return pieces;
}

void TAutoWeeding::AddTracedLine(TZelkOneShape& lines, TNodeSimple start, TNodeSimple end, bool backwards,
                                 bool horizontal) {
  // A frame line that starts on the frame (no outward gap) has nothing to
  // cut once traced: its ends have passed each other, and it would only
  // nick the outline it starts on.
  if (!Further(Along(end, horizontal), Along(start, horizontal), backwards)) return;
  // A line never runs inside a shape: where letters overlap as separate
  // shapes, its start on one letter can lie inside the other.
  for (auto [a, b] : OutsideShapes(start, end)) {
    if (!ShortenWeedingLine(a, b)) continue;
    lines.Curve().AddPathLine(a.X, a.Y, b.X, b.Y);
  }
}

void TAutoWeeding::BuildWeedingLines() {
  auto lines = std::make_unique<TZelkOneShape>();
  const TRectDbl& frame = WeedFrame;

  // The main pass: each outer path from its right (or top) side to a
  // neighbour of its shape or out to the frame.
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    const bool hd = cs.HorizontalDirection;
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      TZelkOnePath& pj = curve.GetPath(j);
      if (pj.Type_() != 1) continue;
      const CrossPathPoints cp = cs.CurveCP[static_cast<size_t>(j)];
      const TRectDbl jBox = pj.BoundBox();
      const TNodeSimple firstNode = pj.SegmentCount() > 0 ? pj.GetSegment(0).StartNode() : TNodeSimple{};

      // Neighbour search among the other paths of the shape.
      double dR = Sq(frame.Right - cp.Right.X), dT = Sq(frame.Top - cp.Top.Y);
      int32_t bestR = -1, bestT = -1;
      TNodeSimple pointR, pointT;
      for (int32_t k = 0; k < curve.PathCount(); ++k) {
        if (k == j) continue;
        TZelkOnePath& pk = curve.GetPath(k);
        // A hole counts only around this path (a counter around an island).
        if (pk.Type_() == -1 && !pk.IsPointInsidePath(firstNode.X, firstNode.Y)) continue;
        const CrossPathPoints& kp = cs.CurveCP[static_cast<size_t>(k)];
        // An outline is met on its left and bottom sides; a counter (or an
        // open path) on its right and top sides, from inside.
        const TNodeSimple toRight = pk.Type_() == 1 ? kp.Left : kp.Right;
        const TNodeSimple upward = pk.Type_() == 1 ? kp.Bottom : kp.Top;
        if (toRight.X < cp.Right.X && upward.Y < cp.Top.Y) continue;
        const TRectDbl& kBox = pk.BoundBox();
        if (toRight.X > cp.Right.X) {
          const double dx = toRight.X - cp.Right.X, dy = toRight.Y - cp.Right.Y;
          const bool apart = jBox.Top < kBox.Bottom || kBox.Top < jBox.Bottom;
          const double d = dx * dx + dy * dy;
          if ((!apart || std::fabs(dy) <= 2 * std::fabs(dx)) && d < dR) {
            bestR = k;
            dR = d;
            pointR = toRight;
          }
        }
        if (upward.Y > cp.Top.Y) {
          const double dx = upward.X - cp.Top.X, dy = upward.Y - cp.Top.Y;
          const bool apart = jBox.Right < kBox.Left || kBox.Right < jBox.Left;
          const double d = dx * dx + dy * dy;
          if ((!apart || std::fabs(dx) <= 2 * std::fabs(dy)) && d < dT) {
            bestT = k;
            dT = d;
            pointT = upward;
          }
        }
      }

      // The frame line of this path in its shape's direction.
      const auto frameLine = [&](bool horizontal) {
        return horizontal ? std::pair{cp.Right, TNodeSimple{frame.Right, cp.Right.Y}}
                          : std::pair{cp.Top, TNodeSimple{cp.Top.X, frame.Top}};
      };

      TNodeSimple start, end;
      bool horizontal = hd;
      int32_t neighbour = -1;
      if (bestR >= 0 || bestT >= 0) {
        // The preferred direction wins unless the other neighbour is more
        // than about three times nearer; a lone neighbour in the other
        // direction wins unless the frame is nearer.
        const auto toRight = [&] {
          horizontal = true;
          start = cp.Right;
          end = pointR;
          neighbour = bestR;
        };
        const auto upward = [&] {
          horizontal = false;
          start = cp.Top;
          end = pointT;
          neighbour = bestT;
        };
        const auto toFrame = [&](bool h) {
          horizontal = h;
          std::tie(start, end) = frameLine(h);
        };
        if (hd) {
          if (bestR >= 0 && bestT >= 0) (dR >= kPreferenceFactor * dT ? bestR : bestT) = -1;
          if (bestR >= 0) toRight();
          else if (Sq(frame.Right - cp.Right.X) >= dT) upward();
          else toFrame(true);
        } else {
          if (bestR >= 0 && bestT >= 0) (dT >= kPreferenceFactor * dR ? bestT : bestR) = -1;
          if (bestT >= 0) upward();
          else if (Sq(frame.Top - cp.Top.Y) >= dR) toRight();
          else toFrame(false);
        }
        const TWeedPath source{s, j}, target = neighbour >= 0 ? TWeedPath{s, neighbour} : TWeedPath{};
        TNodeSimple a = start, b = end;
        if (!TraceWeedingLine(source, target, a, b, false, horizontal)) {
          // The line would cross another outline: out to the frame instead.
          horizontal = hd;
          std::tie(a, b) = frameLine(hd);
          TraceWeedingLine(source, target, a, b, false, horizontal);
        }
        CrossPathNeighbors& mine = cs.CurveNeighbor[static_cast<size_t>(j)];
        (horizontal ? mine.Right : mine.Top).Exist = true;
        if (neighbour >= 0) {
          CrossPathNeighbors& theirs = cs.CurveNeighbor[static_cast<size_t>(neighbour)];
          (horizontal ? theirs.Left : theirs.Bottom).Exist = true;
        }
        AddTracedLine(*lines, a, b, false, horizontal);
      } else {
        // No neighbour: out to the frame, stopping at the first outline of
        // any shape, which is then attached on that side.
        std::tie(start, end) = frameLine(hd);
        TWeedPath stopper;
        TraceWeedingLine({}, {}, start, end, false, hd, &stopper);
        if (stopper.Valid()) {
          CrossPathNeighbors& theirs =
              CrossData.Shape[static_cast<size_t>(stopper.Shape)].CurveNeighbor[static_cast<size_t>(stopper.Path)];
          (hd ? theirs.Left : theirs.Bottom).Exist = true;
        }
        CrossPathNeighbors& mine = cs.CurveNeighbor[static_cast<size_t>(j)];
        (hd ? mine.Right : mine.Top).Exist = true;
        AddTracedLine(*lines, start, end, false, hd);
      }
    }
  }

  // Second pass: a left (or bottom) side with nothing attached runs out to
  // the frame backwards.
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    const bool hd = cs.HorizontalDirection;
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      if (curve.GetPath(j).Type_() != 1) continue;
      CrossPathNeighbor& side =
          hd ? cs.CurveNeighbor[static_cast<size_t>(j)].Left : cs.CurveNeighbor[static_cast<size_t>(j)].Bottom;
      if (side.Exist) continue;
      side.Exist = true;
      const CrossPathPoints& cp = cs.CurveCP[static_cast<size_t>(j)];
      TNodeSimple start = hd ? cp.Left : cp.Bottom;
      TNodeSimple end = hd ? TNodeSimple{frame.Left, cp.Left.Y} : TNodeSimple{cp.Bottom.X, frame.Bottom};
      TraceWeedingLine({}, {}, start, end, true, hd);
      AddTracedLine(*lines, start, end, true, hd);
    }
  }

  // Third pass: an outline held on fewer than two sides gets one more line
  // out to the frame.
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    CrossPathShape& cs = CrossData.Shape[static_cast<size_t>(s)];
    const bool hd = cs.HorizontalDirection;
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      if (curve.GetPath(j).Type_() != 1) continue;
      CrossPathNeighbors& n = cs.CurveNeighbor[static_cast<size_t>(j)];
      if (n.Left.Exist + n.Top.Exist + n.Right.Exist + n.Bottom.Exist >= 2) continue;
      (hd ? n.Right : n.Top).Exist = true;
      const CrossPathPoints& cp = cs.CurveCP[static_cast<size_t>(j)];
      TNodeSimple start = hd ? cp.Right : cp.Top;
      TNodeSimple end = hd ? TNodeSimple{frame.Right, cp.Right.Y} : TNodeSimple{cp.Top.X, frame.Top};
      TraceWeedingLine({}, {}, start, end, false, hd);
      AddTracedLine(*lines, start, end, false, hd);
    }
  }

  lines->ApproximateShape(4);
  lineResult_->AddShape(*lines, true);
}

void TAutoWeeding::FinishWeedingLines() {
  for (int32_t s = 0; s < lineResult_->ShapeCount(); ++s) {
    TZelkOneCurve& curve = lineResult_->GetShape(s).Curve();
    const int32_t n = curve.PathCount();
    for (int32_t a = 0; a < n; ++a) {
      for (int32_t b = a + 1; b < n; ++b) {
        TZelkOnePath& pa = curve.GetPath(a);
        TZelkOnePath& pb = curve.GetPath(b);
        if (!WeedBoxesOverlap(pa.BoundBox(), pb.BoundBox())) continue;
        const TNodeSimpleArr crossings = pa.GetIntersections(pb, 0);
        if (crossings.empty()) continue;
        // The longer line ends at the crossing nearest to its start.
        const bool cutA = pa.Length() > pb.Length();
        const int32_t cut = cutA ? a : b;
        const auto [start, end] = LineEnds(cutA ? pa : pb);
        TNodeSimple nearest = crossings.front();
        for (const TNodeSimple& c : crossings)
          if (std::hypot(c.X - start.X, c.Y - start.Y) < std::hypot(nearest.X - start.X, nearest.Y - start.Y))
            nearest = c;
        if (nearest == end) continue;
        curve.SetPath(cut, LinePath(start, nearest));
      }
    }
    lineResult_->GetShape(s).ApproximateShape(4);
  }
  if (Parameters.DrawFrame) {
    const TRectDbl& f = WeedFrame;
    TZelkOneShape frame;
    frame.Curve().AddPathLine(f.Left, f.Bottom, f.Right, f.Bottom);
    frame.Curve().AddPathLine(f.Right, f.Bottom, f.Right, f.Top);
    frame.Curve().AddPathLine(f.Right, f.Top, f.Left, f.Top);
    frame.Curve().AddPathLine(f.Left, f.Top, f.Left, f.Bottom);
    frame.ApproximateShape(4);
    lineResult_->AddShape(frame, true);
  }
  for (int32_t s = 0; s < lineResult_->ShapeCount(); ++s)
    lineResult_->GetShape(s).ColorSet(kResultColor, kResultColor, kResultWidth);
}

void TAutoWeeding::AddSeparators() {
  const int32_t mode = Parameters.SeparatorMode;
  if (mode < 1 || mode > 3) return;
  struct Band {
    double Low, High;
  };
  const TRectDbl& frame = WeedFrame;
  TZelkOneShape separators;

  const auto separate = [&](bool horizontal) {
    // Bands: each path joins the first band its extent overlaps.
    std::vector<Band> bands;
    for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
      TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        const TRectDbl& box = curve.GetPath(p).BoundBox();
        const double low = horizontal ? box.Bottom : box.Left, high = horizontal ? box.Top : box.Right;
        auto band =
            std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.High >= low && b.Low <= high; });
        if (band == bands.end()) {
          bands.push_back({low, high});
        } else {
          band->Low = std::min(band->Low, low);
          band->High = std::max(band->High, high);
        }
      }
    }
    std::stable_sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.Low < b.Low; });
    for (size_t i = 0; i + 1 < bands.size(); ++i) {
      const double edge = bands[i].High;
      bool inside = false;
      double gap = kMaxInt32Dbl;
      for (size_t o = 0; o < bands.size(); ++o) {
        if (o == i) continue;
        if (bands[o].Low < edge && edge < bands[o].High) inside = true;
        if (bands[o].Low >= edge) gap = std::min(gap, bands[o].Low - edge);
      }
      if (inside || gap >= kMaxInt32Dbl - 1) continue;
      const double at = edge + gap / 2;
      if (horizontal) separators.Curve().AddPathLine(frame.Left, at, frame.Right, at);
      else separators.Curve().AddPathLine(at, frame.Top, at, frame.Bottom);
    }
  };
  if (mode == 1 || mode == 3) separate(true);
  if (mode == 2 || mode == 3) separate(false);
  if (!separators.Curve().HasPath()) return;
  separators.ColorSet(separators.Color().Fill, kSeparatorColor, separators.Color().Width);
  separators.ApproximateShape(4);
  lineResult_->AddShape(separators, true);
}

void TAutoWeeding::RunAutoBoxes() {
  if (SourceShapes.ShapeCount() == 0) return;
  SourceShapes.ApproximateShapes(4, true);
  ResetWeedingResults();
  PrepareCrossData();
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = SourceShapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      CrossData.Shape[static_cast<size_t>(s)].CurveBoundBox[static_cast<size_t>(p)] = {curve.GetPath(p).BoundBox(),
                                                                                       true};
  }
  ChooseLineDirections(Parameters.SearchDirection);

  // Every box grows: by width across the shape's direction, by height
  // along the other.
  std::vector<CrossRect*> boxes;
  for (CrossPathShape& cs : CrossData.Shape) {
    const double dx = cs.HorizontalDirection ? Parameters.BoxGrowWidth : Parameters.BoxGrowHeight;
    const double dy = cs.HorizontalDirection ? Parameters.BoxGrowHeight : Parameters.BoxGrowWidth;
    for (CrossRect& r : cs.CurveBoundBox) {
      r.BoundBox.Left -= dx;
      r.BoundBox.Right += dx;
      r.BoundBox.Bottom -= dy;
      r.BoundBox.Top += dy;
      boxes.push_back(&r);
    }
  }

  // Boxes that overlap or touch become one, until none does.
  for (CrossRect* box : boxes) {
    if (!box->Enable) continue;
    for (bool changed = true; changed;) {
      changed = false;
      for (CrossRect* other : boxes) {
        if (other == box || !other->Enable || !WeedBoxesOverlap(box->BoundBox, other->BoundBox)) continue;
        other->Enable = false;
        FoldRectIntoRect(box->BoundBox, other->BoundBox);
        changed = true;
      }
    }
  }

  for (const CrossRect* box : boxes) {
    if (!box->Enable) continue;
    TZelkOneShape shape;
    const TRectDbl& r = box->BoundBox;
    shape.Curve().AddPathRectangle(r.Left, r.Bottom, r.Right, r.Top);
    shape.ColorSet(kResultColor, kResultColor, kResultWidth);
    shape.ApproximateShape(4);
    boxResult_->AddShape(shape, false);
  }
  boxResult_->RecalculateBoundBox();
}

}  // namespace zelk
