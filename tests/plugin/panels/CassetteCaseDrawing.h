#pragma once
// The blank a cassette case (tests/cases/24) wrote, read from its expected
// drawing: the members of the written group in order, each with its outline
// and its sub-paths.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/CaseDrawing.h"

namespace zelk::cassette_case {

using Box = test::CaseBox;

struct SubPath {
  Box box;
  bool closed = false;
  size_t segments = 0;
  standin::SubPathData data;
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
    for (auto& sp : m->OutlineCurveMM().SubPaths) {
      const Box box = test::NodeBox(sp);
      const bool closed = sp.Closed;
      const size_t segments = sp.Segments.size();
      member.subPaths.push_back({.box = box, .closed = closed, .segments = segments, .data = std::move(sp)});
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
