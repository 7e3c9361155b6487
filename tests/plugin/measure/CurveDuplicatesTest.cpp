// Duplicate curves: when two items count as the same curve, which of a set
// of equal ones are marked (by every pair and through the sorted list),
// and whole runs through the dialog: Yes deletes, No selects, Cancel, a
// host error and an empty selection take the run back.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/Options.h"
#include "plugin/measure/CurveDuplicates2018Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using namespace curve_duplicates;

// A closed polygon as the tool measures it.
TDuplicateMeasure Polygon(std::vector<TNodeSimple> nodes) {
  TDuplicateMeasure m;
  // The box starts inside out, so the first node sets all four sides. Y runs upwards here: Top
  // takes the largest Y and Bottom the smallest.
  m.Size = {.Left = 1e300, .Top = -1e300, .Right = -1e300, .Bottom = 1e300};
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TNodeSimple& a = nodes[i];
    // The index wraps round, so the closing edge counts towards Length: for (0,0), (30,0), (0,40)
    // the sum is 30 + 50 + 40 = 120.
    const TNodeSimple& b = nodes[(i + 1) % nodes.size()];
    m.Length += std::hypot(b.X - a.X, b.Y - a.Y);
    m.Size.Left = std::min(m.Size.Left, a.X);
    m.Size.Right = std::max(m.Size.Right, a.X);
    m.Size.Bottom = std::min(m.Size.Bottom, a.Y);
    m.Size.Top = std::max(m.Size.Top, a.Y);
  }
  // The move has to wait until the loop is done, because a and b refer into nodes.
  m.Nodes = std::move(nodes);
  return m;
}

TEST(CurveDuplicatesCompare, TheSameCurveWithinTheToleranceWhateverItsStartOrDirection) {
  const TDuplicateMeasure triangle = Polygon({{0, 0}, {30, 0}, {0, 40}});
  struct Case {
    const char* what;
    TDuplicateMeasure other;
    bool equal;
  };
  // The tolerance is 0.001, so a move of 0.0008 passes and one of 0.002 does not. The extra node
  // at (15,0) leaves the length at 120 and the box at 30 by 40, so the nodes themselves have to
  // tell the two apart.
  const Case cases[] = {
      {"the same", Polygon({{0, 0}, {30, 0}, {0, 40}}), true},
      {"moved by less than the tolerance", Polygon({{0.0008, 0}, {30.0008, 0}, {0.0008, 40}}), true},
      {"moved by more", Polygon({{0.002, 0}, {30.002, 0}, {0.002, 40}}), false},
      {"another start, reversed", Polygon({{0, 40}, {30, 0}, {0, 0}}), true},
      // Same box and length, other nodes: another curve.
      {"mirrored in its box", Polygon({{30, 0}, {0, 0}, {30, 40}}), false},
      {"half-turned in its box", Polygon({{30, 40}, {0, 40}, {30, 0}}), false},
      {"a node more on an edge", Polygon({{0, 0}, {15, 0}, {30, 0}, {0, 40}}), false},
  };
  for (const Case& c : cases) {
    // Both argument orders are tried, since the comparison must not depend on which curve comes
    // first.
    EXPECT_EQ(DuplicatesEqual(triangle, c.other, 0.001), c.equal) << c.what;
    EXPECT_EQ(DuplicatesEqual(c.other, triangle, 0.001), c.equal) << c.what;
  }
}

// a equals b and b equals c, but a is too far from c.
std::vector<TDuplicateMeasure> Chain() {
  // Neighbours lie 0.0008 apart and the two ends 0.0016, so with a tolerance of 0.001 equality
  // does not carry over from a to c.
  return {Polygon({{0, 0}, {10, 0}, {10, 10}}), Polygon({{0.0008, 0}, {10.0008, 0}, {10.0008, 10}}),
          Polygon({{0.0016, 0}, {10.0016, 0}, {10.0016, 10}})};
}

TEST(CurveDuplicatesCompare, AMarkedShapeStillMarksLaterOnesAMarkedPathDoesNot) {
  struct Case {
    // Whether an item that is already marked is still compared with the items after it.
    bool markedCompared;
    int32_t count;
    std::vector<bool> marks;
  };
  // With true, a marks b and the marked b still marks c, which gives 2. With false, b is passed
  // over once marked and c is held against a alone, 0.0016 away, so it stays and the count is 1.
  const Case cases[] = {{true, 2, {false, true, true}}, {false, 1, {false, true, false}}};
  for (const Case& c : cases)
    for (auto* mark : {&MarkDuplicatesAllPairs, &MarkDuplicatesSorted}) {
      // Marking writes Delete into the items, so each function gets a fresh chain.
      std::vector<TDuplicateMeasure> items = Chain();
      std::vector<TDuplicateMeasure*> list{&items[0], &items[1], &items[2]};
      EXPECT_EQ(mark(list, 0.001, c.markedCompared, {}), c.count) << c.markedCompared;
      // The marks are read from items, whose order is fixed, and not through the list of pointers
      // handed to the function.
      EXPECT_EQ((std::vector<bool>{items[0].Delete, items[1].Delete, items[2].Delete}), c.marks) << c.markedCompared;
    }
}

TEST(CurveDuplicatesCompare, TheSortedSearchMarksWhatEveryPairMarks) {
  // Many copies, some moved by up to one and a half tolerances, some with
  // the same left side but other nodes, in a shuffled order.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> shift(-0.0015, 0.0015);
  std::vector<TDuplicateMeasure> base;
  for (int i = 0; i < 400; ++i) {
    // Forty columns 5 apart and ten rows 3 apart, with widths from 2 to 8. For i = 85 this gives x
    // = 25, y = 6, w = 3. No two base shapes share a lower left corner, so duplicates come from
    // the copies added below.
    const double x = (i % 40) * 5.0, y = (i / 40) * 3.0, w = 2 + (i % 7);
    base.push_back(i % 3 == 0 ? Polygon({{x, y}, {x + w, y}, {x, y + 4}})
                              : Polygon({{x, y}, {x + w, y}, {x + w, y + 4}, {x, y + 4}}));
  }
  std::vector<TDuplicateMeasure> items = base;
  for (int i = 0; i < 600; ++i) {
    // Copies are drawn from base and not from items, so shifts never add up: a copy stays within
    // 0.0015 of its original on each axis, while two copies of one shape can be up to 0.003 apart.
    TDuplicateMeasure copy = base[static_cast<size_t>(random()) % base.size()];
    const double dx = random() % 2 ? shift(random) : 0, dy = random() % 2 ? shift(random) : 0;
    for (TNodeSimple& n : copy.Nodes) n = {n.X + dx, n.Y + dy};
    // Polygon measures the moved nodes again; otherwise the box and the length would still be
    // those of the original.
    items.push_back(Polygon(copy.Nodes));
  }
  // After the shuffle a copy can stand before its original, so the result depends on list order
  // and not on which shape was made first.
  std::shuffle(items.begin(), items.end(), random);
  for (bool markedCompared : {true, false}) {
    // Each function marks its own copy of the same items, so the marks of one cannot influence the
    // other.
    std::vector<TDuplicateMeasure> a = items, b = items;
    std::vector<TDuplicateMeasure*> pa, pb;
    for (size_t i = 0; i < items.size(); ++i) {
      pa.push_back(&a[i]);
      pb.push_back(&b[i]);
    }
    const int32_t count = MarkDuplicatesAllPairs(pa, 0.001, markedCompared);
    // Guards against a hollow pass in which both functions mark next to nothing and so agree.
    EXPECT_GT(count, 100);
    EXPECT_EQ(MarkDuplicatesSorted(pb, 0.001, markedCompared), count);
    // Equal counts could still hide different choices, so the marks are compared item by item;
    // index i is the same shape in a and b.
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(a[i].Delete, b[i].Delete) << i;
  }
}

class CurveDuplicatesTest : public test::StandinHostFixture {
 protected:
  // Opens the drawing, selects everything and runs the tool with the
  // script.
  void RunOn(const std::string& elements, const std::string& script) {
    Open(test::Drawing(elements));
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    before = Svg();
    // A test may call this several times in a loop, so boxes from the run before must not be
    // counted.
    ui.Boxes.clear();
    ui.LoadScript(script);
    RunFindDuplicates();
  }
  // Names of the top-level shapes, in document order. A group gives its own name and not those of
  // its members. The host counts items from 1.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    const HostShapesRef shapes = HostDocumentShapes(doc);
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostGetShapeName(HostShapesItem(shapes, i)));
    return out;
  }
  // The selected shapes in stacking order.
  std::vector<std::string> Selected() const {
    std::vector<std::string> out;
    for (const StandinShapePtr& s : doc->SelectionInStackingOrder()) out.push_back(s->Name());
    return out;
  }
  static std::string Found(int n, const char* then) { return "Found duplicates: " + std::to_string(n) + "\n" + then; }
  static constexpr const char* kShapes = "Press YES to Delete or NO to select duplicates.";
  std::string before;
};

constexpr const char* kTriangle = "M 10 10 L 40 10 L 10 50 Z";

std::string Path(const std::string& name, const std::string& d) {
  return "<path d=\"" + d + "\" zelk:name=\"" + name + "\"/>";
}

TEST_F(CurveDuplicatesTest, YesDeletesTheLaterCopies) {
  struct Case {
    const char* what;
    std::string elements;
    std::vector<std::string> boxes, left;
  };
  // The first of the equal shapes stays. In the last case the converted r matches p inside the
  // group, so p goes, while q keeps g from being empty.
  const Case cases[] = {
      {"two", Path("a", kTriangle) + Path("b", kTriangle), {Found(1, kShapes)}, {"a"}},
      {"three", Path("a", kTriangle) + Path("b", kTriangle) + Path("c", kTriangle), {Found(2, kShapes)}, {"a"}},
      {"moved by less than the tolerance",
       Path("a", kTriangle) + Path("b", "M 10.0005 10 L 40.0005 10 L 10.0005 50 Z"),
       {Found(1, kShapes)},
       {"a"}},
      {"mirrored in the same box", Path("a", kTriangle) + Path("b", "M 40 10 L 10 10 L 40 50 Z"), {}, {"a", "b"}},
      {"rectangles converted first",
       R"(<rect x="100" y="10" width="20" height="20" zelk:name="r"/><g zelk:name="g">)" +
           Path("p", "M 100 10 L 120 10 L 120 30 L 100 30 Z") + Path("q", "M 150 10 L 160 10 L 160 20 Z") + "</g>",
       {"Selection was converted to curves!", Found(1, kShapes)},
       {"r", "g"}},
  };
  for (const Case& c : cases) {
    RunOn(c.elements, "click ButtonOK\nanswer yes\n");
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    EXPECT_EQ(Names(), c.left) << c.what;
    // One step is expected even for the mirrored case, where nothing is found and no box appears.
    ASSERT_EQ(doc->UndoSteps(), 1) << c.what;
    EXPECT_EQ(doc->UndoStepName(0), "Zelk 6");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch) << c.what;
    // A single undo has to bring back both the deleted shapes and the rectangle that was
    // converted.
    HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before) << c.what;
  }
}

TEST_F(CurveDuplicatesTest, NoSelectsTheCopiesAndKeepsTheConversion) {
  // In document order r equals p and a equals b, so the later ones, p and b, are the copies.
  RunOn(R"(<rect x="100" y="10" width="20" height="20" zelk:name="r"/>)" + Path("a", kTriangle) +
            Path("p", "M 100 10 L 120 10 L 120 30 L 100 30 Z") + Path("b", kTriangle),
        "click ButtonOK\nanswer no\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Selection was converted to curves!", Found(2, kShapes)}));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"p", "b"}));
  // The rectangle is not a copy itself, yet it stays converted after No.
  EXPECT_EQ(HostShapeType(Named("r")), HostShapeKind::Curve);
  ASSERT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);  // the conversion too
  EXPECT_EQ(Svg(), before);
}

TEST_F(CurveDuplicatesTest, ASecondClickOnOkWhileTheSearchRunsChangesNothing) {
  Open(test::Drawing(Path("a", kTriangle) + Path("b", kTriangle)));
  HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
  // The run and the form are built by hand here so that the test can hook OnProgress. The shapes
  // are collected before the form gets the run.
  TCurveDuplicatesRun run;
  run.CollectDuplicateShapes();
  TCurveDuplicates2018Fm form(run);
  // The progress lets window messages through: the user clicks OK again.
  bool clicked = false;
  run.OnProgress = [&](double) {
    // The nested click could report progress too; the flag keeps it from clicking again without
    // end.
    if (clicked) return;
    clicked = true;
    form.ButtonOKClick(&form);
  };
  ui.Boxes.clear();
  // Two answers are ready, so a second question would get its reply and show up as a second box
  // below.
  ui.LoadScript("answer yes\nanswer yes\n");
  form.ButtonOKClick(&form);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Found(1, kShapes)});
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
  EXPECT_FALSE(run.Undo);
}

TEST_F(CurveDuplicatesTest, EachPathApartDeletesTheSecondOfOneSubPathDrawnTwice) {
  // Three sub-paths in one shape: the triangle twice, then a small one that starts at x = 60.
  const std::string twice = Path("a", std::string(kTriangle) + " " + kTriangle + " M 60 10 L 70 10 L 70 20 Z");
  struct Case {
    const char* answer;
    int subPaths;
  };
  for (const Case& c : {Case{"yes", 2}, Case{"no", 3}}) {
    RunOn(twice, std::string("set Recursive 1\nclick ButtonOK\nanswer ") + c.answer + "\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Found(1, "Delete?")}) << c.answer;
    const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(Named("a")));
    ASSERT_EQ(HostSubPathsCount(subPaths), c.subPaths) << c.answer;
    double x, y, w, h;
    // The expected positions are in millimetres, the unit of the drawing, so the unit is set
    // before the box is read.
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    HostSubPathGetBoundingBox(HostSubPathsItem(subPaths, 2), x, y, w, h);
    // After Yes the small triangle has moved up to second place, at x = 60. After No the second
    // copy is still there, at x = 10.
    EXPECT_DOUBLE_EQ(x, c.subPaths == 2 ? 60 : 10) << c.answer;
    EXPECT_EQ(doc->UndoSteps(), 1) << c.answer;
  }
}

TEST_F(CurveDuplicatesTest, CancelEscOrAHostErrorTakeTheRunBackAndTheSettingsAreKept) {
  const std::string elements =
      R"(<rect x="100" y="10" width="20" height="20" zelk:name="r"/>)" + Path("a", kTriangle) + Path("b", kTriangle);
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::string> boxes;
  };
  // The conversion message comes first in each case, so there is already a change to take back
  // when the run is broken off.
  const Case cases[] = {
      {"Cancel", "set Tolerance 2\nclick ButtonCancel\n", {"Selection was converted to curves!"}},
      {"Esc", "set Tolerance 2\nkey ButtonOK Esc\n", {"Selection was converted to curves!"}},
      // The test's select action deletes a shape before OK is clicked.
      {"a shape gone",
       "set Tolerance 2\nselect none\nclick ButtonOK\n",
       {"Selection was converted to curves!", "CorelDRAW ERROR!\nThe shape has been deleted."}},
  };
  for (const Case& c : cases) {
    // Set for each case, but just the last script has a select action. The shape is looked up by
    // name at that moment, because each run opens a new drawing.
    ui.OnSelect = [this](const std::string&) { HostDeleteShape(Named("b")); };
    RunOn(elements, c.script);
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    // In the last case this covers b as well: the shape deleted during the run is back too.
    EXPECT_EQ(Svg(), before) << c.what;
    EXPECT_EQ(doc->UndoSteps(), 0) << c.what;
    EXPECT_EQ(IniFile::Load(FormSettingsFile("TCurveDuplicates2018Fm")).ReadFloat("Form", "Tolerance", 0), 2) << c.what;
    // Puts the stored value back to 1, so that the 2 read in the next case must have been saved by
    // that case's own run.
    UpdateIni(FormSettingsFile("TCurveDuplicates2018Fm"), [](IniFile& ini) { ini.WriteFloat("Form", "Tolerance", 1); });
  }
  ui.OnSelect = nullptr;
}

TEST_F(CurveDuplicatesTest, TheToleranceShowsInTheUnitChosen) {
  ui.Printed.clear();
  RunOn(Path("a", kTriangle),
        "set Tolerance 1\nset ecUnits inch\nprint Tolerance\nset ecUnits mm\nprint Tolerance\nclick ButtonOK\n");
  // 1 mm is 1 / 25.4 = 0.03937 inch, shown with four decimals; millimetres are shown with two.
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Tolerance: 0.0394", "Tolerance: 1.00"}));
  EXPECT_TRUE(BoxTexts().empty());  // no duplicate, no question
  // The value comes back as exactly 1. Converting the rounded 0.0394 back would have given about
  // 1.0008.
  EXPECT_EQ(IniFile::Load(FormSettingsFile("TCurveDuplicates2018Fm")).ReadFloat("Form", "Tolerance", 0), 1);
}

TEST_F(CurveDuplicatesTest, WithoutACurveToCompareNothingStays) {
  struct Case {
    const char* what;
    const char* elements;
    bool select;
  };
  const Case cases[] = {
      {"nothing selected", R"(<rect x="100" y="10" width="20" height="20"/>)", false},
      {"a picture", R"(<image x="10" y="10" width="20" height="20" xlink:href="data:image/png;base64,iVBORw0KGgo="/>)",
       true},
  };
  for (const Case& c : cases) {
    Open(test::Drawing(c.elements));
    if (c.select) HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    before = Svg();
    ui.Boxes.clear();
    RunFindDuplicates();
    // Just the last box is compared, so a message shown before it does not fail the test.
    EXPECT_EQ(BoxTexts().back(), "Select shapes.") << c.what;
    EXPECT_EQ(Svg(), before) << c.what;
    EXPECT_EQ(doc->UndoSteps(), 0) << c.what;
  }
}

}  // namespace
}  // namespace zelk
