// The document window as a user meets it: the sample sign drawn as another
// SVG program draws it, selecting with the mouse and keys, a tool's clicks
// answered in the drawing (from a tool bar and from inside a modal
// dialog), undo and redo of a tool's step, zooming, saving and closing.

#include <gtest/gtest.h>


#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "QtTestSupport.h"
#include "apps/zelk/Runner.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/qt/QtDocumentWindow.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "support/FontCacheRelease.h"
#include "support/RsvgRender.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::Ui;

std::string SamplePath(const char* file) {
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  return std::string(dir ? dir : ".") + "/../../../examples/" + file;
}

// The sample sign in a window, 2 pixels to the millimetre with the page's
// lower left corner at (20, 260) of the drawing area; the tools' clicks
// come from the window through the presenter, as in the runner.
class QtDocumentWindowTest : public test::QtFixture {
 protected:
  QtDocumentWindowTest() : app(StandinApplication::Create()) {
    test::TempRoot::WriteFile(root / "sign.svg", test::TempRoot::ReadFile(SamplePath("sign.svg")));
    doc = app->OpenDocument((root / "sign.svg").string());
    InstallStandinHost(app);
    InitializeTranslate();
    app->SetPickSource([](bool area) {
      const DocumentPick p = CurrentPresenter().PickInDocument(area);
      StandinPick pick;
      pick.Result = p.cancelled ? HostUserInput::Escape : HostUserInput::Done;
      pick.X1 = p.x1;
      pick.Y1 = p.y1;
      pick.X2 = p.x2;
      pick.Y2 = p.y2;
      return pick;
    });
    window = std::make_unique<QtDocumentWindow>(app);
    Ui().OnPickInDocument = [this](bool area) { return window->Pick(area); };
    window->Window()->resize(900, 560);
    window->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
    window->SetView(2, 20, 260);
  }
  ~QtDocumentWindowTest() override {
    Ui().OnPickInDocument = nullptr;
    FinalizeMainForm();
    FinalizeTranslate();
    FinalizeHostConnection();
    app->SetPickSource(nullptr);
    window.reset();
    InstallStandinHost(nullptr);
  }

  QWidget* Area() const { return window->Canvas()->viewport(); }
  // The drawing area's point of a point of the page (millimetres, Y up).
  QPoint At(double x, double y) const {
    const FloatPoint p = window->View().ToDevice({x, y});
    return QPoint(static_cast<int>(p.X), static_cast<int>(p.Y));
  }
  std::string Selected() const {
    std::string out;
    for (const StandinShapePtr& s : doc->Selection()) out += (out.empty() ? "" : " ") + s->Name();
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) n += s->Name() == name;
    return n;
  }
  QString Status(int i) const {
    return window->Window()->statusBar()->findChildren<QLabel*>()[i]->text();
  }
  // Makes the window the active one, as a user's click on it does (its
  // menus' keys work there).
  void Activate() {
    window->Window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window->Window()));
  }
  // Lets the window's timer notice what changed.
  static void Settle() { QTest::qWait(60); }

  test::TempRoot root;
  std::shared_ptr<StandinApplication> app;
  std::shared_ptr<StandinDocument> doc;
  std::unique_ptr<QtDocumentWindow> window;
};

TEST_F(QtDocumentWindowTest, TheSignLooksAsAnotherSvgProgramDrawsIt) {
  const QImage shown = Area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  test::Screenshot(window->Window(), "docwindow-sign");
  const std::string png = (root / "rsvg.png").string();
  if (!test::RenderWithRsvg((root / "sign.svg").string(), png, 600, 240))
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const Bitmap theirs = DecodePng(test::TempRoot::ReadFile(png));
  ASSERT_EQ(theirs.Width(), 600);
  ASSERT_EQ(theirs.Height(), 240);
  long total = 0, far = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 600; ++x) {
      const QRgb a = shown.pixel(20 + x, 20 + y);
      const ColorValue b = theirs.Pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - RedOf(b)), std::abs(qGreen(a) - GreenOf(b)),
                              std::abs(qBlue(a) - BlueOf(b))});
      total += d;
      if (d > 64) ++far;
    }
  EXPECT_LT(total / (600.0 * 240), 1.0);
  EXPECT_LT(far / (600.0 * 240), 0.002);
  // The page's frame and the desk lie around it.
  EXPECT_EQ(shown.pixel(19, 100), qRgb(0x40, 0x40, 0x40));
  EXPECT_EQ(shown.pixel(10, 100), qRgb(0xC8, 0xC8, 0xC8));
}

TEST_F(QtDocumentWindowTest, ClicksShiftClicksRubberBandsAndKeysSelect) {
  const auto click = [&](double x, double y, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Area(), Qt::LeftButton, mods, At(x, y));
  };
  click(30, 60);  // the O's stroke
  EXPECT_EQ(Selected(), "O");
  click(120, 60, Qt::ShiftModifier);  // the D's stem, listed first as the one selected last
  EXPECT_EQ(Selected(), "D O");
  click(30, 60, Qt::ShiftModifier);  // again: out
  EXPECT_EQ(Selected(), "D");
  click(60, 60);  // in the O's hole, far from the frame: nothing
  EXPECT_EQ(Selected(), "");
  click(11, 60);  // on the frame's line, a pixel beside it
  EXPECT_EQ(Selected(), "Frame");

  // A band from the D's left to the A's right holds both, not the frame.
  QTest::mousePress(Area(), Qt::LeftButton, {}, At(100, 5));
  QTest::mouseMove(Area(), At(200, 60));
  QTest::mouseMove(Area(), At(270, 115));
  QTest::mouseRelease(Area(), Qt::LeftButton, {}, At(270, 115));
  EXPECT_EQ(Selected(), "D A");
  Settle();
  EXPECT_EQ(Status(1), "2 shapes selected");
  EXPECT_EQ(Status(2), "millimetres");
  // The box with its handles shows around the selection (the D's left
  // edge at x = 110 mm: 240 pixels).
  const QImage shown = Area()->grab().toImage();
  EXPECT_EQ(qRed(shown.pixel(At(110, 60) + QPoint(-1, 0))), 0);

  QTest::keyClick(Area(), Qt::Key_Escape);
  EXPECT_EQ(Selected(), "");
  QTest::keyClick(Area(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "O D A Frame");
  // Esc while a band is dragged drops the band and keeps the selection.
  QTest::mousePress(Area(), Qt::LeftButton, {}, At(100, 5));
  QTest::mouseMove(Area(), At(200, 60));
  QTest::keyClick(Area(), Qt::Key_Escape);
  QTest::mouseRelease(Area(), Qt::LeftButton, {}, At(200, 60));
  EXPECT_EQ(Selected(), "O D A Frame");
  QTest::mouseMove(Area(), At(150, 30));
  EXPECT_EQ(Status(0), "X: 150   Y: 30");
}

// A change of a shape's own values (here the frame moved, as a tool does to
// shapes it keeps) shows as well as shapes made or deleted.
TEST_F(QtDocumentWindowTest, AShapeChangedInPlaceShowsItsNewState) {
  StandinShapePtr frame;
  for (const StandinShapePtr& s : doc->TopLevelShapes())
    if (s->Name() == "Frame") frame = s;
  ASSERT_NE(frame, nullptr);
  // Whether the frame's red line (one pixel, perhaps shared by two) passes
  // at a point of the page, below the letters.
  const auto lineAt = [&](double x) {
    const QImage shown = Area()->grab().toImage();
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = shown.pixelColor(At(x, 20) + QPoint(dx, 0));
      if (c.red() > 200 && c.green() < 160) return true;
    }
    return false;
  };
  Settle();
  EXPECT_TRUE(lineAt(10));
  EXPECT_FALSE(lineAt(30));
  {
    StandinDocument::Edit edit(*doc);
    frame->Move(20, 0);
  }
  Settle();
  EXPECT_FALSE(lineAt(10));
  EXPECT_TRUE(lineAt(30));
  // The change is a step of its own that undo takes back.
  Activate();
  QTest::keyClick(Area(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_TRUE(lineAt(10));
  EXPECT_FALSE(lineAt(30));
}

TEST_F(QtDocumentWindowTest, AToolsClicksAreAnsweredInTheDrawingAndUndoTakesItsStepBack) {
  doc->SetSelection({doc->TopLevelShapes()[0], doc->TopLevelShapes()[1], doc->TopLevelShapes()[2]});
  TForm* bar = nullptr;
  Ui().OnFormShown = [&](TForm& form) {
    if (form.ClassName() == std::string_view("TCleanMainFm")) bar = &form;
  };
  ZelkR6(6);
  Ui().OnFormShown = nullptr;
  ASSERT_NE(bar, nullptr);
  auto* button = As<TControl>(bar->FindComponentDeep("Button2"));
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  test::WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
  // A click through the middle of the letters, then Esc; the cursor is a
  // cross meanwhile.
  test::When([&] { return window->Picking(); }, [&] {
    EXPECT_EQ(Area()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(Area(), Qt::LeftButton, {}, At(100, 60));
    ++clicks;
    test::When([&] { return window->Picking(); }, [&] {
      QTest::keyClick(Area(), Qt::Key_Escape);
      ++clicks;
    });
  });
  QTest::mouseClick(Ui().WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(window->Picking());
  EXPECT_EQ(Area()->cursor().shape(), Qt::ArrowCursor);
  const int lines = Count("weedline");
  EXPECT_GT(lines, 0);
  EXPECT_EQ(Selected(), "");
  for (const StandinShapePtr& s : doc->TopLevelShapes())
    if (s->Name() == "weedline") {
      EXPECT_NEAR(s->BoundsMM().Bottom, 60, 1e-9);
      EXPECT_NEAR(s->BoundsMM().Top, 60, 1e-9);
    }
  // The window shows the lines (red) and offers their step in the menu.
  Settle();
  QImage shown = Area()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(At(100, 60) + QPoint(0, 0)).red(), 255);
  QAction* undo = nullptr;
  for (QAction* a : window->Window()->menuBar()->actions()[1]->menu()->actions())
    if (a->text().startsWith("&Undo")) undo = a;
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "&Undo Weeding");

  // Undo takes the whole step back, the selection it began with included;
  // redo brings the lines again.
  Activate();
  QTest::keyClick(Area(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Count("weedline"), 0);
  EXPECT_EQ(Selected(), "O D A");
  Settle();
  shown = Area()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(At(100, 60)).rgb(), qRgb(255, 255, 255));
  QTest::keyClick(Area(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Count("weedline"), lines);
  EXPECT_EQ(Selected(), "");
}

TEST_F(QtDocumentWindowTest, AClickAskedForInsideAModalDialogReachesTheDrawing) {
  HostSetDocumentUnit(doc, HostUnit::Centimeter);
  TForm form;
  form.SetCaption("Pick");
  form.SetClientWidth(200);
  form.SetClientHeight(60);
  auto* button = form.Make<TButton>();
  button->SetCaption("Pick");
  button->SetBounds(8, 20, 80, 25);
  button->SetParent(&form);
  int result = -1, second = -1;
  double x = 0, y = 0;
  button->OnClick = [&](TObject*) {
    int shift = 0;
    result = HostGetUserClick(doc, x, y, shift, 0, 0, 0);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    second = HostGetUserArea(doc, x1, y1, x2, y2, shift, 0, 0, 0);
    form.SetModalResult(mrOk);
  };
  test::Watchdog dog(form);
  test::When([&] { return Ui().WidgetOf(&form) && Ui().WidgetOf(&form)->isActiveWindow(); }, [&] {
    test::When([&] { return window->Picking(); }, [&] {
      QTest::mouseClick(Area(), Qt::LeftButton, {}, At(150, 30));
      test::When([&] { return window->Picking(); }, [&] { QTest::keyClick(Area(), Qt::Key_Escape); });
    });
    QTest::mouseClick(Ui().WidgetOf(button), Qt::LeftButton);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(result, HostUserInput::Done);
  EXPECT_NEAR(x, 15, 0.05);  // centimetres
  EXPECT_NEAR(y, 3, 0.05);
  EXPECT_EQ(second, HostUserInput::Escape);
  // With the window closed every request gets Esc at once.
  window->Window()->close();
  int shift = 0;
  EXPECT_EQ(HostGetUserClick(doc, x, y, shift, 0, 0, 0), HostUserInput::Escape);
}

TEST_F(QtDocumentWindowTest, ADraggedAreaComesAsItsTwoCorners) {
  DocumentPick answer;
  test::When([&] { return window->Picking(); }, [&] {
    QTest::mousePress(Area(), Qt::LeftButton, {}, At(30, 20));
    QTest::mouseMove(Area(), At(60, 50));
    QTest::mouseMove(Area(), At(80, 70));
    QTest::mouseRelease(Area(), Qt::LeftButton, {}, At(80, 70));
  });
  answer = window->Pick(true);
  EXPECT_FALSE(answer.cancelled);
  EXPECT_NEAR(answer.x1, 30, 0.5);
  EXPECT_NEAR(answer.y1, 20, 0.5);
  EXPECT_NEAR(answer.x2, 80, 0.5);
  EXPECT_NEAR(answer.y2, 70, 0.5);
  EXPECT_EQ(Selected(), "");  // picking selects nothing
}

TEST_F(QtDocumentWindowTest, TheWheelZoomsAboutTheCursorAndTheViewReportsWhatItShows) {
  const QPoint cursor = At(60, 60);
  QWheelEvent wheel(QPointF(cursor), Area()->mapToGlobal(QPointF(cursor)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Area(), &wheel);
  EXPECT_DOUBLE_EQ(window->View().Scale, 2.5);
  const standin::Pt still = window->View().ToPage({static_cast<double>(cursor.x()), static_cast<double>(cursor.y())});
  EXPECT_NEAR(still.X, 60, 0.5);
  EXPECT_NEAR(still.Y, 60, 0.5);

  window->SetView(4, -100, 400);
  double x = 0, y = 0, w = 0, h = 0;
  HostViewGetArea(HostViewActiveWindow32(HostActiveView(app)), x, y, w, h);
  EXPECT_DOUBLE_EQ(x, 25);
  EXPECT_DOUBLE_EQ(y + h, 100);
  EXPECT_DOUBLE_EQ(w, Area()->width() / 4.0);
  EXPECT_DOUBLE_EQ(h, Area()->height() / 4.0);
  // The scroll bar pans by whole pixels.
  QScrollBar* bar = window->Canvas()->horizontalScrollBar();
  bar->setValue(bar->value() + 40);
  EXPECT_DOUBLE_EQ(window->View().OriginX, -140);

  // The middle button drags the drawing along.
  QTest::mousePress(Area(), Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseMove(Area(), QPoint(130, 90));
  QTest::mouseRelease(Area(), Qt::MiddleButton, {}, QPoint(130, 90));
  EXPECT_DOUBLE_EQ(window->View().OriginX, -110);
  EXPECT_DOUBLE_EQ(window->View().OriginY, 390);

  // Zoomed to the selection, the A fills the height.
  doc->SetSelection({doc->TopLevelShapes()[2]});
  window->ZoomToSelection();
  const FloatPoint top = window->View().ToDevice({225, 100}), bottom = window->View().ToDevice({225, 20});
  EXPECT_NEAR(top.Y, 24, 1);
  EXPECT_NEAR(bottom.Y, Area()->height() - 24, 1);
}

TEST_F(QtDocumentWindowTest, PagesAreTabsAndATabShowsItsPage) {
  auto* tabs = window->Window()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_FALSE(tabs->isVisible());  // one page: no tabs
  HostAppendPages(doc, 1);
  Settle();
  ASSERT_TRUE(tabs->isVisible());
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->currentIndex(), 0);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(doc->PageIndex(*doc->ActivePage()), 2);
  // The new page is empty: where the O was, only paper.
  EXPECT_EQ(Area()->grab().toImage().pixelColor(At(30, 60)).rgb(), qRgb(255, 255, 255));
  // Ctrl+A selects the shapes of the page shown: none.
  doc->SetSelection({doc->Pages()[0]->Layers[0]->Shapes()[0]});
  Activate();
  QTest::keyClick(Area(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "");

  // Esc reaches the window while the tabs have the focus: a pick ends.
  tabs->setFocus();
  test::When([&] { return window->Picking(); }, [&] { QTest::keyClick(tabs, Qt::Key_Escape); });
  EXPECT_TRUE(window->Pick(false).cancelled);
  EXPECT_FALSE(window->Picking());
}

TEST_F(QtDocumentWindowTest, SavingTheTitleAndClosingWithUnsavedChanges) {
  EXPECT_EQ(window->Window()->windowTitle(), "sign.svg[*] - zelk");
  EXPECT_FALSE(window->Window()->isWindowModified());
  HostBeginCommandGroup(doc, "Move & turn");
  HostMoveShape(HostShapeRef(doc->TopLevelShapes()[0]), 0, -10);
  HostEndCommandGroup(doc);
  // The host's refresh shows the change at once, and its step's name.
  HostRefreshView(HostActiveView(app));
  EXPECT_TRUE(window->Window()->isWindowModified());
  EXPECT_EQ(window->Window()->menuBar()->actions()[1]->menu()->actions()[0]->text().toStdString(),
            "&Undo Move && turn");
  EXPECT_EQ(Area()->grab().toImage().pixelColor(At(60, 95)).rgb(), qRgb(255, 255, 255));
  EXPECT_EQ(Area()->grab().toImage().pixelColor(At(60, 85)).rgb(), qRgb(0, 0, 0));
  // Ctrl+S writes the drawing where it came from.
  Activate();
  QTest::keyClick(Area(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->Modified());
  EXPECT_NE(test::TempRoot::ReadFile(root / "sign.svg").find("M 60 30"), std::string::npos);
  Settle();
  EXPECT_FALSE(window->Window()->isWindowModified());

  // Closing with changes asks; Cancel keeps the window, Discard closes it
  // and leaves the file alone.
  HostMoveShape(HostShapeRef(doc->TopLevelShapes()[0]), 0, 10);
  QString asked;
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    asked = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  window->Window()->close();
  EXPECT_EQ(asked, "Save the changes to sign.svg?");
  EXPECT_TRUE(window->IsOpen());
  test::WhenModal<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
  QTimer::singleShot(0, window->Window(), [this] { window->Window()->close(); });
  window->RunUntilClosed();
  EXPECT_FALSE(window->IsOpen());
  EXPECT_NE(test::TempRoot::ReadFile(root / "sign.svg").find("M 60 30"), std::string::npos);
}

// A tool that refreshes the view inside its step finds Undo offering the
// step once it ends, though the drawing counted as changed before.
TEST_F(QtDocumentWindowTest, UndoOffersAStepThatRefreshedTheViewWhileOpen) {
  HostMoveShape(HostShapeRef(doc->TopLevelShapes()[0]), 0, 10);
  HostBeginCommandGroup(doc, "Nesting");
  HostMoveShape(HostShapeRef(doc->TopLevelShapes()[1]), 0, 10);
  HostRefreshView(HostActiveView(app));
  HostEndCommandGroup(doc);
  Settle();
  QAction* undo = window->Window()->menuBar()->actions()[1]->menu()->actions()[0];
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "&Undo Nesting");
}

// Closing with changes that cannot be saved says why and keeps the window.
TEST_F(QtDocumentWindowTest, ClosingWhenSavingFailsKeepsTheDrawing) {
  doc->SetFileName((root / "gone" / "sign.svg").string());
  HostMoveShape(HostShapeRef(doc->TopLevelShapes()[0]), 0, 10);
  QString said;
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    test::WhenModal<QMessageBox>([&](QMessageBox* error) {
      said = error->text();
      error->button(QMessageBox::Ok)->click();
    });
    box->button(QMessageBox::Save)->click();
  });
  window->Window()->close();
  EXPECT_NE(said.toStdString().find("Cannot write the drawing"), std::string::npos) << said.toStdString();
  EXPECT_TRUE(window->IsOpen());
  EXPECT_TRUE(window->Window()->isVisible());
  EXPECT_TRUE(doc->Modified());
}

// Saved under another name while unchanged, the title names the new file;
// a unit a tool chose shows in the status bar.
TEST_F(QtDocumentWindowTest, TheTitleAndStatusBarFollowTheFileAndTheUnit) {
  ASSERT_FALSE(doc->Modified());
  const std::string copy = (root / "copy.svg").string();
  test::WhenModal<QFileDialog>([&](QFileDialog* d) {
    d->selectFile(QString::fromStdString(copy));
    static_cast<QDialog*>(d)->accept();
  });
  Activate();
  QTest::keyClick(Area(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(doc->FileName(), copy);
  EXPECT_EQ(window->Window()->windowTitle().toStdString(), "copy.svg[*] - zelk");

  HostSetDocumentUnit(doc, HostUnit::Inch);
  Settle();
  EXPECT_EQ(Status(2), "inches");
  QTest::mouseMove(Area(), At(127, 63.5));  // whole pixels
  EXPECT_EQ(Status(0), "X: 5   Y: 2.5");
}

// A tool that asks for the view's area as soon as the window shows, before
// it was ever painted, gets the page it is about to show.
TEST_F(QtDocumentWindowTest, TheViewsAreaBeforeTheFirstPaintIsThePageShown) {
  window.reset();
  window = std::make_unique<QtDocumentWindow>(app);
  window->Show();
  double x = 0, y = 0, w = 0, h = 0;
  HostViewGetArea(HostViewActiveWindow32(HostActiveView(app)), x, y, w, h);
  const auto page = doc->ActivePage();
  EXPECT_LE(x, 0);
  EXPECT_LE(y, 0);
  EXPECT_GE(x + w, page->WidthMM);
  EXPECT_GE(y + h, page->HeightMM);
  EXPECT_LT(w, page->WidthMM * 2);
}

// Opening a file that cannot be read says why and keeps the drawing shown;
// one read only in part says what was approximated.
TEST_F(QtDocumentWindowTest, OpeningADamagedDrawingSaysWhatWentWrong) {
  test::TempRoot::WriteFile(root / "broken.svg", "<svg");
  test::TempRoot::WriteFile(root / "rough.svg",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"50mm\" "
                            "viewBox=\"0 0 100 50\"><path d=\"M 10 10 L 20 20 L 30 x\"/></svg>");
  const auto open = [&](const char* file) {
    QString said;
    test::WhenModal<QFileDialog>([&](QFileDialog* d) {
      d->selectFile(QString::fromStdString((root / file).string()));
      test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      static_cast<QDialog*>(d)->accept();
    });
    Activate();
    QTest::keyClick(Area(), Qt::Key_O, Qt::ControlModifier);
    return said.toStdString();
  };
  EXPECT_NE(open("broken.svg").find("Cannot read the drawing"), std::string::npos);
  EXPECT_EQ(app->ActiveStandinDocument(), doc);
  EXPECT_EQ(open("rough.svg"),
            "The drawing was read with approximations: 1 shape read up to an error in its data.");
  ASSERT_NE(app->ActiveStandinDocument(), doc);
  EXPECT_EQ(app->ActiveStandinDocument()->TopLevelShapes().size(), 1U);
}

// Another drawing shown shows its own selection, even when its stamp
// happens to match the one before.
TEST_F(QtDocumentWindowTest, AnotherDrawingShowsNoBoxOfTheSelectionBefore) {
  doc->SetSelection({doc->TopLevelShapes()[1]});  // the D, its box's left edge at x = 110 mm
  Settle();
  const QPoint edge = At(110, 60) + QPoint(-1, 0);
  EXPECT_EQ(qRed(Area()->grab().toImage().pixel(edge)), 0);
  auto other = StandinDocument::Create(doc->ActivePage()->WidthMM, doc->ActivePage()->HeightMM);
  while (other->ChangeStamp() < doc->ChangeStamp()) other->Touch();
  ASSERT_EQ(other->ChangeStamp(), doc->ChangeStamp());
  app->AddDocument(other);
  Settle();  // shown whole at first
  window->SetView(2, 20, 260);
  EXPECT_EQ(Area()->grab().toImage().pixel(edge), qRgb(255, 255, 255));
}

// The runner in real windows: the drawing beside the tool bar; closing the
// tool bar leaves the drawing, whose Tools menu brings the bar back; the
// runner ends when the document window closes and writes --out.
using QtRunner = test::QtFixture;

TEST_F(QtRunner, ShowsTheDrawingBesideTheToolBarAndEndsWhenItsWindowCloses) {
  test::TempRoot root;
  test::TempRoot::WriteFile(root / "sign.svg", test::TempRoot::ReadFile(SamplePath("sign.svg")));
  const auto visible = [](const QString& title) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
  };
  bool toolBarBack = false;
  test::When([&] { return visible("sign.svg[*] - zelk") && visible("Zelk 6"); }, [&] {
    visible("Zelk 6")->close();
    auto* main = qobject_cast<QMainWindow*>(visible("sign.svg[*] - zelk"));
    ASSERT_NE(main, nullptr);
    QMenu* tools = main->menuBar()->actions()[3]->menu();
    ASSERT_NE(tools, nullptr);
    tools->actions()[0]->trigger();
    toolBarBack = visible("Zelk 6") != nullptr;
    main->close();
  });
  // A run that went wrong ends instead of waiting for a user.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the windows were still open; closed";
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->close();
  });
  guard.start(10000);
  std::ostringstream out, err;
  const int status = RunZelk({"--root", (root / "zelk").string(), "--out", (root / "out.svg").string(),
                              (root / "sign.svg").string(), "-1"},
                             out, err);
  Ui();  // the tests' presenter again
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_TRUE(toolBarBack);
  EXPECT_TRUE(std::filesystem::exists(root / "out.svg"));
  EXPECT_EQ(test::TempRoot::ReadFile(root / "sign.svg"), test::TempRoot::ReadFile(SamplePath("sign.svg")));
}

}  // namespace
}  // namespace zelk
