/*
 * Works out corner features from the turn between neighbouring segments. ApplyCornerFeature walks
 * the paths of Working and dispatches on Params.Feature. ExtendStartNode and AddCornerLoops build
 * new segment lists, while CollectCorners leaves the geometry alone and just fills CornerPoints.
 * TurnAt supplies the angles for all three, so the sign of its turn decides which side of a path a
 * feature lands on. Params must be set and Working filled before the run.
 */
#include "plugin/cad/NodeExtensionEngine.h"

#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;

bool Same(const TNodeSimple& a, const TNodeSimple& b) { return a.X == b.X && a.Y == b.Y; }

TNodeSimple Along(const TNodeSimple& p, double d, double phi) {
  return {p.X + d * std::cos(phi), p.Y + d * std::sin(phi)};
}

TZelkOneSegment LineSeg(const TNodeSimple& a, const TNodeSimple& b) {
  TZelkOneSegment s;
  s.MakeLine(a.X, a.Y, b.X, b.Y);
  return s;
}

TZelkOneSegment CurveSeg(const TNodeSimple& a, const TNodeSimple& c1, const TNodeSimple& c2, const TNodeSimple& b) {
  TZelkOneSegment s;
  s.MakeCurve(a.X, a.Y, c1.X, c1.Y, c2.X, c2.Y, b.X, b.Y);
  return s;
}

// An empty path with the other one's marks (tag, name, type).
std::unique_ptr<TZelkOnePath> EmptyLike(const TZelkOnePath& path) {
  auto p = std::make_unique<TZelkOnePath>();
  p->SetTag(path.Tag());
  p->SetTagFloat(path.TagFloat());
  p->SetName(path.Name());
  p->SetType_(path.Type_());
  p->SetParentCount(path.ParentCount());
  return p;
}

}  // namespace

TNodeTurn TurnAt(const TZelkOneSegment& In, const TZelkOneSegment& Out) {
  // The node is read from In alone, so Out has to be the segment that starts there.
  TNodeTurn t;
  t.M = In.EndNode();
  t.B = In.EndControlNode();
  if (Same(t.B, t.M)) t.B = In.StartControlNode();
  if (Same(t.B, t.M)) t.B = In.StartNode();
  t.A = Out.StartControlNode();
  if (Same(t.A, t.M)) t.A = Out.EndControlNode();
  if (Same(t.A, t.M)) t.A = Out.EndNode();
  t.turn = AngleBetween(t.B.X, t.B.Y, t.M.X, t.M.Y, t.A.X, t.A.Y);
  // A straight run has |turn| = pi and gives 0. A right angle has |turn| = pi / 2 and gives 90. A
  // path doubling back on itself gives 180.
  t.deviation = 180 - std::fabs(t.turn) * 180 / kPi;
  t.thetaIn = VectorAngle(t.B.X, t.B.Y, t.M.X, t.M.Y);
  t.thetaOut = VectorAngle(t.M.X, t.M.Y, t.A.X, t.A.Y);
  t.thetaBack = VectorAngle(t.M.X, t.M.Y, t.B.X, t.B.Y);
  return t;
}

bool TNodeExtensionEngine::ApplyCornerFeature() {
  CornerPoints.clear();
  auto result = std::make_unique<TZelkShapes>();
  const int32_t n = Working->ShapeCount();
  // With the leaf left open one path can fall into several pieces, so the shapes are rebuilt in
  // result. In the other cases the paths are edited in place and result stays empty.
  const bool pieces = Params.Feature == kFeatureSpecialCornerform && !Params.CloseLeaf;
  bool stopped = false;
  for (int32_t i = 0; i < n; ++i) {
    TZelkOneShape& shape = Working->GetShape(i);
    std::unique_ptr<TZelkOneShape> copy;
    if (pieces) {
      // The copy keeps what the shape carries besides its paths. These are deleted from the last
      // one down, so the remaining indices stay valid.
      copy = shape.GetCopy();
      while (copy->Curve().PathCount() > 0) copy->Curve().DeletePath(copy->Curve().PathCount() - 1);
    }
    // Runs from 60 upwards: four shapes report 60, 70, 80 and 90. The call comes before the shape
    // is worked on, so 100 is not reported here.
    if (OnProgress) OnProgress(static_cast<int32_t>(std::lround(60 + 40.0 * i / n)));
    if (StopRequested && StopRequested()) {
      stopped = true;
      break;
    }
    TZelkOneCurve& curve = shape.Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      switch (Params.Feature) {
        case kFeatureNodeExtension: ExtendStartNode(path); break;
        case kFeatureSpecialCornerform: {
          auto made = AddCornerLoops(path);
          if (pieces) {
            for (auto& piece : made) copy->Curve().AddPath(*piece);
          } else if (!made.empty()) {
            // With CloseLeaf on, AddCornerLoops returns exactly one path, which takes the old
            // one's place, so p and the path count stay valid.
            curve.SetPath(p, *made.front());
          }
          break;
        }
        case kFeatureDogBone:
        case kFeatureKerf: CollectCorners(path); break;
        default: break;  // fillets are the host's
      }
    }
    if (pieces) {
      copy->ApproximateShape(4);
      result->AddShape(*copy, true);
    } else {
      shape.ApproximateShape(4);
    }
  }
  if (result->ShapeCount() > 0) Working = std::move(result);
  return !stopped;
}

void TNodeExtensionEngine::ExtendStartNode(TZelkOnePath& path) {
  const int32_t n = path.SegmentCount();
  // Open and empty paths are left unchanged, since the start node needs both an arriving and a
  // leaving segment.
  if (n == 0 || !path.Closed()) return;
  const TNodeTurn t = TurnAt(path.GetSegment(n - 1), path.GetSegment(0));
  const TNodeSimple S = t.M;
  const double d = Params.Size;
  const double e = Params.ExtensionAngle * kPi / 180;
  const bool line = Params.ExtensionType == 1;
  TZelkOneSegment in, out;
  TNodeSimple W, L;
  // The arc type bends only at a nearly straight node. At a real corner it uses straight lines
  // too, with other angles than the line type.
  if (t.deviation > Params.MinAngle || line) {
    bool side = t.turn > 0;
    if (Params.ReverseDirection) side = !side;
    double phiIn = 0, phiOut = 0;
    if (!line && side) {
      // Both lines continue the path's own directions: the lead-in runs straight into the first
      // segment, the lead-out straight on from the last.
      phiIn = t.thetaOut + kPi;
      phiOut = t.thetaBack + kPi;
    } else if (!line) {
      // Both lines lie inside the narrow wedge, at its thirds. With thetaBack -90, thetaOut 0 and
      // turn 90 degrees, phiIn is -30 and phiOut -60.
      phiIn = t.thetaOut - t.turn / 3;
      phiOut = t.thetaBack + t.turn / 3;
    } else if (side) {
      // Half of turn plus a full circle points opposite the wedge's bisector. For thetaBack -90,
      // thetaOut 0 and turn 90 degrees both angles come to 135, and e then spreads the two lines
      // by that amount to either side.
      phiIn = t.thetaOut - (t.turn + 2 * kPi) / 2 - e;
      phiOut = t.thetaBack + (t.turn + 2 * kPi) / 2 + e;
    } else {
      phiIn = t.thetaOut - t.turn / 2 - e;
      phiOut = t.thetaBack + t.turn / 2 + e;
    }
    W = Along(S, d, phiIn);
    L = Along(S, d, phiOut);
    in = LineSeg(W, S);
    out = LineSeg(S, L);
  } else {
    // Quarter bends that touch the path tangentially. With S at the origin, the path running
    // right, d = 10 and s = 1, W is (-10, 10) and the controls are (-10, 5) and (-5, 0). The
    // lead-out mirrors this to L = (10, 10).
    const double s = Params.ReverseDirection ? -1 : 1;
    const double a = t.thetaOut + kPi;
    const TNodeSimple U = Along(S, d, a);
    W = Along(U, d, a - s * kPi / 2);
    in = CurveSeg(W, Along(W, d / 2, a + s * kPi / 2), Along(S, d / 2, a), S);
    const double b = t.thetaBack + kPi;
    const TNodeSimple U2 = Along(S, d, b);
    L = Along(U2, d, b + s * kPi / 2);
    out = CurveSeg(S, Along(S, d / 2, b), Along(L, d / 2, b - s * kPi / 2), L);
  }
  const int32_t nodes = Params.ProcessNodes;
  auto made = EmptyLike(path);
  if (nodes == 0 || nodes == 1) made->AddSegment(in);
  for (int32_t k = 0; k < n; ++k) made->AddSegment(path.GetSegment(k));
  if (nodes == 0 || nodes == 2) made->AddSegment(out);
  // Joins the two free ends, so it makes sense only when both extensions were added.
  if (Params.CloseLeaf && nodes == 0) made->AddSegment(LineSeg(L, W));
  made->ApproximatePath(4);
  path = *made;
}

std::vector<std::unique_ptr<TZelkOnePath>> TNodeExtensionEngine::AddCornerLoops(const TZelkOnePath& path) {
  const int32_t n = path.SegmentCount();
  const bool closed = path.Closed();
  const double d = Params.Size;
  // The new path's segments, with the loop tips that CloseLeaf off leaves out.
  std::vector<TZelkOneSegment> segs;
  std::vector<bool> tip;
  for (int32_t k = 0; k < n; ++k) {
    segs.push_back(*path.GetSegment(k).GetCopy());
    tip.push_back(false);
    const bool hasNext = closed || k + 1 < n;
    if (!hasNext) continue;
    const TNodeTurn t = TurnAt(path.GetSegment(k), path.GetSegment(closed ? (k + 1) % n : k + 1));
    const bool corner = t.deviation > Params.MinAngle;
    // The sign of the turn tells outer from inner corners only on an oriented closed path, so an
    // open path gets a loop at corners of either sign.
    if (!corner || (closed && t.turn <= 0)) continue;
    // P1 overshoots the node in the arriving direction and P2 lies on the leaving line extended
    // backwards, so the path re-enters M already heading along the next segment. Going up and then
    // right through (0, 0) with d = 5 gives P1 = (0, 5) and P2 = (-5, 0).
    const TNodeSimple P1 = Along(t.M, d, t.thetaIn);
    const TNodeSimple P2 = Along(t.M, -d, t.thetaOut);
    segs.push_back(LineSeg(t.M, P1));
    tip.push_back(false);
    segs.push_back(LineSeg(P1, P2));
    tip.push_back(true);
    segs.push_back(LineSeg(P2, t.M));
    tip.push_back(false);
  }
  std::vector<std::unique_ptr<TZelkOnePath>> out;
  if (Params.CloseLeaf) {
    auto made = EmptyLike(path);
    for (const TZelkOneSegment& s : segs) made->AddSegment(s);
    made->ApproximatePath(4);
    out.push_back(std::move(made));
    return out;
  }
  // Each tip ends one run and starts the next. A closed square with loops at its four corners
  // gives five runs, and the join below brings them down to four pieces.
  std::vector<std::vector<TZelkOneSegment>> runs(1);
  for (size_t k = 0; k < segs.size(); ++k) {
    if (tip[k]) {
      runs.emplace_back();
      continue;
    }
    runs.back().push_back(segs[k]);
  }
  // A loop at the closing node leaves its P2 to M line alone at the end: it
  // leads into the first piece.
  const size_t m = segs.size();
  if (runs.size() > 1 && m >= 2 && tip[m - 2]) {
    std::vector<TZelkOneSegment> joined = runs.back();
    joined.insert(joined.end(), runs.front().begin(), runs.front().end());
    runs.front() = std::move(joined);
    runs.pop_back();
  }
  for (const auto& run : runs) {
    if (run.empty()) continue;
    auto piece = EmptyLike(path);
    for (const TZelkOneSegment& s : run) piece->AddSegment(s);
    piece->ApproximatePath(4);
    out.push_back(std::move(piece));
  }
  return out;
}

void TNodeExtensionEngine::CollectCorners(const TZelkOnePath& path) {
  const int32_t n = path.SegmentCount();
  const bool closed = path.Closed();
  const double d = Params.Size;
  for (int32_t k = 0; k < n; ++k) {
    if (!closed && k + 1 >= n) break;
    const TNodeTurn t = TurnAt(path.GetSegment(k), path.GetSegment(closed ? (k + 1) % n : k + 1));
    // The opposite sign test to AddCornerLoops: on closed paths only inner corners count, on open
    // ones either sign.
    if (!(t.deviation > Params.MinAngle) || (closed && t.turn >= 0)) continue;
    // The dog-bone centre sits on the bisector of the narrow wedge, half of Size from the node:
    // Size 6 puts it 3 away. The kerf centre is the node itself.
    if (Params.Feature == kFeatureDogBone) CornerPoints.push_back(Along(t.M, d / 2, t.thetaBack + t.turn / 2));
    else CornerPoints.push_back(t.M);
  }
}

}  // namespace zelk
