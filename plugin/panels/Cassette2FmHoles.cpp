// The classic cassette tool's rivet holes at the corners of the blank: one
// corner's pattern, joined into one curve, then mirrored onto the other
// three corners about the face's centre lines.

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2FmBuild.h"

namespace zelk {

namespace {

constexpr const char* kHolesRefused = "Can not place holes with this parameters.";

double Smallest(std::initializer_list<double> v) { return std::min(v); }

double FirstPassProduct(const TCassetteParameters& p) { return p.PL * p.PR * p.PT * p.PB; }
double SecondPassProduct(const TCassetteParameters& p) { return p.ZL * p.ZR * p.ZT * p.ZB; }

// The room a hole-on-edge pattern needs on the second pass: the material
// three times, 2 mm, and each hole with the material once.
bool SecondPassTooNarrow(const TCassetteParameters& p) {
  const double z = Smallest({p.ZL, p.ZR, p.ZT, p.ZB});
  const double d = 3 * p.DCW + 2 + p.DOE * (p.DOD + p.DCW);
  return z / std::max(d, 1.0) < 1;
}

// Copies of the top right group g at the other three corners, each the
// mirror image of its neighbour about one of the face's centre lines:
// bottom right, bottom left, top left.
std::vector<HostShapeRef> MirroredCopies(TCas2Pieces& made, const HostShapeRef& g) {
  const TCassetteParameters& p = Cas2Params();
  HostSetReferencePoint(HostActiveDocument(HostApp), HostRefPoint::Center);
  const double dx = HostGetPositionX(g) - p.X3, dy = HostGetPositionY(g) - p.Y3;
  const HostShapeRef g1 = made.Duplicate(g, 0, 0);
  HostStretchShape(g1, 1, -1, 0);
  HostSetPosition(g1, HostGetPositionX(g1), p.Y2 - dy);
  const HostShapeRef g2 = made.Duplicate(g1, 0, 0);
  HostStretchShape(g2, -1, 1, 0);
  HostSetPosition(g2, p.X2 - dx, HostGetPositionY(g2));
  const HostShapeRef g3 = made.Duplicate(g2, 0, 0);
  HostStretchShape(g3, 1, -1, 0);
  HostSetPosition(g3, HostGetPositionX(g3), p.Y3 + dy);
  return {g, g1, g2, g3};
}

// A bottom copy of the symmetric pattern turned onto the bottom flange:
// mirrored in place, then turned a quarter about the face corner (which
// the mirror carried along) and moved back so that its turning point is
// the corner again.
void TurnOntoBottom(const HostShapeRef& g, double cornerX, double cornerY, double angle) {
  HostSetRotationCenterX(g, cornerX);
  HostSetRotationCenterY(g, cornerY);
  HostStretchShape(g, -1, 1, 0);
  HostSetRotationAngle(g, angle);
  const double shift = HostGetRotationCenterX(g) - cornerX;
  HostSetPosition(g, HostGetPositionX(g) - shift, HostGetPositionY(g));
}

enum class EdgeKind { Plain, Symmetric, V2 };

void EdgeHoles(HostShapeRef& Shape, EdgeKind kind) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  if (p.DOE == 0) return;
  const int32_t method = p.MethodIndex;
  const bool edgeMethod = method == cmHoleOnEdge || method == cmHoleOnEdgeNonAsym || method == cmHoleOnEdgeV2;
  if ((edgeMethod && SecondPassProduct(p) * FirstPassProduct(p) == 0) || SecondPassTooNarrow(p)) {
    Cas2Refuse(kHolesRefused);
    return;
  }
  const double z = Smallest({p.ZL, p.ZR, p.ZT, p.ZB});
  const double m = Smallest({z, p.PL, p.PR, p.PT, p.PB}), r = p.DOD / 2, w = p.DCW;
  const double X3 = p.X3, X4 = p.X4, X5 = p.X5, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  TCas2Pieces made;
  try {
    std::vector<HostShapeRef> group;
    const auto hole = [&](double x, double y) { group.push_back(made.Circle(x, y, r)); };
    hole(X4 - m / 3, Y4 + m / 3);
    HostShapeRef plate;
    switch (kind) {
      case EdgeKind::Plain:
        hole(X4 + m / 3, Y3 - p.PT - m / 3);
        plate = made.Rectangle(X5 - m + w + 1, Y5 - w - 1, X5 - w - 1, Y5 - 5 * m / 3 + w + 1);
        hole(X5 - m / 3, Y5 - 2 * m / 3);
        hole(X5 - m / 3, Y5 - 4 * m / 3);
        break;
      case EdgeKind::Symmetric:
        hole(X4 + m / 3, Y3 - p.PT - m / 3);
        plate = made.Rectangle(X5 - m + 2 * w, Y5 - 2 * w, X5 - 2 * w, Y5 - 5 * m / 3 + 2 * w);
        hole(X5 - m / 3, Y5 - 2 * m / 3);
        hole(X5 - m / 3, Y5 - 4 * m / 3);
        break;
      case EdgeKind::V2:
        hole(X3 - p.PT + m / 3, Y4 + m / 3);
        hole(X4 + m / 3, Y3 - p.PT - m);
        plate = made.Rectangle(X5 - m + 2 * w, Y5 + 3 * m - 2 * w, X5 - 2 * w, Y5 + m / 2 + 2 * w);
        hole(X5 - m / 3, Y5 + 7 * m / 3);
        hole(X5 - 2 * m / 3, Y5 + 8 * m / 3);
        hole(X5 - m / 3, Y5 + m);
        break;
    }
    group.push_back(plate);
    const HostShapeRef g = made.Join(group);
    const std::vector<HostShapeRef> corners = MirroredCopies(made, g);
    if (kind == EdgeKind::Symmetric) {
      TurnOntoBottom(corners[1], p.X3, p.Y2, 90);
      TurnOntoBottom(corners[2], p.X2, p.Y2, -90);
    }
    Shape = made.Join(corners);
  } catch (const std::exception&) {
    // Left out quietly, and nothing of it stays to be cut.
    made.DeleteAll();
    Shape = nullptr;
  }
}

// The first sub-path of exactly two nodes (a template's 45 degree line)
// turned round.
void ReverseFirstLine(const HostShapeRef& shape) {
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
  for (int i = 1, n = HostSubPathsCount(paths); i <= n; ++i) {
    const HostSubPathRef sp = HostSubPathsItem(paths, i);
    if (HostNodesCount(HostSubPathNodes(sp)) == 2) {
      HostSubPathOp22(sp);
      return;
    }
  }
}

}  // namespace

void Cas2CreateOverlapCornerHoles(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  if (p.DOE == 0) return;
  if (FirstPassProduct(p) == 0 || p.DOD > Smallest({p.PL, p.PR, p.PT, p.PB})) {
    Cas2Refuse(kHolesRefused);
    return;
  }
  TCas2Pieces made;
  try {
    // One hole in the middle of each wall's end beside a face corner,
    // round the face from the bottom left.
    const double r = p.DOD / 2;
    const double centres[8][2] = {{p.X2 + p.PB / 2, p.Y1 + p.PB / 2}, {p.X2 - p.PL / 2, p.Y2 + p.PL / 2},
                                  {p.X2 - p.PL / 2, p.Y3 - p.PL / 2}, {p.X2 + p.PT / 2, p.Y3 + p.PT / 2},
                                  {p.X3 - p.PT / 2, p.Y3 + p.PT / 2}, {p.X3 + p.PR / 2, p.Y3 - p.PR / 2},
                                  {p.X3 + p.PR / 2, p.Y2 + p.PR / 2}, {p.X3 - p.PB / 2, p.Y1 + p.PB / 2}};
    std::vector<HostShapeRef> holes;
    for (const auto& c : centres) holes.push_back(made.Circle(c[0], c[1], r));
    Shape = made.Join(holes);
  } catch (const std::exception&) {
    made.DeleteAll();
    Shape = nullptr;
  }
}

void Cas2CreateOverlapEdgeHoles(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  if (p.DOE == 0) return;
  const double m = Smallest({p.PL, p.PR, p.PT, p.PB});
  if (FirstPassProduct(p) == 0 || m / std::max(4 * p.DCW + 2 + p.DOD, 1.0) < 1) {
    Cas2Refuse(kHolesRefused);
    return;
  }
  TCas2Pieces made;
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    HostSetReferencePoint(doc, HostRefPoint::Center);
    const double r = p.DOD / 2;
    const HostShapeRef c1 = made.Circle(p.X3 + m / 3, p.Y3 + 2 * m / 3, r);
    const HostShapeRef c2 = made.Circle(p.X3 + m / 3, p.Y3 - 2 * m / 3, r);
    const HostShapeRef c3 = made.Circle(p.X5 + m / 3, p.Y5 + 2 * m / 3, r);
    const HostShapeRef c4 = made.Circle(p.X5 + 2 * m / 3, p.Y5 + m / 3, r);
    // The plate's two holes turned apart by the wall angle about the
    // blank's corner.
    for (const HostShapeRef& c : {c3, c4}) {
      HostSetRotationCenterX(c, p.X5);
      HostSetRotationCenterY(c, p.Y5);
    }
    HostSetRotationAngle(c3, (90 - p.DZA) / 2);
    HostSetRotationAngle(c4, (p.DZA - 90) / 2);
    // A plate round them: from a = X5 + DCW + 1, b = Y5 + DCW + 1, with the
    // holes as far from its far sides as from a and b.
    HostClearSelection(doc);
    HostSelectShape(c3);
    HostSelectShape(c4);
    const HostShapeRef both = HostSelectionShape(HostApp);
    const double l = HostBoxLeft(both), t = HostBoxTop(both);
    const double w = HostGetSizeWidth(both), h = HostGetSizeHeight(both);
    const double a = p.X5 + p.DCW + 1, b = p.Y5 + p.DCW + 1;
    const HostShapeRef plate = made.Rectangle(a, b + h + 2 * (t - b), a + w + 2 * (l - a), b);
    const HostShapeRef g = made.Join({c1, c2, c3, c4, plate});
    std::vector<HostShapeRef> parts;
    if (p.MethodIndex == cmFacadeMounts) {
      // The stud hole and slot of the top flange, whatever its depth.
      const double yc = p.Y5 - p.ZT / 2, sr = p.NTD / 2;
      parts.push_back(made.Circle(p.X3 - p.NTRX - sr, yc, sr));
      const HostShapeRef slot = made.Rectangle(p.X2 + p.NTLX, yc + sr, p.X2 + p.NTLX + p.NTW, yc - sr);
      HostConvertToCurves(slot);
      Cas2RoundCorners(slot, sr);
      parts.push_back(slot);
    }
    for (const HostShapeRef& s : MirroredCopies(made, g)) parts.push_back(s);
    Shape = made.Join(parts);
  } catch (const std::exception&) {
    made.DeleteAll();
    Shape = nullptr;
  }
}

void Cas2CreateEdgeHolesV2(HostShapeRef& Shape) { EdgeHoles(Shape, EdgeKind::V2); }

void Cas2CreateEdgeHolesSymmetric(HostShapeRef& Shape) { EdgeHoles(Shape, EdgeKind::Symmetric); }

void Cas2CreateEdgeHoles(HostShapeRef& Shape) { EdgeHoles(Shape, EdgeKind::Plain); }

void Cas2CreateClassicHoles(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  if (p.DOE == 0) return;
  const bool classic = p.MethodIndex == cmClassic || p.MethodIndex == cmClassic3Tools;
  if (classic && SecondPassProduct(p) * FirstPassProduct(p) == 0) {
    Cas2Refuse(kHolesRefused);
    return;
  }
  if (Smallest({p.PL, p.PR, p.PT, p.PB}) != std::max({p.PL, p.PR, p.PT, p.PB})) {
    ZelkMessageBox(TranslateText(kHolesRefused) + "\r" +
                       TranslateText("To make holes on 2nd pass, please, make all sides equal (for 1st pass)."),
                   MB_OK | MB_ICONERROR);
    return;
  }
  if (SecondPassTooNarrow(p)) {
    Cas2Refuse(kHolesRefused);
    return;
  }
  const double z = Smallest({p.ZL, p.ZR, p.ZT, p.ZB}), D = z * std::sqrt(2.0), r = p.DOD / 2;
  TCas2Pieces made;
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // Two templates about the origin on either side of the 45 degree line
    // L: tA the holes below it, tB those above.
    const HostShapeRef L = made.Add(HostCreateLineSegment(HostActiveLayer(HostApp), 0, 0, z, z));
    HostShapeRef tA, tB;
    if (p.DOE == 1) {
      const HostShapeRef hA = made.Circle(z, z / 2, r), hB = made.Circle(z / 2, z, r);
      tA = made.Join({made.Duplicate(L, 0, 0), hA});
      tB = made.Join({hB, L});
    } else {
      const HostShapeRef a1 = made.Circle(z, 2 * z / 3, r), a2 = made.Circle(2 * z / 3, z / 3, r);
      const HostShapeRef b1 = made.Circle(2 * z / 3, z, r), b2 = made.Circle(z / 3, 2 * z / 3, r);
      tA = made.Join({made.Duplicate(L, 0, 0), a1, a2});
      tB = made.Join({b1, b2, L});
    }
    for (const HostShapeRef& t : {tA, tB}) {
      HostSetRotationCenterX(t, 0);
      HostSetRotationCenterY(t, 0);
    }
    // Into the face's top right corner, turned half round about it.
    HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
    const HostShapeRef a = made.Duplicate(tA, p.X3, p.Y3), b = made.Duplicate(tB, p.X3, p.Y3);
    HostDeleteShape(tA);
    HostDeleteShape(tB);
    HostStretchShape(a, -1, -1, 0);
    HostStretchShape(b, -1, -1, 0);
    // Onto the top and right lips, turned by half the wall angle's
    // difference from square about the corner they fold at.
    HostSetReferencePoint(doc, HostRefPoint::TopRight);
    const HostShapeRef c = made.Duplicate(a, 0, p.PT);
    HostStretchShape(c, 1, -1, 0);
    HostSetRotationAngle(c, (p.DZA - 90) / 2);
    const HostShapeRef e = made.Duplicate(b, p.PR, 0);
    HostStretchShape(e, -1, 1, 0);
    HostSetRotationAngle(e, (90 - p.DZA) / 2);
    for (const HostShapeRef& s : {a, b, c, e}) ReverseFirstLine(s);
    // The corner plate: the square of the corner less the face reduced by
    // z, an L along the face's top and right edges, moved out of the face
    // into the corner with the holes of a and b.
    const HostShapeRef square =
        made.Rectangle(p.X3 - D + p.DCW + 1, p.Y3 - p.DCW - 1, p.X3 - p.DCW - 1, p.Y3 - D + p.DCW + 1);
    const HostShapeRef face = made.Rectangle(p.X2 + z, p.Y3 - z, p.X3 - z, p.Y2 + z);
    const HostShapeRef plate = made.Add(HostShapeBoolean76(face, square, 0, 0));
    const HostShapeRef q = made.Join({plate, a, b});
    HostSetReferencePoint(doc, HostRefPoint::Center);
    HostSetPosition(q, p.X3 + D / 2, p.Y3 + D / 2);
    const HostShapeRef g = made.Join({c, e, q});
    Shape = made.Join(MirroredCopies(made, g));
  } catch (const std::exception&) {
    made.DeleteAll();
    Shape = nullptr;
  }
}

}  // namespace zelk
