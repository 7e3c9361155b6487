#pragma once
// The rows of the classic cost list, read from the host selection: the size
// of every selected shape, the name and RGB value of its fill colour (of its
// outline colour when it has no fill) and, when services are priced by
// length, the number and total length of the paths inside it. The reading
// runs in a small modal "Wait..." window; it may convert the selection to
// curves to measure it and takes all of that back, so that the drawing, the
// selection and the user's undo steps are left as they were.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

// One row; lengths in millimetres.
struct TCostItemData {
  int32_t Color = 0xFFFFFF;  // swatch: red + 256 green + 65536 blue; white when not found
  std::string Name = "---";  // the fill's (or outline's) colour name
  double Width = 0;
  double Height = 0;
  double Area = 0;     // Width x Height
  double AreaD = 0;    // always 0
  double Length = 0;   // all sub-paths of the curves inside the shape (length mode)
  double LengthD = 0;  // Length / SbpCount
  int32_t SbpCount = 0;
  // Set by the cost list.
  std::string MaterialName;
  double MaterialPrice = 0;
  std::string ServiceName;
  double ServicePrice = 0;
};

struct TCostData {
  int32_t Count = 0;
  std::string FileName;  // the host document's file name
  std::vector<TCostItemData> Item;
};

class TCost2014WaitFm : public TForm {
  ZELK_COMPONENT(TCost2014WaitFm, TForm)
 public:
  TCost2014WaitFm();

  TLabel* Label1;
  TTimer* Timer1;

  // What the reading is given and what it fills.
  bool LengthMode = false;
  TCostData Data;
  // Why the reading failed (a host error), or empty.
  std::string Failure;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

// Reads the selection into rows in the wait window, sorted by name (equal
// names keep the selection order). Without a selection, or when the
// reading fails, the result is empty.
void CollectCostItems(bool lengthMode, TCostData& data);

// The work of the wait window: fills data from the selection and answers
// whether it could. "Select shapes." without a selection.
bool ReadCostItems(bool lengthMode, TCostData& data);

// Sorts the rows by name with CompareCostNames, equal names keeping their
// order.
void SortCostItems(TCostData& data);

}  // namespace zelk
