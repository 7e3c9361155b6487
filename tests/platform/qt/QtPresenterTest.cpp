/*
 * Drives forms, dialogs and self-painting controls through Qt windows with synthetic input, and
 * compares what Qt shows with what the model holds. Modal calls block, so a test first queues its
 * steps with When, WhenModal or WhenPopup and then makes the call whose event loop runs them.
 * RunWhenActive does this for a form and returns its modal result. The steps hold the test's
 * locals by reference, which works because they run before the call returns. Handlers write to
 * logs or counters that are checked during or after the run, often with their exact order.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <stdexcept>

#include "QtTestSupport.h"
#include "platform/canvas/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ValueListEditor.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::Ui;
using QtPresenterTest = test::QtFixture;

// A small form with buttons at given places.
struct Buttons {
  TForm form;
  std::vector<TButton*> buttons;
  // Lays the buttons out in a row at y 40, each 80 wide with a gap of 10: three of them start at
  // 8, 98 and 188 and end at 268, inside the width of 300. Tests that add controls place them
  // above or below this row.
  explicit Buttons(std::initializer_list<const char*> captions) {
    form.SetCaption("Zelk 6");
    form.SetClientWidth(300);
    form.SetClientHeight(80);
    int left = 8;
    for (const char* caption : captions) {
      auto* b = form.Make<TButton>();
      b->SetName(caption);
      b->SetCaption(caption);
      b->SetBounds(left, 40, 80, 25);
      b->SetParent(&form);
      buttons.push_back(b);
      left += 90;
    }
  }
  // Looked up on every call, since it can be null until the form has been shown.
  QWidget* Window() { return Ui().WidgetOf(&form); }
  // The click is delivered before this returns, with all that its handler does. A handler that
  // opens a message box or loops therefore holds up the steps until it ends.
  void Click(int i) { QTest::mouseClick(Ui().WidgetOf(buttons[static_cast<size_t>(i)]), Qt::LeftButton); }
};

// The steps have to end the run themselves, normally by clicking a button that has a modal result,
// or ShowModal keeps waiting. The watchdog lives just as long as this one run.
int RunWhenActive(TForm& form, std::function<void()> steps) {
  test::Watchdog dog(form);
  test::When([&] { return Ui().WidgetOf(&form) && Ui().WidgetOf(&form)->isActiveWindow(); }, steps);
  return form.ShowModal();
}

TEST_F(QtPresenterTest, MessageBoxesShowTheirButtonsAndReturnTheAnswer) {
  struct Case {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;  // NoButton: Esc
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Warning, QMessageBox::NoButton, IDCANCEL},
      {MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical,
       QMessageBox::Ok, IDOK},
      {MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
       QMessageBox::Retry, IDRETRY},
  };
  for (const Case& c : cases) {
    // Queued anew for each case, before the call that blocks, because one registration serves one
    // box.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), "Zelk 6");
      // The carriage return is dropped: "\r\n" goes in and a single "\n" comes out.
      EXPECT_EQ(box->text(), "Line 1\nLine <b>2</b>");  // plain text, both lines
      EXPECT_EQ(box->standardButtons(), c.buttons);
      EXPECT_EQ(box->icon(), c.icon);
      // The second button of OK and Cancel is Cancel. The case still presses OK and expects IDOK,
      // so the default must not override the button that was pressed.
      if (c.flags & MB_DEFBUTTON2) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
      }
      if (c.press == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
      else box->button(c.press)->click();
    });
    // The flags are printed on failure, to tell which row of the table it was.
    EXPECT_EQ(MessageBox("Line 1\r\nLine <b>2</b>", "Zelk 6", c.flags), c.answer) << c.flags;
  }
}

TEST_F(QtPresenterTest, InputFileAndColourDialogs) {
  test::TempRoot root;
  test::WhenModal<QDialog>([](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>();
    EXPECT_EQ(edit->text(), "c:\\Zelk\\temp\\temp.plt");
    edit->setText("/tmp/job.plt");
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  std::string value = "c:\\Zelk\\temp\\temp.plt";
  // The string is both input and output: it fills the field, and takes the edited text when OK is
  // pressed.
  EXPECT_TRUE(InputQuery("Zelk 6", "File name", value));
  EXPECT_EQ(value, "/tmp/job.plt");
  // Rejecting the input box gives back the default, "1".
  test::WhenModal<QDialog>([](QDialog* d) { d->reject(); });
  EXPECT_EQ(InputBox("Zelk 6", "Copies", "1"), "1");

  // Open: a plug-in folder maps to the root; filters, index and file come back.
  test::TempRoot::WriteFile(root / "temp/cut.plt", "IN;");
  TOpenDialog open(nullptr);
  // Captions and patterns alternate between the bars, so this makes two filters. "*.*" is expected
  // as "*", which in Qt also matches names without a dot.
  open.Filter = "Plot files|*.plt|All files|*.*";
  // The index counts from 1, so 1 selects the plot files.
  open.FilterIndex = 1;
  open.InitialDir = "C:\\Zelk\\temp";
  test::WhenModal<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->nameFilters(), (QStringList{"Plot files (*.plt)", "All files (*)"}));
    EXPECT_EQ(d->selectedNameFilter(), "Plot files (*.plt)");
    // Both sides are made canonical, so a temporary folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(QString::fromStdString((root / "temp").string())).canonicalPath());
    d->selectFile("cut.plt");
    // QFileDialog declares accept as protected. Through the base class it can be called, and being
    // virtual it still runs the file dialog's own version.
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_TRUE(open.Execute());
  // Only the name is compared, since the folder may be spelled in another way than the root.
  EXPECT_EQ(QFileInfo(QString::fromStdString(open.FileName)).fileName(), "cut.plt");
  EXPECT_EQ(open.Files.size(), 1u);

  TSaveDialog save(nullptr);
  save.DefaultExt = "plt";
  save.InitialDir = (root / "temp").string();
  test::WhenModal<QFileDialog>([](QFileDialog* d) {
    // The name has no extension, so "job" must come back as "job.plt" through DefaultExt, which is
    // given without a dot.
    d->selectFile("job");
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(QFileInfo(QString::fromStdString(save.FileName)).fileName(), "job.plt");
  test::WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_FALSE(save.Execute());
  // A screen of 683 x 384 (1366 x 768 shown at twice the size): the dialog
  // keeps within it.
  Ui().SetScreenArea(0, 0, 683, 384);
  QSize shown;
  test::WhenModal<QFileDialog>([&](QFileDialog* d) {
    // The frame is measured too, because the whole window has to fit, not just its contents.
    shown = d->frameGeometry().size();
    d->reject();
  });
  EXPECT_FALSE(open.Execute());
  // The area is kept by the shared Ui object, so it is put back before the next dialog opens.
  Ui().SetScreenArea(0, 0, test::kDesktopWidth, test::kDesktopHeight);
  EXPECT_LE(shown.width(), 683);
  EXPECT_LE(shown.height(), 384);

  TColorDialog colour(nullptr);
  // Red is in the lowest byte here and blue in the third, the reverse of the Argb values used for
  // bitmaps.
  colour.Color = 0x0000FF;  // red
  test::WhenModal<QColorDialog>([](QColorDialog* d) {
    EXPECT_EQ(d->currentColor(), QColor(255, 0, 0));
    d->setCurrentColor(QColor(10, 20, 30));
    d->accept();
  });
  ASSERT_TRUE(colour.Execute());
  // With 10, 20 and 30 this is 10 + 5120 + 1966080 = 1971210, or 0x1E140A.
  EXPECT_EQ(colour.Color, 10 | (20 << 8) | (30 << 16));
}

TEST_F(QtPresenterTest, AnErrorInAHandlerIsShownAndTheDialogGoesOn) {
  Buttons f({"Fail", "OK"});
  f.buttons[0]->OnClick = [](TObject*) { throw std::runtime_error("Disk full."); };
  f.buttons[1]->ModalResult = mrOk;
  std::string shown;
  const int result = RunWhenActive(f.form, [&] {
    // Has to be queued before the click, which returns only after the error box has been answered.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      shown = (box->windowTitle() + ": " + box->text()).toStdString();
      box->button(QMessageBox::Ok)->click();
    });
    f.Click(0);
    // The exception must not end the modal run: the form is still up and its OK button still
    // works.
    EXPECT_TRUE(f.Window()->isVisible());
    f.Click(1);
  });
  EXPECT_EQ(shown, "Error: Disk full.");
  EXPECT_EQ(result, mrOk);
}

TEST_F(QtPresenterTest, AMessageBoxBelongsToTheWindowThatAsks) {
  // The box is the asking window's, so the window system keeps it in front
  // of that window, also of one that stays on top and came up after the
  // box (a wait window that asks while it is being activated).
  Buttons f({"Ask", "OK"});
  f.form.SetFormStyle(TFormStyle::fsStayOnTop);
  f.buttons[0]->OnClick = [](TObject*) { EXPECT_EQ(MessageBox("Found it.", "Zelk 6", MB_OK | MB_TOPMOST), IDOK); };
  f.buttons[1]->ModalResult = mrOk;
  QWindow* parent = nullptr;
  const int result = RunWhenActive(f.form, [&] {
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      // Read while the box is open, since its window handle goes away with it. Only the address is
      // kept for the comparison after the run.
      parent = box->windowHandle()->transientParent();
      box->button(QMessageBox::Ok)->click();
    });
    f.Click(0);
    f.Click(1);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(parent, f.Window()->windowHandle());
}

TEST_F(QtPresenterTest, TimersRunAndAStopButtonEndsALongRun) {
  Buttons f({"Start", "Stop", "Close"});
  f.buttons[2]->ModalResult = mrClose;
  auto* timer = f.form.Make<TTimer>();
  timer->SetInterval(5);
  int ticks = 0, rounds = 0;
  bool stop = false;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  f.buttons[1]->OnClick = [&](TObject*) { stop = true; };
  // The long run keeps the window alive by letting pending messages run.
  f.buttons[0]->OnClick = [&](TObject*) {
    // The bound ends the run if Stop never gets through. The check that rounds stayed below 100000
    // then fails instead of the test hanging.
    while (!stop && rounds < 100000) {
      ++rounds;
      // Timer ticks and the queued click on Stop arrive through this call, while the handler of
      // Start is still running.
      ProcessMessages();
    }
  };
  const int result = RunWhenActive(f.form, [&] {
    // Queued before Start is clicked, as that click does not return until stop is set. It waits
    // for three ticks, which proves that the timer runs during the long loop.
    test::When([&] { return ticks >= 3; }, [&] { f.Click(1); });
    f.Click(0);  // returns once Stop was clicked
    EXPECT_TRUE(stop);
    EXPECT_LT(rounds, 100000);
    f.Click(2);
  });
  EXPECT_EQ(result, mrClose);
  EXPECT_GE(ticks, 3);
  // A disabled timer stops firing.
  timer->SetEnabled(false);
  const int before = ticks;
  // At an interval of 5 ms, a timer still running would have time for about six more ticks.
  QTest::qWait(30);
  EXPECT_EQ(ticks, before);
}

// A control that paints itself and records what a user does with it.
class TSketch : public TCustomControl {
  ZELK_COMPONENT(TSketch, TCustomControl)
 public:
  explicit TSketch(TComponent* owner) : TCustomControl(owner) {}
  Argb Fill = 0xFF0000FF;
  // Counts the paint calls, so a test can wait for a repaint instead of guessing how long it
  // takes.
  int Paints = 0;
  std::vector<std::string> Log;
  bool PaintTo(Bitmap& target) override {
    ++Paints;
    target.Fill(Fill);
    return true;
  }
  // Builds the entry from the position and then the suffixes, right before shift: a left press
  // with Shift at (10, 12) gives "down 10,12 shift".
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (b == TMouseButton::mbRight ? " right" : "") +
                  ((s & ssShift) ? " shift" : ""));
  }
  void MouseMove(TShiftState s, int x, int y) override {
    // Moves without the left button are left out, so that plain hovering adds nothing to the log.
    if (s & ssLeft) Log.push_back("drag " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    Log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  bool MouseWheel(TShiftState, int delta, int x, int y) override {
    Log.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
};

TEST_F(QtPresenterTest, PaintControlsShowTheirPicturesAndTakeMouseAndKeys) {
  Buttons f({"OK"});
  f.form.SetClientHeight(200);
  f.buttons[0]->ModalResult = mrOk;
  auto* sketch = f.form.Make<TSketch>();
  sketch->SetBounds(8, 80, 120, 100);
  sketch->SetParent(&f.form);
  // The log is shared with the overridden mouse methods, so the place of "click" among the presses
  // and releases can be checked as well.
  sketch->OnClick = [&](TObject*) { sketch->Log.push_back("click"); };
  sketch->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { sketch->Log.push_back("key " + std::to_string(key)); };
  sketch->OnKeyPress = [&](TObject*, char32_t& ch) { sketch->Log.push_back(std::string("char ") + char(ch)); };
  auto* image = f.form.Make<TImage>();
  image->SetBounds(150, 80, 60, 60);
  image->SetParent(&f.form);
  // The picture is 4 x 4 in a control of 60 x 60. The pixel tested later lies 30 pixels in from
  // the control's corner, where only a stretched picture reaches.
  image->Stretch = true;
  image->Picture = std::make_shared<Bitmap>(4, 4);
  image->Picture->Fill(0xFF00FF00);

  RunWhenActive(f.form, [&] {
    QWidget* w = Ui().WidgetOf(sketch);
    QImage shot = f.Window()->grab().toImage();
    // The window's point (60, 120) is (52, 40) inside the sketch, well away from its edges.
    EXPECT_EQ(shot.pixelColor(60, 120), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(180, 110), QColor(0, 255, 0));

    // A press, a drag that leaves the control, a release outside: no click.
    QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 12));
    QTest::mouseMove(w, QPoint(30, 40));
    // The point is right of the control, which is 120 wide, and above it. The control must still
    // get it unclipped, since it holds the mouse while the button is down.
    QTest::mouseMove(w, QPoint(300, -5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(300, -5));
    // A right click logs its press and release but no "click", unlike the left click after it.
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, 8));
    QWheelEvent wheel(QPointF(20, 30), w->mapToGlobal(QPointF(20, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(987654);
    QApplication::sendEvent(w, &wheel);
    // A click gave it the focus: keys come to it.
    EXPECT_EQ(f.form.ActiveControl(), sketch);
    // One key stroke gives two entries: the key code 65, the same with or without Shift, and then
    // the character, a small "a" because Shift is up.
    QTest::keyClick(w, Qt::Key_A);

    // Taken before the invalidation, because the repaint may come later through the event loop.
    // The grab below is made only after the count has grown.
    const int paints = sketch->Paints;
    sketch->Fill = 0xFFFF0000;
    sketch->Invalidate();
    QTRY_VERIFY(sketch->Paints > paints);
    EXPECT_EQ(f.Window()->grab().toImage().pixelColor(60, 120), QColor(255, 0, 0));
    f.Click(0);
  });
  EXPECT_EQ(sketch->Log, (std::vector<std::string>{"down 10,12 shift", "drag 30,40", "drag 300,-5", "up 300,-5",
                                                   "down 5,6 right", "up 5,6", "down 7,8", "up 7,8", "click",
                                                   "wheel -120 at 20,30", "key 65", "char a"}));
}

// An owner-drawn combo box: the model draws the chosen item in the box and
// every item of the list, each as high as the item height.
TEST_F(QtPresenterTest, OwnerDrawnComboBoxesShowWhatTheModelDraws) {
  Buttons f({"OK"});
  f.form.SetClientHeight(120);
  f.buttons[0]->ModalResult = mrOk;
  auto* cb = f.form.Make<TComboBox>();
  cb->SetBounds(8, 8, 200, 40);
  cb->SetParent(&f.form);
  cb->Style = TComboBoxStyle::csOwnerDrawFixed;
  cb->ItemHeight = 34;
  for (const char* item : {"green", "blue"}) cb->Items().Add(item);
  cb->SetItemIndex(0);
  std::vector<std::string> drawn;
  cb->OnDrawItem = [&](TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
    // The state tells the closed box from the list, so one item can leave both "1 box" and "1
    // list".
    drawn.push_back(std::to_string(index) + ((state & odComboBoxEdit) ? " box" : " list"));
    item.Fill(index == 0 ? 0xFF00FF00 : 0xFF0000FF);
  };
  int changes = 0;
  // Attached after the first item was set, so only the user's choice counts.
  cb->OnChange = [&](TObject*) { ++changes; };

  RunWhenActive(f.form, [&] {
    auto* q = qobject_cast<QComboBox*>(Ui().WidgetOf(cb));
    ASSERT_TRUE(q);
    // The point lies 30, 20 into the box, given in its parent's coordinates because the whole
    // window is grabbed.
    const QPoint field = q->geometry().topLeft() + QPoint(30, 20);
    EXPECT_EQ(f.Window()->grab().toImage().pixelColor(field), QColor(0, 255, 0));
    // Polls up to 200 times with 10 ms between, about two seconds, while events go on running. It
    // returns the result, so a failed wait does not leave the steps before the closing click.
    auto waitFor = [](const std::function<bool()>& ready) {
      for (int i = 0; i < 200 && !ready(); ++i) QTest::qWait(10);
      return ready();
    };
    q->showPopup();
    QAbstractItemView* list = q->view();
    EXPECT_TRUE(waitFor([&] { return list->isVisible(); }));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    EXPECT_EQ(second.height(), 34);
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(second.center()), QColor(0, 0, 255));
    // Item 0 is current when the list opens, so one Down moves to item 1. Return then picks it and
    // closes the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.Window()->grab().toImage().pixelColor(field), QColor(0, 0, 255));
    f.Click(0);
  });
  // Qt decides how often and in which order items are painted, so the test asks only that both
  // calls occurred.
  for (const char* call : {"1 list", "1 box"}) EXPECT_NE(std::find(drawn.begin(), drawn.end(), call), drawn.end());
}

TEST_F(QtPresenterTest, PushButtonsShowThePictureTheModelChooses) {
  Buttons f({"Assign", "OK"});
  f.buttons[1]->ModalResult = mrOk;
  TImageList* images = f.form.Make<TImageList>();
  // The order gives the indexes: 0 is red and 1 is blue.
  for (Argb color : {0xFFFF0000u, 0xFF0000FFu}) {
    auto picture = std::make_shared<Bitmap>(16, 16);
    picture->Fill(color);
    images->Images.push_back(picture);
  }
  TButton* assign = f.buttons[0];
  assign->Images = images;
  assign->SetImageIndex(0);
  // The handler changes the button that is being clicked. The click is finished when Click
  // returns, so the new icon can be read at once.
  assign->OnClick = [&](TObject*) { assign->SetImageIndex(1); };
  RunWhenActive(f.form, [&] {
    auto* q = qobject_cast<QPushButton*>(Ui().WidgetOf(assign));
    ASSERT_TRUE(q);
    // Fetches the icon from the button on each call, since setting an index replaces it, and reads
    // the middle of the 16 x 16 picture.
    auto iconColor = [&] { return q->icon().pixmap(q->iconSize()).toImage().pixelColor(8, 8); };
    EXPECT_EQ(q->iconSize(), QSize(16, 16));
    EXPECT_EQ(iconColor(), QColor(255, 0, 0));
    f.Click(0);
    EXPECT_EQ(iconColor(), QColor(0, 0, 255));
    f.Click(1);
  });
}

TEST_F(QtPresenterTest, NumericInputsMenusAndTheClipboardGoThroughTheModel) {
  Buttons f({"OK"});
  f.form.SetClientHeight(200);
  f.buttons[0]->ModalResult = mrOk;
  auto* spin = f.form.Make<TZelkSpinEdit>();
  spin->SetParent(&f.form);
  spin->SetBounds(8, 8, 80, 21);
  spin->MaxValue = 1000;
  // This keeps the user from changing the text directly, while the arrows go on working: the value
  // still steps from 0 to 1 below.
  spin->EditorEnabled = false;
  auto* sketch = f.form.Make<TSketch>();
  sketch->SetBounds(8, 80, 120, 100);
  sketch->SetParent(&f.form);
  std::vector<std::string> log;
  sketch->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
  sketch->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
  auto* menu = f.form.Make<TPopupMenu>();
  auto* zoom = f.form.Make<TMenuItem>();
  zoom->SetCaption("Zoom in");
  zoom->OnClick = [&](TObject*) { log.push_back("zoom"); };
  menu->Items().Add(zoom);
  menu->OnPopup = [&](TObject*) { log.push_back("popup"); };
  f.form.PopupMenu = menu;  // the sketch has none: its form's menu shows

  RunWhenActive(f.form, [&] {
    auto* edit = qobject_cast<QLineEdit*>(Ui().WidgetOf(spin));
    ASSERT_NE(edit, nullptr);
    // The arrows are the field's own child controls, at its right edge.
    QWidget* up = Ui().WidgetOf(spin->Button()->UpButton());
    ASSERT_NE(up, nullptr);
    // There are two levels: the arrow sits in the spin button, and that sits in the edit field.
    EXPECT_EQ(up->parentWidget()->parentWidget(), edit);
    QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(spin->Value(), 1);
    EXPECT_EQ(edit->text(), "1");

    // Pasting and cutting reach the text only where the field allows it.
    QGuiApplication::clipboard()->setText("42");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The paste is refused, so the text stays "1" although it is selected and the clipboard holds
    // "42".
    EXPECT_EQ(edit->text(), "1");
    spin->EditorEnabled = true;
    // The selection made before the refused paste is still there, so "42" replaces the "1" instead
    // of joining it.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(spin->Value(), 42);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42");
    EXPECT_EQ(spin->Text(), "");

    // A right click shows the menu; the chosen item runs after it closed.
    QWidget* w = Ui().WidgetOf(sketch);
    // Queued first, because the context menu event below opens the menu and the chosen item has to
    // be clicked while it is up.
    test::WhenPopup([](QWidget* popup) {
      auto* m = qobject_cast<QMenu*>(popup);
      QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(m->actions().front()).center());
    });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &context);
    // The menu belongs to the form, yet it records the control that was right-clicked, so a
    // handler can tell where it was opened.
    EXPECT_EQ(menu->PopupComponent, sketch);
    // The item's handler may run after sendEvent has returned. Waiting for both entries, "popup"
    // and "zoom", keeps them ahead of the enter and leave sent next.
    QTRY_COMPARE(log.size(), 2u);
    // Enter and leave are sent by hand, so the log does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(w, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    f.Click(0);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "zoom", "enter", "leave"}));
}

TEST_F(QtPresenterTest, ValueListsAndOwnerDrawnRowsGoThroughTheModel) {
  Buttons f({"OK"});
  f.form.SetClientWidth(420);
  f.form.SetClientHeight(200);
  f.buttons[0]->ModalResult = mrOk;
  auto* values = PlaceControl<TValueListEditor>(&f.form, &f.form, "Values", 8, 80, 200, 110);
  values->SetTitleCaptions("Material", "Density");
  values->SetColWidths(0, 120);
  // With true as the last argument the row goes to the end, as the later "Elm" shows by landing in
  // table row 2.
  values->InsertRow("Oak", "750", true);
  values->InsertRow("Ash", "680", true);
  // Row 0 of the model is the title row, so this height ends up on the table's horizontal header.
  values->SetRowHeights(0, 24);
  int edits = 0;
  // Attached after the first two rows, so the count starts with the user's edit.
  values->OnStringsChange = [&](TObject*) { ++edits; };
  // Rows painted by the model: red for the first, blue for the second.
  auto* rows = PlaceControl<TListBox>(&f.form, &f.form, "Rows", 220, 80, 120, 110);
  rows->Items().Assign({"1", "2"});
  rows->Style = TListBoxStyle::lbOwnerDrawFixed;
  rows->ItemHeight = 40;
  std::vector<std::string> drawn;
  rows->OnDrawItem = [&](TWinControl*, int index, Bitmap& item, TOwnerDrawState) {
    // Records the height of the bitmap handed over as well, so "1:40" shows that the second item
    // was drawn at the full item height.
    drawn.push_back(std::to_string(index) + ":" + std::to_string(item.Height()));
    item.Fill(index == 0 ? 0xFFFF0000 : 0xFF0000FF);
  };

  RunWhenActive(f.form, [&] {
    auto* table = qobject_cast<QTableWidget*>(Ui().WidgetOf(values));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Density");
    EXPECT_EQ(table->horizontalHeader()->height(), 24);
    EXPECT_EQ(table->columnWidth(0), 120);
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);  // names only with KeyEdit
    // A value typed in place, and a move to another row.
    table->item(1, 1)->setText("690");
    EXPECT_EQ(values->Values("Ash"), "690");
    EXPECT_EQ(edits, 1);
    // Table row 1 is the model's row 2, because the model counts the title row.
    table->setCurrentCell(1, 0);
    EXPECT_EQ(values->Row(), 2);
    // Rows added by the model appear.
    values->InsertRow("Elm", "560", true);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), "Elm");

    QImage shot = f.Window()->grab().toImage();
    // The list starts at y 80 and its items are 40 high, so y 100 is in the middle of the first
    // and y 140 in the middle of the second.
    EXPECT_EQ(shot.pixelColor(280, 100), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(280, 140), QColor(0, 0, 255));
    f.Click(0);
  });
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "1:40"), drawn.end());
}

TEST_F(QtPresenterTest, NonModalFormsActivateAndReleaseThemselves) {
  std::vector<std::string> log;
  // The handlers copy name, because the parameter is gone by the time they run. The log is held by
  // reference and has to outlive the forms' events.
  auto track = [&](TForm& form, const std::string& name) {
    form.OnShow = [&log, name](TObject*) { log.push_back(name + ":show"); };
    form.OnActivate = [&log, name](TObject*) { log.push_back(name + ":activate"); };
    form.OnDeactivate = [&log, name](TObject*) { log.push_back(name + ":deactivate"); };
    form.OnHide = [&log, name](TObject*) { log.push_back(name + ":hide"); };
  };
  TComponent holder;
  Buttons a({"A"});
  // The second form has its own owner, so its end can be seen as the owner's component count
  // falling to zero.
  auto* b = holder.Make<TForm>();
  b->SetBounds(400, 100, 200, 120);
  auto* release = b->Make<TButton>();
  release->SetParent(b);
  release->SetBounds(10, 10, 80, 25);
  // The button asks for the end of the form that contains it while its own click is still being
  // handled. The checks below therefore wait for the form to go.
  release->OnClick = [b](TObject*) { b->Release(); };
  b->OnDestroy = [&log](TObject*) { log.push_back("B:destroy"); };
  track(a.form, "A");
  track(*b, "B");

  a.form.Show();
  b->Show();
  // The model switches its active form at once, but the window system activates the window through
  // events, which is why the next check waits.
  EXPECT_EQ(Ui().ActiveForm(), b);
  QTRY_VERIFY(Ui().WidgetOf(b)->isActiveWindow());
  a.Window()->activateWindow();
  QTRY_COMPARE(Ui().ActiveForm(), &a.form);
  // Taken while the form exists. A QPointer turns null when its widget is destroyed, so the window
  // can be checked after b may no longer be used.
  QPointer<QWidget> bWindow = Ui().WidgetOf(b);
  QTest::mouseClick(Ui().WidgetOf(release), Qt::LeftButton);
  QTRY_VERIFY(holder.ComponentCount() == 0);
  QTRY_VERIFY(bWindow.isNull());
  a.form.Close();
  // Closing hides this form and keeps its window, which can still be asked whether it is visible.
  EXPECT_FALSE(a.Window()->isVisible());
  // The form that loses activation reports before the one that gains it. B is no longer active
  // when it is released, so it goes with a hide and a destroy and no second deactivate.
  EXPECT_EQ(log, (std::vector<std::string>{"A:show", "A:activate", "B:show", "A:deactivate", "B:activate",
                                           "B:deactivate", "A:activate", "B:hide", "B:destroy", "A:deactivate",
                                           "A:hide"}));
}

TEST_F(QtPresenterTest, ModalFormsCloseOnlyWhenTheyAgree) {
  Buttons f({"OK"});
  f.buttons[0]->ModalResult = mrOk;
  int asked = 0;
  // The first request counts to 1 and is refused, the second counts to 2 and is allowed.
  f.form.OnCloseQuery = [&](TObject*, bool& can) { can = ++asked > 1; };
  int result = RunWhenActive(f.form, [&] {
    f.Click(0);  // refused
    // The second click waits for a later turn of the event loop, so that the refused close has
    // been dealt with and the form is seen to be still open.
    QTimer::singleShot(10, [&] {
      EXPECT_TRUE(f.Window()->isVisible());
      f.Click(0);
    });
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(asked, 2);

  // The window's close button cancels (shown again: the offscreen platform
  // does not activate a window twice).
  f.form.OnCloseQuery = [&](TObject*, bool&) { ++asked; };
  // Waits for the window to be visible, not active, so RunWhenActive cannot serve for this second
  // showing.
  test::When([&] { return f.Window()->isVisible(); }, [&] { f.Window()->close(); });
  EXPECT_EQ(f.form.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 3);

  // A form freed while it runs modally (by a timer of its owner) ends its run.
  TComponent holder;
  auto* doomed = holder.Make<TForm>();
  auto* edit = doomed->Make<TEdit>();
  edit->SetParent(doomed);
  // The timer belongs to the holder and not to the form, so it survives when its own handler frees
  // the form.
  auto* timer = holder.Make<TTimer>();
  timer->SetInterval(5);
  timer->OnTimer = [&](TObject*) {
    // Frees the form only once its window is visible, so that the modal run has really begun.
    if (Ui().WidgetOf(doomed) && Ui().WidgetOf(doomed)->isVisible()) holder.FreeComponent(doomed);
  };
  // The call has to return although its form no longer exists, and it reports a cancel.
  EXPECT_EQ(doomed->ShowModal(), mrCancel);
  timer->SetEnabled(false);
  EXPECT_EQ(holder.ComponentCount(), 1);  // the timer
}

}  // namespace
}  // namespace zelk
