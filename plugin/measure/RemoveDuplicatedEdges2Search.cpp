// The search of tool 35 on the shape model: every pair of paths whose
// boxes meet, every pair of their segments whose boxes meet, and the
// later copy of a shared segment removed or cut.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "platform/ui/Forms.h"
#include "plugin/core/BoxIndex.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/measure/RemoveDuplicatedEdges2Form.h"

namespace zelk {

namespace {

// The exception's class as the runtime names it.
std::string ExceptionClassName(const std::exception& e) {
#if defined(__GNUG__)
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                    std::free);
  if (status == 0 && name) return name.get();
#endif
  return typeid(e).name();
}

void ReportSearchError(const std::string& className, const std::string& message) {
  SetToolFailure(message);
  MessageBox(TranslateText("Bad shapes or parameters! Can not process.") + "\n" +
                 TranslateText("Try to change parameters and convert objects to curves (Ctrl+Q).") + "\n" + className +
                 "(" + message + ")",
             "Zelk", MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

}  // namespace

bool TRemoveDuplicatedEdgesRun::EdgeBoxesOverlap(const TRectDbl& a, const TRectDbl& b, int factor) const {
  const double g = factor * Tolerance;
  const bool x = (b.Left >= a.Left - g && b.Left <= a.Right + g) || (a.Left >= b.Left - g && a.Left <= b.Right + g);
  const bool y =
      (b.Bottom >= a.Bottom - g && b.Bottom <= a.Top + g) || (a.Bottom >= b.Bottom - g && a.Bottom <= b.Top + g);
  return x && y;
}

bool TRemoveDuplicatedEdgesRun::EdgePointsEqual(const TNodeSimple& p, const TNodeSimple& q) const {
  return std::abs(p.X - q.X) <= Tolerance && std::abs(p.Y - q.Y) <= Tolerance;
}

bool TRemoveDuplicatedEdgesRun::EdgePointInBox(const TRectDbl& box, double x, double y) const {
  return box.Left - Tolerance <= x && x <= box.Right + Tolerance && box.Bottom - Tolerance <= y &&
         y <= box.Top + Tolerance;
}

bool TRemoveDuplicatedEdgesRun::EdgeSegmentsEqual(const TZelkOneSegment& s1, const TZelkOneSegment& s2) const {
  if (s1.Type_() != s2.Type_()) return false;
  if (s1.Type_() == 1) {
    const bool same = EdgePointsEqual(s1.StartNode(), s2.StartNode()) &&
                      EdgePointsEqual(s1.StartControlNode(), s2.StartControlNode()) &&
                      EdgePointsEqual(s1.EndControlNode(), s2.EndControlNode()) &&
                      EdgePointsEqual(s1.EndNode(), s2.EndNode());
    const bool reversed =
        EdgePointsEqual(s1.StartNode(), s2.EndNode()) && EdgePointsEqual(s1.StartControlNode(), s2.EndControlNode()) &&
        EdgePointsEqual(s1.EndControlNode(), s2.StartControlNode()) && EdgePointsEqual(s1.EndNode(), s2.StartNode());
    return same || reversed;
  }
  if (s1.Type_() == 0) {
    return (EdgePointsEqual(s1.StartNode(), s2.StartNode()) && EdgePointsEqual(s1.EndNode(), s2.EndNode())) ||
           (EdgePointsEqual(s1.StartNode(), s2.EndNode()) && EdgePointsEqual(s1.EndNode(), s2.StartNode()));
  }
  return false;
}

void TRemoveDuplicatedEdgesRun::ReplaceSegment(int32_t b, int32_t c, int32_t f,
                                               const std::vector<TZelkOneSegment>& with) {
  TZelkOneCurve& curve = Shapes->GetShape(b).Curve();
  TZelkOnePath built;
  {
    const TZelkOnePath& old = curve.GetPath(c);
    for (int32_t s = 0; s < old.SegmentCount(); ++s) {
      if (s != f) {
        built.AddSegment(old.GetSegment(s));
        continue;
      }
      for (const TZelkOneSegment& w : with) built.AddSegment(w);
    }
  }
  curve.SetPath(c, built);
  curve.GetPath(c).ApproximatePath(5);
  Changed[static_cast<size_t>(b)] = true;
  // A part kept of a cut segment ends within the tolerance of it, so that
  // it may reach a little beyond the box the pairs were found by.
  // (A path with no segment left has no box to go by.)
  if (static_cast<size_t>(b) < SearchBoxes.size() && curve.GetPath(c).SegmentCount() > 0 &&
      std::find(Outgrown.begin(), Outgrown.end(), b) == Outgrown.end()) {
    const TRectDbl& now = curve.GetPath(c).BoundBox();
    const TBoxIndex::Box& was = SearchBoxes[static_cast<size_t>(b)];
    if (now.Left < was.Left || now.Right > was.Right || now.Bottom < was.Bottom || now.Top > was.Top)
      Outgrown.push_back(b);
  }
}

void TRemoveDuplicatedEdgesRun::CompareEdgeShapes(int32_t i, int32_t i2) {
  TZelkOneCurve& A = Shapes->GetShape(i).Curve();
  TZelkOneCurve& B = Shapes->GetShape(i2).Curve();
  for (int32_t j = 0; j < A.PathCount(); ++j)
    for (int32_t c = 0; c < B.PathCount(); ++c) {
      if (i2 == i && c <= j) continue;  // a shape's paths pairwise, never one with itself
      if (!EdgeBoxesOverlap(A.GetPath(j).BoundBox(), B.GetPath(c).BoundBox(), 1)) continue;
      for (int32_t k = 0; k < A.GetPath(j).SegmentCount(); ++k) {
        int32_t f = 0;
        while (f < B.GetPath(c).SegmentCount()) {
          const TZelkOneSegment& SA = A.GetPath(j).GetSegment(k);
          const TZelkOneSegment SB = B.GetPath(c).GetSegment(f);  // a copy: the path may be replaced
          if (SA.Type_() != SB.Type_() || !EdgeBoxesOverlap(SA.BoundBox(), SB.BoundBox(), 1)) {
            ++f;
            continue;
          }
          if (EdgeSegmentsEqual(SA, SB)) {
            ReplaceSegment(i2, c, f, {});
            continue;
          }
          if (SA.Type_() != 0) {  // cubics that only overlap in part are left alone
            ++f;
            continue;
          }
          const TNodeSimple a0 = SA.StartNode(), a1 = SA.EndNode(), b0 = SB.StartNode(), b1n = SB.EndNode();
          if (std::abs(PointLineDistance(a0.X, a0.Y, a1.X, a1.Y, b0.X, b0.Y)) > Tolerance ||
              std::abs(PointLineDistance(a0.X, a0.Y, a1.X, a1.Y, b1n.X, b1n.Y)) > Tolerance) {
            ++f;
            continue;
          }
          const bool b1 = EdgePointInBox(SB.BoundBox(), a0.X, a0.Y);
          const bool b2 = EdgePointInBox(SB.BoundBox(), a1.X, a1.Y);
          const bool b3 = EdgePointInBox(SA.BoundBox(), b0.X, b0.Y);
          const bool b4 = EdgePointInBox(SA.BoundBox(), b1n.X, b1n.Y);
          if (b3 && b4) {
            ReplaceSegment(i2, c, f, {});  // SB lies within SA
          } else if (b1 != b2) {
            // The two overlap in part: SB keeps its part outside SA.
            const TNodeSimple p = b1 ? a0 : a1;
            TZelkOneSegment line = SB;
            if (b3) line.MakeLine(p.X, p.Y, b1n.X, b1n.Y);
            else line.MakeLine(b0.X, b0.Y, p.X, p.Y);
            ReplaceSegment(i2, c, f, {line});
            ++f;
          } else if (b1 && b2) {
            // SA lies inside SB: SB keeps its two parts beside SA.
            const bool startNearer =
                PointDistance(b0.X, b0.Y, a0.X, a0.Y, false) < PointDistance(b0.X, b0.Y, a1.X, a1.Y, false);
            const TNodeSimple near = startNearer ? a0 : a1, far = startNearer ? a1 : a0;
            TZelkOneSegment first = SB, second = SB;
            first.MakeLine(b0.X, b0.Y, near.X, near.Y);
            second.MakeLine(far.X, far.Y, b1n.X, b1n.Y);
            ReplaceSegment(i2, c, f, {first, second});
            f += 2;
          } else {
            ++f;
          }
        }
      }
    }
}

bool TRemoveDuplicatedEdgesRun::RemoveDuplicateSegments() {
  bool result = true;
  Shapes->ApproximateShapes(5, true);
  const int32_t count = Shapes->ShapeCount();
  Changed.resize(static_cast<size_t>(count), false);
  // Two shapes share an edge only where boxes of their paths meet. The
  // shapes whose boxes meet are compared in the order of trying every
  // pair, which gives the same result; a shape that a cut carried beyond
  // its box is compared with every later one.
  std::vector<TBoxIndex::Box> boxes(static_cast<size_t>(count), {1, 1, 0, 0});
  for (int32_t i = 0; i < count; ++i) {
    TBoxIndex::Box& box = boxes[static_cast<size_t>(i)];
    TZelkOneCurve& curve = Shapes->GetShape(i).Curve();
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      const TRectDbl& b = curve.GetPath(j).BoundBox();
      const bool first = box.Right < box.Left;
      box.Left = first ? b.Left : std::min(box.Left, b.Left);
      box.Bottom = first ? b.Bottom : std::min(box.Bottom, b.Bottom);
      box.Right = first ? b.Right : std::max(box.Right, b.Right);
      box.Top = first ? b.Top : std::max(box.Top, b.Top);
    }
  }
  const TBoxIndex index(boxes, Tolerance);
  SearchBoxes.clear();
  for (size_t i = 0; i < boxes.size(); ++i) SearchBoxes.push_back(index.BoxOf(i));
  Outgrown.clear();
  std::vector<size_t> later;
  for (int32_t i = 0; i < count; ++i) {
    try {
      SetDuplicateEdgesProgress(60 + 40.0 * i / count);
      if (Stop) break;
      CompareEdgeShapes(i, i);
      if (std::find(Outgrown.begin(), Outgrown.end(), i) != Outgrown.end()) {
        for (int32_t i2 = i + 1; i2 < count; ++i2) CompareEdgeShapes(i, i2);
        continue;
      }
      index.Later(static_cast<size_t>(i), later);
      for (int32_t o : Outgrown)
        if (o > i) later.push_back(static_cast<size_t>(o));
      std::sort(later.begin(), later.end());
      later.erase(std::unique(later.begin(), later.end()), later.end());
      for (size_t i2 : later) CompareEdgeShapes(i, static_cast<int32_t>(i2));
    } catch (const std::exception& e) {
      result = false;
      ReportSearchError(ExceptionClassName(e), e.what());
      break;
    }
  }
  if (Stop) result = false;
  return result;
}

}  // namespace zelk
