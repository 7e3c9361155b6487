// The "Grid" method, the simplest blank: the whole flat rectangle with fold
// lines straight across it; and the flagged points of the outline lists.

#include <cmath>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {

void GridCassetteOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds) {
  const double W = p.FlatWidth, H = p.FlatHeight;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {W, 0.0}, {W, H}, {0.0, H}, {0.0, 0.0}})
    AppendContourNode(Contour, 0, 0, 0, x, y, 0, 0, 0);
  // Left, then right, then bottom, then top, outer flange first; the right
  // and top ones measured from the far side.
  const auto vertical = [&](double pass, double x) {
    if (pass <= 0) return;
    AppendFoldLinePoint(Folds, 255, 0, 0, x, 0);
    AppendFoldLinePoint(Folds, 255, 0, 0, x, H);
  };
  const auto horizontal = [&](double pass, double y) {
    if (pass <= 0) return;
    AppendFoldLinePoint(Folds, 255, 0, 0, 0, y);
    AppendFoldLinePoint(Folds, 255, 0, 0, W, y);
  };
  vertical(p.ZL, p.ZL);
  vertical(p.PL, p.ZL + p.PL);
  vertical(p.ZR, W - p.ZR);
  vertical(p.PR, W - p.ZR - p.PR);
  horizontal(p.ZB, p.ZB);
  horizontal(p.PB, p.ZB + p.PB);
  horizontal(p.ZT, H - p.ZT);
  horizontal(p.PT, H - p.ZT - p.PT);
}

void BuildGridCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  GridCassetteOutline(u.P, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddWallMounts();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

TFlaggedPoint MakeFlaggedPoint(double X, double Y, bool Flag) { return {.X = X, .Y = Y, .Flag = Flag}; }

TFlaggedPoint RotateFlaggedPoint(double CX, double CY, double PX, double PY, double Angle, bool Flag) {
  const double d = PointDistance(CX, CY, PX, PY, false);
  const double a = VectorAngle(CX, CY, PX, PY) + Angle;
  return MakeFlaggedPoint(CX + d * std::cos(a), CY + d * std::sin(a), Flag);
}

}  // namespace zelk
