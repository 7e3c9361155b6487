#pragma once
// Tool 36, "Slice shape": the selected artwork cut into tiles that overlap
// for assembly, by a table of columns and rows or along the document's
// guidelines. Every tile is the host's intersection of a copy of the
// selection with its cell rectangle, each cell widened by half the overlap
// on every side and the outer cells by 10 mm beyond the artwork; the tiles
// replace the selection in one undo step "Slice". "Manual" opens the
// manual slicing window instead.

#include <cstdint>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TSliceFm : public TForm {
  ZELK_COMPONENT(TSliceFm, TForm)
 public:
  explicit TSliceFm(TComponent* owner = nullptr);

  TComboBox* Method;     // "Table", "Guidelines"
  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* Overlap;
  TLabel* Label2;
  TZelkSpinEdit* CCount;
  TLabel* Label3;
  TZelkSpinEdit* RCount;
  TLabel* Label4;
  TComboBox* ecUnits;
  TCheckBox* RemoveEdges;
  TButton* Button2;  // "OK"
  TButton* Button1;  // "Cancel"
  TButton* Button3;  // "Manual"

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void MethodChange(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
};

// The modal result of "Manual".
inline constexpr int kSliceManualResult = 3;

// How a run slices: Method 0 by the table of Columns x Rows (nothing is
// cut for a single cell), 1 along the guidelines; Overlap in millimetres.
struct TSliceRun {
  int32_t Method = 0;
  int32_t Columns = 1;
  int32_t Rows = 1;
  double Overlap = 50;
  bool RemoveEdges = false;
};

// Slices the selection in one undo step "Slice". A run that fails (a host
// error, or no guideline across the selection) is taken back and leaves an
// empty step "Slice"; the error passes on for the caller to tell.
void SliceSelection(const TSliceRun& Run);

// Removes from every curve of the tile the straight edges that lie on the
// cell rectangle's sides, leaving the tile's outline open there.
void RemoveTileEdges(const HostShapeRef& Tile, const HostShapeRef& Cell);
// Removes the straight edge of the shape's curve that passes through (X, Y):
// a node is added there, the path broken at it and both ends deleted.
void DeleteEdgeAt(const HostShapeRef& Shape, double X, double Y);

// The launcher of tool 36.
void RunSliceShape();

}  // namespace zelk
