#pragma once
// The manual slicing window of tool 36 ("Manual" in the slice dialog): the
// selected closed artwork in a preview, cut again at once along every line
// the user draws with Ctrl held (press and release), along a band of
// half-width "Overlap" when it is not 0; three cuts can be taken back,
// Reset goes back to the artwork, and Apply writes the pieces into the
// document in one undo step "FoamCutter".

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/CanvasTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/cad/SliceManualEngine.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TZelkPreviewImage;

namespace slice {

// The rubber band over the preview: a paint box that draws the band's
// outline and lets the mouse through to the preview below it.
class TSliceBandBox : public TPaintBox {
  ZELK_COMPONENT(TSliceBandBox, TPaintBox)
 public:
  explicit TSliceBandBox(TComponent* owner) : TPaintBox(owner) {}
  // The corners of the band in pixels; none: nothing is drawn.
  std::vector<PixelPoint> Corners;
  bool PaintTo(Bitmap& target) override;
};

}  // namespace slice

// The hint the preview shows until a cut fails.
inline constexpr const char* kSliceStartHint = "Use mouse to move preview. And Ctrl+Mouse click to create slice line.";

class TSliceManualFm : public TForm {
  ZELK_COMPONENT(TSliceManualFm, TForm)
 public:
  explicit TSliceManualFm(TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // takes the focus, so that the wheel reaches the form
  TPanel* PreviewPanel;
  TZelkPreviewImage* PreviewImage;
  slice::TSliceBandBox* PaintBox1;
  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* Overlap;
  TLabel* Label2;
  TComboBox* ecUnits;
  TRadioButton* SliceLinesAnyDirection;
  TRadioButton* SliceLinesHorizontalOrVertical;
  TCheckBox* LeaveOriginal;
  TButton* Button1;  // "Apply"
  TButton* Button2;  // "Reset"
  TButton* Button5;  // "UnDo"

  // The pieces as they stand, and as they were first made (for Reset).
  std::unique_ptr<TZelkShapes> SlicePieces = std::make_unique<TZelkShapes>();
  std::unique_ptr<TZelkShapes> SliceOriginal = std::make_unique<TZelkShapes>();
  // The last three states before a cut: UndoSteps of them are held, the
  // next goes into slot UndoNext.
  std::array<std::unique_ptr<TZelkShapes>, 3> UndoSlots;
  int32_t UndoSteps = 0;
  int32_t UndoNext = 0;
  bool ButtonDown = false;
  bool PressedWithCtrl = false;  // Ctrl was held when the button went down
  TNodeSimple P1, P2;            // the cut line, in millimetres
  std::string Hint = kSliceStartHint;

  // The preview shows the pieces: outer contours blue, holes red.
  void FillSlicePreview(TZelkShapes& Pieces, bool Fit);
  // The hint in a yellow strip at the top of the preview.
  void DrawSliceHint();
  // P2 along the nearer axis through P1 when lines must be horizontal or
  // vertical.
  void SnapLine();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void ecUnitsChange(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Button5Click(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};

// Writes the pieces as one undo step "FoamCutter": each a curve without
// fill and with a blue hairline outline, 1.2 of their width to the right
// of the selection's left edge when the original is left, else in place
// of the selection, which is deleted once everything is written. A host
// failure takes the step back and passes on.
void WriteSlicePieces(TZelkShapes& Pieces, bool LeaveOriginal);

// The launcher of the manual slicing window.
void RunSliceManual();

}  // namespace zelk
