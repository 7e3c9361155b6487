/*
 * Runs dialogs of the form model in real Qt windows and checks that the model and the widgets
 * follow each other. RunDialog shows a form modally and calls the test's steps once the window is
 * active; the steps send mouse and key events or change the model, then compare both sides. The
 * steps also have to end the dialog, by a button, Esc or a modal result, because ShowModal does
 * not return before that. Events are gathered in a log during the run and mostly compared
 * afterwards, which checks their order as well.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "QtTestSupport.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "plugin/cutting/PlotForm.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using QtDialog = test::QtFixture;
using test::Ui;

// Finds the widget that shows a component and casts it to the expected Qt class. A missing widget
// and one of another class both give null; the failure is recorded with the component's name, but
// the test is not stopped here.
template <class W>
W* View(TComponent* c) {
  auto* w = qobject_cast<W*>(Ui().WidgetOf(c));
  EXPECT_NE(w, nullptr) << c->Name();
  return w;
}

// The tab's rectangle is in the coordinates of the tab bar, so the click goes to the bar and not
// to the tab widget around it.
void ClickTab(QTabWidget* tabs, int i) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
}

// Runs the dialog modally; `steps` runs once its window is up.
int RunDialog(TForm& form, std::function<void(QWidget*)> steps) {
  test::Watchdog dog(form);
  // This has to be arranged before ShowModal, which blocks until the dialog ends. The widget may
  // not exist yet when the condition is first tested, so that is checked before asking whether it
  // is active. Key events and focus need the active window.
  test::When([&] { return Ui().WidgetOf(&form) && Ui().WidgetOf(&form)->isActiveWindow(); },
             [&] { steps(Ui().WidgetOf(&form)); });
  return form.ShowModal();
}

// The cut/plot dialog as the tool builds it, without a job behind it (in
// a fresh Zelk folder, with three queues to choose from). The test's hooks
// log what the presenter tells the dialog, in order, before the dialog's
// own handlers run.
class CutPlotDialog : public test::QtFixture {
 protected:
  // The printer list is replaced and its index set before the hooks go in, so neither change
  // reaches the log.
  CutPlotDialog() {
    form.PrinterName->Items().Clear();
    for (const char* q : {"FILE", "Vinyl-60", "Plotter-2"}) form.PrinterName->Items().Add(q);
    form.PrinterName->SetItemIndex(0);
    Before(form.OnShow, [this] { Log.push_back("show"); });
    Before(form.OnActivate, [this] { Log.push_back("activate"); });
    Before(form.RollDownValue->OnChange, [this] { Log.push_back("change:" + form.RollDownValue->Text()); });
    Before(form.PrinterName->OnChange, [this] { Log.push_back("printer:" + form.PrinterName->Text()); });
    Before(form.SaveToFile->OnClick,
           [this] { Log.push_back(std::string("savetofile:") + (form.SaveToFile->Checked() ? "1" : "0")); });
    Before(form.epUnits->OnChange, [this] { Log.push_back("units:" + std::to_string(form.epUnits->ItemIndex())); });
    Before(form.PageControl1->OnChange,
           [this] { Log.push_back("page:" + std::to_string(form.PageControl1->ActivePageIndex())); });
    // The close events carry a second argument that the dialog may change, so Before does not fit
    // them. These wrappers pass it on by reference, and the dialog's own decision still counts.
    auto query = form.OnCloseQuery;
    form.OnCloseQuery = [this, query](TObject* s, bool& can) {
      Log.push_back("closequery");
      if (query) query(s, can);
    };
    auto close = form.OnClose;
    form.OnClose = [this, close](TObject* s, TCloseAction& a) {
      Log.push_back("close");
      if (close) close(s, a);
    };
  }
  // Puts a logging step in front of an existing handler. The old handler is copied into the new
  // one before the event is overwritten; captured by reference, it would call itself without end.
  // Since logging comes first, an entry stands before those of the changes the handler goes on to
  // make.
  static void Before(TNotifyEvent& event, std::function<void()> log) {
    event = [previous = event, log](TObject* s) {
      log();
      if (previous) previous(s);
    };
  }

  // Declared before the form, so the fresh folder exists when the form is built and outlives it.
  test::TempRoot root;
  TDorvexFm4 form;
  std::vector<std::string> Log;
};

TEST_F(CutPlotDialog, TakesUserInputInTheModelsOrder) {
  int result = RunDialog(form, [&](QWidget* win) {
    // The designed positions are kept.
    const TControl* origin = form.ButtonGoToOrigin;
    EXPECT_EQ(Ui().WidgetOf(form.ButtonGoToOrigin)->geometry(),
              QRect(origin->Left(), origin->Top(), origin->Width(), origin->Height()));
    EXPECT_EQ(win->size(), QSize(form.ClientWidth(), form.ClientHeight()));

    auto* edit = View<QLineEdit>(form.RollDownValue);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(form.ActiveControl(), form.RollDownValue);
    // Ctrl+A selects the old text, so the first digit replaces it. Each key is a change of its
    // own, which is why the log has both "change:2" and "change:25".
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "25");
    EXPECT_EQ(form.RollDownValue->Text(), "25");
    EXPECT_EQ(form.RollDownValue->SelStart(), 2);

    auto* printer = View<QComboBox>(form.PrinterName);
    EXPECT_EQ(printer->count(), 3);
    printer->setFocus();
    // Down moves the choice without opening the list: from entry 0 to entry 1, Vinyl-60.
    QTest::keyClick(printer, Qt::Key_Down);
    EXPECT_EQ(form.PrinterName->ItemIndex(), 1);

    QTest::mouseClick(View<QCheckBox>(form.SaveToFile), Qt::LeftButton);
    EXPECT_TRUE(form.SaveToFile->Checked());

    auto* tabs = View<QTabWidget>(form.PageControl1);
    // The index is taken from the sheet, so the test holds even if pages are added or moved.
    const int options = form.TabOptions->PageIndex();
    ClickTab(tabs, options);
    EXPECT_EQ(form.PageControl1->ActivePageIndex(), options);
    auto* units = View<QComboBox>(form.epUnits);
    units->setFocus();
    QTest::keyClick(units, Qt::Key_Down);
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(form.epUnits->ItemIndex(), 2);

    // A page change the dialog refuses does not happen.
    form.PageControl1->OnChanging = [](TObject*, bool& allow) { allow = false; };
    // Both sides have to stay on the old page: the tab widget must not show page 0 while the model
    // still has the options page. The refused click leaves no "page" entry in the log.
    ClickTab(tabs, 0);
    EXPECT_EQ(form.PageControl1->ActivePageIndex(), options);
    EXPECT_EQ(tabs->currentIndex(), options);

    // Esc presses the cancel button ("Close").
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_FALSE(Ui().WidgetOf(&form)->isVisible());
  // The units entries come before the length they change, because the hook logs ahead of the
  // dialog's handler. The typed 25 mm is shown as 0.025 in metres and as 25 / 25.4 = 0.98 in
  // inches.
  EXPECT_EQ(Log,
            (std::vector<std::string>{"show", "activate", "change:2", "change:25", "printer:Vinyl-60", "savetofile:1",
                                      "page:" + std::to_string(form.TabOptions->PageIndex()),
                                      // The dialog shows the length in the unit chosen.
                                      "units:1", "change:0.025", "units:2", "change:0.98", "closequery", "close"}));
}

TEST_F(CutPlotDialog, WidgetsFollowTheModelWhileShown) {
  // The other direction: here the model is changed from code and the widgets are read back.
  RunDialog(form, [&](QWidget* win) {
    form.SetCaption("Zelk 6 - Contour cutting");
    EXPECT_EQ(win->windowTitle(), "Zelk 6 - Contour cutting");
    form.RollDownValue->SetValue(12);
    auto* spin = View<QLineEdit>(form.RollDownValue);
    EXPECT_EQ(spin->text(), "12");
    // Focus given by the dialog: the field selects its text, and shows it.
    form.RollDownValue->SetFocus();
    EXPECT_TRUE(spin->hasFocus());
    // The selection may arrive only after further events have run, so this waits for it instead of
    // comparing at once.
    QTRY_COMPARE(spin->selectedText(), QString("12"));
    form.ButtonGoToOrigin->SetEnabled(false);
    EXPECT_FALSE(Ui().WidgetOf(form.ButtonGoToOrigin)->isEnabled());
    form.SaveToFile->SetVisible(false);
    EXPECT_FALSE(Ui().WidgetOf(form.SaveToFile)->isVisible());
    form.CloseAfterPrint->SetChecked(false);
    EXPECT_FALSE(View<QCheckBox>(form.CloseAfterPrint)->isChecked());
    form.PrinterName->Items().Add("Plotter-3");
    // Index 3 is the queue just added, behind the three from the fixture.
    form.PrinterName->SetItemIndex(3);
    EXPECT_EQ(View<QComboBox>(form.PrinterName)->count(), 4);
    EXPECT_EQ(View<QComboBox>(form.PrinterName)->currentText(), "Plotter-3");
    form.ProgressBar1->SetPosition(40);
    EXPECT_EQ(View<QProgressBar>(form.ProgressBar1)->value(), 40);
    form.ErrorLabel->SetCaption("Select shapes.");
    auto* error = View<QLabel>(form.ErrorLabel);
    EXPECT_EQ(error->text(), "Select shapes.");
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(error->font().bold());
    form.PageControl1->SetActivePageIndex(1);
    EXPECT_EQ(View<QTabWidget>(form.PageControl1)->currentIndex(), 1);
    form.ButtonPrintPreview->SetBounds(300, 380, 120, 25);
    EXPECT_EQ(Ui().WidgetOf(form.ButtonPrintPreview)->geometry(), QRect(300, 380, 120, 25));

    // A control made while the dialog is up shows and works.
    auto* extra = form.Make<TButton>();
    // The properties are set before the parent, so the widget has to pick up values given before
    // it could be shown.
    extra->SetCaption("Extra");
    extra->SetBounds(200, 380, 90, 25);
    extra->ModalResult = mrRetry;
    extra->SetParent(&form);
    auto* button = View<QPushButton>(extra);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Extra");
    // A control freed while shown goes.
    QPointer<QWidget> gone = Ui().WidgetOf(form.ButtonGoToOrigin);
    form.FreeComponent(form.ButtonGoToOrigin);
    // The widget may be deleted at once or only hidden until a later deletion. The QPointer turns
    // null in the first case, so both are accepted and no dead pointer is read.
    EXPECT_TRUE(!gone || !gone->isVisible());
    // This click ends the dialog: the button's modal result, mrRetry, is what the check after the
    // run expects.
    QTest::mouseClick(button, Qt::LeftButton);
  });
  EXPECT_EQ(form.ModalResult(), mrRetry);
}

// Radio groups, radio buttons, list boxes, track bars and memos, which the
// cut/plot dialog has not.
TEST_F(QtDialog, ChoicesFollowTheUser) {
  TForm form;
  form.SetCaption("Zelk 6");
  form.SetClientWidth(320);
  form.SetClientHeight(300);
  // Gives a control its parent and bounds and returns it with its own type, so that it can be made
  // and placed in one expression.
  auto place = [&form](auto* c, int left, int top, int width, int height) {
    c->SetParent(&form);
    c->SetBounds(left, top, width, height);
    return c;
  };
  auto* units = place(form.Make<TRadioGroup>(), 8, 6, 300, 48);
  units->SetCaption("Units");
  units->Columns = 3;
  for (const char* u : {"mm", "M", "inch"}) units->Items().Add(u);
  units->SetItemIndex(0);
  auto* absolute = place(form.Make<TRadioButton>(), 8, 60, 200, 17);
  absolute->SetCaption("Origin at the media corner");
  auto* relative = place(form.Make<TRadioButton>(), 8, 80, 200, 17);
  relative->SetCaption("Origin at the knife");
  absolute->SetChecked(true);
  auto* colors = place(form.Make<TListBox>(), 8, 104, 300, 80);
  for (const char* c : {"Black", "Red", "Contour"}) colors->Items().Add(c);
  auto* speed = place(form.Make<TTrackBar>(), 8, 190, 200, 32);
  speed->SetMax(10);
  speed->SetPosition(5);
  auto* notes = place(form.Make<TMemo>(), 8, 226, 300, 60);
  notes->Lines().Add("Job notes");
  std::vector<std::string> log;
  // The handlers are connected after the starting choices are set, so the log holds only what the
  // clicks cause.
  units->OnClick = [&](TObject*) { log.push_back("units:" + std::to_string(units->ItemIndex())); };
  colors->OnClick = [&](TObject*) { log.push_back("color:" + std::to_string(colors->ItemIndex())); };
  RunDialog(form, [&](QWidget*) {
    // The group's buttons are not components of the model, so they are looked up as children of
    // its widget, in the order of the items.
    const auto radios = View<QWidget>(units)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    // The click goes 6 pixels from the left edge, onto the round mark. The middle of a wide button
    // can lie beyond its text, where Qt ignores a click.
    QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(6, radios[2]->height() / 2));
    EXPECT_EQ(units->ItemIndex(), 2);
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_FALSE(radios[0]->isChecked());

    auto* knife = View<QRadioButton>(relative);
    QTest::mouseClick(knife, Qt::LeftButton, {}, QPoint(6, knife->height() / 2));
    EXPECT_TRUE(relative->Checked());
    EXPECT_FALSE(absolute->Checked());
    EXPECT_FALSE(View<QRadioButton>(absolute)->isChecked());

    auto* list = View<QListWidget>(colors);
    // Item rectangles are in the coordinates of the viewport, which is also the widget that
    // receives the mouse in a scrolling list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(colors->ItemIndex(), 2);
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"units:2", "color:2"}));
}

TEST_F(QtDialog, ListViewsWithCheckBoxesAndSplitButtons) {
  TForm form;
  form.SetCaption("Zelk 6");
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* list = form.Make<TListView>();
  list->SetParent(&form);
  list->SetBounds(8, 8, 284, 120);
  list->Checkboxes = true;
  list->AddColumn("Color");
  list->AddColumn("Width");
  TListItem* a = list->AddItem();
  // Sub-items start at the second column; the first one holds the item's own caption and check
  // box. That is why "20" is looked up in column 1 below.
  a->SubItems() = {"10"};
  a->SetChecked(true);
  TListItem* b = list->AddItem();
  b->SubItems() = {"20"};
  std::vector<std::string> log;
  // Connected after the first item was ticked, so that tick is not logged.
  list->OnChange = [&](TObject*, TListItem* item, TItemChange) {
    log.push_back("check:" + std::to_string(item->Index()) + (item->Checked() ? "=1" : "=0"));
  };
  auto* menu = form.Make<TPopupMenu>();
  auto* other = form.Make<TMenuItem>();
  other->SetCaption("Other way");
  menu->Items().Add(other);
  auto* split = form.Make<TButton>();
  split->SetParent(&form);
  split->SetBounds(8, 140, 120, 25);
  split->SetCaption("Run");
  split->Style = TButtonStyle::bsSplitButton;
  split->DropDownMenu = menu;
  split->OnClick = [&](TObject*) { log.push_back("run"); };

  RunDialog(form, [&](QWidget*) {
    auto* tree = View<QTreeWidget>(list);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "20");
    EXPECT_EQ(tree->headerItem()->text(0), "Color");
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    // One tick comes from the widget and one from the model. Each has to reach the other side and
    // be logged exactly once, so an update that echoed back would show up as an extra entry.
    tree->topLevelItem(1)->setCheckState(0, Qt::Checked);  // as a click on the box does
    EXPECT_TRUE(b->Checked());
    a->SetChecked(false);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // A split button is a QToolButton here, since MenuButtonPopup gives it a main part that clicks
    // and a separate arrow for the menu. The click below runs OnClick and opens no menu.
    auto* button = View<QToolButton>(split);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->text(), "Run");
    button->click();
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"check:1=1", "check:0=0", "run"}));
}

TEST_F(QtDialog, OwnerDataListViewShowsWhatOnDataGivesAndSelectsInTheModel) {
  TForm form;
  form.SetCaption("Zelk 6");
  form.SetClientWidth(300);
  form.SetClientHeight(160);
  auto* list = form.Make<TListView>();
  list->SetParent(&form);
  list->SetBounds(8, 8, 284, 140);
  // With owner data the list keeps a count and no rows. It asks OnData for a row by its index when
  // it needs one, so the handler is set before the count.
  list->OwnerData = true;
  list->AddColumn("Name", 150);
  list->AddColumn("Cost", 80);
  std::vector<std::string> names{"default", "Vinyl"};
  list->OnData = [&](TObject*, TListItem* item) {
    item->SetCaption(names[static_cast<size_t>(item->Index())]);
    item->SubItems() = {std::to_string(item->Index() + 1)};
  };
  std::vector<int> selected;
  // The handler is also told about rows that lose the selection; only those that gain it are
  // noted.
  list->OnSelectItem = [&](TObject*, TListItem* item, bool on) {
    if (on) selected.push_back(item->Index());
  };
  list->SetItemsCount(2);
  RunDialog(form, [&](QWidget*) {
    auto* view = View<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Cost");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Vinyl");
    // New data and a new count reach the view.
    names.push_back("Film");
    names[1] = "Oracal";
    // The names are extended before the count, because OnData uses the row index directly and row
    // 2 must exist by then. Setting the count also makes the view ask for the changed row 1 again.
    list->SetItemsCount(3);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(1, 0).data().toString(), "Oracal");
    EXPECT_EQ(model->index(2, 1).data().toString(), "3");
    // A click on a row selects it in the model; the model's choice shows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(2, 0)).center());
    EXPECT_EQ(list->ItemIndex(), 2);
    // A choice made from code reports through OnSelectItem just as the click does, hence {2, 0} in
    // the final check.
    list->SetItemIndex(0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(selected, (std::vector<int>{2, 0}));
}

TEST_F(QtDialog, TheCutPlotDialogKeepsItsPositionsWhenScaled) {
  test::TempRoot root;
  for (int scale : {100, 200}) {
    TDorvexFm4 form;
    // Taken before ChangeScale, which changes the form's own numbers; the window is then compared
    // with this size times the scale.
    const QSize designed(form.ClientWidth(), form.ClientHeight());
    if (scale != 100) form.ChangeScale(scale, 100);
    RunDialog(form, [&](QWidget* win) {
      EXPECT_EQ(win->size(), designed * scale / 100);
      // These controls have different parents. Both the model's position and the widget's geometry
      // are relative to the parent, so they can be compared directly.
      for (TControl* c : std::initializer_list<TControl*>{form.ButtonGoToOrigin, form.PrinterName, form.CloseCurve,
                                                          form.ButtonClose, form.PreviewSheet})
        EXPECT_EQ(Ui().WidgetOf(c)->geometry(), QRect(c->Left(), c->Top(), c->Width(), c->Height())) << c->Name();
      form.SetModalResult(mrCancel);
    });
  }
}

TEST_F(QtDialog, AlignedControlsFollowTheirContainer) {
  TForm form;
  form.SetCaption("Notes");
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  // No alignment is set for the tool bar: it takes the top edge by default. The panel claims the
  // bottom and the memo gets the rest.
  auto* bar = form.Make<TToolBar>();
  bar->SetParent(&form);
  bar->SetHeight(30);
  auto* bottom = form.Make<TPanel>();
  bottom->SetParent(&form);
  bottom->SetHeight(41);
  bottom->SetAlign(TAlign::alBottom);
  bottom->BevelOuter = 0;
  auto* ok = form.Make<TButton>();
  ok->SetParent(bottom);
  ok->SetCaption("OK");
  ok->SetBounds(210, 8, 80, 25);
  auto* memo = form.Make<TMemo>();
  memo->SetParent(&form);
  memo->SetAlign(TAlign::alClient);
  int resized = 0;
  memo->OnResize = [&](TObject*) { ++resized; };
  RunDialog(form, [&](QWidget* win) {
    // Of the 200 pixels the bar takes 30 and the panel 41, so the panel starts at 159 and the memo
    // is 129 high. The OK button is not aligned and keeps its place within the panel.
    EXPECT_EQ(Ui().WidgetOf(bar)->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(Ui().WidgetOf(bottom)->geometry(), QRect(0, 159, 300, 41));
    EXPECT_EQ(Ui().WidgetOf(memo)->geometry(), QRect(0, 30, 300, 129));
    EXPECT_EQ(Ui().WidgetOf(ok)->geometry(), QRect(210, 8, 80, 25));
    // A user makes the window larger: the aligned controls follow, and the
    // model hears of their new sizes.
    win->resize(400, 260);
    // The two bars keep their heights, so the memo gets 260 - 30 - 41 = 189 and the panel moves to
    // 260 - 41 = 219.
    EXPECT_EQ(Ui().WidgetOf(memo)->geometry(), QRect(0, 30, 400, 189));
    EXPECT_EQ(memo->Width(), 400);
    EXPECT_EQ(memo->Height(), 189);
    EXPECT_EQ(bottom->Top(), 219);
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_GT(resized, 0);
    // The dialog hides its tool bar: the memo takes the room.
    bar->SetVisible(false);
    EXPECT_EQ(Ui().WidgetOf(memo)->geometry(), QRect(0, 0, 400, 219));
    form.SetModalResult(mrOk);
  });
}

// Whether the widgets of a container's controls lie inside it without
// covering one another.
void ExpectTidy(TWinControl* container) {
  QWidget* inner = Ui().WidgetOf(container);
  std::vector<std::pair<TControl*, QRect>> placed;
  for (TControl* c : container->ControlList()) {
    QWidget* w = Ui().WidgetOf(c);
    if (!w || !w->isVisible() || As<TTabSheet>(c)) continue;
    // The geometry is in the parent's coordinates, where the container's own rectangle starts at
    // 0,0.
    const QRect r = w->geometry();
    EXPECT_TRUE(inner->rect().contains(r)) << c->Name() << " lies outside " << container->Name();
    // Each rectangle is compared with those placed before it, so a pair is tested once. Controls
    // that only touch do not count as covering each other.
    for (auto& [other, o] : placed) EXPECT_FALSE(r.intersects(o)) << c->Name() << " covers " << other->Name();
    placed.push_back({c, r});
    // The model knows where its controls are.
    EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()), r) << c->Name();
    if (auto* wc = As<TWinControl>(c)) ExpectTidy(wc);
  }
}

// Every control of the container, at any depth, moved to 0,0: a form that
// gives no pixel layout.
void ForgetPositions(TWinControl* container) {
  for (TControl* c : container->ControlList()) {
    // The size is kept: the layout works out places from it.
    c->SetBounds(0, 0, c->Width(), c->Height());
    if (auto* wc = As<TWinControl>(c)) ForgetPositions(wc);
  }
}

TEST_F(QtDialog, TheCutPlotDialogWithoutPositionsGetsATidyLayout) {
  test::TempRoot root;
  // A screen high enough for the rows at twice the size, so that the window
  // needs no scrolling.
  Ui().SetScreenArea(0, 0, 4000, 5000);
  // The screen area is shared with other tests, so a destructor puts it back, even if the test
  // returns early.
  struct ScreenBack {
    ~ScreenBack() { Ui().SetScreenArea(0, 0, test::kDesktopWidth, test::kDesktopHeight); }
  } back;
  for (int scale : {100, 200}) {
    TDorvexFm4 form;
    ForgetPositions(&form);
    // Rows take more room than the designed places (the preview below the
    // pages): the window has it.
    form.SetClientHeight(2000);
    // Done after the positions are dropped and the height is set, so the 2000 is scaled too: 4000
    // at twice the size, still below the screen's 5000.
    if (scale != 100) form.ChangeScale(scale, 100);
    RunDialog(form, [&](QWidget*) {
      for (int page = 0; page < form.PageControl1->PageCount(); ++page) {
        form.PageControl1->SetActivePageIndex(page);
        ExpectTidy(&form);
      }
      // Captions sit left of their inputs on the same line.
      for (auto [label, field] : {std::pair<TControl*, TControl*>{form.Label1, form.PrinterName},
                                  {form.Label10, form.CurveQualityCombo},
                                  {form.ButtonRollDown, form.RollDownValue}}) {
        const QRect l = Ui().WidgetOf(label)->geometry(), f = Ui().WidgetOf(field)->geometry();
        EXPECT_LT(l.right(), f.left()) << label->Name();
        // Heights differ between a caption and its field, and centres are rounded to whole pixels,
        // so 2 pixels of difference are allowed.
        EXPECT_LE(std::abs(l.center().y() - f.center().y()), 2) << label->Name();
      }
      // The buttons that end the form sit side by side at its bottom right.
      const QRect plot = Ui().WidgetOf(form.ButtonPLOT)->geometry(),
                  close = Ui().WidgetOf(form.ButtonClose)->geometry();
      EXPECT_LE(std::abs(plot.center().y() - close.center().y()), 2);  // the split button is lower
      EXPECT_LT(plot.right(), close.left());
      EXPECT_GT(plot.top(), Ui().WidgetOf(form.PageControl1)->geometry().bottom());
      // The font scales with the form: 11 pixels at 100 and 22 at 200.
      EXPECT_EQ(Ui().WidgetOf(form.ButtonPLOT)->font().pixelSize(), 11 * scale / 100);
      form.SetModalResult(mrCancel);
    });
  }
}

}  // namespace
}  // namespace zelk
