#pragma once
// CAD operation 33, "Flange": every closed path of the selection becomes the
// flat outline of a part with a strip of a given depth along each of its
// edges (curves flattened to chords first). A strip is a tab whose sides
// are mitred where neighbouring strips would overlap (inner corners) and,
// with "Rollover", also at outer corners, leaning there by the increase
// angle more. "Apply" previews; OK writes the result as one undo step
// "Zelk", a group moved aside by one and a half of its width ("Move
// result").

#include <cstdint>
#include <memory>

#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TZelkPreviewImage;

// What the dialog passes to the build; lengths in millimetres.
struct TFlangeParams {
  double Depth = 20;         // H, the height of the strips
  double IncreaseAngle = 0;  // g, radians
  double Tolerance = 1;      // of the chords that stand for curves
  double Gap = 0;            // the strips' bases stand off the outline by it
  bool Rollover = true;      // outer corners mitred, and g applied
  bool Move = true;          // the written result moved aside
};

// The path as chords: a line stays one chord; a curve is cut into 1 to 7
// equal pieces, the fewest whose chords' midpoints all lie within the
// tolerance of the curve (7 at most whatever the tolerance). Chords of no
// length are left out.
TZelkOnePath FlattenFlangePath(const TZelkOnePath& Path, double Tolerance);

// The closed path of tabs over the chords of F (every chord a tab on its
// left, which is outwards for a clockwise outline and into a
// counter-clockwise hole): the chord's ends, and the two top corners at
// Depth from it on sides leaning by their side angles; sides that cross
// give a triangle. A path that doubles back on itself (a turn of 0) gets
// square sides there.
TZelkOnePath FlangeTabs(const TZelkOnePath& F, const TFlangeParams& Params);

// The flanges of every closed path of the (oriented) source, shape by
// shape: no fill, a black hairline of 0.001 mm.
std::unique_ptr<TZelkShapes> BuildFlangeShapes(const TZelkShapes& Source, const TFlangeParams& Params);

class TCAD2020FlangeFm : public TForm {
  ZELK_COMPONENT(TCAD2020FlangeFm, TForm)
 public:
  explicit TCAD2020FlangeFm(TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // takes the focus, so that the wheel reaches the form
  TZelkPreviewImage* PreviewImage;
  TLabel* Label1;
  TZelkSpinEdit* FlangeDepth;
  TLabel* Label2;
  TZelkSpinEdit* FlangeIncreaseAngle;
  TLabel* Label3;
  TZelkSpinEdit* FlangeTolerance;
  TLabel* Label4;
  TZelkSpinEdit* FlangeGap;
  TCheckBox* FlangeRollover;
  TCheckBox* FlangeMove;
  TLabel* Label5;
  TComboBox* ecUnits;
  TMemo* Memo1;
  TButton* ButtonApply;
  TButton* ButtonCancel;
  TButton* ButtonOK;
  TImageList* ImageList1;  // the preview's zoom panel: fit, zoom in, zoom out

  // The selection as read and oriented; every build starts from it.
  std::unique_ptr<TZelkShapes> Source;
  // The preview is fitted to the first build shown.
  bool Refit = true;

  // The parameters the controls hold.
  TFlangeParams Parameters() const;
  // Builds the flanges from Source: into the preview, or (Write) into the
  // document.
  void BuildFlange(bool Write);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  // A click previews; called without a sender (after OK) it writes.
  void ButtonApplyClick(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
};

// Writes the flanges as one undo step "Zelk": a group of the shapes, on the
// active layer and selected, moved to the right by 1.5 of its width when
// Move is set. A host failure takes the step back and passes on.
void WriteFlangeShapes(const TZelkShapes& Flanges, bool Move);

// The launcher of CAD operation 33.
void RunFlange();

}  // namespace zelk
