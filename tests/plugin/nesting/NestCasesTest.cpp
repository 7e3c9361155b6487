// What must hold of the drawings the nesting tool's cases (tests/cases/0)
// expect, measured on the saved drawing itself: every part lies inside one
// of the sheet rectangles the tool drew, at least the edge padding from its
// edges, and no two parts on a sheet come closer than the distance asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NestLayoutCheck.h"
#include "NestOutlines.h"
#include "support/CaseDrawing.h"

namespace zelk {
namespace {

struct Sheet {
  test::CaseBox frame;
  std::vector<test::LayoutPart> parts;
};

// The parts of a case's drawing by the sheet rectangle they lie in, moved
// so that each sheet's lower left corner is the origin.
std::vector<Sheet> ReadSheets(const std::string& name, int& parts, int& outside) {
  const test::CaseDrawing drawing = test::ReadCaseDrawing(ZELK_CASES_DIR, 0, name);
  std::vector<StandinShapePtr> shapes;
  std::vector<Sheet> sheets;
  auto collect = [&](const StandinShapePtr& s, auto& self) -> void {
    if (s->Type() == HostShapeKind::Group) {
      for (const StandinShapePtr& m : s->State().Members) self(m, self);
    } else if (s->Type() == HostShapeKind::Rectangle) {
      const standin::Box b = s->BoundsMM();
      sheets.push_back({{b.Left, b.Bottom, b.Right, b.Top}, {}});
    } else {
      shapes.push_back(s);
    }
  };
  for (const StandinShapePtr& s : drawing.doc->TopLevelShapes()) collect(s, collect);
  parts = static_cast<int>(shapes.size());
  outside = 0;
  for (const StandinShapePtr& s : shapes) {
    test::LayoutPart part = test::PlacedOutline(s->OutlineCurveMM());
    const standin::Box b = s->BoundsMM();
    const test::CaseBox box{b.Left, b.Bottom, b.Right, b.Top};
    bool placed = false;
    for (Sheet& sheet : sheets) {
      if (!box.Meets(sheet.frame)) continue;
      for (test::LayoutRing& ring : part) {
        for (test::LayoutPt& p : ring) p = {p.x - sheet.frame.left, p.y - sheet.frame.bottom};
      }
      sheet.parts.push_back(std::move(part));
      placed = true;
      break;
    }
    outside += !placed;
  }
  return sheets;
}

TEST(NestCases, PartsKeepTheirDistanceInsideTheirSheets) {
  struct Case {
    const char* name;
    int parts;
    double distance, padding;
  };
  for (const Case& c : {Case{"parts", 8, 3, 0}, Case{"preset-unattended", 4, 10, 0}, Case{"letters", 48, 5, 3}}) {
    SCOPED_TRACE(c.name);
    int parts = 0, outside = 0;
    const std::vector<Sheet> sheets = ReadSheets(c.name, parts, outside);
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(outside, 0);
    ASSERT_FALSE(sheets.empty());
    for (const Sheet& sheet : sheets) {
      const test::LayoutMeasure m =
          test::MeasureLayout(sheet.parts, sheet.frame.Width(), sheet.frame.Height(), c.distance + 1);
      EXPECT_EQ(m.overlap, 0);
      EXPECT_GE(m.closest, c.distance - 0.01);
      EXPECT_GE(m.edge, c.padding - 0.01);
    }
  }
}

}  // namespace
}  // namespace zelk
