// The LED module catalogue: its file, the module names, colours and icons,
// and the colour filter and colour boxes of the module lists.

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/signs/LED2014CatalogForm.h"

namespace zelk {

// Keeps the one shared module catalogue and moves it between the ini file, memory and the lists on
// screen. Loading turns each section into a module in file order, and saving writes the modules
// back under their positions. A list shows a filtered view: ApplyLEDColorFilter builds an index of
// catalogue positions, LEDListData reads rows through it, and SelectedLEDIndex turns a selected
// row back into a position, so the index has to be rebuilt after the catalogue changes. A module's
// number also travels in a shape's name, which LEDShapeName builds and ParseLEDShapeName looks up
// again.
TLedList LEDCatalog;

// A module's Color is a position in this table and is saved as that number, so reordering the
// entries would recolour the modules of existing catalogue files.
const std::array<ColorValue, 8> LEDColors{RgbColor(0, 0, 0),     RgbColor(255, 255, 255), RgbColor(255, 0, 0),
                                          RgbColor(0, 255, 0),   RgbColor(0, 0, 255),     RgbColor(255, 255, 0),
                                          RgbColor(255, 128, 0), RgbColor(160, 160, 160)};

namespace {

constexpr const char* kCatalogFile = "C:\\Zelk\\Zelk6\\ini\\TLED2014Fm\\Catalog.ini";

// The length of a text as the host counts the characters of a name: in
// UTF-16 code units.
size_t Utf16Length(std::string_view s) {
  // A character above 0xFFFF takes a surrogate pair in UTF-16 and so counts as two.
  size_t n = 0;
  for (char32_t c : Utf8ToUtf32(s)) n += c > 0xFFFF ? 2 : 1;
  return n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The number after the largest one given, which stays the largest when
// there is none above it.
int32_t NextID(int32_t maxID) { return maxID < std::numeric_limits<int32_t>::max() ? maxID + 1 : maxID; }

// Sections are named 0, 1, 2 and so on by position, whatever they were called in the file that was
// loaded. The module's own number goes into the ID key.
std::string CatalogText(const TLedList& catalog) {
  IniFile ini;
  for (int32_t i = 0; i < catalog.Count(); ++i) {
    const TSingleLED& m = catalog.Item[static_cast<size_t>(i)];
    const std::string s = IntToStr(i);
    ini.WriteInteger(s, "ID", m.ID);
    ini.WriteString(s, "Name", m.Name);
    ini.WriteFloat(s, "Width", m.Width);
    ini.WriteFloat(s, "Height", m.Height);
    ini.WriteInteger(s, "Cn", m.Cn);
    ini.WriteInteger(s, "Rn", m.Rn);
    ini.WriteInteger(s, "Color", m.Color);
    ini.WriteInteger(s, "Type", m.type_);
    ini.WriteFloat(s, "Diameter", m.Diameter);
    ini.WriteFloat(s, "Power", m.Power);
    ini.WriteFloat(s, "Price", m.Price);
  }
  return ini.ToText();
}

// One icon at the given multiple of 12 pixels.
std::shared_ptr<Bitmap> ModuleIcon(int32_t type, int32_t color, int k) {
  auto b = std::make_shared<Bitmap>(12 * k, 12 * k);
  b->Fill(type == 0 ? 0x00000000u : 0xFFFFFFFFu);
  Canvas c(*b);
  // The colour indexes the table unchecked, so it has to be 0 to 7; FillLEDModuleIcons passes 1 to
  // 7.
  c.Brush = {LEDColors[static_cast<size_t>(color)], BrushStyle::Solid};
  c.Pen = {ColorBlack, k, PenStyle::Solid};
  // At k = 1 the shape spans 1 to 11 of a 12 pixel picture, at k = 2 it spans 2 to 22 of 24, and
  // the frame grows with it.
  if (type == 0) c.Rectangle(k, k, 11 * k, 11 * k);
  else c.Ellipse(k, k, 11 * k, 11 * k);
  return b;
}

}  // namespace

ColorValue LEDModuleColor(int32_t Color) {
  return Color >= 0 && Color <= 7 ? LEDColors[static_cast<size_t>(Color)] : ColorWhite;
}

// The position follows the order in which FillLEDModuleIcons adds the pictures: seven squares,
// then seven circles. Type 1 with colour 3 gives 1 * 7 + 3 - 1 = 9. Colour 0 has no icon and gives
// -1.
int32_t LEDModuleIcon(const TSingleLED& led) {
  if (led.Color < 1 || led.Color > 7 || led.type_ < 0 || led.type_ > 1) return -1;
  return led.type_ * 7 + led.Color - 1;
}

// The order of the two loops is what LEDModuleIcon calculates with, so change both together. Each
// large picture has the same position as its small one.
void FillLEDModuleIcons(TImageList& list) {
  list.Width = list.Height = 12;
  list.Images.clear();
  list.LargeImages.clear();
  for (int32_t type = 0; type <= 1; ++type)
    for (int32_t color = 1; color <= 7; ++color) {
      list.Images.push_back(ModuleIcon(type, color, 1));
      list.LargeImages.push_back(ModuleIcon(type, color, 2));
    }
}

// The number is padded to four hexadecimal digits and followed by two zeros: 26 becomes
// "LED-001A00". A number above 0xFFFF needs more digits, which makes the name longer than the ten
// characters IsLEDShapeName accepts.
std::string LEDShapeName(int32_t ID) {
  // Negative numbers show as their 32-bit pattern, as the hexadecimal text
  // of a 32-bit integer does.
  static constexpr char kHex[] = "0123456789ABCDEF";
  uint32_t v = static_cast<uint32_t>(ID);
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "LED-" + digits + "00";
}

bool IsLEDShapeName(std::string_view name) { return name.starts_with("LED-") && Utf16Length(name) == 10; }

// Reads the four digits after the "LED-" prefix without checking the prefix itself, which is left
// to IsLEDShapeName. "LED-001A00" gives 26, and any other character among the four gives -1.
int32_t LEDShapeNameID(std::string_view name) {
  if (name.size() < 8) return -1;
  int32_t id = 0;
  for (size_t i = 4; i < 8; ++i) {
    const int d = HexDigit(name[i]);
    if (d < 0) return -1;
    id = id * 16 + d;
  }
  return id;
}

// Returns a catalogue position, not a module number. When two modules share a number, the first
// one is found.
int32_t ParseLEDShapeName(const TLedList& catalog, std::string_view name) {
  if (!IsLEDShapeName(name)) return -1;
  const int32_t id = LEDShapeNameID(name);
  if (id < 0) return -1;
  for (int32_t i = 0; i < catalog.Count(); ++i)
    if (catalog.Item[static_cast<size_t>(i)].ID == id) return i;
  return -1;
}

int32_t ParseLEDShapeName(std::string_view name) { return ParseLEDShapeName(LEDCatalog, name); }

std::string LEDCatalogFile() { return kCatalogFile; }

// A missing file counts as success with an empty catalogue. A file that is there but cannot be
// read leaves its path in Unreadable, which later makes SaveLEDCatalog refuse. ListLoaded is set
// in either case, and MaxID is not reset, so it never falls on a reload.
bool LoadLEDCatalog(TLedList& catalog) {
  catalog.Item.clear();
  catalog.Unreadable.clear();
  catalog.ListLoaded = true;
  if (!FileExists(kCatalogFile)) {
    // Something that is there but is no file (a folder) cannot be read.
    if (std::filesystem::exists(MapPath(kCatalogFile))) catalog.Unreadable = MapPath(kCatalogFile).string();
    return catalog.Unreadable.empty();
  }
  const IniFile ini = IniFile::Load(kCatalogFile);
  if (!ini.Loaded()) {
    catalog.Unreadable = MapPath(kCatalogFile).string();
    return false;
  }
  for (const std::string& s : ini.Sections()) {
    TSingleLED m;
    // The number after the largest seen so far, the modules above included.
    m.ID = ini.ReadInteger(s, "ID", NextID(catalog.MaxID));
    // The default name uses the number, so ID is read first. With 7 as the largest number so far,
    // a section without keys becomes module 8, named "LED 8".
    m.Name = ini.ReadString(s, "Name", "LED " + IntToStr(m.ID));
    m.Width = ini.ReadFloat(s, "Width", 10);
    m.Height = ini.ReadFloat(s, "Height", 10);
    m.Cn = ini.ReadInteger(s, "Cn", 1);
    m.Rn = ini.ReadInteger(s, "Rn", 1);
    m.Color = ini.ReadInteger(s, "Color", 1);
    m.Power = ini.ReadFloat(s, "Power", 0);
    m.type_ = ini.ReadInteger(s, "Type", 0);
    m.Diameter = ini.ReadFloat(s, "Diameter", 5);
    m.Price = ini.ReadFloat(s, "Price", 0);
    catalog.MaxID = std::max(catalog.MaxID, m.ID);
    catalog.Item.push_back(std::move(m));
  }
  return true;
}

bool LoadLEDCatalog() { return LoadLEDCatalog(LEDCatalog); }

// Refuses to write while Unreadable is set, since the catalogue in memory then lacks what the file
// holds and would replace it. Each failure is thrown as a runtime_error that names the native
// path.
void SaveLEDCatalog(const TLedList& catalog) {
  const std::string native = MapPath(kCatalogFile).string();
  if (!catalog.Unreadable.empty()) throw std::runtime_error("Cannot write " + native + ": it could not be read.");
  if (!ForceDirectories(ExtractFileDir(kCatalogFile)))
    throw std::runtime_error("Cannot write " + native + ": its folder cannot be made.");
  std::string why;
  if (!WriteFileAtomic(native, CatalogText(catalog), &why))
    throw std::runtime_error("Cannot write " + native + ": " + why + ".");
}

void SaveLEDCatalog() { SaveLEDCatalog(LEDCatalog); }

// Item 0 of the filter box is "All", so item n stands for colour n and needs no conversion. An
// item of -1, nothing selected, also shows everything. Modules of colour 0 appear only when
// nothing is filtered.
void ApplyLEDColorFilter(const TLedList& catalog, int filterItem, TLIArr& index, TListView& list) {
  index.clear();
  for (int32_t i = 0; i < catalog.Count(); ++i)
    if (filterItem <= 0 || catalog.Item[static_cast<size_t>(i)].Color == filterItem) index.push_back({i});
  list.SetItemsCount(static_cast<int>(index.size()));
  list.UpdateItems(0, list.ItemCount() - 1);
}

// Both steps are checked, row to index and index to catalogue, because the index holds plain
// positions that can outlive a change of the catalogue. A row that fails either check is left
// untouched.
void LEDListData(const TLedList& catalog, const TLIArr& index, TListItem& item) {
  const int row = item.Index();
  if (row < 0 || static_cast<size_t>(row) >= index.size()) return;
  const int32_t i = index[static_cast<size_t>(row)].LEDIndex;
  if (i < 0 || i >= catalog.Count()) return;
  const TSingleLED& m = catalog.Item[static_cast<size_t>(i)];
  item.SetImageIndex(LEDModuleIcon(m));
  item.SetCaption(m.Name);
  item.SubItems() = {FloatToStrFixed(m.Power, 2, DecimalSeparator())};
}

int32_t SelectedLEDIndex(const TLedList& catalog, const TLIArr& index, const TListView& list) {
  const int row = list.ItemIndex();
  if (row < 0 || static_cast<size_t>(row) >= index.size()) return -1;
  const int32_t i = index[static_cast<size_t>(row)].LEDIndex;
  return i >= 0 && i < catalog.Count() ? i : -1;
}

void DrawLEDColorItem(TComboBox& box, int index, Bitmap& item, TOwnerDrawState state, int colorOfItem0) {
  const bool chosen = (state & odSelected) != 0;
  Canvas& c = FillListItem(item, chosen);
  // The background is painted before this test, so an index outside the items still gives a
  // cleanly filled, empty item.
  if (index < 0 || index >= box.Items().Count()) return;
  const int h = item.Height();
  const int color = index + colorOfItem0;
  // With colorOfItem0 at 0, the first item is colour 0 and gets no box, which suits "All"; at 1,
  // the first item is colour 1. In an item 16 pixels high the box runs from 3 to 13 and the text
  // starts at 18.
  if (color >= 1 && color <= 7) {
    c.Brush = {LEDColors[static_cast<size_t>(color)], BrushStyle::Solid};
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Rectangle(3, 3, std::max(4, h - 3), std::max(4, h - 3));
  }
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(box.Font());
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  const int left = h + 2;
  c.TextRect({left, 0, item.Width(), h}, box.Items()[index], {.Vertical = VerticalAlign::Center});
}

namespace {

// Starts empty with nothing selected and selects the item only after the names are in. The extra
// "All" item of a filter box shifts the names by one, and colorOfItem0 makes up for that when
// drawing.
TComboBox* ColorBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, bool filter,
                    int index) {
  auto* box = MakeComboBox(form, parent, name, left, top, width, {}, -1);
  if (filter) box->Items().Add("All");
  for (const char* n : kLEDColorNames) box->Items().Add(n);
  box->SetItemIndex(index);
  box->Style = TComboBoxStyle::csOwnerDrawFixed;
  box->ItemHeight = 16;
  const int colorOfItem0 = filter ? 0 : 1;
  box->OnDrawItem = [box, colorOfItem0](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) {
    DrawLEDColorItem(*box, i, item, st, colorOfItem0);
  };
  return box;
}

}  // namespace

TComboBox* MakeLEDFilterBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width) {
  return ColorBox(form, parent, name, left, top, width, true, 0);
}

TComboBox* MakeLEDColorBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width) {
  return ColorBox(form, parent, name, left, top, width, false, 0);
}

}  // namespace zelk
