/*
 * Keeps a chain of segments with its approximated length and box, and carries it from host
 * sub-paths to the model and back. Builders and readers fill the segment list, ApproximatePath
 * derives length and box from it, and Length and Area ask for that step themselves. Closedness is
 * held in two ways: FClosed records what the host or a builder said, while Closed() compares the
 * end nodes, and area and host writing go by Closed().
 */
#include "plugin/core/ShapesClassPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"

namespace zelk {

// Segments are copied one by one, so the two paths share none. The approximation flag travels with
// the length and box it belongs to.
TZelkOnePath::TZelkOnePath(const TZelkOnePath& other)
    : FClosed(other.FClosed),
      FType_(other.FType_),
      FLength(other.FLength),
      FLengthFromCDR(other.FLengthFromCDR),
      FPathBoundBox(other.FPathBoundBox),
      FPathApproximatedWasMade(other.FPathApproximatedWasMade),
      FTag(other.FTag),
      FTagFloat(other.FTagFloat),
      FParentCount(other.FParentCount),
      FName(other.FName) {
  FSegment.reserve(other.FSegment.size());
  for (const auto& s : other.FSegment) FSegment.push_back(s->GetCopy());
}

TZelkOnePath& TZelkOnePath::operator=(const TZelkOnePath& other) {
  if (this != &other) {
    // The full copy is made first, so a failure while copying leaves this path as it was.
    TZelkOnePath copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void TZelkOnePath::CheckIndex(int32_t Item) const {
  // An empty path has no valid index, so callers test Closed() or SegmentCount() before asking for
  // segment 0.
  if (Item < 0 || Item >= SegmentCount()) {
    throw std::out_of_range("segment index " + std::to_string(Item) + " outside 0.." +
                            std::to_string(SegmentCount() - 1));
  }
}

TZelkOneSegment& TZelkOnePath::GetSegment(int32_t Item) {
  CheckIndex(Item);
  return *FSegment[static_cast<size_t>(Item)];
}

const TZelkOneSegment& TZelkOnePath::GetSegment(int32_t Item) const {
  CheckIndex(Item);
  return *FSegment[static_cast<size_t>(Item)];
}

void TZelkOnePath::SetSegment(int32_t Item, const TZelkOneSegment& Value) {
  CheckIndex(Item);
  // Copy first: Value may be the very segment being replaced.
  auto copy = Value.GetCopy();
  FSegment[static_cast<size_t>(Item)] = std::move(copy);
}

void TZelkOnePath::AddSegment(const TZelkOneSegment& Segment) { FSegment.push_back(Segment.GetCopy()); }

double TZelkOnePath::Length() {
  EnsureApproximated();
  return FLength;
}

bool TZelkOnePath::Closed() const {
  if (FSegment.empty()) return false;
  // Only the outer ends are compared, not the joins between segments. A single zero-length line,
  // as CreateCurveFromShape leaves after a failure, therefore counts as closed although its
  // FClosed is false.
  return FSegment.back()->EndNode() == FSegment.front()->StartNode();
}

double TZelkOnePath::Area() {
  EnsureApproximated();
  if (!Closed()) return 0;
  double area = 0;
  for (const auto& s : FSegment) {
    const std::vector<TNodeSimple>& n = s->FApproxNode;
    // Sums signed trapezoids between each edge and the Y axis; with Y upwards, clockwise is
    // positive. A clockwise rectangle 2 wide and 3 high from (0,0) gets (2 + 2) * 3 / 2 = 6 from
    // its right edge and 0 from the others; reversed it gives -6. OrientClosedPaths relies on this
    // sign.
    for (size_t j = 1; j < n.size(); ++j) area += (n[j - 1].X + n[j].X) * (n[j - 1].Y - n[j].Y) / 2;
  }
  return area;
}

// Name, tags, type, closed flag, box and approximation flag stay, so a builder that calls this
// sets those it needs itself.
void TZelkOnePath::Clear() {
  FSegment.clear();
  FLength = 0;
  FLengthFromCDR = 0;
}

void TZelkOnePath::CreatePathFromTwoPoints(double x1, double y1, double x2, double y2) {
  Clear();
  auto s = std::make_unique<TZelkOneSegment>();
  s->MakeLine(x1, y1, x2, y2);
  FSegment.push_back(std::move(s));
  FLength = PointDistance(x1, y1, x2, y2, false);
  FLengthFromCDR = FLength;
  FClosed = false;
  FType_ = 0;
  FPathApproximatedWasMade = false;
}

void TZelkOnePath::CreatePathCircle(double X, double Y, double r) {
  Clear();
  constexpr double quarter = std::numbers::pi / 2;
  // Top, left, bottom, right: counter-clockwise with Y upwards, so Area() is negative. The arcs
  // are made around (0,0) and then moved to the centre as a whole.
  const TNodeSimple corners[5] = {{0, r}, {-r, 0}, {0, -r}, {r, 0}, {0, r}};
  for (int i = 0; i < 4; ++i) {
    auto s = std::make_unique<TZelkOneSegment>();
    s->MakeARC(corners[i].X, corners[i].Y, corners[i + 1].X, corners[i + 1].Y, quarter);
    FSegment.push_back(std::move(s));
  }
  Move(X, Y);
  FLengthFromCDR = Length();
  FClosed = true;
  FType_ = 0;
  ApproximatePath(4);
}

void TZelkOnePath::CreatePathRectangle(double Left, double Top, double Right, double Bottom) {
  Clear();
  // Counter-clockwise when Left < Right and Bottom < Top, the opposite of AddPathRectangle and
  // CreateDummyPath. The corners are not sorted, so swapping one pair of sides turns the direction
  // round.
  const TNodeSimple corners[5] = {{Left, Bottom}, {Right, Bottom}, {Right, Top}, {Left, Top}, {Left, Bottom}};
  for (int i = 0; i < 4; ++i) {
    auto s = std::make_unique<TZelkOneSegment>();
    s->MakeLine(corners[i].X, corners[i].Y, corners[i + 1].X, corners[i + 1].Y);
    FSegment.push_back(std::move(s));
  }
  FClosed = true;
  FType_ = 0;
  ApproximatePath(4);
  FLengthFromCDR = FLength;
}

void TZelkOnePath::ClosePath() {
  // An empty path has no ends to join, and a closed one would gain a zero-length line.
  if (FSegment.empty() || Closed()) return;
  const TNodeSimple a = FSegment.back()->EndNode();
  const TNodeSimple b = FSegment.front()->StartNode();
  auto s = std::make_unique<TZelkOneSegment>();
  s->MakeLine(a.X, a.Y, b.X, b.Y);
  FSegment.push_back(std::move(s));
}

std::unique_ptr<TZelkOnePath> TZelkOnePath::GetCopy() const { return std::make_unique<TZelkOnePath>(*this); }

void TZelkOnePath::ApproximatePath(int32_t RecDivMaxLev) {
  FPathApproximatedWasMade = true;
  // Replaces the length read from the host, which stays in FLengthFromCDR. A path without segments
  // ends up with length 0 and an empty box.
  FLength = 0;
  FPathBoundBox = EmptyRectDbl();
  for (const auto& s : FSegment) {
    s->ApproximateSegment(RecDivMaxLev);
    FLength += s->ApproxLength();
    FoldRectIntoRect(FPathBoundBox, s->BoundBox());
  }
}

// The segment transforms approximate at level 4 each and set LengthFromCDR;
// here the path's approximation does that work once for all segments.
void TZelkOnePath::Move(double dx, double dy) {
  FPathApproximatedWasMade = false;
  for (const auto& s : FSegment) s->MoveNodes(dx, dy);
  ApproximatePath(4);
  // Has to follow the approximation, which gives FApproxLength for the moved nodes. The path's own
  // FLengthFromCDR is not updated here, nor in Flip and Rotate.
  for (const auto& s : FSegment) s->FLengthFromCDR = s->FApproxLength;
}

void TZelkOnePath::Flip(double X, double Y, int32_t Direction) {
  FPathApproximatedWasMade = false;
  for (const auto& s : FSegment) s->FlipNodes(X, Y, Direction);
  ApproximatePath(4);
  for (const auto& s : FSegment) s->FLengthFromCDR = s->FApproxLength;
}

void TZelkOnePath::Rotate(double X, double Y, double alpha) {
  FPathApproximatedWasMade = false;
  for (const auto& s : FSegment) s->RotateNodes(X, Y, alpha);
  ApproximatePath(4);
  for (const auto& s : FSegment) s->FLengthFromCDR = s->FApproxLength;
}

void TZelkOnePath::ReverseDirection() {
  const size_t n = FSegment.size();
  // Works from a copy because the slots are overwritten in order: with 3 segments, 0 takes from 2,
  // 1 from itself and 2 from 0, which has already changed by then.
  const TZelkOnePath copy(*this);
  for (size_t i = 0; i < n; ++i) {
    TZelkOneSegment& d = *FSegment[i];
    const TZelkOneSegment& s = *copy.FSegment[n - 1 - i];
    d.FType_ = s.FType_;
    d.FStartNode = s.FEndNode;
    d.FEndNode = s.FStartNode;
    // The controls change places along with the ends, so each segment keeps its form while it runs
    // backwards. The type is kept as well, so lines remain lines.
    d.FStartControlNode = s.FEndControlNode;
    d.FEndControlNode = s.FStartControlNode;
    d.FStartNodeType = s.FEndNodeType;
    d.FEndNodeType = s.FStartNodeType;
    d.FTag = s.FTag;
    d.FSegmentApproximationWasMade = false;
  }
  ApproximatePath(4);
}

// ---- Host reading and writing ------------------------------------------------

void TZelkOnePath::CreatePathFromSbp(const HostSubPathRef& Sbp, bool OnlyBounds) {
  Clear();
  FClosed = HostSubPathClosed(Sbp);
  FLength = HostSubPathLength(Sbp);
  FLengthFromCDR = FLength;
  // The path then holds only the host's closed flag and length.
  if (OnlyBounds) return;
  FType_ = 0;
  const HostSegmentsRef segments = HostSubPathSegments(Sbp);
  const int n = HostSegmentsCount(segments);
  FSegment.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    auto s = std::make_unique<TZelkOneSegment>();
    s->ReadSegmentFromCDR(HostSegmentsItem(segments, i));
    FSegment.push_back(std::move(s));
  }
}

void TZelkOnePath::CreateDummyPath(const HostShapeRef& Shape) {
  Clear();
  FClosed = true;
  // The perimeter of the shape's box: 30 wide and 20 high gives 100. The four lines below run
  // clockwise from the lower left.
  FLength = 2 * (HostGetSizeWidth(Shape) + HostGetSizeHeight(Shape));
  FLengthFromCDR = FLength;
  FType_ = 0;
  const double left = HostBoxLeft(Shape), right = HostBoxRight(Shape);
  const double bottom = HostBoxBottom(Shape), top = HostBoxTop(Shape);
  const TNodeSimple corners[5] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i) {
    auto s = std::make_unique<TZelkOneSegment>();
    s->MakeLine(corners[i].X, corners[i].Y, corners[i + 1].X, corners[i + 1].Y);
    FSegment.push_back(std::move(s));
  }
  FPathApproximatedWasMade = false;
}

namespace {

// Handles more than this far from a straight line (pi less 0.01 degree)
// leave a node as it is.
constexpr double kInLine = 3.1414181206645937;

// Makes the nodes between two cubics smooth where their handles lie in line.
void SmoothNodes(const HostSubPathRef& sp) {
  const HostSegmentsRef segments = HostSubPathSegments(sp);
  const int count = HostSegmentsCount(segments);
  if (count <= 1) return;
  const bool closed = HostSubPathClosed(sp);
  for (int i = 1; i <= count; ++i) {
    // The last segment pairs with the first only on a closed sub-path: 4 segments give 4 pairs
    // when closed and 3 when open.
    if (i == count && !closed) break;
    const HostSegmentRef a = HostSegmentsItem(segments, i);
    const HostSegmentRef b = HostSegmentsItem(segments, i < count ? i + 1 : 1);
    if (HostSegmentType(a) != 1 || HostSegmentType(b) != 1) continue;
    const HostNodeRef node = HostSegmentEndNode(a);
    const double nx = HostNodeX(node), ny = HostNodeY(node);
    const double ax = HostSegmentEndControlX(a), ay = HostSegmentEndControlY(a);
    const double bx = HostSegmentStartControlX(b), by = HostSegmentStartControlY(b);
    // The angle at the node between its two handles; handles that point in exactly opposite
    // directions give pi.
    if (std::fabs(AngleBetween(ax, ay, nx, ny, bx, by)) <= kInLine) continue;
    const double la = PointDistance(nx, ny, ax, ay, false);
    const double lb = PointDistance(nx, ny, bx, by, false);
    // Handles of equal length get type 2, others type 1: lengths 5 and 5 give 2, 5 and 3 give 1.
    HostSetNodeType(node, std::fabs(la - lb) <= 0.00001 ? 2 : 1);
  }
}

}  // namespace

HostSubPathRef TZelkOnePath::AppendToHostCurve(const HostCurveRef& curve) const {
  if (FSegment.empty()) return nullptr;
  const TNodeSimple start = FSegment.front()->StartNode();
  const HostSubPathRef sp = HostCreateSubPath(curve, start.X, start.Y);
  for (const auto& s : FSegment) {
    // Segments of a type other than 0 and 1 are not written, whereas CreateIDrawShape writes
    // everything but 0 as a cubic.
    if (s->Type_() == 0) {
      HostAppendLineSegment(sp, s->EndNode().X, s->EndNode().Y);
    } else if (s->Type_() == 1) {
      HostAppendCurveSegment(sp, s->EndNode().X, s->EndNode().Y, s->StartControlNode().X,
                             s->StartControlNode().Y, s->EndControlNode().X, s->EndControlNode().Y);
    }
  }
  // Must come before SmoothNodes, which asks the host whether the sub-path is closed to decide
  // about the node where the ends meet.
  if (Closed()) HostSetSubPathClosed(sp, -1);
  SmoothNodes(sp);
  return sp;
}

HostShapeRef TZelkOnePath::CreateShapeInDocument() const {
  // HostApp has to be set already, and host errors go to the caller, unlike in CreateIDrawShape.
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  AppendToHostCurve(curve);
  // An empty path adds no sub-path; leaving here keeps an empty shape out of the document.
  if (HostSubPathsCount(HostCurveSubPaths(curve)) < 1) return nullptr;
  const HostShapeRef shape = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  HostSetOutlineWidth(HostShapeOutline(shape), 0.001);
  HostSetColorRGB(HostOutlineColor(HostShapeOutline(shape)), 0, 0, 0);
  HostSetNoFill(HostShapeFill(shape));
  return shape;
}

}  // namespace zelk
