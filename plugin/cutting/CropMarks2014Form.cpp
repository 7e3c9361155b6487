// The crop-mark generator: the eight mark methods drawn as host shapes
// around the box of a shape range.

#include "plugin/cutting/CropMarks2014Form.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"

namespace zelk {
namespace {

struct Pt {
  double X, Y;
};

// The label is written in this font and then turned into curves.
constexpr const char* kLabelFont = "Arial";
constexpr double kLabelPoints = 18.0;
constexpr int kLabelLanguage = 2057;

// One drawing of marks: the host objects it works with, the frame around
// the shapes and the caller's parameters.
class TCropMarkDrawing {
 public:
  TCropMarkDrawing(const HostShapeRangeRef& range, int32_t method, bool showOrigin, double gap, double markSize,
                   bool withFileName, int32_t markShape, double minDistance, double outlineWidth, bool withTime,
                   const std::string& labelSuffix)
      : app_(HostApp),
        doc_(HostActiveDocument(app_)),
        layer_(HostActiveLayer(app_)),
        method_(method),
        showOrigin_(showOrigin),
        withFileName_(withFileName),
        markShape_(markShape),
        minDistance_(minDistance),
        outlineWidth_(outlineWidth) {
    selLeft_ = HostRangeBoxLeft(range);
    selRight_ = HostRangeBoxRight(range);
    selBottom_ = HostRangeBoxBottom(range);
    selTop_ = HostRangeBoxTop(range);
    L_ = selLeft_ - gap;
    R_ = selRight_ + gap;
    B_ = selBottom_ - gap;
    T_ = selTop_ + gap;
    cx_ = (L_ + R_) / 2;
    S_ = method == cmRoland ? 10.0 : method == cmVersa ? 12.5 : markSize;
    label_ = HostDocumentFileName(doc_);
    if (withTime && withFileName) label_ += " " + DateTimeToStr(Now()) + labelSuffix;
  }

  HostShapeRef Draw() {
    switch (method_) {
      case cmStandard: return Standard(true);
      case cmRoland: return Roland();
      case cmMimaki: return Mimaki();
      case cmStandardCutting: return Standard(false);
      case cmFotoba: return Fotoba();
      case cmPrint: return Print();
      case cmVersa: return Versa();
      case cmSimple1: return Simple1();
      default: return nullptr;
    }
  }

 private:
  HostShapeRangeRef NewRange() { return HostCreateShapeRange(app_); }

  // Every shape drawn carries the mark name, so that a cut job knows it as
  // printed.
  static HostShapeRef Printed(const HostShapeRef& shape) {
    HostSetShapeName(shape, kCropMarkName);
    return shape;
  }

  // A corner mark: a line from p1 to p2 and a second arm on to p3, as one
  // curve added to the range.
  HostShapeRef LMark(const HostShapeRangeRef& range, Pt p1, Pt p2, Pt p3) {
    const HostShapeRef line = HostCreateLineSegment(layer_, p1.X, p1.Y, p2.X, p2.Y);
    HostAppendLineSegment(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1), p3.X, p3.Y);
    const HostShapeRef mark = Printed(HostActiveShape(app_));
    HostRangeAdd(range, mark);
    return mark;
  }

  HostShapeRef Line(const HostShapeRangeRef& range, Pt a, Pt b) {
    const HostShapeRef line = Printed(HostCreateLineSegment(layer_, a.X, a.Y, b.X, b.Y));
    HostRangeAdd(range, line);
    return line;
  }

  // A full circle about a centre.
  HostShapeRef Circle(const HostShapeRangeRef& range, Pt centre, double radius) {
    const HostShapeRef circle = Printed(HostCreateEllipse2(layer_, centre.X, centre.Y, radius, 0, 0, 360, 0));
    HostRangeAdd(range, circle);
    return circle;
  }

  // A square (or a circle inscribed in it) of side `size` about a centre.
  HostShapeRef Mark(const HostShapeRangeRef& range, Pt centre, double size, bool round) {
    const double h = size / 2;
    const HostShapeRef mark =
        round ? HostCreateEllipse(layer_, centre.X - h, centre.Y + h, centre.X + h, centre.Y - h, 0, 360, 0)
              : HostCreateRectangle(layer_, centre.X - h, centre.Y + h, centre.X + h, centre.Y - h, 0, 0, 0, 0);
    HostRangeAdd(range, Printed(mark));
    return mark;
  }

  void NoOutline(const HostShapeRef& shape) { HostSetNoOutline(HostShapeOutline(shape)); }
  void BlackFill(const HostShapeRef& shape) {
    HostSetUniformFill(HostShapeFill(shape), HostCreateRGBColor(app_, 0, 0, 0));
  }

  // The outline of the outlined methods: the width limited to 0.001..2 mm,
  // black as CMYK.
  void ClampedOutline(const HostShapeRef& shape, double width) {
    const HostOutlineRef outline = HostShapeOutline(shape);
    HostSetNoOutline(outline);
    HostSetOutlineWidth(outline, std::clamp(width, 0.001, 2.0));
    HostSetColorCMYK(HostOutlineColor(outline), 0, 0, 0, 100);
  }

  // Marks between the corner marks, S across, centred on the lines through
  // the corner marks' centres, so that no two neighbours are MinDistance or
  // more apart.
  void IntermediateMarks(const HostShapeRangeRef& range, bool round) {
    if (!(minDistance_ > 0)) return;
    const double wc = (R_ - L_) + S_, hc = (T_ - B_) + S_;
    if (wc > minDistance_) {
      const int64_t n = Trunc(wc / minDistance_);
      for (int64_t i = 1; i <= n; ++i) {
        const double x = (L_ - S_ / 2) + static_cast<double>(i) * wc / static_cast<double>(n + 1);
        Mark(range, {x, T_ + S_ / 2}, S_, round);
        Mark(range, {x, B_ - S_ / 2}, S_, round);
      }
    }
    if (hc > minDistance_) {
      const int64_t n = Trunc(hc / minDistance_);
      for (int64_t i = 1; i <= n; ++i) {
        const double y = (T_ + S_ / 2) - static_cast<double>(i) * hc / static_cast<double>(n + 1);
        Mark(range, {L_ - S_ / 2, y}, S_, round);
        Mark(range, {R_ + S_ / 2, y}, S_, round);
      }
    }
  }

  // The file name (and the time) as black curves under the frame, height
  // `height`, centred at (cx, centreY) and no wider than the frame less 20
  // mm (but at least 10 mm). A failure ends only the label: the text made
  // so far is deleted and the marks stay. Returns the text, or empty.
  HostShapeRef Label(double height, double centreY) {
    if (!withFileName_ || label_.empty()) return nullptr;
    HostShapeRef text;
    try {
      text = HostCreateArtisticText(layer_, 0, 0, label_, kLabelLanguage, -1, kLabelFont, kLabelPoints, 0, 0, 0,
                                    HostTextAlign::Left);
      HostConvertToCurves(text);
      Printed(text);
      const double aspect = HostGetSizeWidth(text) / std::max(HostGetSizeHeight(text), 0.001);
      // A mark size of 2 mm or less leaves no room for a label.
      if (!(height > 0)) throw HostError("A label needs a height above 0.");
      HostSetSizeHeight(text, height);
      double width = height * aspect;
      HostSetSizeWidth(text, width);
      if (width > (R_ - L_) - 20) {
        width = std::max((R_ - L_) - 20, 10.0);
        HostSetSizeWidth(text, width);
        HostSetSizeHeight(text, width / aspect);
      }
      HostSetReferencePoint(doc_, HostRefPoint::Center);
      HostSetPosition(text, cx_, centreY);
      NoOutline(text);
      BlackFill(text);
      return text;
    } catch (const HostError&) {
      // The label is a step of its own: the marks stand without it, and a
      // text already made goes again.
      if (text) {
        try {
          HostDeleteShape(text);
        } catch (const HostError&) {
          // A text the host would not delete stays outside the result.
        }
      }
      return nullptr;
    }
  }

  // The label and the marks group as one group, or the marks group alone.
  HostShapeRef WithLabel(const HostShapeRef& marks, double height, double centreY) {
    const HostShapeRef text = Label(height, centreY);
    if (!text) return marks;
    const HostShapeRangeRef both = NewRange();
    HostRangeAdd(both, text);
    HostRangeAdd(both, marks);
    return HostRangeGroup(both);
  }

  // The origin caret: an open "^" under the middle of the bottom edge.
  HostShapeRef OriginCaret(const HostShapeRangeRef& range) {
    return LMark(range, {cx_ - S_ / 2, B_ - S_}, {cx_, B_ - S_ / 2}, {cx_ + S_ / 2, B_ - S_});
  }

  // "Standard" (outward L marks) and "Standard for c/cutting" (inward).
  HostShapeRef Standard(bool outward) {
    const double s = outward ? S_ : -S_;
    const HostShapeRangeRef range = NewRange();
    LMark(range, {L_, B_ - s}, {L_, B_}, {L_ - s, B_});
    LMark(range, {L_, T_ + s}, {L_, T_}, {L_ - s, T_});
    LMark(range, {R_, T_ + s}, {R_, T_}, {R_ + s, T_});
    LMark(range, {R_, B_ - s}, {R_, B_}, {R_ + s, B_});
    if (showOrigin_) OriginCaret(range);
    const HostShapeRef marks = HostRangeGroup(range);
    ClampedOutline(marks, outlineWidth_);
    return WithLabel(marks, S_ - 2, B_ - S_ / 2);
  }

  HostShapeRef Roland() {
    const HostShapeRangeRef range = NewRange();
    HostMoveShape(LMark(range, {L_, B_ - S_}, {L_, B_}, {L_ - S_, B_}), -10, -10);
    Line(range, {L_ - 20, B_ - 20}, {L_ - 10, B_ - 10});
    HostMoveShape(LMark(range, {L_, T_ + S_}, {L_, T_}, {L_ - S_, T_}), -10, 10);
    HostMoveShape(LMark(range, {R_, T_ + S_}, {R_, T_}, {R_ + S_, T_}), 10, 10);
    HostMoveShape(LMark(range, {R_, B_ - S_}, {R_, B_}, {R_ + S_, B_}), 10, -10);
    HostShapeRef marks = HostRangeGroup(range);
    // Always 0.5 mm, whatever the outline width asked for.
    const HostOutlineRef outline = HostShapeOutline(marks);
    HostSetNoOutline(outline);
    HostSetOutlineWidth(outline, 0.5);
    HostSetColorCMYK(HostOutlineColor(outline), 0, 0, 0, 100);
    marks = WithLabel(marks, 10, B_ - 15);

    // The registration circles, 10 mm across, centred 5 mm outside the
    // frame corners: what a print-and-cut cutter looks for.
    const HostShapeRangeRef circles = NewRange();
    Mark(circles, {L_ - 5, B_ - 5}, 10, true);
    Mark(circles, {L_ - 5, T_ + 5}, 10, true);
    Mark(circles, {R_ + 5, T_ + 5}, 10, true);
    Mark(circles, {R_ + 5, B_ - 5}, 10, true);
    IntermediateMarks(circles, true);
    const HostShapeRef circleGroup = HostRangeGroup(circles);
    NoOutline(circleGroup);
    BlackFill(circleGroup);

    const HostShapeRangeRef result = NewRange();
    HostRangeAdd(result, marks);
    HostRangeAdd(result, circleGroup);
    return HostRangeGroup(result);
  }

  HostShapeRef Mimaki() {
    const bool round = markShape_ != 0;
    const HostShapeRangeRef range = NewRange();
    Mark(range, {L_ - S_ / 2, B_ - S_ / 2}, S_, round);
    Mark(range, {L_ - S_ / 2, T_ + S_ / 2}, S_, round);
    Mark(range, {R_ + S_ / 2, T_ + S_ / 2}, S_, round);
    Mark(range, {R_ + S_ / 2, B_ - S_ / 2}, S_, round);
    IntermediateMarks(range, round);
    // The origin shares its place under the frame with the label.
    if (showOrigin_ && !withFileName_) {
      if (markShape_ == 2) {
        Circle(range, {cx_, B_ - S_ / 2}, S_ / 2);
      } else {
        const HostShapeRef caret = OriginCaret(range);
        HostCurveClose(HostShapeCurve(caret));  // a filled triangle
      }
    }
    if (const HostShapeRef text = Label(S_ - 2, B_ - S_ / 2)) HostRangeAdd(range, text);
    const HostShapeRef group = HostRangeGroup(range);
    NoOutline(group);
    BlackFill(group);
    return group;
  }

  HostShapeRef Fotoba() {
    const HostShapeRangeRef range = NewRange();
    auto bar = [&](double left, double right, double bottom, double top) {
      HostRangeAdd(range, Printed(HostCreateRectangle(layer_, left, top, right, bottom, 0, 0, 0, 0)));
    };
    bar(L_ - 3.5, L_ - 2.0, B_, T_);
    bar(L_ - 6.0, L_ - 4.5, B_, T_);
    bar(L_, R_, T_ + 2.0, T_ + 3.5);
    bar(L_, R_, T_ + 4.5, T_ + 6.0);
    bar(R_ + 2.0, R_ + 3.5, B_, T_);
    bar(R_ + 4.5, R_ + 6.0, B_, T_);
    bar(L_, R_, B_ - 3.5, B_ - 2.0);
    bar(L_, R_, B_ - 6.0, B_ - 4.5);
    const HostShapeRef group = HostRangeGroup(range);
    NoOutline(group);
    HostSetUniformFill(HostShapeFill(group), HostCreateCMYKColor(app_, 0, 0, 0, 100));
    return group;
  }

  // The bottom-left corner set copied to the other three corners, each copy
  // the mirror image of the one before: its inner corner (the one nearest
  // the shapes) goes to (right, bottom), (right, top) and (left, top).
  // Returns the range of the four sets.
  HostShapeRangeRef MirroredCorners(const HostShapeRef& corner, double left, double right, double bottom, double top) {
    const HostShapeRangeRef range = NewRange();
    HostRangeAdd(range, corner);
    const HostShapeRef bottomRight = HostDuplicateShape(corner, 0, 0);
    HostSetReferencePoint(doc_, HostRefPoint::BottomRight);
    HostStretchShape(bottomRight, -1, 1, 0);
    HostSetReferencePoint(doc_, HostRefPoint::TopLeft);
    HostSetPosition(bottomRight, right, bottom);
    HostRangeAdd(range, bottomRight);
    const HostShapeRef topRight = HostDuplicateShape(bottomRight, 0, 0);
    HostSetReferencePoint(doc_, HostRefPoint::TopLeft);
    HostStretchShape(topRight, 1, -1, 0);
    HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
    HostSetPosition(topRight, right, top);
    HostRangeAdd(range, topRight);
    const HostShapeRef topLeft = HostDuplicateShape(topRight, 0, 0);
    HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
    HostStretchShape(topLeft, -1, 1, 0);
    HostSetReferencePoint(doc_, HostRefPoint::BottomRight);
    HostSetPosition(topLeft, left, top);
    HostRangeAdd(range, topLeft);
    return range;
  }

  HostShapeRef Print() {
    const HostShapeRangeRef range = NewRange();
    // Trim ticks continuing the shapes' bottom and left edges, Gap away
    // from the corner, and a registration target diagonally beyond them.
    Line(range, {L_, selBottom_}, {L_ - S_, selBottom_});
    Line(range, {selLeft_, B_}, {selLeft_, B_ - S_});
    Circle(range, {L_ - S_, B_ - S_}, S_ / 2);
    Line(range, {L_ - 1.75 * S_, B_ - S_}, {L_ - 0.25 * S_, B_ - S_});
    Line(range, {L_ - S_, B_ - 1.75 * S_}, {L_ - S_, B_ - 0.25 * S_});
    const HostShapeRef corner = HostRangeGroup(range);
    const HostShapeRef group = HostRangeGroup(MirroredCorners(corner, selLeft_, selRight_, selBottom_, selTop_));
    ClampedOutline(group, outlineWidth_);
    HostSetNoFill(HostShapeFill(group));
    return group;
  }

  HostShapeRef Versa() {
    const HostShapeRangeRef range = NewRange();
    auto circle = [&](double left, double right, double bottom, double top) {
      HostRangeAdd(range, HostCreateEllipse(layer_, left, top, right, bottom, 0, 360, 0));
    };
    circle(L_, L_ + 12.5, B_ - 22.5, B_ - 10);
    circle(L_, L_ + 12.5, T_ + 10, T_ + 22.5);
    circle(R_ - 12.5, R_, T_ + 10, T_ + 22.5);
    circle(R_ - 12.5, R_, B_ - 22.5, B_ - 10);
    // A 15 x 5 mm bar level with the bottom-right circle, 9 mm to its left.
    HostRangeAdd(range, HostCreateRectangle(layer_, R_ - 36.5, B_ - 13.75, R_ - 21.5, B_ - 18.75, 0, 0, 0, 0));
    const HostShapeRef combined = Printed(HostCombineRange(range));
    NoOutline(combined);
    BlackFill(combined);

    const HostShapeRangeRef result = NewRange();
    HostRangeAdd(result, combined);
    // Ticks: a 4 mm vertical arm ending at the frame corner and a 4 mm arm
    // at an angle from there.
    auto tick = [&](Pt p1, Pt p2, double degrees) {
      const double a = degrees * std::numbers::pi / 180;
      const HostShapeRef t = LMark(result, p1, p2, {p2.X + 4 * std::cos(a), p2.Y + 4 * std::sin(a)});
      HostSetNoFill(HostShapeFill(t));
      const HostOutlineRef outline = HostShapeOutline(t);
      HostSetOutlineWidth(outline, outlineWidth_);
      HostSetColorRGB(HostOutlineColor(outline), 0, 0, 0);
    };
    tick({L_, B_ - 4}, {L_, B_}, -15);
    tick({L_, T_ + 4}, {L_, T_}, 15);
    tick({R_, T_ + 4}, {R_, T_}, 165);
    tick({R_, B_ - 4}, {R_, B_}, 195);
    return HostRangeGroup(result);
  }

  HostShapeRef Simple1() {
    const HostShapeRangeRef range = NewRange();
    const Pt c{L_ - S_ / 2, B_ - S_ / 2};
    Circle(range, c, S_ / 2);
    Line(range, {L_ - 0.75 * S_, c.Y}, {L_ - 0.25 * S_, c.Y});
    Line(range, {c.X, B_ - 0.75 * S_}, {c.X, B_ - 0.25 * S_});
    const HostShapesRef members = HostRangeShapes(range);
    for (int i : {3, 2}) {
      const HostOutlineRef outline = HostShapeOutline(HostShapesItem(members, i));
      HostSetOutlineWidth(outline, 0.001);
      HostSetOutlineColor(outline, HostCreateRGBColor(app_, 0, 0, 0));
    }
    const HostShapeRef circle = HostShapesItem(members, 1);
    HostSetOutlineWidth(HostShapeOutline(circle), outlineWidth_);
    HostSetOutlineColor(HostShapeOutline(circle), HostCreateRGBColor(app_, 0, 0, 0));
    HostSetNoFill(HostShapeFill(circle));
    const HostShapeRef target = HostRangeGroup(range);
    // The target's box ends at the frame corner, so the copies go to the
    // other frame corners: all four keep the Gap.
    return HostRangeGroup(MirroredCorners(target, L_, R_, B_, T_));
  }

  HostApplicationRef app_;
  HostDocumentRef doc_;
  HostLayerRef layer_;
  int32_t method_;
  bool showOrigin_, withFileName_;
  int32_t markShape_;
  double minDistance_, outlineWidth_;
  // The shapes' box, the mark frame, its horizontal centre and the mark size.
  double selLeft_ = 0, selRight_ = 0, selBottom_ = 0, selTop_ = 0;
  double L_ = 0, R_ = 0, B_ = 0, T_ = 0, cx_ = 0, S_ = 0;
  std::string label_;
};

}  // namespace

HostShapeRef DrawCropMarks(const HostShapeRangeRef& Range, int32_t Method, bool ShowOrigin, double Gap, double MarkSize,
                           bool WithFileName, int32_t MarkShape, double MinDistance, double OutlineWidth, bool WithTime,
                           const std::string& LabelSuffix) {
  if (Method < cmStandard || Method > cmSimple1) return nullptr;
  TCropMarkDrawing drawing(Range, Method, ShowOrigin, Gap, MarkSize, WithFileName, MarkShape, MinDistance, OutlineWidth,
                           WithTime, LabelSuffix);
  return drawing.Draw();
}

HostShapeRef CreateCropMarks(const HostShapeRangeRef& Range, int32_t Method, bool ShowOrigin, double Gap,
                             double MarkSize, bool WithFileName, int32_t MarkShape, double MinDistance,
                             double OutlineWidth, bool WithTime, const std::string& LabelSuffix) noexcept {
  try {
    return DrawCropMarks(Range, Method, ShowOrigin, Gap, MarkSize, WithFileName, MarkShape, MinDistance, OutlineWidth,
                         WithTime, LabelSuffix);
  } catch (const std::exception&) {
    return nullptr;  // for callers without a failure path; the tool uses DrawCropMarks
  }
}

}  // namespace zelk
