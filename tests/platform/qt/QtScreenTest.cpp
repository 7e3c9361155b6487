// Windows as a user finds them on screens of different sizes and at the
// dialogs' scale: windows keep to the screen (a window larger than it
// scrolls its controls), the boxes and menus the presenter makes grow with
// the dialogs, and scroll boxes show the place their model asks for.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include "QtTestSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "platform/ui/Presenter.h"

namespace zelk {
namespace {

using test::Ui;

class QtScreen : public test::QtFixture {
 protected:
  ~QtScreen() override {
    Ui().SetScreenArea(0, 0, test::kDesktopWidth, test::kDesktopHeight);
    SetDialogScale(100);
  }
};

int RunWhenShown(TForm& form, std::function<void(QWidget*)> steps) {
  test::Watchdog dog(form);
  test::When([&] { return Ui().WidgetOf(&form) && Ui().WidgetOf(&form)->isVisible(); },
             [&] { steps(Ui().WidgetOf(&form)); });
  return form.ShowModal();
}

// A form of the given client size with a button in its far corner.
struct LargeForm {
  TForm form;
  TButton* corner;
  int clicks = 0;
  LargeForm(int width, int height) {
    form.SetCaption("Large");
    form.BorderStyle = TBorderStyle::bsDialog;
    form.SetClientWidth(width);
    form.SetClientHeight(height);
    corner = MakeButton(&form, &form, "Corner", "Corner", width - 90, height - 35);
    corner->OnClick = [this](TObject*) { ++clicks; };
  }
};

TEST_F(QtScreen, WindowsKeepToTheScreenAndScrollWhatDoesNotFit) {
  Ui().SetScreenArea(0, 0, 1366, 768);
  const QRect screen(0, 0, 1366, 768);

  // Larger than the screen, placed above and left of it: the window takes
  // the screen, its client area keeps the form's size and scrolls.
  LargeForm large(1500, 900);
  large.form.SetBounds(-50, -20, large.form.Width(), large.form.Height());
  RunWhenShown(large.form, [&](QWidget* win) {
    const QRect frame = win->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    auto* area = win->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget()->size(), QSize(1500, 900));
    EXPECT_EQ(large.form.ClientWidth(), 1500);  // the model keeps its size
    EXPECT_EQ(large.form.ClientHeight(), 900);
    // The far corner is reached by scrolling, and its button works.
    QWidget* corner = Ui().WidgetOf(large.corner);
    area->ensureWidgetVisible(corner);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(large.clicks, 1);
    test::Screenshot(win, "large-window-1366x768");
    large.form.SetModalResult(mrOk);
  });

  // A window that fits but was left partly beyond the screen's right edge.
  LargeForm small(400, 200);
  small.form.SetBounds(1200, 700, small.form.Width(), small.form.Height());
  RunWhenShown(small.form, [&](QWidget* win) {
    EXPECT_TRUE(screen.contains(win->frameGeometry()));
    EXPECT_EQ(win->findChild<QScrollArea*>(), nullptr);
    small.form.SetModalResult(mrOk);
  });
}

// The height of the text of a box's label, and the width of its icon.
struct BoxLook {
  int text = 0, icon = 0, width = 0;
};

BoxLook LookOf(QWidget* box) {
  BoxLook look;
  look.width = box->width();
  for (QLabel* l : box->findChildren<QLabel*>()) {
    if (!l->pixmap().isNull()) look.icon = std::max(look.icon, l->pixmap().width());
    else if (!l->text().isEmpty()) look.text = std::max(look.text, l->fontMetrics().height());
  }
  return look;
}

TEST_F(QtScreen, MessageAndInputBoxesAndMenusGrowWithTheDialogs) {
  BoxLook message[2], input[2];
  int menu[2] = {};
  TForm form;
  auto* popup = form.Make<TPopupMenu>();
  MakeMenuItem(&form, popup->Items(), "Save", "Save");
  MakeMenuItem(&form, popup->Items(), "Delete", "Delete");
  const int scales[] = {100, 200};
  for (int i = 0; i < 2; ++i) {
    SetDialogScale(scales[i]);
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      message[i] = LookOf(box);
      test::Screenshot(box, "messagebox-" + std::to_string(scales[i]));
      box->button(QMessageBox::Ok)->click();
    });
    Ui().MessageBox("Select shapes.", "Zelk 6", MB_OK | MB_ICONERROR);
    test::WhenModal<QDialog>([&](QDialog* box) {
      input[i] = LookOf(box);
      test::Screenshot(box, "inputbox-" + std::to_string(scales[i]));
      box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    std::string name = "temp.plt";
    EXPECT_FALSE(Ui().InputQuery("Zelk 6", "File name", name));
    test::WhenPopup([&](QWidget* shown) {
      menu[i] = shown->fontMetrics().height();
      test::Screenshot(shown, "menu-" + std::to_string(scales[i]));
      shown->close();
    });
    popup->Popup(100, 100);
  }
  EXPECT_GE(message[1].text, message[0].text * 17 / 10);
  EXPECT_GE(message[1].icon, message[0].icon * 17 / 10);
  EXPECT_GE(input[1].text, input[0].text * 17 / 10);
  EXPECT_GE(input[1].width, input[0].width * 17 / 10);
  EXPECT_GE(menu[1], menu[0] * 17 / 10);
}

TEST_F(QtScreen, ScrollBoxesShowThePlaceTheModelAsksFor) {
  TForm form;
  form.SetCaption("Preview");
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* box = PlaceControl<TScrollBox>(&form, &form, "Box", 0, 0, 300, 200);
  PlaceControl<TPaintBox>(&form, box, "Sheet", 0, 0, 260, 1000);
  // Asked for before the window is up: shown once the contents are laid out.
  box->SetVertPosition(700);
  RunWhenShown(form, [&](QWidget*) {
    auto* bar = static_cast<QScrollArea*>(Ui().WidgetOf(box))->verticalScrollBar();
    QTRY_COMPARE(bar->value(), 700);
    box->SetVertPosition(120);
    EXPECT_EQ(bar->value(), 120);
    // The user scrolls: the model hears of it.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(box->VertPosition(), bar->value());
    EXPECT_GT(box->VertPosition(), 120);
    form.SetModalResult(mrOk);
  });
}

}  // namespace
}  // namespace zelk
