// Editing curves node by node: nodes and segments in their sub-paths, the
// nodes the user selected, points and nodes found along segments and
// sub-paths, nodes deleted and reduced, and where a point lies against a
// shape.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"

namespace zelk {

namespace {

// Shared by the default bodies of the host interfaces below: a host that overrides none of them
// ends here, and Unsupported("reduce nodes") throws a HostError reading "The host cannot reduce
// nodes." Because it is marked noreturn, defaults with a result type need no return statement
// after the call.
[[noreturn]] void Unsupported(const char* what) { throw HostError(std::string("The host cannot ") + what + "."); }

// A length along a segment or a sub-path of that total length from an
// offset of a kind (HostOffsetKind::Length or Fraction).
double LengthOf(double offset, int kind, double total) {
  // This test has to come first: comparisons with NaN are false, so a NaN would pass the range
  // test for fractions below and come out as a NaN length.
  if (!std::isfinite(offset)) throw HostError("An offset along a path must be a number.");
  // A Length is handed back as given, with neither its sign nor the total looked at. ParameterOf
  // makes its own range check afterwards; the sub-path functions pass the value straight to the
  // host.
  if (kind == HostOffsetKind::Length) return offset;
  if (kind != HostOffsetKind::Fraction) throw HostError("Unknown kind of offset: " + std::to_string(kind) + ".");
  if (offset < 0 || offset > 1) throw HostError("A fraction of a length lies between 0 and 1.");
  // With a total of 80, a fraction of 0.25 gives 20 and a fraction of 1 gives 80 itself.
  return offset == 1 ? total : offset * total;
}

// The Bezier parameter of an offset of any kind along the segment.
double ParameterOf(IHostSegment& s, double offset, int kind) {
  // Parameters are dealt with before LengthOf is called, since that function knows only Length and
  // Fraction and throws on this kind. No length is measured here, and the negated condition also
  // refuses NaN.
  if (kind == HostOffsetKind::Parameter) {
    if (!(offset >= 0 && offset <= 1)) throw HostError("A Bezier parameter lies between 0 and 1.");
    return offset;
  }
  const double total = s.Length();
  const double length = LengthOf(offset, kind, total);
  // The upper limit has a little slack, so that a length computed elsewhere and rounded just past
  // the end still counts as the end. For a total of 100 the slack is about 1.01e-10; the added
  // constant keeps some slack even when the total is 0. Nothing below 0 is let through.
  if (length < 0 || length > total * (1 + 1e-12) + 1e-12)
    throw HostError("The offset lies outside the segment's length.");
  // Takes back the slack allowed above, so ParameterAt is not asked for a length greater than the
  // total.
  return s.ParameterAt(std::min(length, total));
}

}  // namespace

// ---- Nodes ---------------------------------------------------------------------

int IHostNode::Index() { Unsupported("tell where nodes lie"); }
// These defaults throw instead of returning an empty reference, so a caller can tell a host that
// lacks the feature from a node that has no neighbour to report.
HostSubPathRef IHostNode::SubPath() { Unsupported("tell where nodes lie"); }
HostSegmentRef IHostNode::Segment() { Unsupported("tell where nodes lie"); }
HostNodeRef IHostNode::Next() { Unsupported("walk along nodes"); }
HostNodeRef IHostNode::Previous() { Unsupported("walk along nodes"); }
void IHostNode::Delete() { Unsupported("delete nodes"); }
void IHostNodeRange::Reduce(double) { Unsupported("reduce nodes"); }

int HostNodeIndex(const HostNodeRef& node) { return HostNeed(node, "node").Index(); }
HostSubPathRef HostNodeSubPath(const HostNodeRef& node) { return HostNeed(node, "node").SubPath(); }
HostSegmentRef HostNodeSegment(const HostNodeRef& node) { return HostNeed(node, "node").Segment(); }
HostNodeRef HostNodeNext(const HostNodeRef& node) { return HostNeed(node, "node").Next(); }
HostNodeRef HostNodePrevious(const HostNodeRef& node) { return HostNeed(node, "node").Previous(); }
// The Op numbers have no common meaning across types: Op22 breaks the path at a node but reverses
// a sub-path, and Op23 deletes a node but reduces a node range. Look at the body before reusing a
// number for another type.
void HostNodeOp22(const HostNodeRef& node) { HostBreakAtNode(node); }
void HostNodeOp23(const HostNodeRef& node) { HostNeed(node, "node").Delete(); }

void HostNodeRangeOp23(const HostNodeRangeRef& range, double tolerance) {
  IHostNodeRange& r = HostNeed(range, "node range");
  // Written as a negated comparison so that NaN is refused together with negative values; the
  // second test refuses infinity. A tolerance of 0 is accepted.
  if (!(tolerance >= 0) || !std::isfinite(tolerance)) throw HostError("A tolerance cannot be negative.");
  r.Reduce(tolerance);
}

// ---- Curves and their selected nodes --------------------------------------------

HostNodesRef IHostCurve::SelectedNodes() { Unsupported("tell which nodes are selected"); }
HostCurveRef IHostCurve::Copy() { Unsupported("copy curves"); }

HostNodesRef HostCurveSelectedNodes(const HostCurveRef& curve) { return HostNeed(curve, "curve").SelectedNodes(); }
// Selected nodes are an ordinary node collection, so counting and indexing go through the general
// HostNodes functions and follow their rules for the index.
int HostSelectedNodesCount(const HostNodesRef& nodes) { return HostNodesCount(nodes); }
HostNodeRef HostSelectedNodesItem(const HostNodesRef& nodes, int index) { return HostNodesItem(nodes, index); }
HostCurveRef HostCurveCopy(const HostCurveRef& curve) { return HostNeed(curve, "curve").Copy(); }

// ---- Segments --------------------------------------------------------------------

int IHostSegment::Index() { Unsupported("tell where segments lie"); }
HostSubPathRef IHostSegment::SubPath() { Unsupported("tell where segments lie"); }
HostSegmentRef IHostSegment::Next() { Unsupported("walk along segments"); }
HostCurveRef IHostSegment::AsCurve() { Unsupported("copy segments"); }
double IHostSegment::ParameterAt(double) { Unsupported("measure along segments"); }
HostPoint IHostSegment::PointAt(double) { Unsupported("measure along segments"); }
double IHostSegment::PartLength(double) { Unsupported("measure along segments"); }

int HostSegmentIndex(const HostSegmentRef& segment) { return HostNeed(segment, "segment").Index(); }
HostSegmentRef HostSegmentNext(const HostSegmentRef& segment) { return HostNeed(segment, "segment").Next(); }
HostSubPathRef HostSegmentSubPath(const HostSegmentRef& segment) { return HostNeed(segment, "segment").SubPath(); }
HostCurveRef HostSegmentAsCurve(const HostSegmentRef& segment) { return HostNeed(segment, "segment").AsCurve(); }

double HostSegmentPartLength(const HostSegmentRef& segment, double parameter) {
  IHostSegment& s = HostNeed(segment, "segment");
  // Both ends, 0 and 1, are accepted; NaN fails the comparison and throws before the host is asked
  // to measure.
  if (!(parameter >= 0 && parameter <= 1)) throw HostError("A Bezier parameter lies between 0 and 1.");
  return s.PartLength(parameter);
}

void HostSegmentOp24(const HostSegmentRef& segment, double& x, double& y, double offset, int kind) {
  IHostSegment& s = HostNeed(segment, "segment");
  // The offset goes through ParameterOf first, because PointAt takes a Bezier parameter. Fraction
  // 0.5 on a segment of length 40 becomes length 20, then ParameterAt(20), and that result goes to
  // PointAt. x and y are written only after this has succeeded, so a throw leaves the caller's
  // values as they were.
  const HostPoint p = s.PointAt(ParameterOf(s, offset, kind));
  x = p.X;
  y = p.Y;
}

HostNodeRef HostSegmentAddNode(const HostSegmentRef& segment, double offset, int kind) {
  IHostSegment& s = HostNeed(segment, "segment");
  // Lengths and fractions are refused here although ParameterOf could convert them. What remains
  // for ParameterOf is the check for 0 to 1: an offset of 0.5 reaches AddNodeAt unchanged.
  if (kind != HostOffsetKind::Parameter) throw HostError("Only Bezier parameters are supported for new nodes.");
  return s.AddNodeAt(ParameterOf(s, offset, kind));
}

HostNodeRef HostSegmentAddNodeAt(const HostSegmentRef& segment, double offset, int kind) {
  // A second name for the same operation, so the restriction to Bezier parameters holds here too.
  return HostSegmentAddNode(segment, offset, kind);
}

// ---- Sub-paths -------------------------------------------------------------------

int IHostSubPath::Index() { Unsupported("tell where sub-paths lie"); }
HostCurveRef IHostSubPath::Curve() { Unsupported("tell where sub-paths lie"); }
HostSegmentRef IHostSubPath::SegmentAt(double, double, double, double&) { Unsupported("find segments"); }
HostNodeRef IHostSubPath::NodeNear(double, double, double) { Unsupported("find nodes"); }
HostNodeRef IHostSubPath::AddNodeAt(double) { Unsupported("add nodes"); }
void IHostSubPath::BreakAt(double) { Unsupported("break sub-paths"); }
void IHostSubPath::Reverse() { Unsupported("reverse sub-paths"); }
void IHostSubPath::PrependLineSegment(double, double) { Unsupported("add segments at the start of a sub-path"); }
void IHostSubPath::PrependCurveSegment(double, double, double, double, double, double) {
  Unsupported("add segments at the start of a sub-path");
}

int HostSubPathIndex(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").Index(); }
HostCurveRef HostSubPathCurve(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").Curve(); }

HostSegmentRef HostSubPathSegmentAt(const HostSubPathRef& subPath, double x, double y, double hotArea,
                                    double& parameter) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // Only NaN is refused; a negative or infinite hot area reaches the host. The parameter is handed
  // on by reference, and nothing in this function sets it.
  if (std::isnan(hotArea)) throw HostError("A hot area must be a number.");
  return sp.SegmentAt(x, y, hotArea, parameter);
}

HostNodeRef HostSubPathOp55(const HostSubPathRef& subPath, double x, double y, double distance) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // NaN is refused along with negative values, while 0 and infinity pass.
  if (!(distance >= 0)) throw HostError("A distance cannot be negative.");
  return sp.NodeNear(x, y, distance);
}

HostNodeRef HostSubPathAddNode(const HostSubPathRef& subPath, double offset, int kind) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // The sub-path is measured only for a Fraction; for a Length the total is not used, so 0 does in
  // its place. Fraction 0.25 on a sub-path of length 200 calls AddNodeAt(50). Any other kind,
  // Bezier parameters included, makes LengthOf throw, since a parameter belongs to a single
  // segment.
  return sp.AddNodeAt(LengthOf(offset, kind, kind == HostOffsetKind::Fraction ? sp.Length() : 0));
}

void HostSubPathOp32(const HostSubPathRef& subPath, double offset, int kind) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // Converts the offset as HostSubPathAddNode does: fraction 0.5 of a sub-path of length 60 breaks
  // it at 30, while a Length goes to BreakAt unchanged.
  sp.BreakAt(LengthOf(offset, kind, kind == HostOffsetKind::Fraction ? sp.Length() : 0));
}

void HostSubPathOp22(const HostSubPathRef& subPath) { HostNeed(subPath, "sub-path").Reverse(); }

// ---- Shapes ----------------------------------------------------------------------

int IHostShape::HitTest(double, double, double) { Unsupported("tell where a point lies against a shape"); }

int HostShapeHitTest(const HostShapeRef& shape, double x, double y, double hotArea) {
  IHostShape& s = HostNeed(shape, "shape");
  // NaN is stopped here because it would make comparisons in a hit test false and so could pass
  // for an ordinary answer. Negative and infinite values are left to the host.
  if (std::isnan(hotArea) || std::isnan(x) || std::isnan(y)) throw HostError("A point and a hot area must be numbers.");
  return s.HitTest(x, y, hotArea);
}

}  // namespace zelk
