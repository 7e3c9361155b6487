#pragma once
// Effect 10 of tool 31, "Puzzle": the cut pattern of a jigsaw puzzle drawn
// into the active document. A board of Width x Height millimetres, its
// lower left corner at the origin, is cut into Column count x Row count
// pieces by wavy lines that carry one rounded tab per piece edge. The
// pattern is one combined curve (no fill, black outline 1.0), or with
// "Separate puzzles" one closed curve per piece.
//
//   Apply   takes back the dialog's previous puzzle and draws a new one;
//   OK      draws one unless Apply already did, and closes;
//   Cancel  takes back the last puzzle and closes; while a puzzle is being
//           drawn it stops the drawing, which is taken back;
//   Esc     closes and keeps the puzzle.
// Each puzzle is one undo step "Puzzle". The settings are saved as each
// drawing starts: C:\Zelk\Zelk6\ini\TFXPuzzleFm\config.ini, section "Form".

#include <cstdint>
#include <functional>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TFXPuzzleFm : public TForm {
  ZELK_COMPONENT(TFXPuzzleFm, TForm)
 public:
  explicit TFXPuzzleFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Puzzle"
  TLabel* BlockWidthLabel;
  TZelkSpinEdit* BlockWidth;  // 10 .. 10000 mm, follows the unit
  TLabel* BlockHeightLabel;
  TZelkSpinEdit* BlockHeight;  // 10 .. 10000 mm, follows the unit
  TLabel* ColCountLabel;
  TZelkSpinEdit* ColCount;  // 2 .. 256
  TLabel* RowCountLabel;
  TZelkSpinEdit* RowCount;  // 2 .. 256
  TLabel* WavyLabel;
  TTrackBar* Wavy;         // wave, thousandths of a cell, 0 .. 150
  TZelkSpinEdit* WavyVal;  // hidden: carries Wavy into the settings file
  TLabel* LeafLabel;
  TTrackBar* LeafSizeVal;         // tab size, hundredths of the smaller cell side, 20 .. 33
  TZelkSpinEdit* LeafSizeValVal;  // hidden: carries LeafSizeVal into the settings file
  TCheckBox* SeparateCheckBox;
  TLabel* UnitsLabel;
  TComboBox* ecUnits;  // "mm", "M", "inch"
  TProgressBar* ProgressBar1;
  TButton* Button2;  // OK
  TButton* Button1;  // Cancel
  TButton* Button3;  // Apply

  // A puzzle is being drawn (window messages run meanwhile).
  bool Busy = false;
  // The last drawing opened its undo step: Apply and Cancel take it back.
  bool Applied = false;
  // Cancel was clicked while a puzzle was being drawn.
  bool StopRequested = false;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void Button3Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Button1Click(TObject* sender);

  // One drawing with the dialog's values: saves them, draws, and says why
  // when it could not ("Unable to proceed."). Answers whether a puzzle (or
  // the combined pattern) is in the document.
  bool GeneratePuzzle();
  // A puzzle of more than kPuzzleAskAbovePieces pieces is drawn only when
  // the user agrees.
  bool ConfirmPieces();
};

// Effect 10's launcher: without an open document "Create document";
// otherwise the dialog, modally.
void RunFXPuzzle();

// The values of one puzzle (lengths in millimetres).
struct TPuzzleParams {
  double Width = 100, Height = 100;
  int32_t Cols = 5, Rows = 5;
  int32_t Wave = 5;   // how far a line strays from its cell border, thousandths of the cell
  double Leaf = 0.2;  // the tab's size as a share of the smaller cell side
  bool Separate = false;
};

// How a drawing ended.
enum class TPuzzleEnd {
  Pieces,    // one closed curve per piece
  Combined,  // the cut lines as one shape (asked for, or the pieces could not be made)
  Stopped,   // stopped by the user and taken back
};

// What the drawing reports to its caller: the progress in per cent (the
// caller lets window messages through there) and whether to stop.
struct TPuzzleHooks {
  std::function<void(int)> Progress;
  std::function<bool()> StopRequested;
  // Called once the undo step is open: from then on it is the step to take
  // back.
  std::function<void()> StepOpened;
};

// Draws a puzzle into the active document as one undo step "Puzzle", in
// millimetres and with the host's optimisation; the document's unit is put
// back and the step closed however it ends. Pieces that cannot be made say
// "Can not separate puzzle!" and leave the combined pattern. Host errors
// pass on; what was drawn until then stays in the step.
TPuzzleEnd DrawPuzzle(const TPuzzleParams& p, const TPuzzleHooks& hooks = {});

// A puzzle of more pieces than this is drawn from the dialog only when the
// user agrees.
inline constexpr int64_t kPuzzleAskAbovePieces = 10000;

// A multiple of 0.0001 from 0 up to below x (0 when x is below 0.0001);
// signed: halved, and negative or positive with even chances.
double RandomFraction(bool isSigned, double x);
// The smaller of a and b plus RandomFraction(false, their difference).
double RandomBetween(double a, double b);
// Breaks the curve of the shape at (x, y): a node is added on the segment
// passing within 0.1 mm and the path broken there. Nothing happens when no
// segment or node lies that near.
void SplitCurveAt(const HostShapeRef& shape, double x, double y);

}  // namespace zelk
