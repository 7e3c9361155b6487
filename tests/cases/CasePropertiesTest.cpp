// The checker of a tool case's properties file: what it measures, and the
// lines it cannot read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseProperties.h"

namespace zelk::test {
namespace {

// A 40 x 20 plate with a 10 x 10 hole, a 10 mm line and a group of two
// 5 x 5 squares, on a page 100 mm high (Y upwards in the properties).
const std::string kDrawing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm" viewBox="0 0 100 100">
  <path id="Plate" fill-rule="evenodd" d="M 10 10 H 50 V 30 H 10 Z M 20 15 H 30 V 25 H 20 Z"/>
  <path id="Line" fill="none" stroke="#000000" d="M 60 10 H 70"/>
  <g id="Pair"><rect x="60" y="50" width="5" height="5"/><rect x="70" y="50" width="5" height="5"/></g>
</svg>)";

TEST(CaseProperties, WhatHoldsPassesAndWhatDoesNotSaysWhatWasMeasured) {
  struct Case {
    const char* property;
    std::string failure;  // empty: holds
  };
  const Case cases[] = {
      {"count * 3", ""},
      {"count P* 2", ""},
      {"count Nothing 0", ""},
      {"count * 4", "properties line 1 (count): * gives 3"},
      {"subpaths * 5", ""},
      {"area Plate 700 0.001", ""},  // the hole left out
      {"area Pair 50 0.001", ""},    // a group stands for its members
      {"area Plate 800 0.001", "properties line 1 (area): Plate measures 700"},
      {"length Line 10 0.001", ""},
      {"length Plate 160 0.001", ""},
      {"box Plate 10 70 50 90 0.001", ""},
      {"box Plate 10 70 50 91 0.5", "properties line 1 (box): Plate lies in 10 70 50 90"},
      {"size Pair 15 5 0.001", ""},
      {"within * 55 40 80 95 3", ""},  // the pair and the line; the plate reaches beyond
      {"within P* 55 40 80 95 3", "properties line 1 (within): P* has 2 there"},
      {"size Gone 1 1 1", "properties line 1 (size): Gone names no shape with an outline"},
      {"area Plate seven 1", "properties line 1 (area): cannot be read"},
      {"weight Plate 1 1", "properties line 1 (weight): cannot be read"},
      {"  # only a comment", ""},
      // The plate's frame and hole: right, left, right, left; up, down, ...
      {"alternating-x Plate 4", ""},
      {"alternating-y * 8", ""},
      {"alternating-x Line 2", "properties line 1 (alternating-x): Line has 1 pieces"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> failures = CheckCaseProperties(c.property, kDrawing);
    EXPECT_EQ(failures, c.failure.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.failure})
        << c.property;
  }
  // Two lines both drawn left to right.
  EXPECT_EQ(CheckCaseProperties("alternating-x * 2", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100mm"
    height="100mm" viewBox="0 0 100 100"><path id="Comb" fill="none" stroke="#000" d="M 0 0 H 10 M 0 5 H 10"/></svg>)"),
            std::vector<std::string>{"properties line 1 (alternating-x): * piece 2 runs the way of the one before"});
  const std::vector<std::string> unreadable = CheckCaseProperties("count * 3", "<not svg");
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].rfind("the saved drawing cannot be read: ", 0), 0u) << unreadable[0];
}

}  // namespace
}  // namespace zelk::test
