#pragma once
// Tool 6, "Weeding lines": a floating tool bar that draws weeding lines
// into the document. After a plotter has cut lettering into vinyl, the
// waste film around the letters is peeled off; weeding lines cut that film
// into strips that come away without lifting the letters. Every line is a
// straight red curve named "weedline" that runs across the common box of
// the selected shapes (1 mm beyond it at both ends) and is cut back
// wherever it would cross a shape.
//
// The buttons of TCleanMainFm:
//   Button1    automatic weeding lines (a dialog of its own)
//   Button2-6  click modes: each click in the document draws one line
//              through the point, until Esc:
//              2 horizontal, 3 vertical (not inside holes), 4 only the piece
//              between the two shapes around the click, 5 only the parts
//              inside the shapes, 6 horizontal (also inside holes)
//   Button7-10 area modes: a rectangle dragged in the document gives the
//              lines of a cell (7) or a grid (8 horizontal, 9 vertical,
//              10 both), once
//   Button11   selects every weeding line of the document
// A click or area run is one undo step "Weeding". The shapes are cut
// against a working copy of the selection (curves only), which is deleted
// again at the end of the run.
//
// CleanMainForm.cpp holds the windows and SelectWeedingLines,
// CleanMainFormLines.cpp the preparation and the click and area modes.

#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

// The name of every weeding line; "Select weeding lines" matches it
// exactly, case included.
inline constexpr const char* kWeedLineName = "weedline";

enum class TWeedDirection { Horizontal, Vertical };
// What stays of a click line: the parts outside the shapes (Trim), only the
// piece between the two shapes around the click (Between), or the parts
// inside the shapes (Inside).
enum class TWeedClickKind { Trim, Between, Inside };
// How the cutting body is made from the working copy: every sub-path a
// solid piece of its own, so that no line runs inside a hole (Pieces), or
// the shapes as they are, holes empty (Whole).
enum class TWeedBody { Pieces, Whole };
enum class TWeedAreaMode { Cell, Grid };

// One run of a click or area mode (one at a time), owned by the tool bar.
struct TWeedingRun {
  HostShapeRangeRef StartSelection;  // the selection when the run began
  HostShapeRangeRef WorkingCopy;     // its copy, which the lines are cut against
  // The working copy holds curves only; cleared, the run's undo step is
  // taken back.
  bool CopyReady = false;
  // Why the preparation of the copy failed, when it failed.
  std::string PreparationError;
  // The open paths of the copy, as shapes of their own: cut lines, not
  // areas; the weeding lines are broken where they cross them.
  HostShapeRangeRef OpenPaths;
};

// The box of the cutting body that the lines span, in millimetres.
struct TWeedFrame {
  double Left = 0, Lower = 0, Width = 0, Height = 0;
};

// The small window shown while the working copy is prepared: it prepares
// the copy once it is active and closes itself on its timer right after.
class TCleanProgressFm : public TForm {
  ZELK_COMPONENT(TCleanProgressFm, TForm)
 public:
  explicit TCleanProgressFm(TWeedingRun& run, TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;
  TTimer* Timer1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  TWeedingRun& run_;
  bool prepared_ = false;  // activation may come again; the copy is made once
};

class TCleanMainFm : public TForm {
  ZELK_COMPONENT(TCleanMainFm, TForm)
 public:
  explicit TCleanMainFm(TComponent* owner = nullptr);

  TImageList* ImageList1;  // the buttons' pictures, Button1 to Button11 in order
  TGroupBox* GroupBox1;
  TButton* Button1;
  TBevel* Bevel1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TButton* Button5;
  TButton* Button6;
  TButton* Button7;
  TButton* Button8;
  TButton* Button9;
  TButton* Button10;
  TBevel* Bevel2;
  TButton* Button11;
  TButton* ButtonClose;

  TWeedingRun Run;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Button1Click(TObject* sender);
  void ClickModeClick(TObject* sender);  // Button2 to Button6
  void AreaModeClick(TObject* sender);   // Button7 to Button10
  void Button11Click(TObject* sender);
  void ButtonCloseClick(TObject* sender);
};

// Tool 6: shows the tool bar, made on first use and kept until the plug-in
// is unloaded.
void RunWeedingLines();
// The tool bar, or null before the first run.
TCleanMainFm* WeedingToolBar();

// The click modes: one line per click until Esc (or the host's time-out).
void DrawClickWeedingLines(TWeedingRun& run, TWeedDirection direction, TWeedClickKind kind, TWeedBody body);
// The area modes: the lines of the first dragged rectangle that gives any.
void DrawAreaWeedingLines(TWeedingRun& run, TWeedAreaMode mode, bool horizontalLines, bool verticalLines);
// Makes the document's weeding lines (top-level shapes named "weedline")
// the selection; without a document or any such line nothing changes.
void SelectWeedingLines();

// Copies the selection in place, selects the copy and keeps it as the
// working copy; CopyReady is cleared when the copy holds anything but
// curves.
void PrepareWeedingCopy(TWeedingRun& run);
// One temporary shape made of the closed paths of the working copy, which
// the lines are cut against (null when the copy has none); the copy's open
// paths go into run.OpenPaths.
HostShapeRef BuildCuttingBody(TWeedingRun& run, TWeedBody body);

}  // namespace zelk
