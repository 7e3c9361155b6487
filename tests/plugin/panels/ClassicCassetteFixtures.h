#pragma once
// What the tests of the classic cassette tool's mounts and holes share:
// the dialog's defaults as a parameter block, a fixture with an open
// drawing, and readers of the shapes made (boxes and areas of sub-paths).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/host/HostShape.h"
#include "platform/standin/StandinGeometry.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2Fm.h"
#include "support/StandinHostFixture.h"

namespace zelk::test {

constexpr double kPi = std::numbers::pi;
inline double CornerArea(double r) { return r * r * (1 - kPi / 4); }

// The area a curve encloses: the signed areas of its sub-paths, flattened
// finely, added up (holes run the other way round), taken positive.
inline double NetArea(const standin::CurveData& c) {
  double sum = 0;
  for (const auto& sp : c.SubPaths) {
    const std::vector<standin::Pt> pts = standin::FlattenSubPath(sp, 1e-6, 1 << 16);
    for (size_t i = 0; i < pts.size(); ++i) {
      const standin::Pt& a = pts[i];
      const standin::Pt& b = pts[(i + 1) % pts.size()];
      sum += (a.X * b.Y - b.X * a.Y) / 2;
    }
  }
  return std::abs(sum);
}

struct Box {
  double left, bottom, right, top;
};

// The classic dialog's defaults (face 1000 x 1000, passes 50 and 30, the
// mount fields as designed) for a method, with the run's rules.
inline TCassetteParameters Defaults(int32_t method) {
  TCassetteParameters p;
  p.MethodIndex = method;
  p.PW = p.PH = p.PW2 = 1000;
  p.PL = p.PR = p.PT = p.PB = p.PV = 50;
  p.ZL = p.ZR = p.ZT = p.ZB = p.ZV = 30;
  p.DCW = 4;
  p.DZA = 90;
  p.DOD = 3;
  p.WLY1 = p.WRY1 = 100;
  p.WLY2 = p.WRY2 = 200;
  p.WD = 5;
  p.WX = 15;
  p.WW = 10;
  p.WH = 30;
  p.NLY1 = p.NRY1 = 100;
  p.NLY2 = p.NRY2 = 200;
  p.NSR = 10;
  p.NSX = 20;
  p.NID = 5;
  p.NIY = 30;
  p.NIX = 20;
  p.NTW = 10;
  p.NTD = 5;
  p.NTLX = 20;
  p.NTRX = 20;
  p.NBExtra = 3;
  return p;
}

inline void Derive(TCassetteParameters& p) {
  if (CassetteHasNoSideFlanges(p.MethodIndex)) p.ZL = p.ZR = 0;
  CalculateCassetteGrid(p);
  SetHalfAngle(p);
}

class ClassicCassetteFixture : public StandinHostFixture {
 protected:
  ClassicCassetteFixture() {
    Open(Drawing("<rect id='Label' x='150' y='10' width='40' height='20'/>"));
    Cas2AddFirstPassNode(0, 0, 0, 0, 0);  // the colour of the keyholes
  }
  ~ClassicCassetteFixture() override { ClassicCassette() = {}; }

  void Use(TCassetteParameters p) {
    Derive(p);
    ClassicCassette().P = p;
  }
  const TCassetteParameters& P() const { return ClassicCassette().P; }
  size_t Shapes() const { return doc->TopLevelShapes().size(); }

  static const StandinShape& S(const HostShapeRef& s) { return dynamic_cast<const StandinShape&>(*s); }
  static std::vector<Box> SubPathBoxes(const HostShapeRef& s) {
    std::vector<Box> out;
    for (const auto& sp : S(s).OutlineCurveMM().SubPaths) {
      Box b{1e300, 1e300, -1e300, -1e300};
      for (const auto& pt : standin::FlattenSubPath(sp, 1e-5, 4096)) {
        b.left = std::min(b.left, pt.X);
        b.right = std::max(b.right, pt.X);
        b.bottom = std::min(b.bottom, pt.Y);
        b.top = std::max(b.top, pt.Y);
      }
      out.push_back(b);
    }
    return out;
  }
  static double SubPathArea(const HostShapeRef& s, size_t i) {
    standin::CurveData one;
    one.SubPaths.push_back(S(s).OutlineCurveMM().SubPaths.at(i));
    return NetArea(one);
  }
  static double Area(const HostShapeRef& s) { return NetArea(S(s).OutlineCurveMM()); }
};

inline void ExpectBox(const Box& b, const Box& e, double tol = 1e-6) {
  EXPECT_NEAR(b.left, e.left, tol);
  EXPECT_NEAR(b.bottom, e.bottom, tol);
  EXPECT_NEAR(b.right, e.right, tol);
  EXPECT_NEAR(b.top, e.top, tol);
}

}  // namespace zelk::test
