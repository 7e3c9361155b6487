#pragma once
// Eyelets: marks for eyelets, crosses or both round the box of the
// selection, as a banner needs them: rows along the top and bottom sides
// and columns along the left and right sides, evenly spaced between the
// corners, at a gap from the edge of an optional hem band drawn outside or
// inside the box. The dialog works the counts out from the box's size while
// the user types; "Apply" draws a trial that the next "Apply", "OK" or
// "Cancel" takes back, and "OK" draws the result.

#include <cstdint>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassTypes.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TColorDialog;

// What a run of the tool works with: the selection's box read at launch
// and the dialog's values as last read.
struct TEyeletParams {
  // The selection's box, mm, Y upwards: R = L + W, T = B + H.
  double W = 0, H = 0, L = 0, B = 0, R = 0, T = 0;
  HostShapeRangeRef Selected;  // the shapes selected at launch
  int32_t Method = 0;          // 0 "Classic", 1 "Roll over"
  int32_t Side = 0;            // 0 "Outside", 1 "Inside"
  double bw = 100;             // band width
  int32_t Band = 0;            // 0 "No band", 1 "Single line", 2 "Double line"
  double DX = 200, DY = 200;   // wished spacing along the top and along the sides
  double gap = 50;             // from the band's edge to the marks' centres
  int32_t CC = 2, RC = 2, TC = 1;  // marks across, down and in all
  int32_t Object = 0;              // 0 "Eyelet", 1 "Cross", 2 "Eyelet+cross"
  double EyeletSize = 20;          // eyelet diameter
  double CrossSize = 20;           // cross arm length, end to end
  uint8_t Red = 0, Green = 0, Blue = 0;  // the eyelets' colour
  bool ResultExists = false;  // a result of this dialog is in the document
};

// What changed before a layout calculation: the control typed into.
enum TEyeletChange : int32_t {
  ekMethod = 0,
  ekDirCB = 1,
  ekDirWidth = 2,
  ekPlDX = 3,
  ekPlDY = 4,
  ekPlCC = 5,
  ekPlRC = 6,
  ekPlGap = 7,
};

// Counts and spacings after a change of the given kind, worked out from
// the box less the band and the gaps (Wu across, Hu down). A typed spacing
// gives the nearest count (ties to even) and the spacing that fits it
// exactly; a typed count gives the spacing; any other change keeps the
// spacings and gives the counts. Counts keep to 2 .. 10000, the range of
// their fields, so that the total is what will be drawn.
struct TEyeletLayout {
  double DX = 0, DY = 0;
  int32_t CC = 2, RC = 2, TC = 0;
};
TEyeletLayout CalculateEyeletLayout(const TEyeletParams& p, int32_t kind);

// The lines the marks lie on: rows at yTop and yBottom from x1 to x2,
// columns at xRight and xLeft from y1 to y2.
struct TEyeletLines {
  double x1, x2, yTop, yBottom, y1, y2, xRight, xLeft;
};
TEyeletLines EyeletMarkLines(const TEyeletParams& p);

// The mark centres in drawing order: each column position of the rows on
// the top and then the bottom row ("Classic" leaves the rows' ends to the
// columns), then each row position of the columns on the right and then
// the left column.
std::vector<TNodeSimple> EyeletMarkPositions(const TEyeletParams& p);

// Draws the band and the marks into the active document as one undo step
// "Eyelets" and selects the shapes selected at launch and the new group;
// answers the group. The document's unit and reference point stay as they
// were. A host failure takes back what was drawn and passes on as
// HostError.
HostShapeRef CreateEyelets(const TEyeletParams& p);

// One mark at (x, y) on the active layer, its parts selected and answered
// as one shape (HostShapeCopyRef): a circle of the eyelet size filled with
// the mark colour and without outline, a cross of two black lines 1 mm
// wide, or both.
HostShapeRef CreateEyeletMark(const TEyeletParams& p, double x, double y);

class TEyelets2014Fm : public TForm {
  ZELK_COMPONENT(TEyelets2014Fm, TForm)
 public:
  explicit TEyelets2014Fm(TComponent* owner = nullptr);

  TComboBox* Method;  // owner-drawn: picture, "Method:" and the bold name
  TImageList* MethodImageList;
  TGroupBox* GroupBox1;  // "Band size"
  TComboBox* DirCB;
  TImageList* DirCBImageList;
  TLabel* Label1;
  TZelkSpinEdit* DirWidth;
  TComboBox* BandCB;
  TImageList* BandCBImageList;
  TGroupBox* GroupBox2;  // "Layout"
  TLabel* Label2;
  TLabel* Label3;  // "~"
  TZelkSpinEdit* PlDX;
  TLabel* Label4;
  TLabel* Label5;  // "~"
  TZelkSpinEdit* PlDY;
  TLabel* Label6;
  TZelkSpinEdit* PlGap;
  TLabel* Label7;
  TZelkSpinEdit* PlCC;
  TLabel* Label8;
  TZelkSpinEdit* PlRC;
  TLabel* Label9;
  TZelkSpinEdit* PlTC;  // read-only
  TGroupBox* GroupBox3;  // "Object"
  TComboBox* ObjCB;
  TImageList* ObjCBImageList;
  TLabel* Label10;
  TZelkSpinEdit* ObjLD;
  TLabel* Label11;
  TZelkSpinEdit* ObjCW;
  TLabel* Label12;
  TZelkSpinEdit* mColor;  // red in the lowest byte, then green, then blue
  TImage* mColorImage;
  TColorDialog* ColorDialog1;
  TLabel* Label13;
  TComboBox* ecUnits;
  TButton* Button3;  // "Apply"
  TButton* Button2;  // "OK"
  TButton* Button1;  // "Cancel"

  TEyeletParams Params;

  void RecalculateEyeletLayout(int32_t kind);
  void ReadEyeletControls();
  void DetachEyeletChangeHandlers();
  void AttachEyeletChangeHandlers();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void MethodChange(TObject* sender);
  void ObjCBChange(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void mColorChange(TObject* sender);
  void mColorImageClick(TObject* sender);
  void Button3Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Button1Click(TObject* sender);
  void ListDrawItem(TComboBox& list, TImageList& pictures, int index, Bitmap& item, TOwnerDrawState state);

 private:
  // Takes the trial back and draws anew; false (reported) on a failure.
  bool ApplyEyelets();
};

// The launcher of tool 37: the dialog for the box of the selected shapes.
void RunEyelets();

}  // namespace zelk
