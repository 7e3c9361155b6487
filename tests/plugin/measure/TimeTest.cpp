// The cutting-time model's worked examples, the time of one shape with the
// saved factors, and the window: its results, price, layouts and preview.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "plugin/core/Options.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/measure/MeasureTestUtil.h"
#include "plugin/measure/Time2014Form.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::Collection;
using test::Cubic;
using test::PolyPath;
using test::Square;

constexpr double kPi = std::numbers::pi;

double Travel(double L) { return L / ((800 / kPi) * std::atan(std::atan(L) / 9 + L / 25)); }

TEST(CuttingTimeModel, WorkedExamples) {
  const TCutTimeFactors defaults;  // 1, 1, 0.3, 0.15
  // A 100 mm line from left to right: the carriage starts at its start.
  auto right = Collection({{PolyPath({{0, 0}, {100, 0}})}});
  TCutTimeEstimate e = EstimateCuttingTime(*right, defaults);
  EXPECT_EQ(e.U, 0);
  EXPECT_EQ(e.C, 0);
  EXPECT_NEAR(e.D, 0.29387, 5e-6);
  EXPECT_NEAR(100 / e.D, 340.285, 5e-4);
  EXPECT_NEAR(e.T, 0.44387, 5e-6);
  EXPECT_EQ(e.N, 1);

  // From right to left: the carriage first travels the 100 mm.
  auto left = Collection({{PolyPath({{100, 0}, {0, 0}})}});
  e = EstimateCuttingTime(*left, defaults);
  EXPECT_NEAR(e.U, 0.29402, 5e-6);
  EXPECT_DOUBLE_EQ(e.U, Travel(100));

  // A closed square: four corners of 90 degrees.
  auto square = Collection({{Square(0, 0, 10)}});
  e = EstimateCuttingTime(*square, {1, 1, 0.35, 0.15});
  EXPECT_NEAR(e.C, 0.12, 1e-12);
  EXPECT_NEAR(e.T, e.D + 0.12 + 0.15, 1e-12);

  // Corners across 0 degrees turn by the small angle, and the last
  // segment's next is the first, open path or not: -10 to +10 and back.
  const double y = 10 * std::tan(10 * kPi / 180);
  auto zigzag = Collection({{PolyPath({{0, 0}, {10, -y}, {20, 0}})}});
  e = EstimateCuttingTime(*zigzag, defaults);
  EXPECT_NEAR(e.C, 2 * 0.06 * 20 / 180, 1e-9);

  // Two shapes far apart: the travel to the second is one move.
  auto apart = Collection({{Square(0, 0, 10)}, {Square(300, 0, 10)}});
  e = EstimateCuttingTime(*apart, defaults);
  EXPECT_DOUBLE_EQ(e.U, Travel(300));
  EXPECT_EQ(e.N, 2);
}

TEST(CuttingTimeModel, CurveTenthsByTheirBend) {
  // A quarter circle of radius 3.3: every tenth bends at a diameter between
  // 6 and 7 mm and is cut at 50 mm/s.
  TZelkOnePath arc;
  TZelkOneSegment s;
  s.MakeARC(3.3, 0, 0, 3.3, kPi / 2);
  arc.AddSegment(s);
  auto quarter = Collection({{arc}});
  TCutTimeEstimate e = EstimateCuttingTime(*quarter, {});
  const double L = quarter->GetShape(0).Curve().GetPath(0).GetSegment(0).ApproxLength();
  EXPECT_NEAR(e.D, L / 50, 1e-12);

  // A curve of 0.2 mm or less takes ten times the lower bound of a tenth.
  auto tiny = Collection({{Cubic({0, 0}, {0.05, 0.05}, {0.1, 0.05}, {0.15, 0})}});
  e = EstimateCuttingTime(*tiny, {});
  const double l = tiny->GetShape(0).Curve().GetPath(0).GetSegment(0).ApproxLength();
  ASSERT_LE(l, 0.2);
  EXPECT_NEAR(e.D, 10 * ((l / 10) / ((800 / kPi) * std::atan(std::atan(l) / 9 + l / 25))), 1e-15);

  // A tangent that turns across the -X direction, where the angles jump
  // from pi to -pi, turns by the small difference.
  const double turn = BezierTenthTurn(1, 10, 5, 0, -5, 0, -0.1, 0.5, 0);
  EXPECT_LT(turn, 0.1);
  EXPECT_GT(turn, 0);
  // The tenths of a curve that turns one way add up to its whole turn.
  double whole = 0;
  for (int k = 1; k <= 10; ++k) whole += BezierTenthTurn(k, 0, 1, 2, 2, 0, 0, 0, 1);
  EXPECT_NEAR(whole, kPi / 2, 1e-12);
}

class TimeTest : public test::StandinHostFixture {
 protected:
  // The folders the plug-in's entry makes: the CMX exchange file goes to temp.
  TimeTest() { ForceDirectories("C:\\Zelk\\temp"); }
  ~TimeTest() override { FinalizeMainForm(); }
  static TTime2014Fm* Shown() {
    for (TForm* f : KeptToolWindows())
      if (auto* t = As<TTime2014Fm>(f); t && t->Visible()) return t;
    return nullptr;
  }
};

TEST_F(TimeTest, OneShapeUsesTheSavedFactorsWithoutTheKnifeOffsetItNeverSaved) {
  auto square = test::ShapeOf({Square(0, 0, 10)});
  double time = -1, cost = -1;
  CuttingTimeOfShape(*square, time, cost, 3600);
  auto alone = Collection({{Square(0, 0, 10)}});
  const TCutTimeEstimate e = EstimateCuttingTime(*alone, {});
  EXPECT_NEAR(time, e.D + 0.15, 1e-12);  // no corner time
  EXPECT_DOUBLE_EQ(cost, time);          // 3600 an hour is 1 a second

  UpdateIni(FormSettingsFile("TTime2014Fm"), [](IniFile& ini) {
    ini.WriteFloat("Form", "etOFF", 0.35);
    ini.WriteFloat("Form", "etUD", 1);
    ini.WriteFloat("Form", "etDSK", 2);
  });
  CuttingTimeOfShape(*square, time, cost, 0);
  EXPECT_NEAR(time, 2 * e.D + 0.12 + 1, 1e-12);
  EXPECT_LT(cost, 1e-90);  // a price of 0 counts as 1e-100
  EXPECT_EQ(square->Curve().PathCount(), 1);
}

TEST_F(TimeTest, TheWindowEstimatesOnceWhenFirstActivated) {
  Open(test::Drawing(R"(<path d="M 10 50 L 110 50" zelk:name="line"/>)"));
  Select({"line"});
  RunTimeCalculator();
  TTime2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Zelk 6 - Time");
  EXPECT_EQ(form->ClientWidth(), 300);  // compact
  EXPECT_EQ(form->ClientHeight(), 205);
  EXPECT_FALSE(form->PreviewPanel->Visible());
  EXPECT_NEAR(form->T_total, 0.44387, 5e-6);
  EXPECT_EQ(form->T_efficiency, 66);
  EXPECT_EQ(form->EditTime->Text(), "0h. 0m. 0s. ");
  EXPECT_EQ(form->EditEfficiency->Text(), "66%");
  EXPECT_EQ(form->EditEfficiency->Font().Color, clWindowText);
  EXPECT_EQ(form->ProgressBar1->Position(), 100);
  // 100 an hour for 0.44387 s; the line's box has no area, so the price
  // per square metre is taken over 1e-10 m2.
  EXPECT_EQ(form->etPrice->Text(), "0.01");
  EXPECT_EQ(form->EditPerHour->Text(), FloatToStr(std::trunc(100 / 3600.0 * form->T_total / 1e-10 * 100) / 100) + " $/m2");

  // A price of 0.
  Run("set etCost 0\n");
  EXPECT_EQ(form->etPrice->Text(), "0.00");
  EXPECT_EQ(form->EditPerHour->Text(), "0 $/m2");

  // Changed factors count from the next run; closing saves them.
  Run("set etUD 1\nclose\n");
  EXPECT_NEAR(form->T_total, 0.44387, 5e-6);
  EXPECT_EQ(IniFile::Load(FormSettingsFile("TTime2014Fm")).ReadFloat("Form", "etUD", 0), 1);
  RunTimeCalculator();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_NEAR(Shown()->T_total, 0.29387 + 1, 5e-6);
  EXPECT_EQ(Shown()->etCost->Value(), 0);
}

TEST_F(TimeTest, FarApartShapesShowALowRatioInRedAndNoPathsShowZero) {
  Open(test::Drawing(R"(<rect x="0" y="0" width="1" height="1" zelk:name="a"/>
                        <rect x="180" y="90" width="1" height="1" zelk:name="b"/>)"));
  Select({"a", "b"});
  RunTimeCalculator();
  TTime2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_LT(form->T_efficiency, 50);
  EXPECT_EQ(form->EditEfficiency->Font().Color, clRed);

  // A collection whose shapes have no paths: nothing to divide by.
  TTime2014Fm empty;
  empty.Shapes = std::make_unique<TZelkShapes>();
  empty.Shapes->AddShape(TZelkOneShape(), true);
  empty.Show();
  EXPECT_EQ(empty.T_total, 0);
  EXPECT_EQ(empty.EditTime->Text(), "0h. 0m. 0s. ");
  EXPECT_EQ(empty.EditEfficiency->Text(), "0%");
  EXPECT_EQ(empty.EditEfficiency->Font().Color, clRed);
  empty.Hide();
}

TEST_F(TimeTest, TheExtendedPreviewShadesPathsByTheirSpeedAndKeepsItsTimeLines) {
  // A long straight cut and a small circle, cut slowly.
  Open(test::Drawing(R"(<path d="M 10 50 L 190 50" zelk:name="line"/>
                        <circle cx="100" cy="20" r="2" zelk:name="dot"/>)"));
  Select({"line", "dot"});
  RunTimeCalculator();
  TTime2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  Run("set FormView Extended\n");
  EXPECT_EQ(form->ClientWidth(), 600);
  EXPECT_EQ(form->ClientHeight(), 630);
  EXPECT_TRUE(form->TimePreviewDrawn);
  const TZelkPreviewShapes& preview = form->PreviewImage->Shapes;
  ASSERT_EQ(preview.Count, 3);
  ASSERT_EQ(preview.Shape[0].PathCount, 2);  // the moves to each path's start
  EXPECT_EQ(preview.Shape[0].Path[0].Color, 0x00CCCCFF);
  // The fastest path light (230), the slowest dark (30).
  const ColorValue line = preview.Shape[1].Path[0].Color, dot = preview.Shape[2].Path[0].Color;
  EXPECT_EQ(line, 230 * 0x010101);
  EXPECT_EQ(dot, 30 * 0x010101);

  // Dragging the preview redraws it; the time lines are written again.
  auto ink = [&] {
    const Bitmap& b = form->PreviewImage->PictureBitmap();
    int dark = 0;
    for (int y = 5; y < 30; ++y)
      for (int x = 5; x < 120; ++x) dark += (b.Pixel(x, y) & 0xFF) < 100;
    return dark;
  };
  EXPECT_GT(ink(), 20);
  Run("mouse PreviewImage down 300 300\nmouse PreviewImage move 200 150\n");
  EXPECT_GT(ink(), 20);
  Run("mouse PreviewImage up 200 150\nmouse PreviewImage enter\nwheel PreviewImage -120 100 100\n");
  EXPECT_GT(ink(), 20);
  EXPECT_TRUE(form->MouseWheel(0, -120, 100, 100));  // the preview took it

  // Away from the preview the wheel is left to the control under the
  // mouse: the factors and the price still step with it.
  Run("mouse PreviewImage leave\n");
  EXPECT_FALSE(form->MouseWheel(0, 120, 400, 500));
}

}  // namespace
}  // namespace zelk
