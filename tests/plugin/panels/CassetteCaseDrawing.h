#pragma once
// The blank a cassette case (tests/cases/24) wrote, read from its expected
// drawing: the members of the written group in order, each with its outline
// and its sub-paths, their nodes and straight segments.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/CaseDrawing.h"

namespace zelk::cassette_case {

using Box = test::CaseBox;

struct Point {
  double x = 0, y = 0;
};

struct SubPath {
  Box box;
  bool closed = false;
  size_t segments = 0;
  size_t curves = 0;                           // the cubic segments among them
  std::vector<Point> nodes;                    // in the drawing's millimetres, Y upwards
  std::vector<std::pair<Point, Point>> lines;  // the straight segments
};

// One member of the written group: its outline and its sub-paths.
struct Member {
  unsigned outline = 0;  // 0xRRGGBB
  double width = 0;
  bool filled = true;
  std::vector<SubPath> subPaths;
};

struct Written {
  std::vector<std::string> untouched;  // the names of the other shapes
  std::vector<Member> members;         // the blank's group, in order
};

inline Written Read(const std::string& name) {
  const test::CaseDrawing drawing = test::ReadCaseDrawing(ZELK_CASES_DIR, 24, name);
  Written w;
  w.untouched = drawing.untouched;
  for (const StandinShapePtr& m : drawing.written) {
    Member member;
    member.outline = test::OutlineRgb(*m);
    member.width = m->State().Outline.WidthMM;
    member.filled = m->State().Fill.Uniform;
    for (const auto& sp : m->OutlineCurveMM().SubPaths) {
      SubPath out{.box = test::NodeBox(sp), .closed = sp.Closed, .segments = sp.Segments.size()};
      for (const auto& n : sp.Nodes) out.nodes.push_back({n.X, n.Y});
      for (size_t i = 0; i < sp.Segments.size(); ++i) {
        if (sp.Segments[i].Type == standin::kCurveSegment) {
          ++out.curves;
          continue;
        }
        const auto& a = sp.Nodes[i];
        const auto& b = sp.Nodes[sp.EndIndex(i)];
        out.lines.push_back({{a.X, a.Y}, {b.X, b.Y}});
      }
      member.subPaths.push_back(std::move(out));
    }
    w.members.push_back(std::move(member));
  }
  return w;
}

inline void ExpectHairline(const Member& m, unsigned colour) {
  EXPECT_EQ(m.outline, colour);
  EXPECT_EQ(m.width, 0.003);
  EXPECT_FALSE(m.filled);
}

}  // namespace zelk::cassette_case
