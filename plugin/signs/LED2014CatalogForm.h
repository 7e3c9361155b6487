#pragma once
// The LED module catalogue: the module types a shop keeps (size, diodes,
// colour, power, price) in C:\Zelk\Zelk6\ini\TLED2014Fm\Catalog.ini, the
// names that mark placed modules in the document, the module colours and
// list icons, the colour filter that the module lists share, and the
// catalogue editor window.
//
// Lengths are millimetres. The catalogue is one list for the life of the
// library (LEDCatalog); its largest module number (MaxID) only grows, so
// that a number once given is never given again while the library stays
// loaded, not even after the file is read again.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/ColorValue.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"

namespace zelk {

class Bitmap;
class TZelkSpinEdit;

// One module type of the catalogue.
struct TSingleLED {
  int32_t ID = 0;  // module number, unique, 1 or more; written into the names of its shapes
  std::string Name;
  double Width = 10;        // W of a rectangle module
  double Height = 10;       // H of a rectangle module
  int32_t Cn = 1;           // diodes in one line
  int32_t Rn = 1;           // lines of diodes
  int32_t Color = 1;        // colour number 1..7 (LEDColors)
  int32_t CustomColor = 0;  // neither loaded, saved nor used
  double Power = 0;         // of one module
  int32_t type_ = 0;        // 0 rectangle module, 1 single diode
  double Diameter = 5;      // D of one diode
  double Price = 0;         // of one module
  friend bool operator==(const TSingleLED&, const TSingleLED&) = default;
};

// The catalogue.
struct TLedList {
  std::vector<TSingleLED> Item;
  int32_t MaxID = 0;        // the largest ID seen since the library was loaded
  bool ListLoaded = false;  // set by the first load
  // The catalogue file (native path) when the last load found it but could
  // not read it; such a file is never written over.
  std::string Unreadable;
  int32_t Count() const { return static_cast<int32_t>(Item.size()); }
};
extern TLedList LEDCatalog;

// A row of a module list under the colour filter: the catalogue index it
// shows.
struct TLI {
  int32_t LEDIndex = 0;
};
using TLIArr = std::vector<TLI>;

// The module colours by colour number 0 (black) to 7; the names of 1 to 7
// are the items of every colour box.
extern const std::array<ColorValue, 8> LEDColors;
inline constexpr std::array<const char*, 7> kLEDColorNames{"White", "Red", "Green", "Blue", "Yellow", "Orange", "RGB"};
// The colour of a module's diodes: white for a colour number outside 0..7.
ColorValue LEDModuleColor(int32_t Color);

// The module's icon in the list of FillLEDModuleIcons: type_ x 7 + Color - 1
// (squares for rectangle modules, circles for single diodes), -1 for a
// colour outside 1..7 or a type outside 0..1.
int32_t LEDModuleIcon(const TSingleLED& led);
// The 14 icons of 12 x 12 pixels: squares from (1, 1) to (11, 11) in the
// colours 1 to 7, then circles in the same box on white, framed in black.
void FillLEDModuleIcons(TImageList& list);

// The name of a placed module's shapes: "LED-", the ID as at least four
// upper-case hexadecimal digits, "00" (module 26: LED-001A00).
std::string LEDShapeName(int32_t ID);
// A name the document tools take for a module's shape: 10 characters
// beginning with "LED-" (case-sensitive).
bool IsLEDShapeName(std::string_view name);
// The module number of such a name: characters 5 to 8 as a hexadecimal
// number, -1 when they are none.
int32_t LEDShapeNameID(std::string_view name);
// The catalogue index of the first module whose ID the name holds, -1 when
// the name is no module's (characters 9 and 10 are not looked at).
int32_t ParseLEDShapeName(std::string_view name);
int32_t ParseLEDShapeName(const TLedList& catalog, std::string_view name);

// C:\Zelk\Zelk6\ini\TLED2014Fm\Catalog.ini
std::string LEDCatalogFile();

// Reads the file into LEDCatalog: one module per section in file order,
// whatever the sections are called; a key that is missing or does not read
// as its kind takes its default (see TSingleLED; a missing ID the next
// number after MaxID, a missing name "LED " and the ID). A missing or
// empty file gives an empty catalogue. A file that exists but cannot be
// read gives an empty catalogue too, is noted in Unreadable, and the answer
// is false.
bool LoadLEDCatalog();
bool LoadLEDCatalog(TLedList& catalog);
// Writes LEDCatalog whole beside the file and renames it over it, sections
// "0", "1", ... in catalogue order (an empty catalogue gives an empty
// file). Throws std::runtime_error naming the file when it cannot be
// written, or when the last load could not read it; the old file is kept.
void SaveLEDCatalog();
void SaveLEDCatalog(const TLedList& catalog);

// The colour filter of a module list: item 0 ("All") lists every module,
// item k the modules of colour k, in catalogue order. Rebuilds index and
// sets the list's row count.
void ApplyLEDColorFilter(const TLedList& catalog, int filterItem, TLIArr& index, TListView& list);
// Fills a row of such a list: the module's icon, its name, its power with
// two decimals.
void LEDListData(const TLedList& catalog, const TLIArr& index, TListItem& item);
// The catalogue index shown in the list's selected row, -1 when none.
int32_t SelectedLEDIndex(const TLedList& catalog, const TLIArr& index, const TListView& list);

// The owner-drawn items of a colour box: a swatch framed in black from
// (3, 3) to (height - 3, height - 3) and the item's text beside it. The
// colour number of item i is i + colorOfItem0 (1 for the module colour
// boxes, 0 for the filter, whose item 0 "All" has no swatch).
void DrawLEDColorItem(TComboBox& box, int index, Bitmap& item, TOwnerDrawState state, int colorOfItem0);
// The filter box "All", "White" ... "RGB" and a module colour box "White"
// ... "RGB", owner-drawn.
TComboBox* MakeLEDFilterBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width);
TComboBox* MakeLEDColorBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width);

// The catalogue editor: the modules under the colour filter, and the
// editors of the module in the selected row, which write every change back
// at once. Closing it saves the catalogue.
class TLED2014CatalogFm : public TForm {
  ZELK_COMPONENT(TLED2014CatalogFm, TForm)
 public:
  TLED2014CatalogFm();
  ~TLED2014CatalogFm() override;

  TGroupBox* GroupBox1;  // "Filter"
  TComboBox* FColors;
  TListView* FList;
  TImageList* ImageList1;
  TButton* ButtonAddLED;
  TButton* ButtonDeleteLED;
  TGroupBox* GroupBox2;  // "LED parameters"
  TLabel* SRF_Label1;
  TImage* Image1;
  TMemo* LEDMemo;
  TLabel* Label1;
  TComboBox* LType;
  TLabel* Label2;
  TZelkSpinEdit* LWidth;
  TLabel* Label3;
  TZelkSpinEdit* LHeight;
  TLabel* Label4;
  TZelkSpinEdit* LCn;
  TLabel* Label5;
  TZelkSpinEdit* LRn;
  TLabel* Label6;
  TZelkSpinEdit* LDiameter;
  TLabel* Label7;
  TZelkSpinEdit* LPower;
  TLabel* Label8;
  TZelkSpinEdit* LPrice;
  TLabel* Label9;
  TComboBox* LColor;
  TLabel* Label10;
  TEdit* LName;
  TButton* ButtonClose;

  // The catalogue index of each row under the filter.
  TLIArr LEDFilterIndex;
  // Set while the editors are filled from a module, so that their change
  // handlers do not write back meanwhile.
  bool Loading = false;

  // Draws the picture of a module's dimensions at Image1's size.
  void DrawModulePicture();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FColorsChange(TObject* sender);
  void FListData(TObject* sender, TListItem* item);
  void FListSelectItem(TObject* sender);
  void LEDParamsChange(TObject* sender);
  void ButtonAddLEDClick(TObject* sender);
  void ButtonDeleteLEDClick(TObject* sender);
};

// Opens the catalogue editor modally over LEDCatalog (loaded first when it
// never was) with its lengths in the unit of the LED dialog (0 "mm", 1 "M",
// 2 "Inch"), and saves the catalogue when it closes. A catalogue file that
// could not be read is told and the editor does not open; a failed save is
// told, naming the file.
void ShowLEDCatalogEditor(int32_t unitIndex);

}  // namespace zelk
