// Node and control-point editing of the stand-in host: nodes moved with
// their control points, sub-paths joined at their ends, curves reversed,
// nodes found near a point, the nodes of a sub-path, copies of sub-paths,
// and ranges of segments and nodes changed together.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::CurveData;
using standin::NodeData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

// The nodes of one sub-path.
class StandinSubPathNodes : public IHostNodes {
 public:
  explicit StandinSubPathNodes(std::shared_ptr<StandinSubPath> subPath) : subPath_(std::move(subPath)) {}
  int Count() override { return static_cast<int>(subPath_->Read().Nodes.size()); }
  HostNodeRef Item(int index) override {
    // Indices are one-based: Item(1) is the node stored at position 0, and both 0 and Count() + 1
    // throw. Count() reads the sub-path anew, so the bound follows nodes added or removed since.
    if (index < 1 || index > Count()) throw HostError("Node index " + std::to_string(index) + " is out of range.");
    return std::make_shared<StandinNode>(subPath_, static_cast<size_t>(index - 1));
  }
  HostNodeRangeRef Range() override {
    auto range = std::make_shared<StandinNodeRange>(subPath_->OwnCurve());
    for (size_t k = 0; k < subPath_->Read().Nodes.size(); ++k) range->AddAt(subPath_->Place(), k);
    return range;
  }

 private:
  std::shared_ptr<StandinSubPath> subPath_;
};

// Segments of one sub-path.
class StandinSegmentRange : public IHostSegmentRange {
 public:
  explicit StandinSegmentRange(std::shared_ptr<StandinSubPath> subPath) : subPath_(std::move(subPath)) {
    for (size_t i = 0; i < subPath_->Read().Segments.size(); ++i) segments_.push_back(i);
  }
  int Count() override { return static_cast<int>(segments_.size()); }
  void SetType(int type) override {
    StandinDocument::Edit edit(*subPath_->OwnCurve()->Document());
    for (size_t i : segments_) subPath_->SetSegmentType(i, type);
  }

 private:
  std::shared_ptr<StandinSubPath> subPath_;
  std::vector<size_t> segments_;
};

// Moves node k of the sub-path by (dx, dy) with the control points beside
// it.
void MoveNode(SubPathData& sp, size_t k, double dx, double dy) {
  sp.Nodes[k].X += dx;
  sp.Nodes[k].Y += dy;
  // Segment k runs from node k to the next one. A closed sub-path has as many segments as nodes,
  // an open one has one fewer: with 4 nodes and 3 segments, node 3 has segment 2 coming in and
  // nothing going out.
  const size_t n = sp.Segments.size();
  if (n == 0) return;
  const bool hasIn = sp.Closed || k > 0, hasOut = sp.Closed || k < n;
  if (hasIn) {
    SegmentData& in = sp.Segments[k == 0 ? n - 1 : k - 1];
    if (in.Type == standin::kCurveSegment) {
      // Handles are stored as absolute coordinates, so they take the same shift as the node to
      // keep their length and direction.
      in.EX += dx;
      in.EY += dy;
    }
  }
  if (hasOut) {
    SegmentData& out = sp.Segments[k];
    if (out.Type == standin::kCurveSegment) {
      out.SX += dx;
      out.SY += dy;
    }
  }
}

// A null reference ends in the same error as a foreign node, since the cast of a null pointer
// gives null. The reference returned is good only while the caller keeps the node alive.
StandinNode& MineOf(const HostNodeRef& node) {
  auto* mine = dynamic_cast<StandinNode*>(node.get());
  if (!mine) throw HostError("The node does not belong to this host.");
  return *mine;
}

}  // namespace

// ---- Curve -----------------------------------------------------------------------

void StandinCurve::Reverse() {
  Read();
  Change([](CurveData& c) {
    for (SubPathData& sp : c.SubPaths) sp.Reverse();
  });
}

HostNodeRef StandinCurve::FindNodeAt(double x, double y, double tolerance) {
  const CurveData& c = Read();
  const Pt p{ToMM(x), ToMM(y)};
  const double tol = HotAreaMM(tolerance);
  double best = std::numeric_limits<double>::infinity();
  size_t bestSub = 0, bestNode = 0;
  for (size_t k = 0; k < c.SubPaths.size(); ++k)
    for (size_t i = 0; i < c.SubPaths[k].Nodes.size(); ++i) {
      const NodeData& n = c.SubPaths[k].Nodes[i];
      const double distance = std::hypot(n.X - p.X, n.Y - p.Y);
      // The strict comparison lets the first of several equally near nodes win, in sub-path order
      // and then node order.
      if (distance < best) {
        best = distance;
        bestSub = k;
        bestNode = i;
      }
    }
  // Written as a negation so that a NaN tolerance also finds nothing. On a curve without nodes
  // best is still infinite and exceeds every finite tolerance.
  if (!(best <= tol)) return nullptr;
  return std::make_shared<StandinNode>(std::make_shared<StandinSubPath>(shared_from_this(), bestSub), bestNode);
}

// ---- Sub-path and segments ---------------------------------------------------------

HostNodesRef StandinSubPath::Nodes() {
  Read();
  return std::make_shared<StandinSubPathNodes>(shared_from_this());
}

HostCurveRef StandinSubPath::AsCurve() {
  CurveData copy;
  copy.SubPaths.push_back(Read());
  for (NodeData& n : copy.SubPaths.back().Nodes) n.Selected = false;  // the user selected the original's
  return std::make_shared<StandinCurve>(curve_->Document(), std::move(copy));
}

HostSegmentRangeRef StandinSegments::Range() { return std::make_shared<StandinSegmentRange>(subPath_); }

void StandinSegment::SetStartControl(double x, double y) { SetControl(true, x, y); }
void StandinSegment::SetEndControl(double x, double y) { SetControl(false, x, y); }

void StandinSegment::SetControl(bool start, double x, double y) {
  Read();
  const StandinCurve& c = *subPath_->OwnCurve();
  const double mx = c.ToMM(x), my = c.ToMM(y);
  StandinDocument::Edit edit(*c.Document());
  // The type is set before the handle, so a straight segment is a curve by the time its handle is
  // written, and the point given is the last value stored. The other handle stays as
  // SetSegmentType leaves it.
  subPath_->SetSegmentType(index_, standin::kCurveSegment);
  const size_t i = index_;
  subPath_->Change([i, start, mx, my](SubPathData& sp) {
    SegmentData& s = sp.Segments[i];
    (start ? s.SX : s.EX) = mx;
    (start ? s.SY : s.EY) = my;
  });
}

// ---- Node ------------------------------------------------------------------------

void StandinNode::SetPosition(double x, double y) {
  const NodeData n = Read();
  const StandinCurve& c = *subPath_->OwnCurve();
  // The target becomes a shift from the present place, which MoveNode then applies to the handles
  // too: a node at (10, 10) sent to (12, 10) takes a curve handle at (13, 10) to (15, 10).
  const double dx = c.ToMM(x) - n.X, dy = c.ToMM(y) - n.Y;
  if (dx == 0 && dy == 0) return;
  const size_t k = Place();
  subPath_->Change([k, dx, dy](SubPathData& sp) { MoveNode(sp, k, dx, dy); });
}

bool StandinNode::Selected() { return Read().Selected; }

HostNodeRangeRef StandinNode::AsRange() {
  Read();
  auto range = std::make_shared<StandinNodeRange>(subPath_->OwnCurve());
  range->AddAt(subPath_->Place(), Place());
  return range;
}

void StandinNode::JoinWith(const HostNodeRef& other) {
  StandinNode& o = MineOf(other);
  Read();
  o.Read();
  const auto& curve = subPath_->OwnCurve();
  if (!curve->SameAs(*o.subPath_->OwnCurve())) throw HostError("The nodes lie on different curves.");
  const size_t sa = subPath_->Place(), sb = o.subPath_->Place();
  const size_t ka = Place(), kb = o.Place();
  const SubPathData& a = subPath_->Read();
  const SubPathData& b = o.subPath_->Read();
  const auto isEnd = [](const SubPathData& sp, size_t k) { return !sp.Closed && (k == 0 || k + 1 == sp.Nodes.size()); };
  if (!isEnd(a, ka) || !isEnd(b, kb)) throw HostError("Only the ends of open sub-paths can be joined.");
  if (sa == sb && ka == kb) throw HostError("A node cannot be joined with itself.");
  curve->Change([&](CurveData& c) {
    if (sa == sb) {
      // The two ends of one sub-path meet halfway and close it.
      SubPathData& sp = c.SubPaths[sa];
      const size_t last = sp.Nodes.size() - 1;
      // The midpoint is taken before either end moves: ends at (0, 0) and (4, 2) meet at (2, 1).
      const double mx = (sp.Nodes[0].X + sp.Nodes[last].X) / 2, my = (sp.Nodes[0].Y + sp.Nodes[last].Y) / 2;
      MoveNode(sp, 0, mx - sp.Nodes[0].X, my - sp.Nodes[0].Y);
      MoveNode(sp, last, mx - sp.Nodes[last].X, my - sp.Nodes[last].Y);
      // Closing comes after both moves. While the sub-path is open, MoveNode gives each end one
      // neighbouring segment only; once closed, node 0 would drag the handle of the last segment
      // as well.
      sp.SetClosed(true);
      return;
    }
    SubPathData first = c.SubPaths[sa], second = c.SubPaths[sb];
    // This node's sub-path runs into it, the other's out of the other node.
    if (ka == 0) first.Reverse();
    // The joined path needs this node last in first and the other node first in second. Joining
    // node 0 to node 0 therefore reverses first alone, and joining last to last reverses second
    // alone.
    if (kb != 0) second.Reverse();
    const NodeData& end = first.Nodes.back();
    const NodeData& start = second.Nodes.front();
    const double mx = (end.X + start.X) / 2, my = (end.Y + start.Y) / 2;
    MoveNode(first, first.Nodes.size() - 1, mx - end.X, my - end.Y);
    MoveNode(second, 0, mx - start.X, my - start.Y);
    // The first node of second is dropped because it now coincides with the last of first, whose
    // type and selection the joined node keeps. All segments stay: 3 nodes and 2 segments plus 4
    // nodes and 3 segments give 6 nodes and 5 segments, still one segment fewer than nodes.
    first.Nodes.insert(first.Nodes.end(), second.Nodes.begin() + 1, second.Nodes.end());
    first.Segments.insert(first.Segments.end(), second.Segments.begin(), second.Segments.end());
    // The result is stored before the erase, because removing sb shifts later sub-paths down by
    // one, and sa would then name the wrong one when sb lies before it.
    c.SubPaths[sa] = std::move(first);
    c.SubPaths.erase(c.SubPaths.begin() + static_cast<std::ptrdiff_t>(sb));
  });
}

// ---- Node ranges -------------------------------------------------------------------

HostNodeRef StandinNodeRange::Item(int index) {
  if (index < 1 || index > Count()) throw HostError("Node index " + std::to_string(index) + " is out of range.");
  const auto& [sp, k] = nodes_[static_cast<size_t>(index - 1)];
  return std::make_shared<StandinNode>(std::make_shared<StandinSubPath>(curve_, sp), k);
}

void StandinNodeRange::Add(const HostNodeRef& node) {
  StandinNode& n = MineOf(node);
  // A range made by CreateNodeRange has no curve until its first node supplies one; from then on
  // nodes of other curves are refused.
  if (!curve_) curve_ = n.OwnSubPath()->OwnCurve();
  if (!n.OwnSubPath()->OwnCurve()->SameAs(*curve_)) throw HostError("A node range holds the nodes of one curve.");
  AddAt(n.OwnSubPath()->Place(), n.Place());
}

void StandinNodeRange::AddAt(size_t subPath, size_t node) {
  const std::pair<size_t, size_t> key{subPath, node};
  for (const auto& held : nodes_)
    if (held == key) return;
  nodes_.push_back(key);
}

void StandinNodeRange::SetType(int type) {
  // This also covers a range whose curve_ is still null.
  if (nodes_.empty()) return;
  StandinDocument::Edit edit(*curve_->Document());
  for (const auto& [sp, k] : nodes_) std::make_shared<StandinSubPath>(curve_, sp)->SetNodeType(k, type);
  if (type != standin::kSmoothNode) return;
  // As a host does when the nodes of a selection are made smooth: a corner
  // between two curve segments gets its two handles in one line, each
  // keeping its length, along the mean of their directions.
  curve_->Change([this](CurveData& c) {
    for (const auto& [sp, k] : nodes_) {
      if (sp >= c.SubPaths.size()) continue;
      standin::SubPathData& path = c.SubPaths[sp];
      const size_t n = path.Nodes.size();
      if (k >= n || path.Segments.empty()) continue;
      const bool hasIn = k > 0 || path.Closed, hasOut = k < path.Segments.size();
      if (!hasIn || !hasOut) continue;
      const size_t in = k > 0 ? k - 1 : path.Segments.size() - 1;
      standin::SegmentData& before = path.Segments[in];
      standin::SegmentData& after = path.Segments[k];
      if (before.Type != standin::kCurveSegment || after.Type != standin::kCurveSegment) continue;
      const NodeData& node = path.Nodes[k];
      // u runs from the incoming handle to the node and v from the node to the outgoing handle, so
      // both point the way the path travels and can be averaged.
      const double ux = node.X - before.EX, uy = node.Y - before.EY;
      const double vx = after.SX - node.X, vy = after.SY - node.Y;
      const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
      if (!(lu > 0) || !(lv > 0)) continue;
      // Adding unit vectors gives the mean direction whatever the handle lengths. With the node at
      // (0, 0) and handles at (-2, 0) and (0, 1) it is about (0.707, 0.707), and the handles go to
      // (-1.414, -1.414) and (0.707, 0.707).
      double dx = ux / lu + vx / lv, dy = uy / lu + vy / lv;
      const double ld = std::hypot(dx, dy);
      if (!(ld > 1e-9)) continue;  // the handles point back along each other
      dx /= ld;
      dy /= ld;
      before.EX = node.X - dx * lu;
      before.EY = node.Y - dy * lu;
      after.SX = node.X + dx * lv;
      after.SY = node.Y + dy * lv;
    }
  });
}

HostNodeRangeRef StandinApplication::CreateNodeRange() { return std::make_shared<StandinNodeRange>(nullptr); }

}  // namespace zelk
