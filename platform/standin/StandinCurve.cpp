/*
 * Gives tools views of curve geometry: a curve reads the data of the shape that owns it or holds
 * its own, and sub-path, segment and node objects go back to that curve at each call instead of
 * keeping copies. Reads pass from a node or segment through its sub-path to StandinCurve::Read,
 * with the index checked again on the way. Writes end in StandinCurve::Change, which wraps them in
 * an Edit when a shape is the owner. Geometry is kept in millimetres and converted where document
 * units come in or go out. Item counts from 1, stored indexes from 0.
 */
#include "platform/standin/StandinCurve.h"

#include <string>
#include <utility>

#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::CurveData;
using standin::SubPathData;

namespace {

// Indexes count from 1: with a count of 3, the values 1 to 3 pass and 0 and 4 throw. An empty
// collection throws for every index.
void CheckIndex(int index, size_t count, const char* what) {
  if (index < 1 || static_cast<size_t>(index) > count)
    throw HostError(std::string(what) + " index " + std::to_string(index) + " is out of range.");
}

}  // namespace

// ---- Curve -----------------------------------------------------------------

StandinCurve::StandinCurve(std::shared_ptr<StandinShape> owner) : owner_(std::move(owner)) {}

StandinCurve::StandinCurve(std::weak_ptr<StandinDocument> document, CurveData data)
    : document_(std::move(document)), own_(std::move(data)) {}

// The returned pointer keeps the document alive while the caller holds it. A free curve has only a
// weak one, so it throws here once its document is gone.
std::shared_ptr<StandinDocument> StandinCurve::Document() const {
  if (owner_) return owner_->LiveDocument();
  auto d = document_.lock();
  if (!d) throw HostError("The document of the curve has been closed.");
  return d;
}

// A free curve can be read without its document. The result refers to live data, so a change that
// adds or removes sub-paths can leave references into it dangling.
const CurveData& StandinCurve::Read() const {
  if (!owner_) return own_;
  // Called for its check alone; the returned document is dropped.
  owner_->LiveDocument();
  if (owner_->State().Type != HostShapeKind::Curve) throw HostError("The shape is no longer a curve.");
  return owner_->State().Curve;
}

void StandinCurve::Change(const std::function<void(CurveData&)>& change) {
  if (!owner_) {
    // A free curve is changed in place, with no Edit around it.
    change(own_);
    return;
  }
  // Declared before edit and so destroyed after it: the document outlives the Edit made on it.
  auto d = owner_->LiveDocument();
  StandinDocument::Edit edit(*d, "Edit curve");
  if (owner_->State().Type != HostShapeKind::Curve) throw HostError("The shape is no longer a curve.");
  change(owner_->Change().Curve);
}

// Both conversions need the document even for a free curve, so they throw once it is closed
// although Read still works.
double StandinCurve::ToMM(double v) const { return Document()->ToMM(v); }
double StandinCurve::FromMM(double v) const { return Document()->FromMM(v); }

HostSubPathsRef StandinCurve::SubPaths() {
  // The result is unused: a curve that is gone throws here rather than at the first use of the
  // collection.
  Read();
  return std::make_shared<StandinSubPaths>(shared_from_this());
}

HostSubPathRef StandinCurve::CreateSubPath(double x, double y) {
  // Converted before Change, so a closed document throws before anything is added.
  const double mx = ToMM(x), my = ToMM(y);
  size_t index = 0;
  Change([&](CurveData& c) {
    SubPathData sp;
    // The sub-path starts as one node without segments; SetClosed refuses to close it until a
    // segment has been appended.
    sp.Nodes.push_back({mx, my, standin::kCuspNode});
    c.SubPaths.push_back(std::move(sp));
    index = c.SubPaths.size() - 1;
  });
  return std::make_shared<StandinSubPath>(shared_from_this(), index);
}

namespace {

// The nodes of a curve, sub-path by sub-path.
class StandinCurveNodes : public IHostNodes {
 public:
  explicit StandinCurveNodes(std::shared_ptr<StandinCurve> curve) : curve_(std::move(curve)) {}
  int Count() override {
    size_t n = 0;
    for (const auto& sp : curve_->Read().SubPaths) n += sp.Nodes.size();
    return static_cast<int>(n);
  }
  HostNodeRef Item(int index) override {
    const CurveData& c = curve_->Read();
    CheckIndex(index, static_cast<size_t>(Count()), "Node");
    // From here i is the number of nodes still to skip. With sub-paths of 3 and 4 nodes, index 5
    // gives i = 4; the first sub-path takes off 3, and i = 1 names the second node of the second
    // sub-path.
    size_t i = static_cast<size_t>(index - 1);
    for (size_t k = 0; k < c.SubPaths.size(); ++k) {
      if (i < c.SubPaths[k].Nodes.size())
        return std::make_shared<StandinNode>(std::make_shared<StandinSubPath>(curve_, k), i);
      i -= c.SubPaths[k].Nodes.size();
    }
    // CheckIndex has bounded i by the sum of all nodes, so the loop returns before this; it only
    // closes the last path of the function.
    throw HostError("Node index " + std::to_string(index) + " is out of range.");
  }
  // Collects the places as they are at the call, so nodes added to the curve later are not in the
  // range.
  HostNodeRangeRef Range() override {
    auto range = std::make_shared<StandinNodeRange>(curve_);
    const CurveData& c = curve_->Read();
    for (size_t k = 0; k < c.SubPaths.size(); ++k)
      for (size_t i = 0; i < c.SubPaths[k].Nodes.size(); ++i) range->AddAt(k, i);
    return range;
  }

 private:
  std::shared_ptr<StandinCurve> curve_;
};

}  // namespace

HostNodesRef StandinCurve::Nodes() {
  Read();
  return std::make_shared<StandinCurveNodes>(shared_from_this());
}

int StandinSubPaths::Count() { return static_cast<int>(curve_->Read().SubPaths.size()); }

HostSubPathRef StandinSubPaths::Item(int index) {
  CheckIndex(index, curve_->Read().SubPaths.size(), "Sub-path");
  return std::make_shared<StandinSubPath>(curve_, static_cast<size_t>(index - 1));
}

// ---- Sub-path --------------------------------------------------------------

const SubPathData& StandinSubPath::Read() const {
  const CurveData& c = curve_->Read();
  // Checked at every read, because sub-paths can be erased while this view is still held.
  if (index_ >= c.SubPaths.size()) throw HostError("The sub-path no longer exists.");
  return c.SubPaths[index_];
}

void StandinSubPath::Change(const std::function<void(SubPathData&)>& change) {
  // Throws for a missing sub-path before the curve opens an Edit, and makes the unchecked index in
  // the lambda valid.
  Read();
  curve_->Change([&](CurveData& c) { change(c.SubPaths[index_]); });
}

HostSegmentsRef StandinSubPath::Segments() {
  Read();
  return std::make_shared<StandinSegments>(shared_from_this());
}

bool StandinSubPath::Closed() { return Read().Closed; }

void StandinSubPath::SetClosed(bool closed) {
  const SubPathData& now = Read();
  // Setting the present state returns before Change, so it opens no Edit.
  if (now.Closed == closed) return;
  if (closed && now.Segments.empty()) throw HostError("A sub-path without segments cannot be closed.");
  Change([closed](SubPathData& sp) { sp.SetClosed(closed); });
}

void StandinSubPath::AppendLineSegment(double x, double y) {
  if (Read().Closed) throw HostError("Cannot append a segment to a closed sub-path.");
  const double mx = curve_->ToMM(x), my = curve_->ToMM(y);
  Change([&](SubPathData& sp) { sp.AppendLine(mx, my); });
}

void StandinSubPath::AppendCurveSegment(double x, double y, double startControlX,
                                        double startControlY, double endControlX,
                                        double endControlY) {
  if (Read().Closed) throw HostError("Cannot append a segment to a closed sub-path.");
  const StandinCurve& c = *curve_;
  // The order is that of AppendCurve: the end point first, then the start control, then the end
  // control.
  const double v[6] = {c.ToMM(x),           c.ToMM(y),           c.ToMM(startControlX),
                       c.ToMM(startControlY), c.ToMM(endControlX), c.ToMM(endControlY)};
  Change([&](SubPathData& sp) { sp.AppendCurve(v[0], v[1], v[2], v[3], v[4], v[5]); });
}

double StandinSubPath::Length() { return curve_->FromMM(Read().Length()); }

void StandinSubPath::GetBoundingBox(double& x, double& y, double& width, double& height) {
  // Bounds works on a whole curve, so the sub-path is copied into a temporary one that holds
  // nothing else. The box is reported by its left bottom corner and its size.
  CurveData one;
  one.SubPaths.push_back(Read());
  const standin::Box b = one.Bounds();
  const StandinCurve& c = *curve_;
  x = c.FromMM(b.Left);
  y = c.FromMM(b.Bottom);
  width = c.FromMM(b.Right - b.Left);
  height = c.FromMM(b.Top - b.Bottom);
}

HostNodeRef StandinSubPath::StartNode() {
  Read();
  return std::make_shared<StandinNode>(shared_from_this(), 0);
}

HostNodeRef StandinSubPath::EndNode() {
  const SubPathData& sp = Read();
  // A closed sub-path does not store its first node again at the end, so it ends at node 0; an
  // open one ends at its last node.
  return std::make_shared<StandinNode>(shared_from_this(), sp.Closed ? 0 : sp.Nodes.size() - 1);
}

void StandinSubPath::SetSegmentType(size_t segment, int type) {
  if (type != standin::kLineSegment && type != standin::kCurveSegment)
    throw HostError("Unknown segment type " + std::to_string(type) + ".");
  const SubPathData& now = Read();
  if (segment >= now.Segments.size()) throw HostError("The segment no longer exists.");
  // An unchanged type must return here: going on would reset the controls of a segment that is
  // already a curve.
  if (now.Segments[segment].Type == type) return;
  Change([segment, type](SubPathData& sp) {
    standin::SegmentData& s = sp.Segments[segment];
    if (type == standin::kCurveSegment) {
      // The same straight course: controls at a third and two thirds.
      const standin::NodeData& a = sp.Nodes[segment];
      const standin::NodeData& b = sp.Nodes[sp.EndIndex(segment)];
      // A line from (0, 0) to (9, 3) gets the controls (3, 1) and (6, 2), so the segment keeps its
      // course until a control is moved.
      s.SX = a.X + (b.X - a.X) / 3;
      s.SY = a.Y + (b.Y - a.Y) / 3;
      s.EX = a.X + 2 * (b.X - a.X) / 3;
      s.EY = a.Y + 2 * (b.Y - a.Y) / 3;
    } else {
      // Turning a curve into a line discards its controls; changing it back gives a straight
      // course, not the former one.
      s.SX = s.SY = s.EX = s.EY = 0;
    }
    s.Type = type;
  });
}

void StandinSubPath::SetNodeType(size_t node, int type) {
  // The range test relies on the node type codes being consecutive from kCuspNode to
  // kSymmetricalNode.
  if (type < standin::kCuspNode || type > standin::kSymmetricalNode)
    throw HostError("Unknown node type " + std::to_string(type) + ".");
  const SubPathData& now = Read();
  if (node >= now.Nodes.size()) throw HostError("The node no longer exists.");
  if (now.Nodes[node].Type == type) return;
  // Only the type code changes here; the controls of the neighbouring segments stay where they
  // are.
  Change([node, type](SubPathData& sp) { sp.Nodes[node].Type = type; });
}

int StandinSegments::Count() { return static_cast<int>(subPath_->Read().Segments.size()); }

HostSegmentRef StandinSegments::Item(int index) {
  CheckIndex(index, subPath_->Read().Segments.size(), "Segment");
  return std::make_shared<StandinSegment>(subPath_, static_cast<size_t>(index - 1));
}

// ---- Segment and node ------------------------------------------------------

const SubPathData& StandinSegment::Read() const {
  const SubPathData& sp = subPath_->Read();
  // Returns the whole sub-path, since ends, controls and lengths depend on its nodes too. After
  // this check callers can use index_ on Segments directly.
  if (index_ >= sp.Segments.size()) throw HostError("The segment no longer exists.");
  return sp;
}

HostPoint StandinSegment::Out(standin::Pt p) const {
  const StandinCurve& c = *subPath_->OwnCurve();
  return {c.FromMM(p.X), c.FromMM(p.Y)};
}

int StandinSegment::Type() { return Read().Segments[index_].Type; }

HostNodeRef StandinSegment::StartNode() {
  Read();
  // Segment i starts at node i, so the segment's index serves as the node's.
  return std::make_shared<StandinNode>(subPath_, index_);
}

HostNodeRef StandinSegment::EndNode() {
  return std::make_shared<StandinNode>(subPath_, Read().EndIndex(index_));
}

HostPoint StandinSegment::StartControl() { return Out(Read().StartControl(index_)); }
HostPoint StandinSegment::EndControl() { return Out(Read().EndControl(index_)); }

double StandinSegment::Length() { return subPath_->OwnCurve()->FromMM(Read().SegmentLength(index_)); }

void StandinSegment::SetType(int type) { subPath_->SetSegmentType(index_, type); }

StandinNode::StandinNode(std::shared_ptr<StandinSubPath> subPath, size_t index)
    : subPath_(std::move(subPath)), index_(index) {
  // Remembers the node's Id so that Place can find it after its index has shifted. If there is no
  // such node, id_ stays 0 and the HostError is left to later reads.
  try {
    const SubPathData& sp = subPath_->Read();
    if (index_ < sp.Nodes.size()) id_ = sp.Nodes[index_].Id;
  } catch (const HostError&) {
    // A sub-path that is gone: the node is found by its place, and is gone too.
  }
}

size_t StandinNode::Place() const {
  const SubPathData& sp = subPath_->Read();
  // The usual case, without a search: the node is still where it was last found.
  if (index_ < sp.Nodes.size() && sp.Nodes[index_].Id == id_) return index_;
  for (size_t k = 0; k < sp.Nodes.size(); ++k)
    if (sp.Nodes[k].Id == id_) return index_ = k;
  return index_;  // no longer in this sub-path: the node at its place
}

const standin::NodeData& StandinNode::Read() const {
  const SubPathData& sp = subPath_->Read();
  const size_t k = Place();
  // Place can fall back to an old index that lies past the end after nodes were removed, so its
  // result is checked again.
  if (k >= sp.Nodes.size()) throw HostError("The node no longer exists.");
  return sp.Nodes[k];
}

HostPoint StandinNode::Position() {
  const standin::NodeData& n = Read();
  const StandinCurve& c = *subPath_->OwnCurve();
  return {c.FromMM(n.X), c.FromMM(n.Y)};
}

int StandinNode::Type() { return Read().Type; }

void StandinNode::SetType(int type) { subPath_->SetNodeType(Place(), type); }

}  // namespace zelk
