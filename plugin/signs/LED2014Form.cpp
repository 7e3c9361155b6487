// The LED dialog (tool 11): its two panels, its pictures and owner-drawn
// boxes. Its handlers and the launcher are in LED2014FormHandlers.cpp.

#include "plugin/signs/LED2014Form.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/SvgPicture.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {
namespace {

// Builds the LED dialog in code and draws its pictures and owner-drawn boxes. The constructor
// makes the image lists first, then the left panel with the module list and common options, then
// the right panel with three tool pages, and connects the handlers before DoCreate. FormCreate
// then sets the panels side by side and fills the texts and module icons. Much hangs on matching
// numbers and names: item order follows picture order, tags tie option groups to method items, and
// a label or image list is found by its control's name plus a suffix.
constexpr int kPanel1Width = 290, kPanel2Width = 300, kPanelHeight = 500;
constexpr int kMethodItemHeight = 36;  // the method boxes' items: a 32 pixel picture and two lines
constexpr int kOptionItemHeight = 18;  // the option boxes' items
constexpr int kPicture = 32;
// A field ends at 174 + 92 = 266, which fits the 272 pixels of a group box on the right panel.
// Rows follow each other 26 pixels apart.
constexpr int kLabelLeft = 8, kFieldLeft = 174, kFieldWidth = 92, kRow = 26;

// All pictures are drawn on a 24 by 24 grid, whatever size they are rendered at later, so
// coordinates in the drawings are not pixels.
constexpr const char* kSvgHead = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)";
std::string Svg(std::string_view body) { return std::string(kSvgHead) + std::string(body) + "</svg>"; }

// Modules as the pictures show them.
constexpr const char* kDot = R"(fill="#e4572e" stroke="#2d3b55" stroke-width="0.6")";

// Turns each pair into a circle of radius 1.6, so {12, 7} gives one centred at x 12, y 7. Later
// elements cover earlier ones in SVG, so the callers append the dots after the outline.
std::string Dots(std::initializer_list<std::pair<int, int>> at) {
  std::string s;
  for (auto [x, y] : at)
    s += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"1.6\" " + kDot + "/>";
  return s;
}

constexpr const char* kLetter =
    R"(<rect x="3" y="3" width="18" height="18" rx="2" fill="#f4f4f4" stroke="#2d3b55" stroke-width="1"/>)";

// "LEDs on curve", "LEDs around curve", "LEDs on offset curve".
std::array<std::string, 3> CurveMethodPictures() {
  // The order must match the items of ACF_MethodCB, since the drawing code picks the picture by
  // item index. In the first picture the dots lie on the outline, which runs from 3 to 21; in the
  // second they are set in at 7 and 17; in the third they lie on and above an open curve.
  return {Svg(std::string(kLetter) + Dots({{3, 8}, {3, 16}, {8, 21}, {16, 21}, {21, 16}, {21, 8}, {16, 3}, {8, 3}})),
          Svg(std::string(kLetter) + Dots({{7, 7}, {12, 7}, {17, 7}, {17, 12}, {17, 17}, {12, 17}, {7, 17}, {7, 12}})),
          Svg(R"(<path d="M2 18 C8 6, 16 6, 22 18" fill="none" stroke="#2d3b55" stroke-width="1"/>)" +
              Dots({{4, 14}, {8, 8}, {12, 7}, {16, 8}, {20, 14}, {12, 2}, {6, 4}, {18, 4}}))};
}

// The six fills.
std::array<std::string, 6> FillPictures() {
  // One picture for each item of FLF_MethodCB, in the same order. A fill added to the box without
  // a picture here is drawn with its text only.
  return {
      Svg(std::string(kLetter) +
          Dots({{7, 7}, {12, 7}, {17, 7}, {7, 12}, {12, 12}, {17, 12}, {7, 17}, {12, 17}, {17, 17}})),
      Svg(std::string(kLetter) +
          Dots({{6, 7}, {11, 7}, {16, 7}, {8, 12}, {13, 12}, {18, 12}, {6, 17}, {11, 17}, {16, 17}})),
      Svg(std::string(kLetter) +
          R"(<rect x="7" y="7" width="10" height="10" fill="none" stroke="#9aa4b5" stroke-width="0.6"/>)" +
          Dots({{7, 7}, {12, 7}, {17, 7}, {17, 12}, {17, 17}, {12, 17}, {7, 17}, {7, 12}, {12, 12}})),
      Svg(R"(<path d="M4 4 H20 L12 20 Z" fill="#f4f4f4" stroke="#2d3b55" stroke-width="1"/>)" +
          Dots({{8, 7}, {12, 9}, {16, 7}, {12, 14}})),
      Svg(std::string(kLetter) + R"(<circle cx="12" cy="12" r="6" fill="none" stroke="#9aa4b5" stroke-width="0.6"/>)" +
          Dots({{12, 6}, {18, 12}, {12, 18}, {6, 12}, {12, 12}})),
      Svg(std::string(kLetter) + Dots({{6, 9}, {10, 16}, {15, 6}, {18, 14}, {12, 11}, {7, 19}}))};
}

// The pages: place on curve, fills, edit and search.
std::array<std::string, 3> PagePictures() {
  // The tab sheets refer to these by ImageIndex 0, 1 and 2.
  return {Svg(R"(<path d="M2 18 C8 4, 16 4, 22 18" fill="none" stroke="#2d3b55" stroke-width="1.2"/>)" +
              Dots({{4, 13}, {9, 7}, {15, 7}, {20, 13}})),
          Svg(std::string(kLetter) + Dots({{8, 8}, {16, 8}, {8, 16}, {16, 16}})),
          Svg(std::string(R"(<circle cx="10" cy="10" r="6" fill="none" stroke="#2d3b55" stroke-width="1.5"/>)") +
              R"(<path d="M14.5 14.5 L21 21" stroke="#2d3b55" stroke-width="2.5" stroke-linecap="round"/>)" +
              Dots({{10, 10}}))};
}

// The buttons' pictures: preview, undo, find in filter, cost, panel
// below/beside.
enum ButtonPicture { kPreviewPicture, kUndoPicture, kFindPicture, kCostPicture, kTogglePicture };
// The order must match the enum above, whose values are used as image indexes. The line breaks
// within the raw strings are part of the SVG text, where they only separate elements.
std::array<std::string, 5> ButtonPictures() {
  return {
      Svg(R"(<path d="M2 12 Q12 3 22 12 Q12 21 2 12 Z" fill="#ffffff" stroke="#2d3b55" stroke-width="1.2"/>
<circle cx="12" cy="12" r="3.5" fill="#e4572e"/>)"),
      Svg(R"(<path d="M8 5 L3 10 L8 15" fill="none" stroke="#2d3b55" stroke-width="2"/>
<path d="M3 10 H15 A5 5 0 0 1 15 20 H9" fill="none" stroke="#2d3b55" stroke-width="2"/>)"),
      Svg(R"(<rect x="2" y="4" width="12" height="2" fill="#9aa4b5"/><rect x="2" y="9" width="12" height="2" fill="#9aa4b5"/>
<circle cx="15" cy="15" r="4.5" fill="none" stroke="#2d3b55" stroke-width="1.6"/>
<path d="M18.5 18.5 L22 22" stroke="#2d3b55" stroke-width="2.2" stroke-linecap="round"/>)"),
      Svg(R"(<circle cx="12" cy="12" r="9" fill="#f2c14e" stroke="#2d3b55" stroke-width="1.2"/>
<path d="M15 8.5 Q12 6.5 9.5 8.5 Q8.5 11 12 12 Q15.5 13 14.5 15.5 Q12 17.5 9 15.5 M12 5 V19" fill="none" stroke="#2d3b55" stroke-width="1.3"/>)"),
      Svg(R"(<rect x="2" y="3" width="9" height="18" fill="#f4f4f4" stroke="#2d3b55"/>
<rect x="13" y="3" width="9" height="18" fill="#f4f4f4" stroke="#2d3b55" stroke-dasharray="2 1"/>
<path d="M6 12 H18 M15 9 L18 12 L15 15" fill="none" stroke="#e4572e" stroke-width="1.5"/>)")};
}

// Renders every drawing twice, at the given side and at double that side, so that a scaled display
// can draw from the sharper one. The form makes the list, and the name given here is what
// FindComponent looks for later.
template <size_t N>
TImageList* PictureList(TForm* form, const char* name, const std::array<std::string, N>& pictures, int side) {
  auto* list = form->Make<TImageList>();
  list->SetName(name);
  list->Width = list->Height = side;
  for (const std::string& svg : pictures) {
    list->Images.push_back(std::make_shared<Bitmap>(RenderSvg(svg, side, side)));
    list->LargeImages.push_back(std::make_shared<Bitmap>(RenderSvg(svg, 2 * side, 2 * side)));
  }
  return list;
}

// The label is named after its field with "Label" added. The constructor finds labels again by
// that name, so the suffix must not change here alone. The width is 174 - 8 - 4 = 162 pixels,
// which leaves a gap of 4 before the field.
TLabel* FieldLabel(TForm* form, TWinControl* parent, const std::string& name, const char* caption, int top) {
  return MakeRowLabel(form, parent, (name + "Label").c_str(), caption, kLabelLeft, top, kFieldLeft - kLabelLeft - 4);
}

// A numeric row: its label left, the field right.
TZelkSpinEdit* SpinRow(TForm* form, TWinControl* parent, const char* name, const char* caption, int top,
                       TZelkValueType type, double minValue, double maxValue, double value, bool length) {
  FieldLabel(form, parent, name, caption, top);
  // The length flag is true for the distances and gaps below, and false for counts, angles and the
  // two acceleration fields.
  return MakeSpinEdit(form, parent, name, kFieldLeft, top, type, 2, minValue, maxValue, value, length, kFieldWidth);
}

// Without a caption no label is made and the box takes the whole row: it starts at 8 and is 174 +
// 92 - 8 = 258 pixels wide instead of 92. The first item is selected from the start.
TComboBox* ComboRow(TForm* form, TWinControl* parent, const char* name, const char* caption, int top,
                    std::initializer_list<const char*> items) {
  if (caption) FieldLabel(form, parent, name, caption, top);
  TComboBox* box = MakeComboBox(form, parent, name, caption ? kFieldLeft : kLabelLeft, top,
                                caption ? kFieldWidth : kFieldLeft + kFieldWidth - kLabelLeft, items, 0);
  box->Style = TComboBoxStyle::csDropDownList;
  return box;
}

// The picture is a ButtonPicture value, used as a position in the given list. The button has no
// caption, so the hint, where there is one, is its only text.
TButton* PictureButton(TForm* form, TWinControl* parent, const char* name, TImageList* pictures, int picture, int left,
                       int top, const char* hint) {
  TButton* b = MakeButton(form, parent, name, "", left, top, 30);
  b->Images = pictures;
  b->SetImageIndex(picture);
  if (hint) b->SetHint(hint);
  return b;
}

void BoldLabel(TLabel* label) {
  // The font is changed in a copy and then set as a whole. Assigning the style replaces any other
  // style the label had.
  TFont font = label->Font();
  font.Style = fsBold;
  label->SetFont(font);
}

}  // namespace

TLED2014Fm::TLED2014Fm() {
  SetDialogFrame(*this, {.name = "LED2014Fm",
                         .caption = kZelkCaption,
                         .clientWidth = kPanel1Width + kPanel2Width,
                         .clientHeight = kPanelHeight});

  // Stays empty here and gets its module icons in FormCreate; the module list already points to it
  // by then.
  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  ButtonsImageList = PictureList(this, "ButtonsImageList", ButtonPictures(), 16);
  FunctionPageControlImageList = PictureList(this, "FunctionPageControlImageList", PagePictures(), 24);
  // The names of these two lists are the names of the method boxes plus "ImageList".
  // ACF_MethodCBDrawItem builds the name that way, so renaming a box or a list on its own loses
  // the pictures.
  ACF_MethodCBImageList = PictureList(this, "ACF_MethodCBImageList", CurveMethodPictures(), kPicture);
  FLF_MethodCBImageList = PictureList(this, "FLF_MethodCBImageList", FillPictures(), kPicture);

  // ---- Left panel: the module and the common options ----
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, kPanel1Width, kPanelHeight);
  Panel1->SetCaption("Filter");
  FPageControl = PlaceControl<TPageControl>(this, Panel1, "FPageControl", 6, 6, kPanel1Width - 12, 300);
  TabSheet1 = MakeTabSheet(this, FPageControl, "TabSheet1", "Catalog");
  FColors = MakeLEDFilterBox(this, TabSheet1, "FColors", 6, 6, 254);
  FList = PlaceControl<TListView>(this, TabSheet1, "FList", 6, 32, 254, 160);
  // The list holds no rows of its own; FListData supplies each one when it is drawn.
  FList->OwnerData = true;
  FList->RowSelect = true;
  FList->ViewStyle = TViewStyle::vsReport;
  FList->SmallImages = ImageList1;
  FList->AddColumn("Name", 180);
  FList->AddColumn("Power", 60);
  CatalogMemo = PlaceControl<TMemo>(this, TabSheet1, "CatalogMemo", 6, 198, 254, 66);
  CatalogMemo->SetReadOnly(true);
  TabSheet2 = MakeTabSheet(this, FPageControl, "TabSheet2", "Custom shape");
  CustomShapeMemo = PlaceControl<TMemo>(this, TabSheet2, "CustomShapeMemo", 6, 6, 254, 220);
  CustomShapeMemo->SetEnabled(false);
  ButtonCustomShape = MakeButton(this, TabSheet2, "ButtonCustomShape", "Set custom shape", 6, 234, 254);

  // y is the running top of the left panel. It starts 6 pixels below the page control, which ends
  // at 6 + 300 = 306.
  int y = 312;
  Button1 = MakeButton(this, Panel1, "Button1", "Show catalog", 6, y, 140);
  ButtonFindInFilter =
      PictureButton(this, Panel1, "ButtonFindInFilter", ButtonsImageList, kFindPicture, 152, y, "Find LED in filter");
  ButtonCostCalculator =
      PictureButton(this, Panel1, "ButtonCostCalculator", ButtonsImageList, kCostPicture, 188, y, "Cost calculator");
  ButtonToggleForm =
      PictureButton(this, Panel1, "ButtonToggleForm", ButtonsImageList, kTogglePicture, kPanel1Width - 36, y, nullptr);

  y += 34;
  // Makes one option box and moves y on by 24, as the lambda captures y by reference. The six
  // calls below put the boxes at 346, 370, 394, 418, 442 and 466, so their order in the code is
  // their order on the panel.
  const auto option = [&](const char* name, std::initializer_list<const char*> items, const char* hint) {
    TComboBox* box = MakeComboBox(this, Panel1, name, 6, y, kPanel1Width - 12, items, 0);
    box->Style = TComboBoxStyle::csOwnerDrawFixed;
    box->ItemHeight = kOptionItemHeight;
    // Captures only the form, because the handler outlives the constructor and the locals used
    // around it would be gone when it runs.
    box->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
      ecUnitsDrawItem(c, i, item, st);
    };
    if (hint) box->SetHint(hint);
    y += 24;
    return box;
  };
  ecUnits = option("ecUnits", {"mm", "M", "Inch"}, nullptr);
  FDrawLEDs = option("FDrawLEDs", {"yes", "no"}, nullptr);
  FUseShapeColor = option("FUseShapeColor", {"Diode", "Shape"}, nullptr);
  FRotateCB =
      option("FRotateCB", {"along curve", "across curve", "no", "random"}, "Select how to rotate stones along curve");
  FFixIntersectionsCB = option("FFixIntersectionsCB", {"yes", "no"}, "Try to fix stones overlap");
  FBetweenCenters = option("FBetweenCenters", {"Edge", "Center"}, nullptr);

  // ---- Right panel: the tools ----
  Panel2 = PlaceControl<TPanel>(this, this, "Panel2", kPanel1Width, 0, kPanel2Width, kPanelHeight);
  Panel2->SetCaption("Tools");
  FunctionPageControl =
      PlaceControl<TPageControl>(this, Panel2, "FunctionPageControl", 4, 6, kPanel2Width - 10, kPanelHeight - 12);
  FunctionPageControl->Images = FunctionPageControlImageList;
  // Makes the method box at the top of a tool page. Both boxes share one draw and one change
  // handler, which receive the box as an argument.
  const auto methodBox = [&](TWinControl* page, const char* name, std::initializer_list<const char*> items) {
    TComboBox* box = MakeComboBox(this, page, name, 6, 6, kPanel2Width - 28, items, 0);
    box->Style = TComboBoxStyle::csOwnerDrawFixed;
    box->ItemHeight = kMethodItemHeight;
    // The closed box gets 36 + 6 = 42 pixels, room for a whole item with its picture and two lines
    // plus the border.
    box->SetHeight(kMethodItemHeight + 6);
    box->SetTag(-1);
    box->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
      ACF_MethodCBDrawItem(c, i, item, st);
    };
    box->OnChange = [this](TObject* s) { ACF_MethodCBChange(s); };
    return box;
  };
  const int groupWidth = kPanel2Width - 28;
  // The tag of an option group is the index of the method item it belongs to, and -1 marks a
  // "Main" group, which belongs to no single method. The height is 24 pixels plus 26 for each row,
  // so five rows need 154. Each group is made at top 0, and the constructor does not move it.
  const auto group = [&](TWinControl* page, const char* name, const char* caption, int tag, int rows) {
    TGroupBox* g = MakeGroupBox(this, page, name, caption, 6, 0, groupWidth, 24 + rows * kRow);
    g->SetTag(tag);
    return g;
  };
  // Comes to 500 - 12 - 30 - 46 = 412, the top of the create, preview and undo buttons on the
  // first two pages.
  const int buttonsTop = kPanelHeight - 12 - 30 - 46;

  TabSheet3 = MakeTabSheet(this, FunctionPageControl, "TabSheet3", "");
  // The tab has no caption, so this picture is all that tells it from the others.
  TabSheet3->ImageIndex = 0;
  ACF_MethodCB = methodBox(TabSheet3, "ACF_MethodCB", {"LEDs on curve", "LEDs around curve", "LEDs on offset curve"});
  ACF_Metod2GB = group(TabSheet3, "ACF_Metod2GB", "Options", 1, 5);
  ACF_ContourDirection =
      ComboRow(this, ACF_Metod2GB, "ACF_ContourDirection", nullptr, 20, {"Inside", "Outside", "Both directions"});
  // Rows in a group start at 20 and go on in steps of 26, so this second row is at 46 and the
  // fifth at 124.
  ACF_ContourSteps = SpinRow(this, ACF_Metod2GB, "ACF_ContourSteps", "Steps", 20 + kRow, vtInteger, 1, 100, 1, false);
  ACF_ContourCorner =
      ComboRow(this, ACF_Metod2GB, "ACF_ContourCorner", nullptr, 20 + 2 * kRow, {"Sharp", "Bevel", "Round"});
  ACF_dy = SpinRow(this, ACF_Metod2GB, "ACF_dy", "Distance between rows", 20 + 3 * kRow, vtFloat, 0.1, 1000, 1, true);
  ACF_gap = SpinRow(this, ACF_Metod2GB, "ACF_gap", "Gap from edge", 20 + 4 * kRow, vtFloat, 0, 1000, 0, true);
  // Kept for the settings files that hold them; nothing reads them.
  ACF_AccelerationDX =
      SpinRow(this, ACF_Metod2GB, "ACF_AccelerationDX", "Dist. accel.", 20 + 4 * kRow, vtFloat, 0, 5, 0, false);
  ACF_AccelerationDY =
      SpinRow(this, ACF_Metod2GB, "ACF_AccelerationDY", "Row accel.", 20 + 4 * kRow, vtFloat, 0, 5, 0, false);
  // Both fields lie at 124, the same place as ACF_gap, so they have to stay hidden, and their
  // labels with them. The labels are reached by name because SpinRow hands back only the field.
  for (TZelkSpinEdit* hidden : {ACF_AccelerationDX, ACF_AccelerationDY}) {
    hidden->Increment = 0.01;
    hidden->SetVisible(false);
    if (auto* label = As<TLabel>(FindComponent(hidden->Name() + "Label"))) label->SetVisible(false);
  }
  // Tag 2 stands for the third method, "LEDs on offset curve". The first method, item 0, has no
  // group of its own on this page.
  ACF_Metod3GB = group(TabSheet3, "ACF_Metod3GB", "Options", 2, 3);
  ACF_OffsetSteps = SpinRow(this, ACF_Metod3GB, "ACF_OffsetSteps", "Steps", 20, vtInteger, 1, 100, 1, false);
  ACF_OffsetDy =
      SpinRow(this, ACF_Metod3GB, "ACF_OffsetDy", "Distance between rows", 20 + kRow, vtFloat, 0.1, 1000, 0, true);
  ACF_OffsetReverse =
      MakeCheckBox(this, ACF_Metod3GB, "ACF_OffsetReverse", "Reverse direction", kLabelLeft, 24 + 2 * kRow, false);
  ACF_MainGB = group(TabSheet3, "ACF_MainGB", "Main", -1, 1);
  ACF_dx = SpinRow(this, ACF_MainGB, "ACF_dx", "Distance between LEDs in row", 20, vtFloat, 0.1, 1000, 0, true);
  ACF_CreateLEDs = MakeButton(this, TabSheet3, "ACF_CreateLEDs", "Create LEds", 6, buttonsTop, 160);
  ACF_CreateLEDs->SetHeight(30);
  ACF_CreateLEDs->SetHint("Create stones in document");
  ACF_ShowLEDs = PictureButton(this, TabSheet3, "ACF_ShowLEDs", ButtonsImageList, kPreviewPicture, 172, buttonsTop,
                               "Create stones in document");
  ACF_Undo = PictureButton(this, TabSheet3, "ACF_Undo", ButtonsImageList, kUndoPicture, 208, buttonsTop,
                           "Update shape effect in preview");
  for (TButton* b : {ACF_ShowLEDs, ACF_Undo}) b->SetHeight(30);

  TabSheet4 = MakeTabSheet(this, FunctionPageControl, "TabSheet4", "");
  TabSheet4->ImageIndex = 1;
  // The position of an item decides its picture in FillPictures and its option group below, so a
  // new fill belongs at the end or needs both adjusted.
  FLF_MethodCB = methodBox(
      TabSheet4, "FLF_MethodCB",
      {"Matrix fill", "Matrix fill with shift", "Island fill", "Center line fill", "Shape fill", "Random fill"});
  FL1F_OptionsGB = group(TabSheet4, "FL1F_OptionsGB", "Matrix fill options", 0, 2);
  FL1F_Angle = SpinRow(this, FL1F_OptionsGB, "FL1F_Angle", "Angle", 20, vtFloat, -90, 90, 0, false);
  FL1F_AutoMatch = MakeCheckBox(this, FL1F_OptionsGB, "FL1F_AutoMatch", "Auto match", kLabelLeft, 24 + kRow, false);
  FL2F_OptionsGB = group(TabSheet4, "FL2F_OptionsGB", "Matrix fill with shift options", 1, 1);
  FL2F_Angle = SpinRow(this, FL2F_OptionsGB, "FL2F_Angle", "Angle", 20, vtFloat, -90, 90, 0, false);
  FL3F_OptionsGB = group(TabSheet4, "FL3F_OptionsGB", "Island fill options", 2, 1);
  FL3F_ContourCorners = ComboRow(this, FL3F_OptionsGB, "FL3F_ContourCorners", nullptr, 20, {"Sharp", "Bevel", "Round"});
  // The tag jumps from 2 to 4 because item 3, "Center line fill", has no options of its own. The
  // four rows hold the shape box, the button, the check box and the number.
  FL6F_OptionsGB = group(TabSheet4, "FL6F_OptionsGB", "Fill with shape options", 4, 4);
  FL6F_MethodCB =
      ComboRow(this, FL6F_OptionsGB, "FL6F_MethodCB", nullptr, 20, {"Circle", "Spiral", "Star", "Master-shape"});
  FL6F_SetMasterShape = MakeButton(this, FL6F_OptionsGB, "FL6F_SetMasterShape", "Set shape", kLabelLeft, 20 + kRow,
                                   kFieldLeft + kFieldWidth - kLabelLeft);
  FL6F_SetMasterShape->SetEnabled(false);
  FL6F_CenterOnRotation = MakeCheckBox(this, FL6F_OptionsGB, "FL6F_CenterOnRotation", "Use rotation center", kLabelLeft,
                                       24 + 2 * kRow, false, 200);
  FL6F_MethodParameter = SpinRow(this, FL6F_OptionsGB, "FL6F_MethodParameter", "Star rays count", 20 + 3 * kRow,
                                 vtInteger, 1, 100, 1, false);
  // SpinRow made this label but returned only the field, so it is looked up by name to be kept as
  // a member.
  FL6F_MethodParameterLabel = As<TLabel>(FindComponent("FL6F_MethodParameterLabel"));
  FL7F_OptionsGB = group(TabSheet4, "FL7F_OptionsGB", "Random fill options", 5, 2);
  FL7F_MetodCB = ComboRow(this, FL7F_OptionsGB, "FL7F_MetodCB", nullptr, 20, {"Random pick", "Uniform fill"});
  FL7F_RandomStonesCount = SpinRow(this, FL7F_OptionsGB, "FL7F_RandomStonesCount", "Maximum stone count", 20 + kRow,
                                   vtInteger, 1, 5000, 0, false);
  // Holds the distances and the gap in one place for the fills, with tag -1 like the "Main" group
  // of the first page.
  FLF_MainPosition = group(TabSheet4, "FLF_MainPosition", "Main", -1, 3);
  FLF_dx = SpinRow(this, FLF_MainPosition, "FLF_dx", "Distance between LEDs in row", 20, vtFloat, 0.1, 1000, 1, true);
  FLF_dy = SpinRow(this, FLF_MainPosition, "FLF_dy", "Distance between rows", 20 + kRow, vtFloat, 0.1, 1000, 1, true);
  FLF_gap = SpinRow(this, FLF_MainPosition, "FLF_gap", "Gap from edge", 20 + 2 * kRow, vtFloat, 0, 1000, 0, true);
  FLF_CreateLEDs = MakeButton(this, TabSheet4, "FLF_CreateLEDs", "Create LEDs", 6, buttonsTop, 160);
  FLF_CreateLEDs->SetHeight(30);
  FLF_CreateLEDs->SetHint("Create stones in document");
  FLF_ShowLEDs = PictureButton(this, TabSheet4, "FLF_ShowLEDs", ButtonsImageList, kPreviewPicture, 172, buttonsTop,
                               "Create stones in document");
  FLF_Undo = PictureButton(this, TabSheet4, "FLF_Undo", ButtonsImageList, kUndoPicture, 208, buttonsTop,
                           "Update shape effect in preview");
  for (TButton* b : {FLF_ShowLEDs, FLF_Undo}) b->SetHeight(30);

  TabSheet5 = MakeTabSheet(this, FunctionPageControl, "TabSheet5", "");
  TabSheet5->ImageIndex = 2;
  const int wide = kPanel2Width - 28;
  // y starts again for the third page, where the controls are stacked straight on the sheet
  // without group boxes.
  y = 8;
  EDF_Label1 = MakeLabel(this, TabSheet5, "EDF_Label1", "Edit", 6, y, wide);
  BoldLabel(EDF_Label1);
  y += 20;
  EDF_IntersectionsDistance =
      SpinRow(this, TabSheet5, "EDF_IntersectionsDistance", "Intersection distance", y, vtFloat, 0, 1000, 0, true);
  y += kRow + 4;
  // Makes one command button and moves y on by 32. All of them share CommandClick, and the tag
  // carries the operation number that tells them apart; the two hidden buttons have -1.
  const auto command = [&](const char* name, const char* caption, int operation, const char* hint) {
    TButton* b = MakeButton(this, TabSheet5, name, caption, 6, y, wide);
    b->SetHeight(28);
    b->SetTag(operation);
    if (hint) b->SetHint(hint);
    b->OnClick = [this](TObject* s) { CommandClick(s); };
    y += 32;
    return b;
  };
  EDF_FixIntersections = command("EDF_FixIntersections", "Fix intersections", 4, nullptr);
  EDF_Align = command("EDF_Align", "Align LEDs on curve", -1, nullptr);
  EDF_Align->SetVisible(false);
  // Takes back the step of the hidden button above, so that it leaves no hole. EDF_Align was
  // placed at 90 and y went to 122; this returns it to 90, and the heading follows at 102.
  y -= 32;
  y += 12;
  SRF_Label1 = MakeLabel(this, TabSheet5, "SRF_Label1", "Search ", 6, y, wide);
  BoldLabel(SRF_Label1);
  y += 20;
  SRF_SelectUnderOutline = command("SRF_SelectUnderOutline", "Select under outline", 5, nullptr);
  SRF_SelectUnderShape = command("SRF_SelectUnderShape", "Select under shape", 6, nullptr);
  SRF_SelectBetweenStones = command("SRF_SelectBetweenStones", "Select between LEDs", -1, nullptr);
  SRF_SelectBetweenStones->SetVisible(false);
  // The next button takes the place of the hidden one, at 186. Without this step there would be a
  // gap of 32 pixels.
  y -= 32;
  SRF_SelectSameLEDs = command("SRF_SelectSameLEDs", "Find same LEDs", 3,
                               "Search stones in document, use Shiht key to inverse selection");
  SRF_SelectAllLEDs = command("SRF_SelectAllLEDs", "Select all LEDs in document", 2, "Search stones in document");

  // ---- Handlers ----
  FColors->OnChange = [this](TObject* s) { FColorsChange(s); };
  FList->OnData = [this](TObject* s, TListItem* item) { FListData(s, item); };
  // The item and the selected flag are dropped, so FListChange has to find the selected row
  // itself.
  FList->OnSelectItem = [this](TObject* s, TListItem*, bool) { FListChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  FL6F_MethodCB->OnChange = [this](TObject* s) { FL6F_MethodCBChange(s); };
  FL7F_MetodCB->OnChange = [this](TObject* s) { FL7F_MetodCBChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  ButtonFindInFilter->OnClick = [this](TObject* s) { ButtonFindInFilterClick(s); };
  ButtonCostCalculator->OnClick = [this](TObject* s) { ButtonCostCalculatorClick(s); };
  ButtonCustomShape->OnClick = [this](TObject* s) { ButtonCustomShapeClick(s); };
  ButtonToggleForm->OnClick = [this](TObject* s) { ButtonToggleFormClick(s); };
  // The create and preview buttons of a page run the same handler, and the sender passed on is
  // what tells them apart. The same holds for the next line, while the two undo buttons share one
  // handler across both pages.
  for (TButton* b : {ACF_CreateLEDs, ACF_ShowLEDs}) b->OnClick = [this](TObject* s) { ACF_CreateLEDsClick(s); };
  for (TButton* b : {FLF_CreateLEDs, FLF_ShowLEDs}) b->OnClick = [this](TObject* s) { FLF_CreateLEDsClick(s); };
  for (TButton* b : {ACF_Undo, FLF_Undo}) b->OnClick = [this](TObject* s) { FLF_UndoClick(s); };
  FL6F_SetMasterShape->OnClick = [this](TObject* s) { FL6F_SetMasterShapeClick(s); };
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState st) { FormKeyDown(s, k, st); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last because FormCreate works on the panels, the memo and ImageList1, and OnCreate has
  // to be set before it.
  DoCreate();
}

TLED2014Fm::~TLED2014Fm() {
  // Handlers that reach into this form go before its controls.
  FColors->OnChange = nullptr;
  FList->OnData = nullptr;
  FList->OnSelectItem = nullptr;
  BeginDestroy();
}

void TLED2014Fm::FormCreate(TObject*) {
  ShiftPressed = false;
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  // The panels are placed by their present sizes and not by the constants, so a size changed since
  // they were made still leaves no gap or overlap. At their first sizes the client area becomes
  // 290 + 300 = 590 wide and 500 high, the taller of the two panels.
  Panel1->SetBounds(0, 0, Panel1->Width(), Panel1->Height());
  Panel2->SetBounds(Panel1->Width(), 0, Panel2->Width(), Panel2->Height());
  SetClientWidth(Panel1->Width() + Panel2->Width());
  SetClientHeight(std::max(Panel1->Height(), Panel2->Height()));
  // Has to agree with the side-by-side bounds set just above.
  PanelsStacked = false;
  // The dialog's translation translates them with the rest.
  for (const char* line :
       {"You can use your own shape as diode in LED function.",
        "To do it, you have to select your shape in document and press \"Set custom shape\" button.",
        "After shape is assigned, LED function will use it in all procedures that support custom shape.",
        "Note:If you want to use many shapes as diode, you have to group them first."})
    CustomShapeMemo->Lines().Add(line);
  // Fills the list in the order LEDModuleIcon counts on, seven squares and then seven circles.
  FillLEDModuleIcons(*ImageList1);
}

// Draws an item of either method box: the background, the picture at the left, and beside it a
// heading above the item's name. The box comes in as an argument, so its pictures and heading are
// worked out from its name and identity.
void TLED2014Fm::ACF_MethodCBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state) {
  auto* box = As<TComboBox>(control);
  if (!box) return;
  // The closed box passes odComboBoxEdit and is then drawn in plain colours, even while its item
  // is selected. Only the items of the open list are highlighted.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  Canvas& c = FillListItem(item, chosen);
  if (index < 0 || index >= box->Items().Count()) return;
  const int s = GetFormScaleFactor();
  int textLeft = 3;
  // A box without a matching image list, or an item beyond its pictures, is no error: the text
  // then starts at 3, where the picture would have been.
  if (auto* pictures = As<TImageList>(FindComponent(box->Name() + "ImageList"));
      pictures && index < pictures->Count()) {
    const size_t i = static_cast<size_t>(index);
    // Above 100 per cent the picture of double size is shrunk instead of the small one being
    // enlarged, which keeps it sharp. If the large one is missing, the small one is used.
    const bool large = s > 100 && i < pictures->LargeImages.size() && pictures->LargeImages[i];
    const Bitmap& picture = large ? *pictures->LargeImages[i] : *pictures->Images[i];
    // The side follows the scale but never exceeds the item height less 3. At 100 per cent a 36
    // pixel item gives min(32, 33) = 32, and the text starts at 3 + 32 + 5 = 40; at 150 per cent
    // the side would be 48 if the item is high enough.
    const int side = std::min(pictures->Width * s / 100, std::max(item.Height() - 3, 1));
    c.StretchDraw({3, 3, 3 + side, 3 + side}, picture);
    textLeft = 3 + side + 5;
  }
  const char* heading = box == FLF_MethodCB ? "Fill type:" : "Place on curve method:";
  // 18 is half of the 36 pixel item and grows with the scale like the picture, to 27 at 150 per
  // cent.
  DrawCaptionOverName(item, box->Font(), chosen, textLeft, 18 * s / 100, TranslateText(heading),
                      TranslateText(box->Items()[index]));
}

// Draws an item of the six option boxes, with the option's name at the left and the chosen value
// at the right of the same line. This way the boxes need no labels beside them.
void TLED2014Fm::ecUnitsDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state) {
  auto* box = As<TComboBox>(control);
  if (!box) return;
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  Canvas& c = FillListItem(item, chosen);
  if (index < 0 || index >= box->Items().Count()) return;
  // The name is chosen by comparing the box with the form's members. "Ref." is what remains for
  // FBetweenCenters, and a further option box would also be shown as "Ref." until it is added
  // here.
  const char* label = box == ecUnits               ? "Units"
                      : box == FDrawLEDs           ? "Draw diodes"
                      : box == FUseShapeColor      ? "Color"
                      : box == FRotateCB           ? "Rotate"
                      : box == FFixIntersectionsCB ? "Fix intersections"
                                                   : "Ref.";
  const int s = GetFormScaleFactor();
  // Whole-number arithmetic rounds down: 3 pixels at 100 per cent, 4 at 150.
  const int margin = 3 * s / 100;
  // With a clear brush the texts leave the background alone, so the highlight shows through and
  // the second text does not wipe out the first.
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(box->Font(), false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  const PixelRect area{margin, 0, item.Width() - margin, item.Height()};
  c.TextRect(area, TranslateText(label) + ":", {.Vertical = VerticalAlign::Center});
  // Assigning the font replaces its colour too, which is why the colour is set again on the next
  // line.
  c.Font = CanvasFontOf(box->Font(), true);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  // Uses the same area as the name, aligned to the other edge. Nothing keeps the two apart, so a
  // long name and a long value together can overlap in a narrow box.
  c.TextRect(area, TranslateText(box->Items()[index]),
             {.Horizontal = HorizontalAlign::Right, .Vertical = VerticalAlign::Center});
}

}  // namespace zelk
