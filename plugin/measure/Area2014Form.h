#pragma once
// The area calculator (tool 3): five areas of the selected shapes in a
// chosen unit (object, outer, inner, bounding box and a raster coverage
// area) in a window that stays on top, and the area of one shape for the
// cost calculators.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;
class TZelkOneShape;
class TZelkOnePath;

class TArea2014Fm : public TForm {
  ZELK_COMPONENT(TArea2014Fm, TForm)
 public:
  TArea2014Fm();
  ~TArea2014Fm() override;

  TGroupBox* GroupBox1;
  TListBox* PList;
  TImageList* PListImageList;
  TLabel* Label1;
  TComboBox* ecUnits;
  TButton* Button2;  // "Update"
  TButton* Button1;  // "Close"

  // The collection the areas are computed of; the window owns it.
  std::unique_ptr<TZelkShapes> ECS;
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;
  // Object, outer, inner, bound box and bitmap area in the chosen unit.
  std::array<double, 5> Values{};

  // Computes the five values of ECS in the chosen unit and redraws the list.
  void UpdateAreas();
  // What row Index of the list shows: its caption and its value.
  std::vector<std::string> PListRowTexts(int Index) const;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void PListDrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsChange(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
};

// Tool 3: the area window of the selection (through the CMX exchange
// file); nothing is shown when no shape was collected.
void RunArea();

// The grid the raster area is counted on: (n + 1) x (n + 1) cells of one
// byte, addressed by column x and row y from 0 to n.
struct TAreaGrid {
  explicit TAreaGrid(int32_t n);
  int32_t n;
  std::vector<uint8_t> cells;
  uint8_t& Cell(int64_t x, int64_t y) { return cells[static_cast<size_t>(y * (int64_t{n} + 1) + x)]; }
  // Flips a cell (XOR 1); a cell outside the grid is left alone.
  void Flip(int64_t x, int64_t y);
};

// Marks the row crossings of a path whose flattening nodes are in grid
// coordinates: every step between consecutive nodes flips, in each row it
// crosses, the cell where it crosses. A path that does not end where it
// starts is closed by its chord, so that it bounds an area as a closed
// path does.
void ToggleEdgeCrossings(TZelkOnePath& path, TAreaGrid& grid);

// The raster coverage area, in square millimetres, of all paths of a
// flattened collection with its box computed, counted even-odd on a grid
// of n cells over its longer side (at least 1 mm); 0 when anything fails.
// The collection is not changed.
double RasterArea(TZelkShapes& collection, int32_t n);

// The area of one shape in square millimetres: outer contours and islands
// count, holes are taken off, open paths add nothing; or, with raster, its
// raster coverage area on a grid of 1000. The shape is not changed.
double ShapeArea(const TZelkOneShape& Shape, bool raster);

}  // namespace zelk
