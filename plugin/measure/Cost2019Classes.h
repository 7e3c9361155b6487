#pragma once
// The cost catalogue: the sheet materials and the processing services that
// the catalogue cost calculator prices blocks with, their pair of settings
// files (one section per entry), the one-time import of the classic cost
// calculator's price lists, and the options of the cost list.
//
// Lengths are millimetres, prices the user's currency. Colours are red +
// 256 green + 65536 blue, -1 for none.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

// A width and a height.
struct TSizeSimple {
  double W = 0;
  double H = 0;
  friend bool operator==(const TSizeSimple&, const TSizeSimple&) = default;
};

// One sheet material.
struct TMaterial {
  int32_t mIndex = 0;  // position in the list when loaded or added
  std::string mName;
  double mPrice = 0;           // per running or square metre (inch), by mCalculateAs
  int32_t mColor = 0;          // shapes of this colour get the material
  int32_t mTakeColorFrom = 0;  // 0: the shape's fill, 1: its outline
  int32_t mCalculateAs = 0;    // 0: running metres/inches, 1: square metres/inches
  TSizeSimple mMarkIfBigger;   // a bigger block is marked in the list; 0: no mark
  TSizeSimple mMinimumSize;    // a block is charged at least this size
  TSizeSimple mAddToEachDim;   // allowance added to each side of a block
  friend bool operator==(const TMaterial&, const TMaterial&) = default;
};

// One processing service.
struct TService {
  int32_t sIndex = 0;
  std::string sName;
  double sPrice = 0;  // per unit of the measure sCalculateAs chooses
  int32_t sColor = 0;
  int32_t sTakeColorFrom = 0;  // 0: fill, 1: outline
  int32_t sCalculateAs = 0;    // 0: bounding box, 1: area, 2: perimeter
  TSizeSimple sAddToEachDim;   // allowance of the bounding box
  bool sTakeTime = false;      // the cutting time is priced too
  double sTimeCost = 0;        // price per hour of cutting time
  double sEachPathCost = 0;    // price added per path of the shape
  friend bool operator==(const TService&, const TService&) = default;
};

// The entries that an empty list gets when the catalogue is loaded.
TMaterial DefaultMaterial();
TService DefaultService();

// The material and service lists. Entry 0 of each is the default entry: it
// is never removed, and reads with an index outside the list give it.
class TCatalog {
 public:
  int32_t MaterialCount() const { return static_cast<int32_t>(FMaterials.size()); }
  int32_t ServiceCount() const { return static_cast<int32_t>(FServices.size()); }

  // A copy of the entry; entry 0 outside the list, an empty record when the
  // list is empty.
  TMaterial GetMaterial(int32_t index) const;
  TService GetService(int32_t index) const;
  // Replaces the entry (its index field as given); nothing outside the list.
  void SetMaterial(int32_t index, const TMaterial& value);
  void SetService(int32_t index, const TService& value);
  // Appends the entry with its index field set to its position.
  void AddMaterial(const TMaterial& value);
  void AddService(const TService& value);
  // Removes the entry and closes the gap (the later entries keep their
  // index fields); nothing for entry 0 or an index outside the list.
  void RemoveMaterial(int32_t index);
  void RemoveService(int32_t index);

  // Replaces both lists from materials.ini and services.ini in the folder
  // catalog (a plug-in path such as C:\Zelk\Zelk6\ini\TCost2019Fm, or a
  // native folder). A missing file is imported from the classic price list
  // instead, when there is one; an empty list gets the default entry. A
  // file that exists but cannot be read is listed in UnreadableFiles and
  // loads as missing.
  void LoadFromFile(const std::string& catalog);
  // Writes both lists, each file whole beside the old one and then renamed
  // over it, so that a failed write keeps the old file. Throws
  // std::runtime_error naming the file that could not be written, and
  // refuses to write over a file the last load could not read.
  void SaveToFile(const std::string& catalog) const;
  // The files (native paths) the last LoadFromFile found but could not read.
  const std::vector<std::string>& UnreadableFiles() const { return FUnreadable; }

 private:
  std::vector<TMaterial> FMaterials;
  std::vector<TService> FServices;
  std::vector<std::string> FUnreadable;
};

// Where the catalogue and its options live.
inline constexpr const char* kCostCatalogFolder = "C:\\Zelk\\Zelk6\\ini\\TCost2019Fm";
// The settings file of the catalogue options (columns, unit, messages).
std::string CostCatalogOptionsFile();
// The settings file of the classic cost calculator, which holds
// "StartNewFunction".
std::string ClassicCostOptionsFile();

// The options of the cost list, as the options dialog edits them.
struct TCostListOptions {
  // "ShowColumn0" to "ShowColumn8": a column is shown when its value is 1.
  std::array<int32_t, 9> ShowColumn{1, 1, 1, 1, 1, 1, 1, 1, 1};
  int32_t ecUnits = 0;  // 0: metres, 1: inches
  int32_t SortByName = 1;
  int32_t ShowDuplicates = 1;
  int32_t StartNewFunction = 1;  // the cost tool opens the catalogue calculator
};
TCostListOptions ReadCostListOptions();
// Writes ShowColumn1 to 8, the [main] keys and StartNewFunction.
void WriteCostListOptions(const TCostListOptions& options);

}  // namespace zelk
