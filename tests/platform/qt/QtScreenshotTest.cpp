// Pictures of the real windows, reached as a user reaches them: the stand-in
// host holds the sample sign with every shape selected, the plug-in's tool
// entry opens the tool, and every window it shows is pictured while it is up
// (each tab of its page controls in turn) and then closed, at 100 % and
// 200 % form scale, and at 200 % on a small screen (1366 x 768), where every
// window must stay on the screen with every control inside it. The pictures
// go to the screenshot folder as NAME-SCALE.png, or NAME-SCALE-TAB.png for
// a window with tabs (SCALE "200-1366x768" for the small screen).
//
// A new tool adds its windows with one line in kShots.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cstdlib>
#include <deque>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "LEDShotEntries.h"
#include "QtTestSupport.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/qt/QtDocumentWindow.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "plugin/measure/Search2018WaitForm.h"
#include "plugin/nesting/Variable2014WaitForm.h"
#include "plugin/signs/Neon2014WaitForm.h"
#include "support/FontCacheRelease.h"
#include "support/TempRoot.h"
#include "support/VersionResource.h"

namespace zelk {
namespace {

using test::Ui;

struct Shot {
  int32_t tool;
  std::optional<int32_t> arg;  // given: the tool runs through ZelkR6Pro
  // What the user does in the tool's window before the window on top is
  // pictured, ';' between actions: "click NAME" clicks the control NAME
  // (a click that opens another window leads to that one), "set NAME VALUE"
  // sets its value as a user does, "file NAME" answers the next file dialog
  // with NAME in the Zelk folder's temp, "enter NAME" presses Enter in it,
  // "ctrl-drag NAME X1 Y1 X2 Y2" drags over it with Ctrl held, from and to
  // the points at those fractions of its width and height.
  const char* script;
  const char* name;
  // The shapes selected, by name, ',' between them; none given: all.
  const char* select = nullptr;
  const char* sample = "sign.svg";  // the drawing in examples/
  // "CLASS KEY VALUE": an integer of section [Form] in the form class's
  // settings file, written before the tool runs.
  const char* setting = nullptr;
  // Given: opens the windows in place of the tool.
  void (*entry)() = nullptr;
};

const Shot kShots[] = {
    {-1, {}, "", "toolbar"},
    {1, {}, "", "cutplot"},
    {1, {}, "click ButtonPrinterParameters", "cutplot-printer"},
    {1, {}, "click SpeedButton1", "cutplot-preview"},
    {1, {}, "click ButtonPrintPreview", "cutplot-nopreview"},
    {6, {}, "", "weeding"},
    {6, {}, "click Button1", "weeding-auto"},
    {7, {}, "", "multiply"},
    {8, {}, "", "about"},
    {10, {}, "", "rectnest"},
    {27, {}, "", "cropmarks"},
    {33, {}, "", "contourcutting"},
    {34, {}, "", "separatecurve"},
    {35, {}, "", "removeduplicateedges"},
    {39, {}, "", "align"},
    {41, {}, "", "setsize"},
    {47, {}, "", "replace"},
    {48, {}, "", "referencescale"},
    {2, {}, "", "perimeter", "O,D,A"},
    {2, {}, "click Label5", "perimeter-more", "O,D,A"},
    {3, {}, "", "area"},
    {4, {}, "", "cost"},
    {4, {}, "click SpeedButton1", "cost-options"},
    {4, {}, "set ListBox1 #2; enter ListBox1", "cost-price"},
    {4, {}, "", "costclassic", nullptr, "sign.svg", "TCost2014Fm StartNewFunction 0"},
    {4, {}, "click SpeedButton1", "costclassic-parameters", nullptr, "sign.svg", "TCost2014Fm StartNewFunction 0"},
    {4,
     {},
     "set ListBox1 #2; enter ListBox1",
     "costclassic-price",
     nullptr,
     "sign.svg",
     "TCost2014Fm StartNewFunction 0"},
    {4,
     {},
     "click SpeedButton1; set PageControl1 Prices; click Button1",
     "costclassic-editor",
     nullptr,
     "sign.svg",
     "TCost2014Fm StartNewFunction 0"},
    {5, {}, "", "time"},
    {5, {}, "set FormView Extended", "time-extended"},
    {55, {}, "", "volume"},
    {55, {}, "click Button6; click ToolButton1; click ToolButton1", "volume-editor"},
    {50, {}, "", "variables"},
    {50, {}, "click LayoutButton", "variables-options"},
    {50, {}, "click EditDatabase", "variables-database"},
    {46, {}, "", "dxf"},
    {46, {}, "set Simulation 1; file shot.dxf; click Button2", "dxf-simulation"},
    {0, {}, "", "nesting", nullptr, "parts.svg"},
    {0, {}, "click ButtonApply", "nesting-result", nullptr, "parts.svg"},
    {21, {}, "", "findduplicates", "O,D,A"},
    {30, -1, "", "search"},
    {30, -1, "click ButtonImageAssign", "search-master", "A"},
    {24, {}, "", "cassette"},
    {24, {}, "set Method Classic", "cassette-classic"},
    {24, {}, "set Method #13", "cassette-facade"},
    {24, {}, "click Button1", "cassette-old"},
    {56, {}, "", "doorpanels"},
    {32, {}, "", "edgeroll"},
    {32, {}, "set Features Create smoothed edge (new);click Button4", "edgeroll2018", "O"},
    {32, {}, "set Features Create smoothed edge (new);click Button4;click ButtonApply", "edgeroll2018-applied", "O"},
    {37, {}, "", "eyelets"},
    {12, {}, "", "neon"},
    {12, {}, "set NeonMethodCB #2; set nnColor #17; set enUnits Inch", "neon-fill-inch"},
    {36, {}, "", "slice"},
    {36, {}, "set Method Guidelines", "slice-guidelines"},
    {36, {}, "click Button3", "slice-manual"},
    {36,
     {},
     "click Button3; set SliceLinesAnyDirection 1; set Overlap 0; ctrl-drag PaintBox1 0.53 0.1 0.53 0.9; set Overlap "
     "-3; "
     "ctrl-drag PaintBox1 0.002 0.45 0.998 0.45",
     "slice-manual-cuts",
     "O,D,A"},
    {52, {}, "", "routeoptimizer", "O,D,A"},
    {52, {}, "set FBestDirection Nearest;click ButtonApply", "routeoptimizer-route", "O,D,A"},
    {16, 22, "", "nodeextension", "O"},
    {16, 29, "", "dimensions", "O"},
    {16, 32, "", "curvedirection", "O"},
    {16, -1, "", "cadpalette"},
    {16, 8, "", "cadnodes", "O"},
    {16, 20, "", "forcefillet", "O"},
    {16, 33, "", "flange", "O"},
    {16, 33, "click ButtonApply", "flange-applied", "O"},
    {51, {}, "", "hotwire", "O,D,A"},
    {18, {}, "", "filletcurve", "O"},
    {17, {}, "", "connectopenpaths", "O"},
    {28, {}, "", "reducenodes", "O"},
    {38, {}, "", "carrier", "O"},
    {38, {}, "set FMethod Frame", "carrier-frame", "O"},
    {49, {}, "", "links", "O"},
    {53, {}, "", "fingerjointbox"},
    {53, {}, "click ButtonApply", "fingerjointbox-result"},
    {54, {}, "", "fingerjointshape", "O,D"},
    {54, {}, "click ButtonApply", "fingerjointshape-result", "O,D"},
    {31, -1, "", "effects"},
    {31, -1, "click Button1", "effects-wall"},
    {31, 2, "", "effects-floor", "O"},
    {31, 3, "click Button1", "effects-extrude", "O,D"},
    {31, 4, "", "effects-contour", "O"},
    {31, 4, "set Corner Square", "effects-contour-square", "O"},
    {31, 5, "", "effects-trim", "O,D"},
    {31, 6, "", "effects-slice", "O"},
    {31, 7, "", "effects-corners", "O"},
    {31, 8, "", "effects-randomcopy", "O"},
    {31, 9, "", "effects-circles", "O"},
    {31, 9, "click Button4", "effects-circles-applied", "O"},
    {31, 10, "", "effects-puzzle"},
    {31, 10, "set SeparateCheckBox 1; click Button3", "effects-puzzle-applied"},
    {31, 11, "", "effects-fittopath", "D,O"},
    {25, {}, "", "createlines"},
    {26, {}, "", "creategrid"},
    {13, {}, "", "createdraft", "O,D,A"},
    {11, {}, "", "led", nullptr, "sign.svg", nullptr, test::ShowLEDDialogShot},
    {11,
     {},
     "set FunctionPageControl TabSheet4; set FLF_MethodCB Shape fill; set FL6F_MethodCB Star; set ecUnits Inch",
     "led-shapefill-inch",
     nullptr,
     "sign.svg",
     nullptr,
     test::ShowLEDDialogShot},
    {11,
     {},
     "set FunctionPageControl TabSheet5; set FPageControl TabSheet2; click ButtonToggleForm",
     "led-edit-below",
     nullptr,
     "sign.svg",
     nullptr,
     test::ShowLEDDialogShot},
    {11, {}, "set FList #1", "led-catalog", nullptr, "sign.svg", nullptr, test::ShowLEDCatalogShot},
    {11, {}, "", "led-cost", nullptr, "sign.svg", nullptr, test::ShowLEDCostShot},
    {11,
     {},
     "set ListView1 #1; enter ListView1",
     "led-cost-price",
     nullptr,
     "sign.svg",
     nullptr,
     test::ShowLEDCostShot},
    {11, {}, "", "led-preview", "O,D,A", "sign.svg", nullptr, test::ShowLEDPreviewShot},
};

std::string SamplePath(const char* file) {
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  return std::string(dir ? dir : ".") + "/../../../examples/" + file;
}

// "&Prepress" gives "prepress".
std::string FileNamePart(const QString& caption) {
  std::string out;
  for (QChar ch : caption) {
    if (ch == '&') continue;
    if (ch.isLetterOrNumber()) out += static_cast<char>(ch.toLower().toLatin1());
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// The form scale and the screen of a run of the pictures.
struct ShotScreen {
  int scale;
  int width, height;
  const char* name;  // in the pictures' names
  bool small;        // the windows must fit it
};

// Every shown control lies inside the client area of the control holding it
// (one put left of or above it, out of sight on purpose, aside).
void ExpectInside(TWinControl& parent, const std::string& where) {
  for (TControl* c : parent.ControlList()) {
    QWidget* w = Ui().WidgetOf(c);
    if (!w || !w->isVisible()) continue;
    const bool hidden = w->geometry().right() < 0 || w->geometry().bottom() < 0;
    if (!As<TTabSheet>(c) && !hidden) {
      const QRect holder = w->parentWidget()->rect();
      EXPECT_TRUE(holder.contains(w->geometry()))
          << where << ": " << c->Name() << " (" << w->geometry().x() << "," << w->geometry().y() << " " << w->width()
          << "x" << w->height() << ") is cut off by " << parent.Name() << " (" << holder.width() << "x"
          << holder.height() << ")";
    }
    if (auto* wc = As<TWinControl>(c)) ExpectInside(*wc, where);
  }
}

// One run of a tool: follows the script through the windows the tool shows,
// pictures the one it leads to and closes every window on the way back.
class ShotRun {
 public:
  ShotRun(const Shot& shot, const ShotScreen& screen)
      : prefix_(std::string(shot.name) + "-" + screen.name), screen_(screen) {
    std::istringstream in(shot.script);
    for (std::string action; std::getline(in, action, ';');)
      if (!Trim(action).empty()) actions_.push_back(Trim(action));
    Ui().OnFormShown = [this](TForm& form) {
      // The "Wait..." window of the shape collection closes by itself.
      if (form.ClassName() == std::string_view("TShapeClassFm")) return;
      if (form.ClassName() == std::string_view("TCost2014WaitFm")) return;
      // A window that shows itself again while it is being visited (a
      // dialog that hides during a file dialog) is visited once.
      if (visiting_.count(&form)) return;
      QPointer<QWidget> win = Ui().WidgetOf(&form);
      // A window the tool takes away again before it is up (a progress
      // window) is left alone.
      test::When([win] { return !win || !win->isVisible() || win->isActiveWindow(); }, [this, &form, win] {
        if (win && win->isVisible()) Visit(form, win);
      });
    };
    // A box nobody expected is an error of the tool; it is reported and
    // answered, and a window left open is closed, so that the run ends.
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << prefix_ << ": unexpected box: " << box->text().toStdString();
        box->reject();
      }
      if (++ticks_ > 500) {
        ADD_FAILURE() << prefix_ << ": a window was still open; closed";
        ticks_ = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible()) w->close();
      }
    });
    guard_.start(20);
  }
  ~ShotRun() { Ui().OnFormShown = nullptr; }

  int Pictures() const { return pictures_; }

 private:
  void Visit(TForm& form, QWidget* win) {
    visiting_.insert(&form);
    // A window an action closed leaves the further actions to the window
    // shown next.
    while (!actions_.empty() && form.ModalResult() == mrNone) {
      const std::string action = actions_.front();
      actions_.pop_front();
      Do(form, action);  // may show another window, visited in turn
    }
    visiting_.erase(&form);
    // A window that an action closed is not pictured: the one it led to is.
    if (pictures_ == 0 && win->isVisible() && form.ModalResult() == mrNone) Picture(form, win);
    // A window an action closed with a result of its own keeps it (closing
    // it here would cancel it).
    if (form.ModalResult() == mrNone) win->close();
  }

  void Do(TForm& form, const std::string& action) {
    const size_t space = action.find(' ');
    const std::string verb = action.substr(0, space);
    const std::string target = space == std::string::npos ? "" : Trim(action.substr(space + 1));
    if (verb == "set") {
      const size_t blank = target.find(' ');
      auto* control = As<TControl>(form.FindComponentDeep(target.substr(0, blank)));
      if (control && blank != std::string::npos && control->UserSetValue(Trim(target.substr(blank + 1)))) return;
    }
    if (verb == "file") {
      const QString path = QString::fromStdString((ZelkRoot() / "temp" / target).string());
      test::WhenModal<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
      });
      return;
    }
    if (verb == "ctrl-drag") {
      std::istringstream words(target);
      std::string name;
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      words >> name >> x1 >> y1 >> x2 >> y2;
      auto* control = As<TControl>(form.FindComponentDeep(name));
      QWidget* w = control ? Ui().WidgetOf(control) : nullptr;
      if (!words || !w || !w->isVisible()) {
        ADD_FAILURE() << prefix_ << ": cannot do '" << action << "' in " << form.Name();
        return;
      }
      const auto at = [w](double fx, double fy) {
        return QPoint(static_cast<int>(fx * w->width()), static_cast<int>(fy * w->height()));
      };
      QTest::mousePress(w, Qt::LeftButton, Qt::ControlModifier, at(x1, y1));
      QTest::mouseMove(w, at((x1 + x2) / 2, (y1 + y2) / 2));
      QTest::mouseRelease(w, Qt::LeftButton, Qt::ControlModifier, at(x2, y2));
      return;
    }
    auto* control = As<TControl>(form.FindComponentDeep(target));
    QWidget* w = control ? Ui().WidgetOf(control) : nullptr;
    if (verb == "enter" && w && w->isVisible()) {
      w->setFocus();
      QTest::keyClick(w, Qt::Key_Return);
      return;
    }
    if (verb != "click" || !w || !w->isVisible()) {
      ADD_FAILURE() << prefix_ << ": cannot do '" << action << "' in " << form.Name();
      return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
  }

  // The window as shown, or each of its tabs as the user clicks them (a
  // disabled page control stays as it is).
  void Picture(TForm& form, QWidget* win) {
    QList<QTabWidget*> pages;
    for (QTabWidget* tabs : win->findChildren<QTabWidget*>())
      if (tabs->isVisible() && tabs->isEnabled()) pages.push_back(tabs);
    if (pages.isEmpty()) Save(form, win, prefix_);
    for (QTabWidget* tabs : pages)
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        EXPECT_EQ(tabs->currentIndex(), i) << prefix_;
        Save(form, win, prefix_ + "-" + FileNamePart(tabs->tabText(i)));
      }
  }

  void Save(TForm& form, QWidget* win, const std::string& name) {
    test::Screenshot(win, name);
    ++pictures_;
    if (!screen_.small) return;
    const QRect screen(0, 0, screen_.width, screen_.height);
    const QRect frame = win->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << name << ": the window leaves the screen (its frame " << frame.x() << ","
                                        << frame.y() << " " << frame.width() << " x " << frame.height() << ")";
    ExpectInside(form, name);
  }

  std::string prefix_;
  ShotScreen screen_;
  std::deque<std::string> actions_;
  std::set<TForm*> visiting_;
  int pictures_ = 0;
  QTimer guard_;
  int ticks_ = 0;
};

class QtScreenshots : public test::QtFixture, public ::testing::WithParamInterface<ShotScreen> {
 protected:
  ~QtScreenshots() override { Ui().SetScreenArea(0, 0, test::kDesktopWidth, test::kDesktopHeight); }
};

TEST_P(QtScreenshots, RealWindowsOfTheTools) {
  const int scale = GetParam().scale;
  Ui().SetScreenArea(0, 0, GetParam().width, GetParam().height);
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    // A fresh Zelk folder with the plug-in installed, at the chosen scale.
    test::TempRoot root;
    test::TempRoot::WriteFile(root / (std::string("Zelk6/DLL/") + ZELK_LIBRARY_FILE),
                              std::string(4096, 'x') + test::VersionResource(6, 1, 0, 9));
    IniWriteInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", scale);
    if (shot.setting) {
      std::istringstream words(shot.setting);
      std::string form, key;
      int value = 0;
      words >> form >> key >> value;
      IniWriteInteger(FormSettingsFile(form), "Form", key, value);
    }
    InitializeTranslate();
    auto app = StandinApplication::Create();
    std::shared_ptr<StandinDocument> doc = app->OpenDocument(SamplePath(shot.sample));
    const std::string select = shot.select ? shot.select : "";
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (!shot.select || ("," + select + ",").find("," + s->Name() + ",") != std::string::npos) doc->Select(s);
    InstallStandinHost(app);
    int pictures = 0;
    {
      ShotRun run(shot, GetParam());
      if (shot.entry) shot.entry();
      else if (shot.arg) ZelkR6Pro(shot.tool, *shot.arg);
      else ZelkR6(shot.tool);
      Ui().RunUntilAllClosed();
      pictures = run.Pictures();
    }
    FinalizeMainForm();
    FinalizeTranslate();
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
    EXPECT_GT(pictures, 0) << "no window shown";
  }
}

// The document window with the sample sign, the O and the D selected, as
// the runner shows it; at 200 % pictured at twice the pixels (a screen
// scaled to 200 %).
TEST_P(QtScreenshots, TheDocumentWindow) {
  const int scale = GetParam().scale;
  auto app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->OpenDocument(SamplePath("sign.svg"));
  doc->SetSelection({doc->TopLevelShapes()[0], doc->TopLevelShapes()[1]});
  QtDocumentWindow window(app);
  window.ShowToolBar = [] {};
  window.Window()->resize(900, 560);
  window.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window()));
  QTest::mouseMove(window.Canvas()->viewport(), QPoint(300, 200));
  const std::string name = std::string("docwindow-") + GetParam().name;
  if (scale == 100) {
    test::Screenshot(window.Window(), name);
    return;
  }
  QImage picture(window.Window()->size() * scale / 100, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale / 100.0);
  picture.fill(Qt::white);
  window.Window()->render(&picture);
  const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
  EXPECT_TRUE(picture.save(QString::fromUtf8(dir ? dir : "/tmp") + "/" + QString::fromStdString(name) + ".png"));
}

// The pictures at 200 % show whole windows on a screen large enough.
INSTANTIATE_TEST_SUITE_P(Scales, QtScreenshots,
                         ::testing::Values(ShotScreen{100, 1920, 1200, "100", false},
                                           ShotScreen{200, 2560, 1600, "200", false},
                                           ShotScreen{200, 1366, 768, "200-1366x768", true}),
                         [](const ::testing::TestParamInfo<ShotScreen>& p) {
                           return "At" + std::to_string(p.param.scale) + (p.param.small ? "OnASmallScreen" : "");
                         });

// Wait windows that do their work while they are activated and close
// themselves at once are pictured shown without work; they are not scaled.
class QtWaitWindows : public test::QtFixture {};

TEST_F(QtWaitWindows, CenterLineWaitWindow) {
  test::TempRoot root;
  InitializeTranslate();
  {
    TCenterLine2014Fm form;
    form.Show();
    QWidget* win = Ui().WidgetOf(&form);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
    test::Screenshot(win, "centerline-wait-100");
    form.Close();
  }
  FinalizeTranslate();
}

// The neon layouts' wait window, shown without a layout to run, at both
// form scales.
TEST_F(QtWaitWindows, NeonWaitWindow) {
  for (int scale : {100, 200}) {
    test::TempRoot root;
    IniWriteInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", scale);
    InitializeTranslate();
    {
      TNeon2014WaitFm form;
      ScaleFormToFactor(&form);
      form.ProcedureIndex = -1;
      form.Show();
      QWidget* win = Ui().WidgetOf(&form);
      ASSERT_NE(win, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
      EXPECT_EQ(form.Caption(), "Zelk 6 - Neon");
      test::Screenshot(win, "neon-wait-" + std::to_string(scale));
      form.Close();
    }
    FinalizeTranslate();
  }
}

// A long label run's wait window with its bar and Stop below "Wait...", at
// both form scales: the whole window stays in view and Stop in reach.
TEST_F(QtWaitWindows, VariablesWaitWindowOfALongRun) {
  for (int scale : {100, 200}) {
    test::TempRoot root;
    IniWriteInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", scale);
    InitializeTranslate();
    {
      TVariable2014WaitFm form;
      ScaleFormToFactor(&form);
      form.Show();
      EXPECT_TRUE(form.Progress.Report(120, 300));
      QWidget* win = Ui().WidgetOf(&form);
      ASSERT_NE(win, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
      EXPECT_TRUE(form.Progress.ButtonStop->Visible());
      const QRect client = win->rect();
      for (TControl* c : {static_cast<TControl*>(form.Progress.ProgressBar1), static_cast<TControl*>(form.Progress.ButtonStop)})
        EXPECT_TRUE(client.contains(QRect(c->Left(), c->Top(), c->Width(), c->Height()))) << scale;
      test::Screenshot(win, "variables-wait-" + std::to_string(scale));
      form.Progress.ButtonStop->Click();
      EXPECT_FALSE(form.Progress.Report(121, 300));
      form.Close();
    }
    FinalizeTranslate();
  }
}

// The search's progress window is scaled like the dialogs.
TEST_F(QtWaitWindows, SearchWaitWindow) {
  for (int scale : {100, 200}) {
    test::TempRoot root;
    IniWriteInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", scale);
    InitializeTranslate();
    {
      TSearchState search;
      TSearch2018WaitFm form(search);
      ScaleFormToFactor(&form);
      form.Show();
      QWidget* win = Ui().WidgetOf(&form);
      ASSERT_NE(win, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
      test::Screenshot(win, "search-wait-" + std::to_string(scale));
      form.CanCloseForm = true;
      form.Close();
    }
    FinalizeTranslate();
  }
}

}  // namespace
}  // namespace zelk
