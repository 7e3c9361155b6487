// Texts made by tools: artistic texts anchored as their alignment says,
// paragraph texts wrapped to their frames, parts of a text and the
// characters the user selected; ellipses in a box and closed curves.

#include <gtest/gtest.h>

#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostText.h"
#include "platform/host/HostTextRange.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinText.h"

namespace zelk {
namespace {

class StandinTextTest : public ::testing::Test {
 protected:
  StandinTextTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}
  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  HostShapeRef Artistic(const std::string& text, double size, int alignment) {
    return HostCreateArtisticText(Layer(), 100, 50, text, 2057, -1, "Arial", size, 0, 0, 0, alignment);
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinTextTest, ArtisticTextsStandToTheirAnchorAsAligned) {
  const HostShapeRef left = Artistic("Label", 18, HostTextAlign::Left);
  const double width = HostGetSizeWidth(left);
  EXPECT_GT(width, 10);
  EXPECT_NEAR(HostBoxLeft(left), 100, 1);  // the glyphs' side bearings
  EXPECT_NEAR(HostBoxBottom(left), 50, 0.1);  // no descenders: on the baseline
  const HostShapeRef right = Artistic("Label", 18, HostTextAlign::Right);
  EXPECT_NEAR(HostBoxRight(right), 100, 1);
  const HostShapeRef centred = Artistic("Label", 18, HostTextAlign::Center);
  EXPECT_NEAR((HostBoxLeft(centred) + HostBoxRight(centred)) / 2, 100, 0.5);
  EXPECT_NEAR(HostGetSizeWidth(right), width, 1e-9);

  // Size 0 is the host's default; a second line lies one line lower.
  const HostShapeRef byDefault = HostCreateArtisticText(Layer(), 0, 0, "Label");
  EXPECT_NEAR(HostGetSizeWidth(byDefault), width * standin::kDefaultFontSizePt / 18, 1e-6);
  const HostShapeRef twoLines = Artistic("Label\nLabel", 18, HostTextAlign::Left);
  EXPECT_NEAR(HostGetSizeWidth(twoLines), width, 1e-9);
  EXPECT_GT(HostGetSizeHeight(twoLines), 2 * HostGetSizeHeight(left));
  // A carriage return ends a line as the host's texts keep paragraphs; CR
  // LF is one break.
  for (const char* text : {"Label\rLabel", "Label\r\nLabel"}) {
    const HostShapeRef crLines = Artistic(text, 18, HostTextAlign::Left);
    EXPECT_NEAR(HostGetSizeWidth(crLines), width, 1e-9) << text;
    EXPECT_NEAR(HostGetSizeHeight(crLines), HostGetSizeHeight(twoLines), 1e-9) << text;
  }
  EXPECT_THROW(Artistic("x", 18, 7), HostError);
  EXPECT_THROW(Artistic("\xff", 18, 1), HostError);
}

TEST_F(StandinTextTest, ParagraphTextsWrapToTheirFrameAndTellWhenTheyOverflow) {
  const std::string text = "one two three four five six seven eight nine ten";
  const HostShapeRef p =
      HostCreateParagraphText(Layer(), 10, 100, 40, 90, text, 0, -1, "", 12, -2, -2, 7, HostTextAlign::Mixed);
  // The box is the frame.
  EXPECT_DOUBLE_EQ(HostBoxLeft(p), 10);
  EXPECT_DOUBLE_EQ(HostBoxTop(p), 100);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(p), 30);
  const StandinShapeState& st = StandinShapeOf(p)->State();
  const auto lines = standin::TextLines(st.Text, st.FontName, st.FontSizePt, st.Width);
  ASSERT_GT(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_LE(line.WidthMM, 30 + 5);  // a soft line may end on a blank
  const standin::Box ink = StandinShapeOf(p)->OutlineCurveMM().Bounds();
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 40);

  // Too tall for its frame: the tool raises the height step by step until
  // the text fits; the characters keep their size.
  const HostTextRef t = HostShapeText(p);
  EXPECT_TRUE(HostTextOverflow(t));
  HostSetReferencePoint(doc_, HostRefPoint::Center);
  const double step = HostGetSizeHeight(p) / 10;
  int steps = 0;
  while (HostTextOverflow(HostShapeText(p)) && steps < 101) {
    HostSetSizeHeight(p, HostGetSizeHeight(p) + step);
    ++steps;
  }
  EXPECT_LT(steps, 101);
  EXPECT_GT(steps, 0);
  EXPECT_DOUBLE_EQ(st.FontSizePt, 12);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(p), 30);
  EXPECT_NEAR((HostBoxTop(p) + HostBoxBottom(p)) / 2, 95, 1e-9);  // about its centre
  EXPECT_FALSE(HostTextOverflow(HostShapeText(Artistic("x", 100, 1))));
  EXPECT_THROW(HostCreateParagraphText(Layer(), 0, 0, 10, 0, "x"), HostError);
}

TEST_F(StandinTextTest, PartsOfATextAndTheCharactersTheUserSelected) {
  const HostShapeRef s = Artistic("Größe 10 cm", 10, 1);
  const HostTextRef t = HostShapeText(s);
  const HostTextRangeRef story = HostTextStory(t);
  EXPECT_EQ(HostTextRangeText(story), "Größe 10 cm");
  EXPECT_EQ(HostTextRangeValue15(story), 0);
  EXPECT_EQ(HostTextRangeValue17(story), 11);  // characters, not bytes

  // Positions a to b: characters a up to b.
  const HostTextRangeRef number = HostTextRangeSub(story, 6, 8);
  EXPECT_EQ(HostTextRangeText(number), "10");
  HostSetTextRangeText(number, "125");
  EXPECT_EQ(HostTextRangeText(HostTextStory(t)), "Größe 125 cm");
  EXPECT_EQ(HostTextRangeText(number), "125");
  HostSetTextRangeText(HostTextRangeSub(story, 0, 5), "");
  EXPECT_EQ(HostTextRangeText(story), " 125 cm");
  EXPECT_THROW(HostTextRangeSub(story, 3, 2), HostError);
  EXPECT_THROW(HostTextRangeSub(story, 0, 99), HostError);
  HostUndo(doc_, 2);
  EXPECT_EQ(HostTextRangeText(story), "Größe 10 cm");

  // The user's selection in the text being edited.
  EXPECT_FALSE(HostTextValue41(t));
  EXPECT_THROW(HostTextRange39(t), HostError);
  doc_->SetTextSelection(StandinShapeOf(s), 6, 8);
  ASSERT_TRUE(HostTextValue41(t));
  const HostTextRangeRef sel = HostTextRange39(t);
  EXPECT_EQ(HostTextRangeValue15(sel), 6);
  EXPECT_EQ(HostTextRangeValue17(sel), 8);
  EXPECT_EQ(HostTextRangeText(sel), "10");
  EXPECT_FALSE(HostTextValue41(HostShapeText(Artistic("other", 10, 1))));
  EXPECT_THROW(HostShapeText(HostCreateRectangle(Layer(), 0, 1, 1, 0)), HostError);
}

TEST_F(StandinTextTest, EllipsesInABoxAndClosedCurves) {
  const HostShapeRef e = HostCreateEllipse(Layer(), 0, 10, 10, 0);
  EXPECT_EQ(HostShapeType(e), HostShapeKind::Ellipse);
  EXPECT_DOUBLE_EQ(HostBoxLeft(e), 0);
  EXPECT_DOUBLE_EQ(HostBoxTop(e), 10);
  const HostShapeRef flipped = HostCreateEllipse(Layer(), 20, -5, 10, 5);
  EXPECT_DOUBLE_EQ(HostBoxLeft(flipped), 10);
  EXPECT_DOUBLE_EQ(HostBoxBottom(flipped), -5);
  EXPECT_THROW(HostCreateEllipse(Layer(), 0, 0, 10, 0), HostError);
  EXPECT_THROW(HostCreateEllipse(Layer(), 0, 10, 10, 0, 0, 180), HostError);

  // The caret closed into a triangle.
  const HostShapeRef caret = HostCreateLineSegment(Layer(), 0, 0, 5, 5);
  HostAppendLineSegment(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(caret)), 1), 10, 0);
  HostCurveClose(HostShapeCurve(caret));
  const HostSubPathRef sp = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(caret)), 1);
  EXPECT_TRUE(HostSubPathClosed(sp));
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(sp)), 3);
  EXPECT_EQ(HostSubPathStartNode(sp) != nullptr, true);
  EXPECT_DOUBLE_EQ(HostNodeX(HostSubPathEndNode(sp)), 0);  // closed: it ends where it starts
}

}  // namespace
}  // namespace zelk
