#pragma once
// Curves of the stand-in host: the curve of a curve shape (a live view:
// reading follows the shape, changes go to it and into the undo history)
// or a free curve that a tool fills before it makes a shape of it.
// Sub-paths, segments and nodes are views by index into their curve.

#include <functional>
#include <memory>
#include <vector>

#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

class StandinShape;
class StandinDocument;

// Crossing points in the document's unit.
class StandinCrossPoints : public IHostCrossPoints {
 public:
  explicit StandinCrossPoints(std::vector<HostPoint> points) : points_(std::move(points)) {}
  int Count() override { return static_cast<int>(points_.size()); }
  HostPoint Item(int index) override;

 private:
  std::vector<HostPoint> points_;
};

class StandinCurve : public IHostCurve, public std::enable_shared_from_this<StandinCurve> {
 public:
  // The curve of a curve shape.
  explicit StandinCurve(std::shared_ptr<StandinShape> owner);
  // A free curve of a document.
  StandinCurve(std::weak_ptr<StandinDocument> document, standin::CurveData data);

  HostSubPathsRef SubPaths() override;
  HostSubPathRef CreateSubPath(double x, double y) override;
  HostNodesRef Nodes() override;
  void AppendCurve(const HostCurveRef& other) override;
  HostSegmentRef FindSegmentAt(double x, double y, double tolerance, double& parameter) override;
  void Reverse() override;
  HostNodeRef FindNodeAt(double x, double y, double tolerance) override;
  HostNodesRef SelectedNodes() override;
  HostCurveRef Copy() override;

  // The geometry in millimetres; throws HostError when the owner is gone
  // or no longer a curve.
  const standin::CurveData& Read() const;
  // Runs change on the geometry, recorded for undo when a shape owns it.
  void Change(const std::function<void(standin::CurveData&)>& change);
  // Document units to and from millimetres.
  double ToMM(double v) const;
  double FromMM(double v) const;
  // A tolerance of a search in the document unit in millimetres; a
  // negative one is the host's default hot area, 0.5 mm.
  double HotAreaMM(double tolerance) const;
  std::shared_ptr<StandinDocument> Document() const;
  // The curve shape this curve belongs to (empty for a free curve).
  const std::shared_ptr<StandinShape>& Owner() const { return owner_; }
  // Whether the two are views of the same geometry (one shape's, or one
  // free curve).
  bool SameAs(const StandinCurve& other) const { return owner_ ? owner_ == other.owner_ : this == &other; }

 private:
  standin::CurveData& Writable();  // inside an Edit

  std::shared_ptr<StandinShape> owner_;
  std::weak_ptr<StandinDocument> document_;
  standin::CurveData own_;
};

class StandinSubPaths : public IHostSubPaths {
 public:
  explicit StandinSubPaths(std::shared_ptr<StandinCurve> curve) : curve_(std::move(curve)) {}
  int Count() override;
  HostSubPathRef Item(int index) override;

 private:
  std::shared_ptr<StandinCurve> curve_;
};

class StandinSubPath : public IHostSubPath, public std::enable_shared_from_this<StandinSubPath> {
 public:
  StandinSubPath(std::shared_ptr<StandinCurve> curve, size_t index)
      : curve_(std::move(curve)), index_(index) {}

  HostSegmentsRef Segments() override;
  bool Closed() override;
  void SetClosed(bool closed) override;
  void AppendLineSegment(double x, double y) override;
  void AppendCurveSegment(double x, double y, double startControlX, double startControlY,
                          double endControlX, double endControlY) override;
  double Length() override;
  HostNodeRef StartNode() override;
  HostNodeRef EndNode() override;
  int PointPosition(double x, double y, double tolerance) override;
  void GetBoundingBox(double& x, double& y, double& width, double& height) override;
  HostCrossPointsRef Intersections(const HostSubPathRef& other) override;
  HostPoint PointAt(double distance) override;
  double DirectionAt(double distance) override;
  void Delete() override;
  HostPoint Position() override;
  HostNodesRef Nodes() override;
  HostCurveRef AsCurve() override;
  int Index() override;
  HostCurveRef Curve() override;
  HostSegmentRef SegmentAt(double x, double y, double tolerance, double& parameter) override;
  HostNodeRef NodeNear(double x, double y, double distance) override;
  HostNodeRef AddNodeAt(double length) override;
  void BreakAt(double length) override;
  void Reverse() override;
  void PrependLineSegment(double x, double y) override;
  void PrependCurveSegment(double x, double y, double nearControlX, double nearControlY, double farControlX,
                           double farControlY) override;

  // The sub-path's data; throws HostError when it no longer exists.
  const standin::SubPathData& Read() const;
  const std::shared_ptr<StandinCurve>& OwnCurve() const { return curve_; }
  // Changes of one segment's or node's type (unchanged values change
  // nothing); throw for unknown codes.
  void SetSegmentType(size_t segment, int type);
  void SetNodeType(size_t node, int type);
  size_t Place() const { return index_; }
  // Runs change on the sub-path's data (recorded for undo).
  void Change(const std::function<void(standin::SubPathData&)>& change);

 private:

  std::shared_ptr<StandinCurve> curve_;
  size_t index_;
};

class StandinSegments : public IHostSegments {
 public:
  explicit StandinSegments(std::shared_ptr<StandinSubPath> subPath) : subPath_(std::move(subPath)) {}
  int Count() override;
  HostSegmentRef Item(int index) override;
  HostSegmentRangeRef Range() override;

 private:
  std::shared_ptr<StandinSubPath> subPath_;
};

class StandinSegment : public IHostSegment {
 public:
  StandinSegment(std::shared_ptr<StandinSubPath> subPath, size_t index)
      : subPath_(std::move(subPath)), index_(index) {}
  int Type() override;
  HostNodeRef StartNode() override;
  HostNodeRef EndNode() override;
  HostPoint StartControl() override;
  HostPoint EndControl() override;
  double Length() override;
  void SetType(int type) override;
  HostCrossPointsRef Intersections(const HostSegmentRef& other) override;
  HostNodeRef AddNodeAt(double parameter) override;
  void SetStartControl(double x, double y) override;
  void SetEndControl(double x, double y) override;
  int Index() override;
  HostSubPathRef SubPath() override;
  HostSegmentRef Next() override;
  HostCurveRef AsCurve() override;
  double ParameterAt(double length) override;
  HostPoint PointAt(double parameter) override;
  double PartLength(double parameter) override;

 private:
  const standin::SubPathData& Read() const;
  HostPoint Out(standin::Pt p) const;
  // Moves the start or the end control point (a line becomes a curve).
  void SetControl(bool start, double x, double y);

  std::shared_ptr<StandinSubPath> subPath_;
  size_t index_;
};

// A node of a sub-path: it follows its node when nodes are added or taken
// out before it (while the node stays in that sub-path).
class StandinNode : public IHostNode {
 public:
  StandinNode(std::shared_ptr<StandinSubPath> subPath, size_t index);
  HostPoint Position() override;
  int Type() override;
  void SetType(int type) override;
  void BreakApart() override;
  void SetPosition(double x, double y) override;
  void JoinWith(const HostNodeRef& other) override;
  bool Selected() override;
  HostNodeRangeRef AsRange() override;
  int Index() override;
  HostSubPathRef SubPath() override;
  HostSegmentRef Segment() override;
  HostNodeRef Next() override;
  HostNodeRef Previous() override;
  void Delete() override;

  const std::shared_ptr<StandinSubPath>& OwnSubPath() const { return subPath_; }
  // The node's place in its sub-path now, from 0.
  size_t Place() const;

 private:
  const standin::NodeData& Read() const;

  std::shared_ptr<StandinSubPath> subPath_;
  mutable size_t index_;
  std::uint64_t id_ = 0;
};

// Nodes of one curve, each named by its sub-path and its place there.
// Corners change the curve in one pass, sub-path by sub-path, so the
// range keeps naming the nodes it held that are still there.
class StandinNodeRange : public IHostNodeRange {
 public:
  // Without a curve the range is empty until its first node names one.
  explicit StandinNodeRange(std::shared_ptr<StandinCurve> curve) : curve_(std::move(curve)) {}
  int Count() override { return static_cast<int>(nodes_.size()); }
  HostNodeRef Item(int index) override;
  void Add(const HostNodeRef& node) override;
  void SetType(int type) override;
  void Fillet(double radius) override;
  void FilletToFit(double radius) override;
  void Scallop(double radius) override;
  void Chamfer(double distance1, double distance2) override;
  void Reduce(double tolerance) override;

  // Adds a node by its place (once).
  void AddAt(size_t subPath, size_t node);

 private:
  enum class Corner { Fillet, Scallop, Chamfer };
  void Process(Corner kind, double size1, double size2, bool fit = false);

  std::shared_ptr<StandinCurve> curve_;
  std::vector<std::pair<size_t, size_t>> nodes_;
};

}  // namespace zelk
