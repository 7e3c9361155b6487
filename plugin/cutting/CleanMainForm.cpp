// The windows of the weeding-lines tool and the selection of the weeding
// lines.

#include "plugin/cutting/CleanMainForm.h"

#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/WeedingLines2014Form.h"

namespace zelk {

namespace {

std::unique_ptr<TCleanMainFm>& ToolBarForm() {
  static std::unique_ptr<TCleanMainFm> form;
  return form;
}

}  // namespace

// --- the progress window ---

TCleanProgressFm::TCleanProgressFm(TWeedingRun& run, TComponent* owner) : TForm(owner), run_(run) {
  SetDialogFrame(*this, {.name = "CleanProgressFm",
                         .caption = kZelkCaption,
                         .clientWidth = 300,
                         .clientHeight = 35,
                         .border = TBorderStyle::bsToolWindow,
                         .icons = 0,
                         .scaled = true});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 9, 284, 17);
  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(10);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCleanProgressFm::FormCreate(TObject*) {
  // The tool-window style has a lower caption; the client area keeps its
  // size and grows by one pixel.
  const int clientHeight = ClientHeight();
  ToolWindowStyle = true;
  SetClientHeight(clientHeight + 1);
  KeyPreview = true;
}

void TCleanProgressFm::FormActivate(TObject*) {
  Timer1->SetEnabled(true);
  if (prepared_) return;
  prepared_ = true;
  // A failure is not raised out of the window: the run finds the copy not
  // ready and says why.
  try {
    PrepareWeedingCopy(run_);
  } catch (const std::exception& e) {
    run_.CopyReady = false;
    run_.PreparationError = e.what();
  } catch (...) {
    run_.CopyReady = false;
    run_.PreparationError = "?";
  }
  ProgressBar1->SetPosition(100);
}

void TCleanProgressFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

// --- the tool bar ---

namespace {

constexpr int kButtonLeft = 8, kButtonWidth = 188, kButtonStep = 30;

}  // namespace

TCleanMainFm::TCleanMainFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "CleanMainFm", .caption = kZelkCaption, .clientWidth = 220, .clientHeight = 417});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Search shapes", 8, 6, 204, 370);
  Button1 = MakeButton(this, GroupBox1, "Button1", "Automatic weeding lines", kButtonLeft, 18, kButtonWidth);
  Bevel1 = PlaceControl<TBevel>(this, GroupBox1, "Bevel1", kButtonLeft, 49, kButtonWidth, 2);
  // Button2 to Button10, one under the other.
  TButton** modes[] = {&Button2, &Button3, &Button4, &Button5, &Button6, &Button7, &Button8, &Button9, &Button10};
  const char* captions[] = {"Horizontal click",  "Vertical click",   "Between click",
                            "Inside click",      "Horizontal click", "Cell click",
                            "Horiz. grid click", "Vert. grid click", "Grid click"};
  for (int i = 0; i < 9; ++i) {
    const std::string name = "Button" + std::to_string(i + 2);
    *modes[i] = MakeButton(this, GroupBox1, name.c_str(), captions[i], kButtonLeft, 56 + i * kButtonStep, kButtonWidth);
  }
  Bevel2 = PlaceControl<TBevel>(this, GroupBox1, "Bevel2", kButtonLeft, 328, kButtonWidth, 2);
  Button11 = MakeButton(this, GroupBox1, "Button11", "Select weeding lines", kButtonLeft, 335, kButtonWidth);
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 137, 384);

  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  for (TButton* b : {Button2, Button3, Button4, Button5, Button6})
    b->OnClick = [this](TObject* s) { ClickModeClick(s); };
  for (TButton* b : {Button7, Button8, Button9, Button10}) b->OnClick = [this](TObject* s) { AreaModeClick(s); };
  Button11->OnClick = [this](TObject* s) { Button11Click(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCleanMainFm::FormCreate(TObject*) {
  // The tool-window style has a lower caption; the client area keeps its
  // size and grows by one pixel.
  const int clientHeight = ClientHeight();
  ToolWindowStyle = true;
  SetClientHeight(clientHeight + 1);
  KeyPreview = true;
}

void TCleanMainFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TCleanMainFm::Button1Click(TObject*) {
  NormalStyleScope normal(this);
  RunOrReport([] { RunAutomaticWeeding(); });
}

void TCleanMainFm::ClickModeClick(TObject* sender) {
  struct Mode {
    TButton* button;
    TWeedDirection direction;
    TWeedClickKind kind;
    TWeedBody body;
  };
  using enum TWeedDirection;
  using enum TWeedClickKind;
  using enum TWeedBody;
  const Mode modes[] = {{Button2, Horizontal, Trim, Pieces},
                        {Button3, Vertical, Trim, Pieces},
                        {Button4, Horizontal, Between, Whole},
                        {Button5, Horizontal, Inside, Whole},
                        {Button6, Horizontal, Trim, Whole}};
  for (const Mode& m : modes) {
    if (sender != m.button) continue;
    // The boxes and the progress window come up in front of the tool bar.
    NormalStyleScope normal(this);
    ZelkMessageBox(TranslateText("Press ESC when done"), MB_OK | MB_ICONINFORMATION);
    RunOrReport([&] { DrawClickWeedingLines(Run, m.direction, m.kind, m.body); });
    return;
  }
}

void TCleanMainFm::AreaModeClick(TObject* sender) {
  struct Mode {
    TButton* button;
    TWeedAreaMode mode;
    bool horizontal, vertical;
  };
  const Mode modes[] = {{Button7, TWeedAreaMode::Cell, false, false},
                        {Button8, TWeedAreaMode::Grid, true, false},
                        {Button9, TWeedAreaMode::Grid, false, true},
                        {Button10, TWeedAreaMode::Grid, true, true}};
  for (const Mode& m : modes) {
    if (sender != m.button) continue;
    NormalStyleScope normal(this);
    RunOrReport([&] { DrawAreaWeedingLines(Run, m.mode, m.horizontal, m.vertical); });
    return;
  }
}

void TCleanMainFm::Button11Click(TObject*) {
  NormalStyleScope normal(this);
  RunOrReport([] { SelectWeedingLines(); });
}

void TCleanMainFm::ButtonCloseClick(TObject*) { Close(); }

void RunWeedingLines() {
  auto& form = ToolBarForm();
  if (!form) {
    form = std::make_unique<TCleanMainFm>();
    PrepareDialog(*form, "Weeding lines", {.restore = false});
    AtPluginUnload([] { ToolBarForm().reset(); });
  }
  form->Show();
}

TCleanMainFm* WeedingToolBar() { return ToolBarForm().get(); }

// --- selecting the weeding lines ---

void SelectWeedingLines() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  const HostShapesRef shapes = HostDocumentShapes(doc);
  const HostShapeRangeRef lines = HostCreateShapeRange(HostApp);
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    if (HostGetShapeName(shape) == kWeedLineName) HostRangeAdd(lines, shape);
  }
  if (HostRangeCount(lines) == 0) return;
  HostClearSelection(doc);
  HostRangeSelect(lines);
}

}  // namespace zelk
