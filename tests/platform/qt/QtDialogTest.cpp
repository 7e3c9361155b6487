#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "PlotTestForm.h"
#include "QtTestSupport.h"

namespace zelk {
namespace {

using test::TPlotTestFm;
using test::Ui;

TEST(QtDialog, Screenshots) {
  Ui();
  for (bool designed : {true, false})
    for (int scale : {100, 200}) {
      TPlotTestFm form(designed);
      if (scale != 100) form.ChangeScale(scale, 100);
      test::Watchdog dog(form);
      const std::string name = std::string(designed ? "designed" : "auto") + "-" + std::to_string(scale);
      test::When([&] { return Ui().WidgetOf(&form) && Ui().WidgetOf(&form)->isVisible(); }, [&] {
        QWidget* w = Ui().WidgetOf(&form);
        test::Screenshot(w, name + "-main");
        for (TControl* c : {(TControl*)form.RollDownValue, (TControl*)form.RollDownUnit, (TControl*)form.ButtonGoToOrigin, (TControl*)form.ButtonRollDown}) {
          QWidget* cw = Ui().WidgetOf(c);
          fprintf(stderr, "%s %d,%d %dx%d pol=%d\n", c->Name().c_str(), cw->x(), cw->y(), cw->width(), cw->height(), (int)cw->sizePolicy().horizontalPolicy());
        }
        form.PageControl1->SetActivePageIndex(1);
        test::Screenshot(w, name + "-prepress");
        form.PageControl1->SetActivePageIndex(2);
        test::Screenshot(w, name + "-options");
        form.SetModalResult(mrOk);
      });
      EXPECT_EQ(form.ShowModal(), mrOk);
    }
}

}  // namespace
}  // namespace zelk
