// The windows of the weeding-lines tool and the selection of the weeding
// lines.

#include "plugin/cutting/CleanMainForm.h"

#include <array>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/WeedingLines2014Form.h"

namespace zelk {

// --- the progress window ---

TCleanProgressFm::TCleanProgressFm(TWeedingRun& run, TComponent* owner) : TForm(owner), run_(run) {
  ProgressBar1 = MakeProgressWindow(*this, "CleanProgressFm");
  // A 10 ms interval: long enough only to let the activation handler return before the window
  // closes itself.
  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });

  // The handlers are assigned before DoCreate, so that a creation event raised from there already
  // finds FormCreate.
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCleanProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// The timer is switched on ahead of the guard, so a repeated activation still leads to the window
// closing even though the copy is not made again.
void TCleanProgressFm::FormActivate(TObject*) {
  Timer1->SetEnabled(true);
  if (prepared_) return;
  // Set before the work, not after it: an activation that arrives while the copy is being made
  // returns at the guard instead of duplicating the selection a second time.
  prepared_ = true;
  // A failure is not raised out of the window: the run finds the copy not
  // ready and says why.
  try {
    // Relies on RunWeedingFrame having filled StartSelection and set CopyReady to true; the
    // preparation only ever clears that flag, when it meets a shape that is not a curve.
    PrepareWeedingCopy(run_);
  } catch (const std::exception& e) {
    // Both fields matter to RunWeedingFrame: the cleared flag makes it undo the command group, and
    // the text is tested first, so the user sees the cause and not the request to convert the
    // selection to curves.
    run_.CopyReady = false;
    run_.PreparationError = e.what();
  }
  ProgressBar1->SetPosition(100);
}

// Closing ends the ShowModal call in RunWeedingFrame, which then reads the outcome from the run.
// The timer is stopped first so that it fires once per activation.
void TCleanProgressFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

// --- the tool bar ---

namespace {

constexpr int kButtonLeft = 8, kButtonWidth = 188, kButtonStep = 30;

constexpr int kIconSide = 16;
constexpr ColorValue kIconShape = 0x404040;  // the cut shapes, dark grey
constexpr ColorValue kIconPale = 0xB0B0B0;   // shapes a line runs inside
// The low byte is the red channel: 0xD0 red with 0x20 each of green and blue.
constexpr ColorValue kIconLine = 0x2020D0;   // weeding lines, red

// The buttons' pictures, in button order, on a clear background: grey
// shapes and the red weeding lines each mode draws between or in them.
std::shared_ptr<Bitmap> ToolIcon(int button) {
  auto picture = std::make_shared<Bitmap>(kIconSide, kIconSide);
  picture->Fill(0);
  Canvas& c = picture->GetCanvas();
  // Right and bottom are exclusive: left 3 and right 7 paint columns 3 to 6.
  auto fill = [&](ColorValue color, int left, int top, int right, int bottom) {
    c.Brush = {color, BrushStyle::Solid};
    c.FillRect({left, top, right, bottom});
  };
  // Two letters side by side (x 3..6 and 10..13) or one above the other.
  auto letters = [&](ColorValue color) {
    fill(color, 3, 3, 7, 13);
    fill(color, 10, 3, 14, 13);
  };
  // One pixel thick, with the end exclusive: horizontal(8, 7, 10) paints columns 7, 8 and 9 of row
  // 8, exactly the gap between the two letters.
  auto horizontal = [&](int y, int from, int to) { fill(kIconLine, from, y, to, y + 1); };
  auto vertical = [&](int x, int from, int to) { fill(kIconLine, x, from, x + 1, to); };
  switch (button) {
    case 0:  // automatic: every letter tied to its neighbour and the frame
      letters(kIconShape);
      // The three stretches cover the columns the letters leave free: 0 to 2, 7 to 9, and 14 to
      // 15.
      horizontal(8, 0, 3), horizontal(8, 7, 10), horizontal(8, 14, 16);
      vertical(4, 0, 3), vertical(11, 13, 16);
      break;
    case 1:  // horizontal click
      letters(kIconShape);
      horizontal(8, 0, 3), horizontal(8, 7, 10), horizontal(8, 14, 16);
      break;
    case 2:  // vertical click
      fill(kIconShape, 3, 2, 13, 6);
      fill(kIconShape, 3, 10, 13, 14);
      vertical(8, 0, 2), vertical(8, 6, 10), vertical(8, 14, 16);
      break;
    case 3:  // between click: only the piece between the letters
      letters(kIconShape);
      horizontal(8, 7, 10);
      vertical(7, 6, 11), vertical(9, 6, 11);
      break;
    case 4:  // inside click: only the parts in the letters
      letters(kIconPale);
      horizontal(8, 3, 7), horizontal(8, 10, 14);
      break;
    case 5:  // horizontal click, holes left open: a ring with a line in it
      // Four bars leave a hole of columns 5 to 10 and rows 5 to 10; the middle stretch of the line
      // crosses it, which sets this picture apart from case 1.
      fill(kIconShape, 2, 2, 14, 5), fill(kIconShape, 2, 11, 14, 14);
      fill(kIconShape, 2, 5, 5, 11), fill(kIconShape, 11, 5, 14, 11);
      horizontal(8, 0, 2), horizontal(8, 5, 11), horizontal(8, 14, 16);
      break;
    case 6:  // cell: four walls between four shapes
      fill(kIconShape, 0, 0, 4, 4), fill(kIconShape, 12, 0, 16, 4);
      fill(kIconShape, 0, 12, 4, 16), fill(kIconShape, 12, 12, 16, 16);
      horizontal(5, 4, 12), horizontal(10, 4, 12), vertical(5, 4, 12), vertical(10, 4, 12);
      break;
    case 7:  // horizontal grid
      for (int y : {2, 7, 12}) horizontal(y, 0, 16);
      break;
    case 8:  // vertical grid
      for (int x : {2, 7, 12}) vertical(x, 0, 16);
      break;
    case 9:  // grid
      for (int k : {2, 7, 12}) horizontal(k, 0, 16), vertical(k, 0, 16);
      break;
    case 10: {  // select weeding lines: the pointer over the lines
      horizontal(3, 0, 16), horizontal(13, 0, 16);
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      c.Brush = {ColorWhite, BrushStyle::Solid};
      // Drawn after the lines so that the white pointer covers them.
      c.Polygon(std::array<PixelPoint, 7>{{{5, 1}, {5, 13}, {8, 10}, {10, 15}, {12, 14}, {10, 9}, {14, 9}}});
      break;
    }
    default: break;
  }
  return picture;
}

}  // namespace

TCleanMainFm::TCleanMainFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "CleanMainFm", .caption = kZelkCaption, .clientWidth = 220, .clientHeight = 417});

  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  ImageList1->Width = ImageList1->Height = kIconSide;
  // The position in the list is the button number less one, so a new button needs its ToolIcon
  // case, this count and the list of buttons below changed together.
  for (int i = 0; i < 11; ++i) ImageList1->Images.push_back(ToolIcon(i));

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Search shapes", 8, 6, 204, 370);
  Button1 = MakeButton(this, GroupBox1, "Button1", "Automatic weeding lines", kButtonLeft, 18, kButtonWidth);
  Bevel1 = PlaceControl<TBevel>(this, GroupBox1, "Bevel1", kButtonLeft, 49, kButtonWidth, 2);
  // Button2 to Button10, one under the other.
  TButton** modes[] = {&Button2, &Button3, &Button4, &Button5, &Button6, &Button7, &Button8, &Button9, &Button10};
  // "Horizontal click" appears twice on purpose of the modes: Button2 treats holes as solid and
  // Button6 runs through them. Only the pictures tell the two apart.
  const char* captions[] = {"Horizontal click",  "Vertical click",   "Between click",
                            "Inside click",      "Horizontal click", "Cell click",
                            "Horiz. grid click", "Vert. grid click", "Grid click"};
  // Fills the members through their addresses, because the buttons do not exist yet. Button2 lands
  // at 56 and Button10 at 56 + 8 * 30 = 296, which leaves room for the bevel at 328.
  for (int i = 0; i < 9; ++i) {
    const std::string name = "Button" + std::to_string(i + 2);
    *modes[i] = MakeButton(this, GroupBox1, name.c_str(), captions[i], kButtonLeft, 56 + i * kButtonStep, kButtonWidth);
  }
  Bevel2 = PlaceControl<TBevel>(this, GroupBox1, "Bevel2", kButtonLeft, 328, kButtonWidth, 2);
  Button11 = MakeButton(this, GroupBox1, "Button11", "Select weeding lines", kButtonLeft, 335, kButtonWidth);
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 137, 384);
  int icon = 0;
  for (TButton* b :
       {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10, Button11}) {
    b->Images = ImageList1;
    b->SetImageIndex(icon++);
  }

  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  // One handler serves all five; it recognises the mode by comparing the sender with the button
  // pointers.
  for (TButton* b : {Button2, Button3, Button4, Button5, Button6})
    b->OnClick = [this](TObject* s) { ClickModeClick(s); };
  for (TButton* b : {Button7, Button8, Button9, Button10}) b->OnClick = [this](TObject* s) { AreaModeClick(s); };
  Button11->OnClick = [this](TObject* s) { Button11Click(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCleanMainFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// 27 is the Escape key.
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
  // Button2 and Button6 differ only in the body. On a letter O, Pieces makes the hole a solid
  // piece, so the line stops at the outer edge; Whole keeps the hole empty, so a piece of line
  // stays in it. Inside needs Whole too, or the hole would count as part of the letter.
  const Mode modes[] = {{Button2, Horizontal, Trim, Pieces},
                        {Button3, Vertical, Trim, Pieces},
                        {Button4, Horizontal, Between, Whole},
                        {Button5, Horizontal, Inside, Whole},
                        {Button6, Horizontal, Trim, Whole}};
  for (const Mode& m : modes) {
    if (sender != m.button) continue;
    // The boxes and the progress window come up in front of the tool bar.
    NormalStyleScope normal(this);
    // Shown before the run starts, because from then on DrawClickWeedingLines sits in a loop
    // waiting for clicks, and any answer other than Done ends it.
    ZelkMessageBox(TranslateText("Press ESC when done"), MB_OK | MB_ICONINFORMATION);
    // Run is handed over by reference and reset by RunWeedingFrame once the selection check
    // passes, so nothing carries over from the previous mode.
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
  // Cell ignores both flags and draws the four sides of the rectangle; Grid draws only the
  // directions whose flag is set.
  const Mode modes[] = {{Button7, TWeedAreaMode::Cell, false, false},
                        {Button8, TWeedAreaMode::Grid, true, false},
                        {Button9, TWeedAreaMode::Grid, false, true},
                        {Button10, TWeedAreaMode::Grid, true, true}};
  for (const Mode& m : modes) {
    if (sender != m.button) continue;
    NormalStyleScope normal(this);
    // Takes no body argument: the area modes are cut against Pieces, so their lines stay out of
    // holes.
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
  KeptToolWindow<TCleanMainFm>([](TCleanMainFm& f) { PrepareDialog(f, "Weeding lines", {.restore = false}); }).Show();
}

TCleanMainFm* WeedingToolBar() { return FindToolWindow<TCleanMainFm>(); }

// --- selecting the weeding lines ---

void SelectWeedingLines() {
  THostState state;
  GetHostState(state);
  // Leaves before the active document is asked for.
  if (!state.HasDocument) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  const HostShapesRef shapes = HostDocumentShapes(doc);
  const HostShapeRangeRef lines = HostCreateShapeRange(HostApp);
  const int n = HostShapesCount(shapes);
  // Host collections count from 1, so the last index is n itself.
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    if (HostGetShapeName(shape) == kWeedLineName) HostRangeAdd(lines, shape);
  }
  // Tested before the selection is cleared, so a document without weeding lines keeps what the
  // user had selected.
  if (HostRangeCount(lines) == 0) return;
  HostClearSelection(doc);
  HostRangeSelect(lines);
}

}  // namespace zelk
