// Editing curves node by node in the stand-in host: where nodes and
// segments lie in their sub-paths and what comes next, the nodes the user
// selected, points and parts along segments, nodes found, added and
// deleted, sub-paths broken, reversed and grown at their start, copies of
// curves and segments, and where a point lies against a shape.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Bezier;
using standin::CurveData;
using standin::NodeData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

// Nodes of one curve named by sub-path and place, as they were listed.
class StandinNodeList : public IHostNodes {
 public:
  // The pairs are places counted from zero, sub-path first. The list shares ownership of the curve
  // and does not follow later changes to the selection.
  StandinNodeList(std::shared_ptr<StandinCurve> curve, std::vector<std::pair<size_t, size_t>> nodes)
      : curve_(std::move(curve)), nodes_(std::move(nodes)) {}
  int Count() override { return static_cast<int>(nodes_.size()); }
  HostNodeRef Item(int index) override {
    // Callers count from one: with three nodes 1 to 3 are valid, and 3 reads nodes_[2].
    if (index < 1 || index > Count()) throw HostError("Node index " + std::to_string(index) + " is out of range.");
    const auto& [sp, k] = nodes_[static_cast<size_t>(index - 1)];
    return std::make_shared<StandinNode>(std::make_shared<StandinSubPath>(curve_, sp), k);
  }
  HostNodeRangeRef Range() override {
    auto range = std::make_shared<StandinNodeRange>(curve_);
    for (const auto& [sp, k] : nodes_) range->AddAt(sp, k);
    return range;
  }

 private:
  std::shared_ptr<StandinCurve> curve_;
  std::vector<std::pair<size_t, size_t>> nodes_;
};

// A copy of curve data for a new free curve: the user's node selection
// stays with the original.
CurveData Unselected(CurveData c) {
  // c is passed by value, so clearing the flags does not touch the caller's data.
  for (SubPathData& sp : c.SubPaths)
    for (NodeData& n : sp.Nodes) n.Selected = false;
  return c;
}

double Distance(Pt a, Pt b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The segment of the sub-path nearest to p within tol (the first of equally
// near ones) and the parameter of its nearest point; false when none is.
bool NearestSegment(const SubPathData& sp, Pt p, double tol, size_t& segment, double& parameter) {
  // Starts at infinity, so a sub-path without segments fails any finite tolerance. segment and
  // parameter may be written even when the answer is false, so callers must look at the result
  // first.
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    double distance = 0;
    const double t = standin::NearestParameter(standin::SegmentBezier(sp, i), p, distance);
    if (distance < best) {
      best = distance;
      segment = i;
      parameter = t;
    }
  }
  return best <= tol;
}

// Removes node k of a sub-path as a user deleting it does (see
// IHostNode::Delete); returns false when the sub-path is left with nothing
// to draw and must go.
bool DeleteNode(SubPathData& sp, size_t k) {
  // Nodes and segments are kept in step, segment i starting at node i. On false the caller removes
  // the whole sub-path, whatever state it is in.
  const size_t n = sp.Nodes.size();
  if (sp.Segments.empty()) return false;
  if (!sp.Closed && (k == 0 || k + 1 == n)) {
    // An open end goes with its segment.
    sp.Nodes.erase(sp.Nodes.begin() + static_cast<std::ptrdiff_t>(k));
    sp.Segments.erase(k == 0 ? sp.Segments.begin() : sp.Segments.end() - 1);
    // An open sub-path of two nodes loses its only segment here and so has to go.
    return !sp.Segments.empty();
  }
  if (sp.Closed && n == 1) return false;
  // The segment before the node and the one after it become one over
  // their outer control points.
  const size_t before = k == 0 ? sp.Segments.size() - 1 : k - 1;
  const SegmentData& a = sp.Segments[before];
  const SegmentData& b = sp.Segments[k];
  SegmentData merged;
  // If neither side is a curve, the default segment stands and the gap is closed by a straight
  // one.
  if (a.Type == standin::kCurveSegment || b.Type == standin::kCurveSegment) {
    // Both controls are copied before anything is written or erased, because k and the references
    // a and b point into the vector changed below.
    const Pt sc = sp.StartControl(before), ec = sp.EndControl(k);
    merged = {standin::kCurveSegment, sc.X, sc.Y, ec.X, ec.Y};
  }
  sp.Segments[before] = merged;
  sp.Segments.erase(sp.Segments.begin() + static_cast<std::ptrdiff_t>(k));
  sp.Nodes.erase(sp.Nodes.begin() + static_cast<std::ptrdiff_t>(k));
  // A closed sub-path down to one node keeps a curved loop; a straight one
  // has nothing left to draw.
  return !(sp.Closed && sp.Nodes.size() == 1 && sp.Segments[0].Type != standin::kCurveSegment);
}

}  // namespace

// ---- Curve -------------------------------------------------------------------------

double StandinCurve::HotAreaMM(double tolerance) const { return tolerance < 0 ? 0.5 : ToMM(tolerance); }

// Nodes are listed sub-path by sub-path in their order along the curve, not in the order they were
// selected.
HostNodesRef StandinCurve::SelectedNodes() {
  const CurveData& c = Read();
  std::vector<std::pair<size_t, size_t>> nodes;
  for (size_t k = 0; k < c.SubPaths.size(); ++k)
    for (size_t i = 0; i < c.SubPaths[k].Nodes.size(); ++i)
      if (c.SubPaths[k].Nodes[i].Selected) nodes.emplace_back(k, i);
  return std::make_shared<StandinNodeList>(shared_from_this(), std::move(nodes));
}

HostCurveRef StandinCurve::Copy() { return std::make_shared<StandinCurve>(Document(), Unselected(Read())); }

// ---- Sub-path ----------------------------------------------------------------------

int StandinSubPath::Index() {
  // index_ counts from zero and the host from one, so index_ 2 is reported as 3.
  Read();
  return static_cast<int>(index_) + 1;
}

HostCurveRef StandinSubPath::Curve() {
  Read();
  return curve_;
}

HostSegmentRef StandinSubPath::SegmentAt(double x, double y, double tolerance, double& parameter) {
  const SubPathData& sp = Read();
  const StandinCurve& c = *curve_;
  size_t segment = 0;
  double t = 0;
  // A local t is used so that the caller's parameter is written only on a hit; on null it keeps
  // its old value.
  if (!NearestSegment(sp, {c.ToMM(x), c.ToMM(y)}, c.HotAreaMM(tolerance), segment, t)) return nullptr;
  parameter = t;
  return std::make_shared<StandinSegment>(shared_from_this(), segment);
}

HostNodeRef StandinSubPath::NodeNear(double x, double y, double distance) {
  const SubPathData& sp = Read();
  const StandinCurve& c = *curve_;
  const Pt p{c.ToMM(x), c.ToMM(y)};
  double best = std::numeric_limits<double>::infinity();
  size_t found = 0;
  for (size_t i = 0; i < sp.Nodes.size(); ++i) {
    const double d = Distance(p, {sp.Nodes[i].X, sp.Nodes[i].Y});
    if (d < best) {
      best = d;
      found = i;
    }
  }
  // Written as a negation so that a distance that is not a number also gives null, as does a
  // sub-path without nodes.
  if (!(best <= c.ToMM(distance))) return nullptr;
  return std::make_shared<StandinNode>(shared_from_this(), found);
}

// Walks the segments until the wanted length falls in one, then returns a node already there or
// has that segment add one. On lines of 10 and 5 mm a length of 12 mm lies 2 mm along the second,
// at t = 0.4.
HostNodeRef StandinSubPath::AddNodeAt(double length) {
  const SubPathData& sp = Read();
  const double want = curve_->ToMM(length), total = sp.Length();
  // The negated test refuses NaN as well as negative lengths. The small slack lets a caller pass
  // the total length after rounding.
  if (!(want >= 0) || want > total * (1 + 1e-12) + 1e-12)
    throw HostError("The length lies outside the sub-path's length.");
  // A node within a nanometre of the place is the one asked for.
  constexpr double kSame = 1e-6;
  double start = 0;
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const double seg = sp.SegmentLength(i);
    const bool last = i + 1 == sp.Segments.size();
    if (want <= start + seg || last) {
      // A length let through by the slack is cut back to the end of the segment.
      const double along = std::min(want - start, seg);
      if (along <= kSame) return std::make_shared<StandinNode>(shared_from_this(), i);
      if (seg - along <= kSame) return std::make_shared<StandinNode>(shared_from_this(), sp.EndIndex(i));
      const Bezier b = standin::SegmentBezier(sp, i);
      // Both tests above failed, so seg is more than twice kSame and the division is sound.
      const double t = b.Line ? along / seg : standin::ParameterAtLength(b, along);
      return StandinSegment(shared_from_this(), i).AddNodeAt(t);
    }
    start += seg;
  }
  return std::make_shared<StandinNode>(shared_from_this(), 0);  // no segments: its only node
}

void StandinSubPath::BreakAt(double length) {
  // The scope covers both the added node and the break. Where a node is already in place, the
  // break uses it and none is added.
  StandinDocument::Edit edit(*curve_->Document(), "Break apart");
  const HostNodeRef node = AddNodeAt(length);
  node->BreakApart();
}

void StandinSubPath::Reverse() {
  Read();
  Change([](SubPathData& sp) { sp.Reverse(); });
}

void StandinSubPath::PrependLineSegment(double x, double y) {
  if (Read().Closed) throw HostError("Cannot add a segment to a closed sub-path.");
  const double mx = curve_->ToMM(x), my = curve_->ToMM(y);
  Change([mx, my](SubPathData& sp) {
    // One node and one segment go in together at the front, so segment i still starts at node i
    // for all the old ones. The default segment is a straight one.
    sp.Nodes.insert(sp.Nodes.begin(), NodeData{mx, my, standin::kCuspNode});
    sp.Segments.insert(sp.Segments.begin(), SegmentData{});
  });
}

void StandinSubPath::PrependCurveSegment(double x, double y, double nearControlX, double nearControlY,
                                         double farControlX, double farControlY) {
  if (Read().Closed) throw HostError("Cannot add a segment to a closed sub-path.");
  const StandinCurve& c = *curve_;
  // The far control belongs to the new node and the near one to the old first node. As the segment
  // starts at the new node, the far control is stored first, the reverse of the parameter order.
  const NodeData node{c.ToMM(x), c.ToMM(y), standin::kCuspNode};
  // The new segment runs from the new node to the old first one.
  const SegmentData segment{standin::kCurveSegment, c.ToMM(farControlX), c.ToMM(farControlY), c.ToMM(nearControlX),
                            c.ToMM(nearControlY)};
  Change([&node, &segment](SubPathData& sp) {
    sp.Nodes.insert(sp.Nodes.begin(), node);
    sp.Segments.insert(sp.Segments.begin(), segment);
  });
}

// ---- Segment -----------------------------------------------------------------------

int StandinSegment::Index() {
  Read();
  return static_cast<int>(index_) + 1;
}

HostSubPathRef StandinSegment::SubPath() {
  Read();
  return subPath_;
}

HostSegmentRef StandinSegment::Next() {
  const SubPathData& sp = Read();
  // The last segment of a closed sub-path leads back to the first, which may be the same one; at
  // the end of an open sub-path there is no next.
  if (index_ + 1 < sp.Segments.size()) return std::make_shared<StandinSegment>(subPath_, index_ + 1);
  if (sp.Closed) return std::make_shared<StandinSegment>(subPath_, 0);
  return nullptr;
}

HostCurveRef StandinSegment::AsCurve() {
  const SubPathData& sp = Read();
  SubPathData one;
  // EndIndex also serves the closing segment, whose end is not at index_ + 1. A loop on a single
  // node gives two copies of that node.
  one.Nodes = {sp.Nodes[index_], sp.Nodes[sp.EndIndex(index_)]};
  one.Segments = {sp.Segments[index_]};
  CurveData c;
  c.SubPaths.push_back(std::move(one));
  return std::make_shared<StandinCurve>(subPath_->OwnCurve()->Document(), Unselected(std::move(c)));
}

double StandinSegment::ParameterAt(double length) {
  const SubPathData& sp = Read();
  const double total = sp.SegmentLength(index_), want = subPath_->OwnCurve()->ToMM(length);
  // Lengths outside the segment give its ends, and a segment of no length gives 0 before any
  // division. On a 20 mm line a length of 5 mm gives 0.25.
  if (total <= 0 || want <= 0) return 0;
  if (want >= total) return 1;
  const Bezier b = standin::SegmentBezier(sp, index_);
  return b.Line ? want / total : standin::ParameterAtLength(b, want);
}

HostPoint StandinSegment::PointAt(double parameter) {
  return Out(standin::SegmentBezier(Read(), index_).At(std::clamp(parameter, 0.0, 1.0)));
}

// The inverse of ParameterAt: a curve is split at the parameter and its first part measured, a
// line just takes its share of the full length.
double StandinSegment::PartLength(double parameter) {
  const Bezier b = standin::SegmentBezier(Read(), index_);
  const double t = std::clamp(parameter, 0.0, 1.0);
  const StandinCurve& c = *subPath_->OwnCurve();
  if (t == 0) return 0;
  if (b.Line) return c.FromMM(Distance(b.P0, b.P3) * t);
  Bezier first, second;
  b.Split(t, first, second);
  return c.FromMM(standin::CubicLength(first.P0, first.P1, first.P2, first.P3));
}

// ---- Node --------------------------------------------------------------------------

int StandinNode::Index() {
  Read();
  return static_cast<int>(Place()) + 1;
}

HostSubPathRef StandinNode::SubPath() {
  Read();
  return subPath_;
}

// The segment that ends at this node, not the one that leaves it. For the first node that is the
// closing segment, or null when the sub-path is open.
HostSegmentRef StandinNode::Segment() {
  Read();
  const SubPathData& sp = subPath_->Read();
  if (Place() > 0) return std::make_shared<StandinSegment>(subPath_, Place() - 1);
  if (sp.Closed && !sp.Segments.empty()) return std::make_shared<StandinSegment>(subPath_, sp.Segments.size() - 1);
  return nullptr;
}

HostNodeRef StandinNode::Next() {
  Read();
  const SubPathData& sp = subPath_->Read();
  if (Place() + 1 < sp.Nodes.size()) return std::make_shared<StandinNode>(subPath_, Place() + 1);
  // The sole node of a closed sub-path is its own next and previous, so a loop over Next must stop
  // on its starting node and not wait for null.
  if (sp.Closed) return std::make_shared<StandinNode>(subPath_, 0);
  return nullptr;
}

HostNodeRef StandinNode::Previous() {
  Read();
  const SubPathData& sp = subPath_->Read();
  if (Place() > 0) return std::make_shared<StandinNode>(subPath_, Place() - 1);
  if (sp.Closed) return std::make_shared<StandinNode>(subPath_, sp.Nodes.size() - 1);
  return nullptr;
}

void StandinNode::Delete() {
  Read();
  const auto& curve = subPath_->OwnCurve();
  StandinDocument::Edit edit(*curve->Document(), "Delete node");
  // Both places are read before the change, since the erasures inside it shift the numbering.
  const size_t sub = subPath_->Place(), k = Place();
  curve->Change([sub, k](CurveData& c) {
    // When DeleteNode says nothing drawable is left, the whole sub-path goes, including the case
    // where DeleteNode itself removed nothing.
    if (!DeleteNode(c.SubPaths[sub], k)) c.SubPaths.erase(c.SubPaths.begin() + static_cast<std::ptrdiff_t>(sub));
  });
  // A shape whose curve has lost its last sub-path is deleted too, still within the same edit. A
  // curve without an owner is simply left empty.
  if (curve->Owner() && curve->Read().SubPaths.empty()) curve->Owner()->Delete();
}

// ---- Where a point lies against a shape ----------------------------------------------

namespace {

// 1 when p lies within tol of the curve, 2 inside its closed sub-paths
// (even-odd), 0 elsewhere; all in millimetres.
int PositionAgainst(const CurveData& c, Pt p, double tol) {
  bool inside = false;
  for (const SubPathData& sp : c.SubPaths) {
    if (sp.Segments.empty()) {
      // A lone node has no segments to measure, so it counts as a point that can be hit but
      // encloses nothing.
      if (!sp.Nodes.empty() && Distance(p, {sp.Nodes[0].X, sp.Nodes[0].Y}) <= tol) return 1;
      continue;
    }
    size_t segment = 0;
    double t = 0;
    // Being near the outline outranks being inside, so this returns at once even if an earlier
    // sub-path has already set inside.
    if (NearestSegment(sp, p, tol, segment, t)) return 1;
    if (!sp.Closed) continue;
    // Fine chords replace the curves for the inside test; the nearness test above uses the curves
    // themselves.
    const std::vector<Pt> ring = standin::FlattenSubPath(sp, 1e-6, 1024);
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
      const Pt a = ring[k], b = ring[k + 1];
      // Counts edges crossing the ray from p to the right. A corner level with p counts as not
      // above, so it is not counted twice, and level edges are skipped before the division. For p
      // = (5,5) in a square from 0 to 10 only the right edge counts, so p is inside; a second
      // square from 3 to 7 in the same curve flips it back, which makes a hole.
      if ((a.Y > p.Y) != (b.Y > p.Y) && a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y) > p.X) inside = !inside;
    }
  }
  return inside ? 2 : 0;
}

// Gives the codes of PositionAgainst. A group asks its live members: an outline hit on one ends
// the search, otherwise 2 from any member wins over 0.
int HitShape(const StandinShape& s, Pt p, double tol) {
  const StandinShapeState& state = s.State();
  if (state.Type == HostShapeKind::Group) {
    int found = 0;
    for (const StandinShapePtr& m : state.Members) {
      if (!m->IsLive()) continue;
      const int at = HitShape(*m, p, tol);
      if (at == 1) return 1;
      found = std::max(found, at);
    }
    return found;
  }
  const standin::Box box = s.BoundsMM();
  // A cheap rejection before the outline is worked out. The box is widened by tol so that points
  // just outside the edge can still hit it.
  if (box.Empty() || p.X < box.Left - tol || p.X > box.Right + tol || p.Y < box.Bottom - tol || p.Y > box.Top + tol)
    return 0;
  if (state.Type == HostShapeKind::Bitmap) {
    // A picture is its box.
    CurveData frame;
    SubPathData r;
    // The four corners run round the box and the four default segments are straight. Closed makes
    // the last one return to the first corner, so points within the picture give 2.
    r.Nodes = {{box.Left, box.Bottom}, {box.Right, box.Bottom}, {box.Right, box.Top}, {box.Left, box.Top}};
    r.Segments.resize(4);
    r.Closed = true;
    frame.SubPaths.push_back(std::move(r));
    return PositionAgainst(frame, p, tol);
  }
  return PositionAgainst(s.OutlineCurveMM(), p, tol);
}

}  // namespace

void StandinShape::SetSelectedNodes(const std::vector<size_t>& nodes) {
  LiveDocument();
  if (state_.Type != HostShapeKind::Curve) throw HostError("The shape is no curve.");
  // Nodes are numbered from zero through all sub-paths in turn: with sub-paths of 4 and 3 nodes,
  // number 5 is the second node of the second one. The error text below counts from one.
  std::vector<NodeData*> all;
  for (SubPathData& sp : state_.Curve.SubPaths)
    for (NodeData& n : sp.Nodes) all.push_back(&n);
  // Each number is checked before anything is changed, so a bad one leaves the old selection as it
  // was.
  for (size_t k : nodes)
    if (k >= all.size())
      throw HostError("The curve has no node " + std::to_string(k + 1) + " (it has " + std::to_string(all.size()) +
                      ").");
  Revise();
  // The new selection replaces the old one; an empty list clears it, and a number given twice does
  // no harm.
  for (NodeData* n : all) n->Selected = false;
  for (size_t k : nodes) all[k]->Selected = true;
}

int StandinShape::HitTest(double x, double y, double hotArea) {
  auto d = LiveDocument();
  // Returns 1 on the outline, 2 inside and 0 elsewhere. A negative hotArea means half a
  // millimetre, whatever the document's unit.
  return HitShape(*this, {d->ToMM(x), d->ToMM(y)}, hotArea < 0 ? 0.5 : d->ToMM(hotArea));
}

}  // namespace zelk
