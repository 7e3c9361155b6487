// The neon window (tool 12): its three pages, its pictures, its handlers,
// the parameters it hands to the neon operations and the launcher.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/SvgPicture.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/CAD2014ForceFilletForm.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX07_FilletForm.h"
#include "plugin/signs/Neon2014Form.h"
#include "plugin/signs/Neon2014WaitForm.h"

namespace zelk {

// The position in this table is the colour's number everywhere: as an item of nnColor, as a
// picture in nnColorImageList and as the index in ReadNeonParameters. Entry 0 stands for keeping
// the colour, so its RGB values are not used. A change in the number of entries also has to reach
// the picture loop in the constructor and the upper bound of 17 in ReadNeonParameters.
const TNeonGlassColor kNeonGlassColors[18] = {
    {"Corel Draw", 0, 0, 0},          {"Blue", 100, 179, 238},          {"Purple", 144, 0, 187},
    {"Warm White", 255, 215, 241},    {"Clear (Argon)", 236, 247, 253}, {"Clear (Neon)", 232, 78, 0},
    {"Turquoise E20", 119, 219, 240}, {"Aqua", 141, 212, 227},          {"Dayligh", 230, 244, 253},
    {"Turquoise E12", 57, 255, 208},  {"Green", 79, 209, 82},           {"Pink", 254, 178, 198},
    {"Snowwhite", 247, 252, 255},     {"Bright white", 237, 250, 255},  {"Flamingo", 253, 70, 197},
    {"Coral Pink", 254, 77, 141},     {"VioletII", 115, 20, 171},       {"Horizon Blue", 0, 126, 215},
};

namespace {

constexpr int kClientWidth = 300, kClientHeight = 448;
constexpr int kPagesHeight = 410;
// Labels end 4 short of the fields: they start at 8 and are 160 - 8 - 4 = 148 wide.
constexpr int kLabelLeft = 8, kFieldLeft = 160, kFieldWidth = 116, kRowStep = 28;
constexpr int kItemHeight = 24;  // the owner-drawn lists' items and their pictures

// ---- Pictures ---------------------------------------------------------------------------

constexpr const char* kSvgHead = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)";

// The bodies hold only the drawing elements; this adds the frame, so their coordinates are in its
// 24 by 24 view box whatever size is rendered.
std::string Svg(std::string_view body) { return std::string(kSvgHead) + std::string(body) + "</svg>"; }

// The layout methods: rings and a centre tube in a letter, the outline as
// the tube, straight tubes across the letter.
constexpr std::array<std::string_view, 3> kMethodPictures = {{
    R"(<rect x="2" y="2" width="20" height="20" rx="2" fill="#f4f4f4" stroke="#2d3b55" stroke-width="1"/>
<rect x="5" y="5" width="14" height="14" rx="3" fill="none" stroke="#ff3cb4" stroke-width="2"/>
<path d="M8 12 H16" stroke="#ff3cb4" stroke-width="2" stroke-linecap="round"/>)",
    R"(<rect x="3" y="3" width="18" height="18" rx="4" fill="#f4f4f4" stroke="#ff3cb4" stroke-width="2.5"/>)",
    R"(<rect x="2" y="2" width="20" height="20" rx="2" fill="#f4f4f4" stroke="#2d3b55" stroke-width="1"/>
<path d="M5 8 H19 M5 12 H19 M5 16 H19" stroke="#ff3cb4" stroke-width="2" stroke-linecap="round"/>)",
}};

// The tools' buttons: picking the angle, then the buttons of the "Tools"
// page in their order.
constexpr std::array<std::string_view, 12> kButtonPictures = {{
    // Pick angle: a curve with the direction at a point.
    R"(<path d="M3 20 C6 8, 14 6, 21 5" fill="none" stroke="#2d3b55" stroke-width="1.5"/>
<path d="M9 11 L17 3" stroke="#e4572e" stroke-width="1.5"/><path d="M9 11 H17" stroke="#e4572e" stroke-width="1" stroke-dasharray="1.5 1"/>
<circle cx="9" cy="11" r="1.8" fill="#e4572e"/>)",
    // Fillet curve: a corner rounded off.
    R"(<path d="M4 21 V10 A6 6 0 0 1 10 4 H21" fill="none" stroke="#2d3b55" stroke-width="2"/>
<path d="M4 9 V4 H9" fill="none" stroke="#e4572e" stroke-width="1" stroke-dasharray="1.5 1"/>)",
    // Divide tube at point: a tube with one gap.
    R"(<path d="M2 12 H10 M14 12 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>
<path d="M12 4 V9 M10 7 L12 9 L14 7" fill="none" stroke="#2d3b55" stroke-width="1.2"/>)",
    // Make support at point: a hole with its cross.
    R"(<path d="M2 16 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>
<path d="M12 4 V12 M8 8 H16" stroke="#2d3b55" stroke-width="1.2"/><circle cx="12" cy="8" r="2" fill="none" stroke="#2d3b55"/>)",
    // Divide tube auto: a tube with gaps all along.
    R"(<path d="M2 12 H6 M9 12 H13 M16 12 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>)",
    // Make support auto: supports all along.
    R"(<path d="M2 16 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>
<path d="M6 4 V12 M3 8 H9 M18 4 V12 M15 8 H21" stroke="#2d3b55" stroke-width="1.2"/>)",
    // Dark segment: part of a tube painted black.
    R"(<path d="M2 12 H22" stroke="#ff3cb4" stroke-width="4" stroke-linecap="round"/>
<path d="M8 12 H16" stroke="#000000" stroke-width="5" stroke-linecap="round"/>)",
    // Connect tubes: two tubes joined.
    R"(<path d="M2 7 H12 Q18 7 18 12 Q18 17 12 17 H2" fill="none" stroke="#ff3cb4" stroke-width="3"/>
<circle cx="18" cy="12" r="2" fill="#2d3b55"/>)",
    // Create doubleback: black bands at a tube's ends.
    R"(<path d="M4 12 H20" stroke="#ff3cb4" stroke-width="3"/>
<path d="M2 12 H7 M17 12 H22" stroke="#000000" stroke-width="6"/>)",
    // Convert to curves: a tube becomes a plain outline.
    R"(<path d="M2 8 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>
<rect x="2" y="14" width="20" height="5" fill="none" stroke="#2d3b55" stroke-width="1"/>)",
    // Select by colour: tubes of one colour picked out.
    R"(<path d="M2 6 H22 M2 18 H22" stroke="#ff3cb4" stroke-width="3"/><path d="M2 12 H22" stroke="#64b3ee" stroke-width="3"/>
<rect x="1" y="3" width="22" height="6" fill="none" stroke="#2d3b55" stroke-dasharray="2 1"/>)",
    // Selection parameters: a tube with its length measured.
    R"(<path d="M2 8 H22" stroke="#ff3cb4" stroke-width="3" stroke-linecap="round"/>
<path d="M2 16 H22 M2 13 V19 M22 13 V19" stroke="#2d3b55" stroke-width="1.2"/>)",
}};

// A glass colour: a short tube in it; the host's colour as a tube in
// three colours.
std::string ColorPicture(int index) {
  // Entry 0 gets the three-colour picture and never reaches the table lookup below, which
  // therefore starts at index 1.
  if (index <= 0)
    return Svg(R"(<path d="M3 8 H21" stroke="#e4572e" stroke-width="3" stroke-linecap="round"/>
<path d="M3 12 H21" stroke="#4fd152" stroke-width="3" stroke-linecap="round"/>
<path d="M3 16 H21" stroke="#64b3ee" stroke-width="3" stroke-linecap="round"/>)");
  const TNeonGlassColor& c = kNeonGlassColors[index];
  // Room for exactly "#", six hex digits and the closing zero. Blue, 100, 179, 238, becomes
  // #64b3ee.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.R, c.G, c.B);
  // The dark stroke of width 9 lies under the coloured one of width 7, which leaves a rim of 1 on
  // each side, so that very pale glass still shows on a white list.
  return Svg(std::string(R"(<path d="M3 12 H21" stroke="#2d3b55" stroke-width="9" stroke-linecap="round"/>)") +
             R"(<path d="M3 12 H21" stroke=")" + colour + R"(" stroke-width="7" stroke-linecap="round"/>)");
}

// Renders the picture twice, at the list's own size and at double size, for example 24 and 48
// pixels. Both vectors grow together, so one index finds both versions. The list's width and
// height must be set before the first call.
void AddPicture(TImageList& list, const std::string& svg) {
  list.Images.push_back(std::make_shared<Bitmap>(RenderSvg(svg, list.Width, list.Height)));
  list.LargeImages.push_back(std::make_shared<Bitmap>(RenderSvg(svg, 2 * list.Width, 2 * list.Height)));
}

// The name matters: NeonMethodCBDrawItem looks the list up as the combo box's name followed by
// "ImageList". A list or a box renamed alone would lose its pictures.
TImageList* MakeImageList(TForm* form, const char* name) {
  auto* list = form->Make<TImageList>();
  list->SetName(name);
  list->Width = list->Height = kItemHeight;
  return list;
}

// Makes one line of a page: the label comes back through the reference and the field as the
// result. The length flag is true for values that follow the unit chosen in enUnits, and false for
// counts and angles.
TZelkSpinEdit* Row(TForm* form, TWinControl* parent, TLabel*& label, const char* labelName, const char* caption,
                   const char* name, int top, TZelkValueType type, uint8_t decimals, double minValue, double maxValue,
                   double value, bool length, int width = kFieldWidth) {
  label = MakeRowLabel(form, parent, labelName, caption, kLabelLeft, top, kFieldLeft - kLabelLeft - 4);
  return MakeSpinEdit(form, parent, name, kFieldLeft, top, type, decimals, minValue, maxValue, value, length, width);
}

}  // namespace

// Builds the whole window in code. The change and click handlers are connected only after all
// controls have been made, so setting the initial values cannot run a handler that reaches for a
// control not yet there.
TNeon2014Fm::TNeon2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "Neon2014Fm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});

  ButtonsImageList = MakeImageList(this, "ButtonsImageList");
  // Picture 0 belongs to the pick-angle button and picture i + 1 to tool button i, so the order of
  // kButtonPictures has to match the buttons.
  for (std::string_view body : kButtonPictures) AddPicture(*ButtonsImageList, Svg(body));
  nnColorImageList = MakeImageList(this, "nnColorImageList");
  for (int i = 0; i < 18; ++i) AddPicture(*nnColorImageList, ColorPicture(i));
  NeonMethodCBImageList = MakeImageList(this, "NeonMethodCBImageList");
  for (std::string_view body : kMethodPictures) AddPicture(*NeonMethodCBImageList, Svg(body));

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 0, 0, kClientWidth, kPagesHeight);

  // "Neon": the method, the glass and the layout.
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Neon");
  // Both picture lists share this setup and one drawing handler, which tells them apart by the
  // control it is given. The closed box is 6 higher than an item to make room for its frame.
  const auto ownerDrawn = [this](TComboBox* box) {
    box->Style = TComboBoxStyle::csOwnerDrawFixed;
    box->ItemHeight = kItemHeight;
    box->SetHeight(kItemHeight + 6);
    box->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
      NeonMethodCBDrawItem(c, i, item, st);
    };
  };
  NeonMethodCB = MakeComboBox(this, TabSheet1, "NeonMethodCB", 8, 8, 276, {"Neon", "Contour neon", "Neon fill"}, 0);
  ownerDrawn(NeonMethodCB);
  Label1 = MakeLabel(this, TabSheet1, "Label1", "Tube color", kLabelLeft, 46, 268);
  nnColor = MakeComboBox(this, TabSheet1, "nnColor", 8, 62, 276, {}, 0);
  // The items are added in table order, which keeps the item index equal to the colour's index in
  // kNeonGlassColors.
  for (const TNeonGlassColor& c : kNeonGlassColors) nnColor->Items().Add(c.Name);
  nnColor->SetItemIndex(0);
  nnColor->DropDownCount = 12;
  ownerDrawn(nnColor);
  // y is the top of the next row and moves down as rows are added: 102, 130, 158, 186 and 214 for
  // the fields, then 250, 274 and 298 for the check boxes.
  int y = 102;
  Label2 = MakeRowLabel(this, TabSheet1, "Label2", "Tube diameter", kLabelLeft, y, kFieldLeft - kLabelLeft - 4);
  // Only the item's index is read later, not its text. The nine entries must therefore stay in the
  // same order as kNeonTubeDiameters.
  nnTubeD = MakeComboBox(this, TabSheet1, "nnTubeD", kFieldLeft, y, kFieldWidth,
                         {"8 mm", "9 mm", "10 mm", "12 mm", "13 mm", "15 mm", "18 mm", "20 mm", "22 mm"}, 0);
  nnTubeD->Style = TComboBoxStyle::csDropDownList;
  y += kRowStep;
  nnClearence = Row(this, TabSheet1, Label3, "Label3", "Gap from edge", "nnClearence", y, vtFloat, 2, 0, 1000, 0, true);
  y += kRowStep;
  // A count, not a length: it stays as typed whatever the unit.
  nnTubeCount = Row(this, TabSheet1, Label4, "Label4", "Tube count", "nnTubeCount", y, vtInteger, 2, 1, 14, 1, false);
  y += kRowStep;
  nnTubeDistance =
      Row(this, TabSheet1, Label5, "Label5", "Gap between tubes", "nnTubeDistance", y, vtFloat, 2, 5, 1000, 50, true);
  y += kRowStep;
  // The field is 30 narrower than the others and ends at 246, which leaves a gap of 4 before the
  // 26 wide pick button at 250.
  nnTubeAngle = Row(this, TabSheet1, Label6, "Label6", "Angle", "nnTubeAngle", y, vtFloat, 2, -360, 360, 0, false,
                    kFieldWidth - 30);
  ButtonPickAngle =
      PlaceControl<TBitBtn>(this, TabSheet1, "ButtonPickAngle", kFieldLeft + kFieldWidth - 26, y - 2, 26, 25);
  ButtonPickAngle->Images = ButtonsImageList;
  ButtonPickAngle->SetImageIndex(0);
  ButtonPickAngle->SetHint("Pick angle");
  y += kRowStep + 8;
  nnCreateBack = MakeCheckBox(this, TabSheet1, "nnCreateBack", "Create doubleback", kLabelLeft, y, false, 268);
  y += 24;
  nnRoundCorner = MakeCheckBox(this, TabSheet1, "nnRoundCorner", "Round corners", kLabelLeft, y, false, 268);
  y += 24;
  nnAutoSeparate = MakeCheckBox(this, TabSheet1, "nnAutoSeparate", "Auto separate", kLabelLeft, y, false, 268);
  ButtonAssignShape = MakeButton(this, TabSheet1, "ButtonAssignShape", "Apply", 184, 346, 100);
  ButtonAssignShape->SetHeight(30);

  // "Tools": the tube tools.
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Tools");
  GroupBox1 = MakeGroupBox(this, TabSheet2, "GroupBox1", "Processing", 6, 4, 280, 372);
  // The tag is the command number that Button2Click hands to RunNeonCommand, while index sets the
  // row in the group box and the picture. The last button, index 10, starts at 20 + 310 = 330 and
  // ends at 359, inside the box's height of 372.
  const auto toolButton = [&](const char* name, const char* caption, int tag, int index) {
    TButton* b = MakeButton(this, GroupBox1, name, caption, 10, 20 + index * 31, 260);
    b->SetHeight(29);
    b->SetTag(tag);
    b->Images = ButtonsImageList;
    b->SetImageIndex(index + 1);
    return b;
  };
  // This tag is not read: the button has a handler of its own, because the fillet is not a command
  // of RunNeonCommand.
  Button1 = toolButton("Button1", "Fillet curve", 0, 0);
  Button2 = toolButton("Button2", "Divide tube at point", 3, 1);
  Button3 = toolButton("Button3", "Make support at point", 4, 2);
  Button4 = toolButton("Button4", "Divide tube auto", 5, 3);
  Button5 = toolButton("Button5", "Make support auto", 6, 4);
  Button6 = toolButton("Button6", "Dark segment", 7, 5);
  Button7 = toolButton("Button7", "Connect tubes", 8, 6);
  Button8 = toolButton("Button8", "Create doubleback", 9, 7);
  Button9 = toolButton("Button9", "Convert to curves", 10, 8);
  Button10 = toolButton("Button10", "Select by color", 11, 9);
  Button11 = toolButton("Button11", "Selection parameters", 12, 10);

  // "Options": the production settings.
  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Options");
  y = 8;
  nnBackLen =
      Row(this, TabSheet3, Label7, "Label7", "Doubleback length", "nnBackLen", y, vtFloat, 0, 0, 1000, 80, true);
  y += kRowStep;
  nnTubeSepLen =
      Row(this, TabSheet3, Label8, "Label8", "Gap between tube ends", "nnTubeSepLen", y, vtFloat, 0, 0, 1000, 50, true);
  y += kRowStep;
  // An angle is not a length, so a change of unit leaves it alone.
  nnThreshAngle = Row(this, TabSheet3, Label9, "Label9", "Elevation change angle", "nnThreshAngle", y, vtInteger, 2, 0,
                      180, 150, false);
  y += kRowStep;
  nnSupportDistance = Row(this, TabSheet3, Label10, "Label10", "Support distance", "nnSupportDistance", y, vtFloat, 0,
                          0, 5000, 500, true);
  y += kRowStep;
  nnTubeMaxLen = Row(this, TabSheet3, Label11, "Label11", "Maximum tube length", "nnTubeMaxLen", y, vtFloat, 0, 1,
                     10000, 1500, true);
  y += kRowStep;
  nnTubeMinLen = Row(this, TabSheet3, Label12, "Label12", "Minimum tube length", "nnTubeMinLen", y, vtFloat, 0, 1,
                     10000, 100, true);
  y += kRowStep;
  nnTubeSupportD = Row(this, TabSheet3, Label13, "Label13", "Support hole diameter", "nnTubeSupportD", y, vtFloat, 0, 0,
                       100, 5, true);
  y += kRowStep;
  nnTubeRoundD =
      Row(this, TabSheet3, Label14, "Label14", "Fillet diameter", "nnTubeRoundD", y, vtFloat, 2, 0, 200, 5, true);
  y += kRowStep + 8;
  Label15 = MakeRowLabel(this, TabSheet3, "Label15", "Units", kLabelLeft, y, kFieldLeft - kLabelLeft - 4);
  // The item's index is passed to SetSpinEditUnits as the unit's number, so the order of these
  // three entries must not change.
  enUnits = MakeComboBox(this, TabSheet3, "enUnits", kFieldLeft, y, kFieldWidth, {"mm", "M", "Inch"}, 0);
  enUnits->Style = TComboBoxStyle::csDropDownList;

  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", kClientWidth - 8 - 80, kPagesHeight + 8, 80);

  NeonMethodCB->OnChange = [this](TObject* s) { NeonMethodCBChange(s); };
  enUnits->OnChange = [this](TObject* s) { enUnitsChange(s); };
  ButtonAssignShape->OnClick = [this](TObject* s) { ButtonAssignShapeClick(s); };
  ButtonPickAngle->OnClick = [this](TObject* s) { ButtonPickAngleClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  // Ten buttons share one handler; their tags decide which command runs.
  for (TButton* b : {Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10, Button11})
    b->OnClick = [this](TObject* s) { Button2Click(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, because OnCreate must be assigned and the controls must exist by the time the form
  // counts as created.
  DoCreate();
}

void TNeon2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TNeon2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();  // without storing the values
}

// Stores the values of the window's controls before closing; RunNeon calls the same function with
// 0 to bring them back.
void TNeon2014Fm::ButtonCloseClick(TObject*) {
  StoreFormControls(this, sfWrite);
  Close();
}

// Also called directly by RunNeon when the window opens, so it must not rely on its sender.
void TNeon2014Fm::enUnitsChange(TObject*) {
  const int unit = enUnits->ItemIndex();
  // An index of -1 means that no unit is chosen; the fields then keep the one they have.
  if (unit >= 0) SetSpinEditUnits(this, unit, 0);
}

// Enables the fields that the chosen method uses. Method 0 has everything except the angle, method
// 1 only the three check boxes, method 2 the edge gap, the tube distance and the angle. With no
// method chosen all of them are off. A disabled field keeps its value, and ReadNeonParameters
// still reads it.
void TNeon2014Fm::NeonMethodCBChange(TObject*) {
  const int m = NeonMethodCB->ItemIndex();
  nnClearence->SetEnabled(m == 0 || m == 2);
  nnTubeDistance->SetEnabled(m == 0 || m == 2);
  nnTubeCount->SetEnabled(m == 0);
  nnTubeAngle->SetEnabled(m == 2);
  for (TCheckBox* box : {nnCreateBack, nnRoundCorner, nnAutoSeparate}) box->SetEnabled(m == 0 || m == 1);
}

// Draws one item of either picture list: background, picture, then caption. It also draws the
// closed box, for which the state carries odComboBoxEdit.
void TNeon2014Fm::NeonMethodCBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state) {
  auto* box = As<TComboBox>(control);
  if (!box) return;
  // The highlight is for the open list only; the closed box keeps its plain look even while its
  // item counts as selected.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  // The background is filled before the index is checked, so a box without a chosen item is
  // painted blank instead of keeping old pixels.
  Canvas& c = FillListItem(item, chosen);
  if (index < 0 || index >= box->Items().Count()) return;
  // The scale is in percent: 100 means unscaled.
  const int s = GetFormScaleFactor();
  // The list's pictures: the image list named after it.
  if (auto* pictures = As<TImageList>(FindComponent(box->Name() + "ImageList"));
      pictures && index < pictures->Count()) {
    const size_t i = static_cast<size_t>(index);
    // Above 100 percent the double-size picture is used where there is one. At 150 percent the 24
    // wide picture is drawn 36 wide, and shrinking from 48 looks sharper than stretching from 24.
    const bool large = s > 100 && i < pictures->LargeImages.size() && pictures->LargeImages[i];
    const Bitmap& picture = large ? *pictures->LargeImages[i] : *pictures->Images[i];
    // The height is capped at the item's own, so a picture cannot run into the item below.
    const int w = pictures->Width * s / 100, h = std::min(pictures->Height * s / 100, item.Height());
    c.StretchDraw({2, 0, 2 + w, h}, picture);
  }
  // The items stay untranslated and are translated only for display.
  const std::string caption = TranslateText(box->Items()[index]);
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(box->Font(), false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  // The caption's left edge depends on the item's height and so moves with the scale: an item 24
  // high puts it at 34, clear of the picture, which ends at 26. The lower limit of 0 keeps the top
  // of a caption taller than the item visible.
  c.TextOut(item.Height() + 10, std::max((item.Height() - c.TextHeight(caption)) / 2, 0), caption);
}

// Runs the chosen layout method. The method's index, 0 to 2, is itself the command number, and
// these lie below the tool commands that start at 3.
void TNeon2014Fm::ButtonAssignShapeClick(TObject*) {
  ReadNeonParameters();
  const int m = NeonMethodCB->ItemIndex();
  if (m == 1) {
    // The outline itself is the tube.
    NeonParameters.Clearence = 0.0;
    // These two values replace what ReadNeonParameters has just stored, so they have to be set
    // after it. The disabled fields are not touched, and the typed values are there again when
    // another method is chosen.
    NeonParameters.TubeCount = 2;
  }
  // The scope object lives to the end of the handler and so covers the whole command.
  ToolWindowBusyScope busy(*this);
  RunNeonCommand(m);
}

// Runs the tool whose number is in the sender's tag. The parameters are read again at each click,
// so a tool works with what the window shows at that moment.
void TNeon2014Fm::Button2Click(TObject* sender) {
  const auto* button = As<TControl>(sender);
  if (!button) return;
  ReadNeonParameters();
  ToolWindowBusyScope busy(*this);
  RunNeonCommand(button->Tag());
}

// The fillet takes nothing from this window, so the neon parameters are not read here.
void TNeon2014Fm::Button1Click(TObject*) {
  ToolWindowBusyScope busy(*this);
  RunFXFillet();
}

// Lets the user pick a point on a curve in the document and puts the angle found there into the
// angle field.
void TNeon2014Fm::ButtonPickAngleClick(TObject*) {
  ToolWindowBusyScope busy(*this);
  double angle = 0;
  bool picked = false;
  // Two outcomes are kept apart: an operation that failed ends here, while one that ran but found
  // no shape leaves picked false and gets the message below. In both cases the field keeps its old
  // value.
  if (!RunOrReport([&] { picked = PickCurveAngle(angle, true); })) return;
  if (picked) nnTubeAngle->SetValue(angle);
  else ZelkMessageBox(TranslateText("Can not find shape at point."), MB_OK | MB_ICONERROR);
}

TNeon2014Fm* NeonWindow() { return FindToolWindow<TNeon2014Fm>(); }

// Copies the window's fields into the shared NeonParameters, from which the neon operations take
// their settings. It has to run before a command is started. If the window does not exist, the
// parameters stay as they were.
void ReadNeonParameters() {
  TNeon2014Fm* form = NeonWindow();
  if (!form) return;
  TNeonParameters& P = NeonParameters;
  const int d = form->nnTubeD->ItemIndex();
  // Without a chosen diameter (a damaged settings file) the thinnest tube.
  P.TubeD = d >= 0 && d < 9 ? kNeonTubeDiameters[d] : kNeonTubeDiameters[0];
  // From here to TubeDistance the values are rounded to whole numbers, although some fields accept
  // decimals: a tube distance of 50.25 is passed on as 50.
  P.TubeSepLen = Round32(form->nnTubeSepLen->Value());
  P.SupportDistance = Round32(form->nnSupportDistance->Value());
  P.TubeMaxLen = Round32(form->nnTubeMaxLen->Value());
  P.TubeMinLen = Round32(form->nnTubeMinLen->Value());
  P.ThreshAngle = Round32(form->nnThreshAngle->Value());
  P.BackLen = Round32(form->nnBackLen->Value());
  P.TubeCount = Round32(form->nnTubeCount->Value());
  P.TubeDistance = Round32(form->nnTubeDistance->Value());
  P.AutoSeparate = form->nnAutoSeparate->Checked();
  P.CreateBack = form->nnCreateBack->Checked();
  P.RoundCorner = form->nnRoundCorner->Checked();
  // These four values are passed on without rounding, so their decimals count.
  P.Clearence = form->nnClearence->Value();
  P.TubeRoundD = form->nnTubeRoundD->Value();
  P.TubeSupportD = form->nnTubeSupportD->Value();
  P.TubeAngle = form->nnTubeAngle->Value();
  // Item 0 and no item at all both leave this true. The RGB values are then not updated and still
  // hold an earlier choice, so they mean something only when KeepColor is false.
  P.KeepColor = true;
  const int c = form->nnColor->ItemIndex();
  if (c >= 1 && c <= 17) {
    P.KeepColor = false;
    P.ColorR = kNeonGlassColors[c].R;
    P.ColorG = kNeonGlassColors[c].G;
    P.ColorB = kNeonGlassColors[c].B;
  }
}

// Carries out a command by its number. Numbers 3 to 12, the tags of the tool buttons, call their
// operation directly; other numbers, such as the method indices 0 to 2, go through the modal wait
// window. Only the low byte picks the operation, so 259 would act as 3.
void RunNeonCommand(int number) {
  switch (number & 0xFF) {
    case 3: DivideTube(false, false); return;
    case 4: MakeSupportAtPoint(); return;
    case 5: DivideTubesAuto(); return;
    case 6: MakeSupportsAuto(); return;
    case 7: MakeDarkSegment(); return;
    case 8: ConnectTubes(); return;
    case 9: CreateDoubleback(false); return;
    case 10: ConvertTubesToCurves(); return;
    case 11: SelectTubesByColor(); return;
    case 12: ShowTubeParameters(); return;
    default: break;
  }
  // The result is copied out of the wait window because the window is destroyed at the end of the
  // block. The failure is reported after that, with the wait window already gone.
  bool failed = false;
  std::string failure;
  {
    TNeon2014WaitFm wait;
    ScaleFormToFactor(&wait);
    // ShowModal returns only once the window has closed, so the number must be set before it and
    // the outcome read after it. The wait window gets the full number, not just its low byte.
    wait.ProcedureIndex = number;
    wait.ShowModal();
    failed = wait.Failed;
    failure = wait.Failure;
  }
  if (failed) ReportUnableToProceed(failure);
}

// Opens the neon window. The window object is kept between calls, while the steps after the first
// line run at every launch and set its state again.
void RunNeon() {
  TNeon2014Fm& form = KeptToolWindow<TNeon2014Fm>([](TNeon2014Fm& f) { PrepareDialog(f, "Neon", {.restore = false}); });
  // The stored values must be loaded before the handlers called below, which work from the unit
  // and the method found in the controls.
  StoreFormControls(&form, 0);
  // Follows the loading, so the window opens on its first page whatever was stored.
  form.PageControl1->SetActivePageIndex(0);
  // The fields show the unit the settings chose.
  form.enUnitsChange(&form);
  // Called by hand so that the enabled fields match the loaded method even if loading it did not
  // raise a change event.
  form.NeonMethodCBChange(&form);
  form.Show();
}

}  // namespace zelk
