#include "plugin/core/ShapesClassPath.h"

#include <numbers>
#include <stdexcept>

#include "plugin/core/GeometryRoutines.h"

namespace zelk {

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
    TZelkOnePath copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void TZelkOnePath::CheckIndex(int32_t Item) const {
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
  return FSegment.back()->EndNode() == FSegment.front()->StartNode();
}

double TZelkOnePath::Area() {
  EnsureApproximated();
  if (!Closed()) return 0;
  double area = 0;
  for (const auto& s : FSegment) {
    const std::vector<TNodeSimple>& n = s->FApproxNode;
    for (size_t j = 1; j < n.size(); ++j) area += (n[j - 1].X + n[j].X) * (n[j - 1].Y - n[j].Y) / 2;
  }
  return area;
}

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
  const TZelkOnePath copy(*this);
  for (size_t i = 0; i < n; ++i) {
    TZelkOneSegment& d = *FSegment[i];
    const TZelkOneSegment& s = *copy.FSegment[n - 1 - i];
    d.FType_ = s.FType_;
    d.FStartNode = s.FEndNode;
    d.FEndNode = s.FStartNode;
    d.FStartControlNode = s.FEndControlNode;
    d.FEndControlNode = s.FStartControlNode;
    d.FStartNodeType = s.FEndNodeType;
    d.FEndNodeType = s.FStartNodeType;
    d.FTag = s.FTag;
    d.FSegmentApproximationWasMade = false;
  }
  ApproximatePath(4);
}

}  // namespace zelk
