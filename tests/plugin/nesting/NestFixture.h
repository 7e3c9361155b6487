#pragma once
// A stand-in document whose shapes are loaded into the nesting engine
// without the dialog; every test has an engine state of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Random.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"
#include "support/StandinHostFixture.h"

namespace zelk::test {

// An SVG path through the points (closed).
inline std::string PolygonPath(const std::vector<TNodeSimple>& pts, const std::string& attrs = "") {
  std::ostringstream d;
  d.precision(17);
  for (size_t k = 0; k < pts.size(); ++k) d << (k == 0 ? "M " : " L ") << pts[k].X << ' ' << pts[k].Y;
  return "<path d=\"" + d.str() + " Z\" " + attrs + " />\n";
}

// A rectangle w x h centred at (cx, cy), turned by deg degrees.
inline std::vector<TNodeSimple> TurnedRect(double cx, double cy, double w, double h, double deg) {
  const double a = deg * std::numbers::pi / 180;
  std::vector<TNodeSimple> pts;
  const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (const auto& c : corners) {
    pts.push_back({cx + c[0] * std::cos(a) - c[1] * std::sin(a), cy + c[0] * std::sin(a) + c[1] * std::cos(a)});
  }
  return pts;
}

// Random polygons (convex and not) on a grid of 1/1024 mm.
struct RandomParts {
  std::string drawing;
  std::map<std::string, std::vector<TNodeSimple>> polygons;  // by shape name
};

inline RandomParts MakeRandomParts(int count, uint64_t seed) {
  RandSeed(seed);
  RandomParts out;
  for (int k = 0; k < count; ++k) {
    const double cx = 20 + (k % 8) * 24, cy = 15 + (k / 8) * 24;
    const int n = 3 + Random(7);
    std::vector<TNodeSimple> pts;
    for (int v = 0; v < n; ++v) {
      const double a = 2 * std::numbers::pi * (v + 0.8 * RandomFloat()) / n;
      const double r = 3 + 8 * RandomFloat();
      pts.push_back(
          {std::round((cx + r * std::cos(a)) * 1024) / 1024, std::round((cy + r * std::sin(a)) * 1024) / 1024});
    }
    const std::string name = "p" + std::to_string(k);
    out.drawing += PolygonPath(pts, "zelk:name=\"" + name + "\"");
    // The drawing's y axis points down.
    for (TNodeSimple& p : pts) p.Y = 100 - p.Y;
    out.polygons[name] = pts;
  }
  return out;
}

class NestTest : public StandinHostFixture {
 protected:
  // Opens the drawing (closing one opened before), selects every shape in
  // it and loads them into a fresh collection.
  bool Load(std::string_view elements) { return LoadDrawing(Drawing(elements)); }
  // The same with a whole drawing.
  bool LoadDrawing(const std::string& svg) {
    if (doc) app->CloseDocument(doc);
    Open(svg);
    HostClearSelection(doc);
    doc->SetSelection(doc->TopLevelShapes());  // all of them, in stacking order
    collection = std::make_unique<TZelkShapes>();
    return LoadNestShapesFromSelection(S, *collection);
  }
  TZelkShapes& Shapes() { return *collection; }

  // Reads the parameters and prepares the shapes for a run.
  bool Prepare(TNestDialogValues values = {}) {
    ReadNestParameters(S, values, Shapes());
    ResetNestRun(S);
    PickNestApproximation(S);
    return InitNestShapes(S);
  }

  TNestOneRec& Rec(int i) { return S.NestRecords.Shape.at(static_cast<size_t>(i)); }

  TNestState S;
  std::unique_ptr<TZelkShapes> collection = std::make_unique<TZelkShapes>();
};

}  // namespace zelk::test
