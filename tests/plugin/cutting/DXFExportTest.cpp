// The DXF and HPGL export without a host: the geometry helpers, the
// flattening, the arc fitting held against the curves it replaces, the
// colour index and what the writers make of hand-made pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/cutting/DXFForm.h"
#include "plugin/cutting/DXFGeometry.h"

namespace zelk {
namespace {

using test::Cubic;
using test::ReadPiece;

constexpr double kPi = std::numbers::pi;
constexpr double kKappa = 0.5522847498307936;  // a quarter circle as one cubic

TEST(DXFGeometryHelpers, AnglesDistancesAndDifferences) {
  struct AngleCase {
    TNodeD to;
    double angle;
  } angles[] = {{{0, 2}, kPi / 2},     {{0, -2}, 3 * kPi / 2}, {{0, 0}, 3 * kPi / 2},  {{3, 0}, 0},
                {{-3, 0}, kPi},        {{1, 1}, kPi / 4},      {{-1, 1}, 3 * kPi / 4}, {{-1, -1}, 5 * kPi / 4},
                {{1, -1}, 7 * kPi / 4}};
  for (const AngleCase& c : angles) EXPECT_DOUBLE_EQ(VectorAngle2Pi({0, 0}, c.to), c.angle) << c.to.x << "," << c.to.y;

  EXPECT_DOUBLE_EQ(SignedLineDistance({1, 3}, {0, 0}, {2, 0}), 3);  // left of the line
  EXPECT_DOUBLE_EQ(SignedLineDistance({1, -3}, {0, 0}, {2, 0}), -3);
  EXPECT_EQ(SignedLineDistance({1, 3}, {1, 1}, {1, 1}), 0);

  EXPECT_NEAR(AngleDifference(0.1, 2 * kPi - 0.1), 0.2, 1e-12);  // across 0, the short way
  EXPECT_NEAR(AngleDifference(2 * kPi - 0.1, 0.1), -0.2, 1e-12);
  EXPECT_NEAR(AngleDifference(-kPi / 2, kPi / 2), kPi, 1e-12);  // -90 degrees counts as 270
  EXPECT_NEAR(AngleDifference(1, 3), -2, 1e-12);
}

TEST(DXFGeometryHelpers, CircleThroughThreePoints) {
  const TNodeD centre{3, -2};
  auto at = [&](double deg) {
    return TNodeD{centre.x + 5 * std::cos(deg * kPi / 180), centre.y + 5 * std::sin(deg * kPi / 180)};
  };
  TArcFit fit = FitCircleThroughThreePoints(at(0), at(5), at(10), 0.01);
  ASSERT_TRUE(fit.Valid);
  EXPECT_NEAR(fit.x, 3, 1e-9);
  EXPECT_NEAR(fit.y, -2, 1e-9);
  EXPECT_NEAR(fit.r, 5, 1e-9);
  EXPECT_EQ(fit.Turn, 1);
  EXPECT_EQ(FitCircleThroughThreePoints(at(10), at(5), at(0), 0.01).Turn, -1);
  // The chords of 60 degrees on a radius of 5 bow 0.67 from their arcs.
  EXPECT_FALSE(FitCircleThroughThreePoints(at(0), at(60), at(120), 0.5).Valid);
  EXPECT_TRUE(FitCircleThroughThreePoints(at(0), at(60), at(120), 0.7).Valid);
  EXPECT_FALSE(FitCircleThroughThreePoints({0, 0}, {1, 1}, {2, 2}, 1).Valid);  // on one line
  EXPECT_FALSE(FitCircleThroughThreePoints({0, 0}, {1, 0}, {0, 0}, 1).Valid);  // back on itself
}

// The flattened points lie on the curve, and the chords between them keep
// within the tolerance of it.
TEST(DXFFlattening, ChordsStayWithinTheTolerance) {
  const TSegment curves[] = {
      Cubic({0, 0}, {30, 50}, {60, -50}, {90, 0}),  // S
      Cubic({0, 0}, {80, 80}, {-20, 80}, {60, 0}),  // loop
      Cubic({20, 0}, {20, 20 * kKappa}, {20 * kKappa, 20}, {0, 20}),
      Cubic({0, 0}, {0.3, 0.2}, {0.6, -0.2}, {1, 0}),  // tiny
  };
  for (const TSegment& s : curves)
    for (double tol : {0.0005, 0.01, 0.5}) {
      std::vector<TNodeD> nodes{{s.p1.x, s.p1.y}};
      FlattenCubic(0, nodes.front(), s.p2, s.p3, {s.p4.x, s.p4.y}, tol, nodes);
      nodes.push_back({s.p4.x, s.p4.y});
      std::vector<ReadPiece> chords;
      for (size_t i = 0; i + 1 < nodes.size(); ++i) chords.push_back({nodes[i], nodes[i + 1], 0});
      EXPECT_LE(test::Deviation(s, chords), tol * 1.0001) << s.p2.x << " tol " << tol;
      EXPECT_GE(nodes.size(), 3u);  // depth 0 always subdivides
    }
}

TEST(DXFFlattening, StraightCurvesStopAtDepthFiveAndOverflowIsMarked) {
  // Control points on the chord: a point where the curve's middle is the
  // chord's, none below depth 5.
  std::vector<TNodeD> nodes;
  FlattenCubic(0, {0, 0}, {10, 0}, {20, 0}, {30, 0}, 1e-9, nodes);
  EXPECT_EQ(nodes.size(), 2u);  // the halves' middles
  nodes.clear();
  FlattenCubic(0, {0, 0}, {25, 0}, {27, 0}, {30, 0}, 1e-9, nodes);
  EXPECT_EQ(nodes.size(), 0u);
  nodes.clear();
  FlattenCubic(0, {0, 0}, {25, 0}, {27, 0}, {30, 0}, 2, nodes);
  EXPECT_EQ(nodes.size(), 3u);  // x at 1/8, 3/8 and 3/4 of the curve

  // Numbers beyond the range of the flatness test: the ends of the piece are
  // told and the piece is subdivided down to the last level.
  std::vector<std::pair<TNodeD, TNodeD>> marked;
  nodes.clear();
  FlattenCubic(0, {0, 0}, {1e160, 1e160}, {2e160, -1e160}, {3e160, 0}, 0.001, nodes,
               [&](const TNodeD& a, const TNodeD& b) { marked.emplace_back(a, b); });
  ASSERT_FALSE(marked.empty());
  EXPECT_EQ(marked.front().first.x, 0);
  EXPECT_EQ(marked.front().second.x, 1.5e160);  // the first half, tested at depth 1
  EXPECT_EQ(nodes.size(), 1u << 18);            // every piece down to the last level
}

// One shape of hand-made segments, each its own sub-path.
TDXFExport ExportOf(const std::vector<TSegment>& segments, const TDXFExportParams& params) {
  TDXFExport e;
  e.Params = params;
  TShape& shape = e.Data.Shape.emplace_back();
  shape.LayerName = "0";
  for (const TSegment& s : segments) shape.Sbp.emplace_back().Seg = {s};
  return e;
}

TEST(DXFFlattening, PointsBeyondTheNumbersFailTheExport) {
  TDXFExport e = ExportOf({Cubic({0, 0}, {1.5e308, 1}, {1.6e308, 2}, {1.7e308, 0})},
                          MakeDXFExportParams(0, 0.001, 0.001, 0, false, 1, false, false, false));
  EXPECT_FALSE(e.FlattenDXFData());
  EXPECT_EQ(e.FailReason, "A curve lies too far out to be exported.");
}

std::vector<ReadPiece> PiecesOf(const TArcLines& lines) {
  std::vector<ReadPiece> out;
  for (const TOneArcLine& p : lines.Item) out.push_back({p.p1, p.p2, p.b});
  return out;
}

// The arcs and lines that replace every curve stay within the tolerance of
// it, sampled both ways; the pieces chain from the segment's start to its
// end and their bulges agree with their sweeps and centres.
TEST(DXFArcFitting, PiecesStayWithinTheToleranceOfTheCurves) {
  const std::vector<TSegment> curves = {
      Cubic({20, 0}, {20, 20 * kKappa}, {20 * kKappa, 20}, {0, 20}),  // a quarter circle
      Cubic({0, 5}, {-5 * kKappa, 5}, {-5, 5 * kKappa}, {-5, 0}),     // and one turning the other way
      Cubic({30, 0}, {30, 10 * kKappa}, {30 * kKappa, 10}, {0, 10}),  // a quarter ellipse
      Cubic({0, 0}, {30, 50}, {60, -50}, {90, 0}),                    // S
      Cubic({0, 0}, {80, 80}, {-20, 80}, {60, 0}),                    // loop
      Cubic({0, 0}, {30, 1}, {60, -1}, {90, 0}),                      // almost straight
      Cubic({0, 0}, {0.3, 0.2}, {0.6, -0.2}, {1, 0}),                 // tiny
      Cubic({0, 0}, {10, 0}, {20, 0}, {30, 0}),                       // straight curve
      test::Line({5, 5}, {-3, 8}),
  };
  struct Mode {
    bool linesOnly;
    double tol;
  } modes[] = {{false, 0.001}, {false, 0.02}, {false, 0.3}, {false, 2}, {true, 0.001}, {true, 0.1}, {true, 1}};
  for (const Mode& m : modes) {
    TDXFExport e = ExportOf(curves, MakeDXFExportParams(0, m.tol, m.tol, 0, m.linesOnly, 0, false, false, false));
    ASSERT_TRUE(e.FlattenDXFData());
    ASSERT_TRUE(e.FitArcs());
    for (size_t i = 0; i < curves.size(); ++i) {
      SCOPED_TRACE("curve " + std::to_string(i) + (m.linesOnly ? " lines " : " arcs ") + std::to_string(m.tol));
      const TArcLines& lines = e.Data.Shape[0].Sbp[i].ArcLine.at(0);
      ASSERT_GE(lines.Count(), 1);
      EXPECT_EQ(lines.Item.front().p1.x, curves[i].p1.x);
      EXPECT_EQ(lines.Item.back().p2.y, curves[i].p4.y);
      for (int k = 0; k + 1 < lines.Count(); ++k) {
        EXPECT_EQ(lines.Item[k].p2.x, lines.Item[k + 1].p1.x);
        EXPECT_EQ(lines.Item[k].p2.y, lines.Item[k + 1].p1.y);
      }
      for (const TOneArcLine& p : lines.Item) {
        if (m.linesOnly) {
          EXPECT_EQ(p.b, 0);
        }
        if (p.b == 0) continue;
        EXPECT_DOUBLE_EQ(p.b, std::tan(p.da / 4));
        // A plotter turns the start about the centre by the sweep: it must
        // land on the piece's end.
        const double ax = p.p1.x - p.c.x, ay = p.p1.y - p.c.y;
        const TNodeD landed{p.c.x + ax * std::cos(p.da) - ay * std::sin(p.da),
                            p.c.y + ax * std::sin(p.da) + ay * std::cos(p.da)};
        EXPECT_LE(std::hypot(landed.x - p.p2.x, landed.y - p.p2.y), 3 * m.tol);
      }
      EXPECT_LE(test::Deviation(curves[i], PiecesOf(lines)), m.tol * 1.0001 + 1e-6);
    }
  }
}

TEST(DXFArcFitting, AQuarterCircleIsOneTangentArc) {
  TDXFExport e = ExportOf({Cubic({20, 0}, {20, 20 * kKappa}, {20 * kKappa, 20}, {0, 20})},
                          MakeDXFExportParams(0, 0.05, 0.05, 0, false, 0, false, false, false));
  ASSERT_TRUE(e.FlattenDXFData() && e.FitArcs());
  const TArcLines& lines = e.Data.Shape[0].Sbp[0].ArcLine[0];
  ASSERT_EQ(lines.Count(), 1);
  const TOneArcLine& arc = lines.Item[0];
  EXPECT_NEAR(arc.da, kPi / 2, 1e-9);
  EXPECT_NEAR(arc.b, std::tan(kPi / 8), 1e-9);
  // Tangent at the start: the centre lies straight left of the start
  // direction (upwards), on the x axis.
  EXPECT_NEAR(arc.c.y, 0, 1e-12);
  EXPECT_NEAR(arc.c.x, 0, 0.01);
}

// Nodes straight on a circle over three quarters of it: one arc running the
// way the nodes run, not the short way back.
TEST(DXFArcFitting, ArcsOverHalfACircleRunTheWayOfTheNodes) {
  for (double dir : {1.0, -1.0}) {
    TDXFExport e;
    e.Params = MakeDXFExportParams(0, 0.05, 0.05, 0, false, 0, false, false, false);
    TSubPath& sp = e.Data.Shape.emplace_back().Sbp.emplace_back();
    TPline& pl = sp.Pline.emplace_back();
    for (int deg = 0; deg <= 270; deg += 5)
      pl.Node.push_back({10 * std::cos(dir * deg * kPi / 180), 10 * std::sin(dir * deg * kPi / 180)});
    pl.StartAngle = dir > 0 ? kPi / 2 : 3 * kPi / 2;
    sp.ArcLine.resize(1);
    ASSERT_TRUE(e.FitArcs());
    const TArcLines& lines = sp.ArcLine[0];
    ASSERT_EQ(lines.Count(), 1) << dir;
    EXPECT_NEAR(lines.Item[0].da, dir * 1.5 * kPi, 1e-9);
    EXPECT_NEAR(test::ArcOfBulge({lines.Item[0].p1, lines.Item[0].p2, lines.Item[0].b}).centre.x, 0, 1e-6);
  }
}

TEST(DXFExportParams, TolerancesFollowTheUnitAndTheMode) {
  const TDXFExportParams arcs = MakeDXFExportParams(0, 0.2, 0.5, 0, false, 1, false, false, false);
  EXPECT_DOUBLE_EQ(arcs.WorkTolerance, 0.25);
  const TDXFExportParams lines = MakeDXFExportParams(0, 0.2, 0.5, 0, true, 1, false, false, false);
  EXPECT_DOUBLE_EQ(lines.WorkTolerance, 0.2);
  const TDXFExportParams inch = MakeDXFExportParams(0, 0.254, 2.54, 1, false, 1, false, false, false);
  EXPECT_DOUBLE_EQ(inch.LineTolerance, 0.01);
  EXPECT_DOUBLE_EQ(inch.WorkTolerance, 0.05);
  const TDXFExportParams hpgl = MakeDXFExportParams(1, 0.254, 2.54, 1, false, 1, false, false, false);
  EXPECT_EQ(hpgl.InchUnits, 0);  // HPGL is written in millimetres
  EXPECT_DOUBLE_EQ(hpgl.WorkTolerance, 1.27);
}

TEST(DXFExportParams, LeftBottomPutsTheLeastNodeAtTheMargin) {
  TDXFExport e = ExportOf({Cubic({-7.3, 12}, {0, 20}, {5, 30}, {10, 15}), test::Line({3, 4.5}, {8, 40})},
                          MakeDXFExportParams(0, 0.3, 0.02, 0, false, 1, false, false, false));
  ASSERT_TRUE(e.FlattenDXFData());
  double minX = 1e9, minY = 1e9;
  for (const TSubPath& sp : e.Data.Shape[0].Sbp)
    for (const TNodeD& n : sp.Pline[0].Node) minX = std::min(minX, n.x), minY = std::min(minY, n.y);
  EXPECT_EQ(minX, 0.4);
  EXPECT_EQ(minY, 0.4);
  EXPECT_EQ(e.Data.Shape[0].Sbp[1].Seg[0].p1.y, 0.4);  // the segments move along
}

TEST(DXFColours, NearestPaletteEntry) {
  struct Case {
    int r, g, b, aci;
  } cases[] = {
      {0, 0, 0, 0},        {255, 0, 0, 1},      {255, 255, 255, 7}, {65, 65, 65, 8},      {128, 128, 128, 9},
      {189, 0, 0, 12},     {255, 170, 170, 11}, {129, 86, 86, 15},  {79, 53, 53, 19},     {255, 63, 0, 20},
      {255, 191, 170, 21}, {0, 0, 255, 5},      {51, 51, 51, 250},  {190, 190, 190, 254}, {250, 2, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestACI(c.r + 256 * c.g + 65536 * c.b), c.aci) << c.r << "," << c.g << "," << c.b;
  // The palette's examples: ten entries per hue, the full colour and its
  // pale variant at five values.
  const int examples[][4] = {{10, 255, 0, 0},    {11, 255, 170, 170}, {12, 189, 0, 0},     {13, 189, 126, 126},
                             {14, 129, 0, 0},    {15, 129, 86, 86},   {16, 104, 0, 0},     {17, 104, 69, 69},
                             {18, 79, 0, 0},     {19, 79, 53, 53},    {20, 255, 63, 0},    {21, 255, 191, 170},
                             {50, 255, 255, 0},  {90, 0, 255, 0},     {130, 0, 255, 255},  {170, 0, 0, 255},
                             {210, 255, 0, 255}, {250, 51, 51, 51},   {255, 255, 255, 255}};
  for (const auto& x : examples) {
    int r, g, b;
    ACIColor(x[0], r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, x[1] * 65536 + x[2] * 256 + x[3]) << x[0];
  }
}

// Hand-made pieces, so that every number written is known: a line and an
// arc ending at (0.02, endY).
TDXFExport Handmade(double endY = 1e20) {
  TDXFExport e;
  e.Params = MakeDXFExportParams(0, 0.001, 0.001, 0, false, 0, false, false, false);
  TShape& shape = e.Data.Shape.emplace_back();
  shape.LayerName = "Cut_lines";
  TSubPath& sp = shape.Sbp.emplace_back();
  sp.Color = 0x0000FF;
  TArcLines& lines = sp.ArcLine.emplace_back();
  lines.Item.push_back({{12.5, 0.00001}, {0.000009, -0.03}, 0, {}, 0});
  lines.Item.push_back({{0.000009, -0.03}, {0.02, endY}, 0.5, {-1.25, 3.9}, 4 * std::atan(0.5)});
  return e;
}

TEST(DXFWriting, NumbersAndPiecesAsWrittenWhateverTheLocale) {
  SetDecimalSeparator(',');
  const std::string dxf = Handmade().DXFText();
  const std::string hpgl = Handmade(7.5).HPGLText();
  SetDecimalSeparator('.');
  const std::string entities =
      "0\r\nPOLYLINE\r\n8\r\n0\r\n66\r\n1\r\n39\r\n0\r\n70\r\n0\r\n"
      "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n12.5\r\n20\r\n0.00001\r\n"
      "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n9E-6\r\n20\r\n-0.03\r\n42\r\n0.5\r\n"
      "0\r\nVERTEX\r\n8\r\n0\r\n10\r\n0.02\r\n20\r\n1E20\r\n"
      "0\r\nSEQEND\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
  ASSERT_GE(dxf.size(), entities.size());
  EXPECT_EQ(dxf.substr(dxf.size() - entities.size()), entities);
  EXPECT_EQ(hpgl,
            "IN;\r\n"
            "PU 500,0;PD;\r\n"
            "PD 0,-1;\r\n"                        // 0.000009 mm gives 0, -0.03 mm (-1.2) gives -1
            "AA -50,156,106.260204708312,1;\r\n"  // the centre, the sweep in degrees
            "PD 0,300;PU;\r\n");
}

TEST(DXFWriting, LayersColoursAndTheirNames) {
  TDXFExport e = Handmade();
  e.Params.DivideByLayer = e.Params.WithColors = true;
  e.Data.Shape.push_back(e.Data.Shape[0]);  // the same layer again
  e.Data.Shape.push_back(e.Data.Shape[0]);
  e.Data.Shape[2].LayerName =
      "\xC3\x89"
      "bauche_\xE2\x82\xAC_\xE6\x97\xA5\r\n";  // É, €, a CJK character, a line end
  e.Data.Shape[2].Sbp[0].Color = 0x808080;
  // Another character the code page lacks: the same name as written, no
  // second entry.
  e.Data.Shape.push_back(e.Data.Shape[2]);
  e.Data.Shape[3].LayerName = "\xC3\x89" "bauche_\xE2\x82\xAC_\xE6\x9C\xAC\r\n";
  const std::string dxf = e.DXFText();
  const std::string table =
      "0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n3\r\n"
      "0\r\nLAYER\r\n2\r\nCut_lines\r\n70\r\n64\r\n62\r\n7\r\n6\r\nCONTINUOUS\r\n"
      "0\r\nLAYER\r\n2\r\n\xC9"
      "bauche_\x80____\r\n70\r\n64\r\n62\r\n7\r\n6\r\nCONTINUOUS\r\n"
      "0\r\nENDTAB\r\n";
  EXPECT_NE(dxf.find(table), std::string::npos) << dxf.substr(0, 400);
  EXPECT_NE(dxf.find("0\r\nPOLYLINE\r\n8\r\nCut_lines\r\n62\r\n1\r\n66\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("0\r\nPOLYLINE\r\n8\r\n\xC9"
                     "bauche_\x80____\r\n62\r\n9\r\n66\r\n"),
            std::string::npos);
  EXPECT_EQ(ToExportCodePage("a\xFF"
                             "b"),
            "a_b");  // broken UTF-8
}

TEST(DXFWriting, NothingToWriteGivesAFileWithoutEntities) {
  TDXFExport e;
  e.Params = MakeDXFExportParams(0, 0.001, 0.001, 1, false, 1, false, false, false);
  e.Data.Shape.emplace_back().Sbp.emplace_back();  // a sub-path without segments
  ASSERT_TRUE(e.FlattenDXFData() && e.FitArcs());
  EXPECT_EQ(e.DXFText(),
            "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n9\r\n$INSUNITS\r\n70\r\n1\r\n"
            "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n1\r\n"
            "0\r\nLAYER\r\n2\r\nZelk_DXF_layer\r\n70\r\n0\r\n62\r\n1\r\n6\r\nCONTINUOUS\r\n"
            "0\r\nENDTAB\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
  EXPECT_EQ(e.HPGLText(), "IN;\r\n");
  EXPECT_EQ(e.PieceCount(), 0);
}

}  // namespace
}  // namespace zelk
