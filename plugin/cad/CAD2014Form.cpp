// The CAD palette.

#include "plugin/cad/CAD2014Form.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/SvgPicture.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/CAD2014WaitForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Sets both the page control's width and the buttons'. A button starts at 2 and is 220 - 14 = 206
// wide, so it ends at 208 and leaves 12 for the tab page's borders.
constexpr int kClientWidth = 220;
// Height of the page control with its tab strip. The form's client area and the Close button's
// position are derived from it, so a taller tab needs only this number changed.
constexpr int kPagesHeight = 500;
// Also the step from one button to the next: buttons in a column touch, and only a separator makes
// a gap.
constexpr int kButtonHeight = 27;
// Matches the 20 x 20 viewBox in Svg, so one drawing unit is one pixel in the small pictures and
// two in the large ones.
constexpr int kPictureSide = 20;

// The pictures: 20 x 20, a dark drawing with the worked-on part in red.
std::string Svg(std::string_view body) {
  // The root element carries the defaults: no fill, a dark stroke, round ends. The shapes in the
  // body inherit them and override them with attributes of their own, which is how kRed recolours
  // a single element. The body must be complete elements, as nothing is checked or closed here.
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20" fill="none" stroke="#2d3b55" )"
                     R"(stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round">)") +
         std::string(body) + "</svg>";
}

// An attribute, not an element: it goes inside a tag that is still open. The text before it must
// stop short of "/>" and the text after it must supply that, perhaps after more attributes such as
// a dash pattern or a fill. The leading space keeps it apart from the attribute before. Being
// constexpr, it is ready before the string arrays below are built at start-up.
constexpr const char* kRed = R"( stroke="#e4572e")";

// Curves editor, in the order of its buttons.
const std::string kCurvePictures[] = {
    // Change curve direction: a path with arrows both ways.
    std::string(R"(<path d="M3 14 C6 4, 14 4, 17 14"/><path d="M14 11 L17 14 L18 10")") + kRed + "/>",
    // Cut from curve: a curve with a piece cut out.
    std::string(R"(<path d="M2 15 C5 5, 8 4, 10 5"/><path d="M13 7 C15 9, 17 12, 18 15"/><path d="M10 5 L13 7")") +
        kRed + R"( stroke-dasharray="1.5 1.5"/>)",
    // Break to equal parts.
    std::string(R"(<path d="M2 10 H18"/>)") + R"(<path d="M6 7 V13 M10 7 V13 M14 7 V13")" + kRed + "/>",
    // Delete segment.
    std::string(R"(<path d="M2 16 L6 5 M14 5 L18 16"/><path d="M6 5 L14 5")") + kRed +
        R"( stroke-dasharray="1.5 1.5"/>)",
    // Extract segment.
    std::string(R"(<path d="M2 16 L6 8 M14 8 L18 16"/><path d="M6 4 L14 4")") + kRed + "/>",
    // Duplicate path.
    std::string(R"(<rect x="2" y="2" width="10" height="10"/><rect x="8" y="8" width="10" height="10")") + kRed + "/>",
    // Delete path.
    std::string(R"(<rect x="2" y="2" width="16" height="16"/><path d="M6 6 L14 14 M14 6 L6 14")") + kRed + "/>",
    // Extract path.
    std::string(R"(<rect x="2" y="2" width="16" height="16"/><rect x="6" y="6" width="8" height="8")") + kRed + "/>",
    // Show holes.
    std::string(R"(<circle cx="10" cy="10" r="8"/><circle cx="10" cy="10" r="3.5")") + kRed + R"( fill="#f6c3b3"/>)",
    // Set curve direction.
    std::string(R"(<circle cx="10" cy="10" r="7"/><path d="M14 3 L17 6 L13 8")") + kRed + "/>",
};

// Nodes editor: the node constructions.
const std::string kNodePictures[] = {
    // Two points information.
    std::string(R"(<path d="M4 15 L16 5" stroke-dasharray="2 1.5"/><rect x="2.5" y="13.5" width="3" height="3")") +
        kRed + R"(/><rect x="14.5" y="3.5" width="3" height="3")" + kRed + "/>",
    // Make tangent.
    std::string(R"(<circle cx="8" cy="11" r="6"/><path d="M2 3.5 L19 7.5")") + kRed + "/>",
    // Make perpendicular.
    std::string(R"(<path d="M2 16 H18"/><path d="M10 16 V3")") + kRed + R"(/><path d="M10 13 H13 V16"/>)",
    // Make bisector.
    std::string(R"(<path d="M18 4 L3 16 L18 16"/><path d="M3 16 L18 10")") + kRed + "/>",
    // Connect two points.
    std::string(R"(<path d="M2 6 C5 3, 7 3, 8 6 M12 14 C13 17, 16 17, 18 14"/><path d="M8 6 L12 14")") + kRed + "/>",
    // Move point.
    std::string(R"(<path d="M3 16 L8 8 L17 12"/><rect x="6.5" y="6.5" width="3" height="3"/>)") +
        R"(<path d="M8 8 L12 3 M10 3 H12 V5")" + kRed + "/>",
};

// Nodes editor: first point and node extension.
const std::string kNodePictures2[] = {
    // Set first point.
    std::string(R"(<rect x="3" y="3" width="14" height="14"/><rect x="1.5" y="15.5" width="3" height="3")") + kRed +
        R"( fill="#e4572e"/>)",
    // Node extension: a corner with a notch.
    std::string(R"(<path d="M3 17 V3 H17"/><circle cx="3" cy="3" r="2.5")") + kRed + "/>",
};

// Tools, in the order of their buttons.
const std::string kToolPictures[] = {
    // Isometric left, top and right: a cube with one face red.
    std::string(R"(<path d="M10 2 L17 6 V14 L10 18 L3 14 V6 Z M3 6 L10 10 L17 6 M10 10 V18"/>)") +
        R"(<path d="M3 6 L10 10 V18 L3 14 Z" fill="#f6c3b3")" + kRed + "/>",
    std::string(R"(<path d="M10 2 L17 6 V14 L10 18 L3 14 V6 Z M3 6 L10 10 L17 6 M10 10 V18"/>)") +
        R"(<path d="M10 2 L17 6 L10 10 L3 6 Z" fill="#f6c3b3")" + kRed + "/>",
    std::string(R"(<path d="M10 2 L17 6 V14 L10 18 L3 14 V6 Z M3 6 L10 10 L17 6 M10 10 V18"/>)") +
        R"(<path d="M17 6 L10 10 V18 L17 14 Z" fill="#f6c3b3")" + kRed + "/>",
    // Pick angle.
    std::string(R"(<path d="M2 17 H18 M2 17 L15 5"/><path d="M9 17 A7 7 0 0 0 7.2 12.3")") + kRed + "/>",
    // Mirror.
    std::string(R"(<path d="M10 1 V19" stroke-dasharray="2 1.5"/><path d="M8 4 L2 16 H8 Z"/>)") +
        R"(<path d="M12 4 L18 16 H12 Z")" + kRed + "/>",
    // Break apart.
    std::string(R"(<rect x="2" y="2" width="8" height="8"/><rect x="10" y="10" width="8" height="8")") + kRed + "/>",
    // Force fillet.
    std::string(R"(<path d="M3 17 V9 A6 6 0 0 1 9 3 H17")") + kRed +
        R"(/><path d="M3 9 V3 H9" stroke-dasharray="1.5 1.5"/>)",
    // Fillet curve.
    std::string(R"(<path d="M3 17 V3 H17" stroke-dasharray="1.5 1.5"/><path d="M3 12 A9 9 0 0 1 12 3")") + kRed + "/>",
    // Hotwire cutting.
    std::string(R"(<path d="M4 4 C8 2, 12 6, 16 4 V16 H4 Z"/><path d="M2 10 H18")") + kRed + "/>",
    // Route optimizer.
    std::string(R"(<circle cx="4" cy="4" r="1.5"/><circle cx="16" cy="6" r="1.5"/><circle cx="6" cy="16" r="1.5"/>)") +
        R"(<path d="M4 4 L16 6 L6 16")" + kRed + "/>",
    // Finger joint box.
    std::string(R"(<path d="M3 7 L10 3 L17 7 V15 L10 19 L3 15 Z M3 7 L10 11 L17 7 M10 11 V19"/>)") +
        R"(<path d="M10 13 H12 V15 H10")" + kRed + "/>",
    // Finger joint shape.
    std::string(R"(<path d="M2 8 H5 V12 H8 V8 H11 V12 H14 V8 H18")") + kRed + R"(/><path d="M2 8 V16 H18 V8"/>)",
    // Create dimensions.
    std::string(R"(<rect x="3" y="9" width="14" height="8"/><path d="M3 4 H17 M3 2 V6 M17 2 V6")") + kRed + "/>",
    // Volume calculator.
    std::string(R"(<path d="M3 7 L10 3 L17 7 V15 L10 19 L3 15 Z"/><path d="M6 12 H14 M10 8 V16")") + kRed + "/>",
    // Sandwich group.
    std::string(R"(<rect x="3" y="3" width="14" height="4"/><rect x="3" y="8" width="14" height="4")") + kRed +
        R"(/><rect x="3" y="13" width="14" height="4"/>)",
    // Flange.
    std::string(R"(<path d="M3 15 V5 H13"/><path d="M3 15 H7 V9 H17 V5 H13")") + kRed + "/>",
};

// N is deduced from the array, so a picture can be added without a count to keep in step. A
// picture's place in the array becomes its image index: inserting one in the middle shifts all
// later ones, and the indices passed to ButtonColumn::Add must follow.
template <size_t N>
TImageList* MakeImageList(TForm* form, const char* name, const std::string (&pictures)[N]) {
  auto* list = form->Make<TImageList>();
  list->SetName(name);
  list->Width = list->Height = kPictureSide;
  for (const std::string& svg : pictures) {
    // Each drawing is rendered twice from its vector source, at 20 and at 40 pixels, rather than
    // scaled up from the small bitmap. Both vectors grow together, so one index names the same
    // picture in either.
    list->Images.push_back(std::make_shared<Bitmap>(RenderSvg(Svg(svg), list->Width, list->Height)));
    list->LargeImages.push_back(std::make_shared<Bitmap>(RenderSvg(Svg(svg), 2 * list->Width, 2 * list->Height)));
  }
  return list;
}

// Lays a tab's buttons out from the top, full width, one under the other.
class ButtonColumn {
 public:
  // Keeps plain pointers to the form and the page and owns neither. Each tab needs a column of its
  // own, because the running position starts again from the top with each object.
  ButtonColumn(TForm* form, TTabSheet* page) : form_(form), page_(page) {}
  // Places the button at the running position and moves that down by one button height: the first
  // three tops are 2, 29 and 56. The operation number is stored in the Tag, where
  // C_CutFromCurveClick reads it back. No click handler is set here; the constructor's loop does
  // that, so a new button must be added to its list as well.
  TButton* Add(const char* name, const char* caption, int operation, TImageList* images, int image) {
    TButton* b = MakeButton(form_, page_, name, caption, 2, top_, kClientWidth - 14);
    b->SetHeight(kButtonHeight);
    b->SetTag(operation);
    b->Images = images;
    b->SetImageIndex(image);
    top_ += kButtonHeight;
    return b;
  }
  // Takes 8 pixels in all: 3 free, the 2 of the bevel, 3 free. After a first button that ends at
  // 29 the bevel lies at 32 to 34 and the next button starts at 37.
  TBevel* Separator(const char* name) {
    TBevel* bevel = PlaceControl<TBevel>(form_, page_, name, 2, top_ + 3, kClientWidth - 14, 2);
    top_ += 8;
    return bevel;
  }

 private:
  TForm* form_;
  TTabSheet* page_;
  // Top edge of the next control on the page; Add and Separator both advance it, so the order of
  // the calls is the order on screen.
  int top_ = 2;
};

}  // namespace

// Builds in an order that matters: image lists first, since the buttons take pointers to them,
// then the tabs with their buttons, then the handlers, and DoCreate at the end.
TCAD2014Fm::TCAD2014Fm(TComponent* owner) : TForm(owner) {
  // The 37 pixels below the pages hold the Close button, which starts 6 below them.
  SetDialogFrame(
      *this,
      {.name = "CAD2014Fm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kPagesHeight + 37});

  CurveEditorImageList = MakeImageList(this, "CurveEditorImageList", kCurvePictures);
  NodeEditorImageList = MakeImageList(this, "NodeEditorImageList", kNodePictures);
  ToolsImageList = MakeImageList(this, "ToolsImageList", kToolPictures);
  // A second list for the nodes tab, with its own count from 0. The tab's first and last buttons
  // use it; the six between them use NodeEditorImageList.
  NodesImageList2 = MakeImageList(this, "NodesImageList2", kNodePictures2);

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 0, 0, kClientWidth, kPagesHeight);

  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Curves editor");
  ButtonColumn curves(this, TabSheet1);
  // The operation number and the image index are independent. Images follow the order of the
  // buttons, while operation numbers do not: this first button runs 25 and the next one 0. Across
  // the three tabs the numbers 0 to 33 each occur once, so a new button needs a number beyond
  // these.
  C_ChangeDirection = curves.Add("C_ChangeDirection", "Change curve direction", 25, CurveEditorImageList, 0);
  // Operation 0 is a real one, so a Tag of 0 cannot serve as a mark for "no operation".
  C_CutFromCurve = curves.Add("C_CutFromCurve", "Cut from curve", 0, CurveEditorImageList, 1);
  C_BreakToParts = curves.Add("C_BreakToParts", "Break to equal parts", 1, CurveEditorImageList, 2);
  C_DeleteSegment = curves.Add("C_DeleteSegment", "Delete segment", 2, CurveEditorImageList, 3);
  C_ExtractSegment = curves.Add("C_ExtractSegment", "Extract segment", 3, CurveEditorImageList, 4);
  C_DuplicatePath = curves.Add("C_DuplicatePath", "Duplicate path", 4, CurveEditorImageList, 5);
  C_DeletePath = curves.Add("C_DeletePath", "Delete path", 5, CurveEditorImageList, 6);
  C_ExtractPath = curves.Add("C_ExtractPath", "Extract path", 6, CurveEditorImageList, 7);
  C_ShowHoles = curves.Add("C_ShowHoles", "Show holes", 7, CurveEditorImageList, 8);
  Button11 = curves.Add("Button11", "Set curve direction", 32, CurveEditorImageList, 9);

  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Nodes editor");
  ButtonColumn nodes(this, TabSheet2);
  // Index 0 here and index 0 at N_TwoPoints are different pictures, because the lists differ.
  N_MakeFirstPoint = nodes.Add("N_MakeFirstPoint", "Set first point", 24, NodesImageList2, 0);
  Bevel1 = nodes.Separator("Bevel1");
  N_TwoPoints = nodes.Add("N_TwoPoints", "Two points information", 8, NodeEditorImageList, 0);
  N_Tangent = nodes.Add("N_Tangent", "Make tangent", 9, NodeEditorImageList, 1);
  N_Perpendicular = nodes.Add("N_Perpendicular", "Make perpendicular", 10, NodeEditorImageList, 2);
  N_Bisector = nodes.Add("N_Bisector", "Make bisector", 11, NodeEditorImageList, 3);
  N_Connect = nodes.Add("N_Connect", "Connect two points", 12, NodeEditorImageList, 4);
  N_Move = nodes.Add("N_Move", "Move point", 13, NodeEditorImageList, 5);
  N_Extension = nodes.Add("N_Extension", "Node extension", 22, NodesImageList2, 1);

  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Tools");
  ButtonColumn tools(this, TabSheet3);
  T_IsoLeft = tools.Add("T_IsoLeft", "Isometric: left", 14, ToolsImageList, 0);
  T_IsoTop = tools.Add("T_IsoTop", "Isometric: top", 15, ToolsImageList, 1);
  T_IsoRight = tools.Add("T_IsoRight", "Isometric: right", 16, ToolsImageList, 2);
  Bevel2 = tools.Separator("Bevel2");
  T_PickAngle = tools.Add("T_PickAngle", "Pick angle", 17, ToolsImageList, 3);
  T_Mirror = tools.Add("T_Mirror", "Mirror", 18, ToolsImageList, 4);
  Button1 = tools.Add("Button1", "Break apart", 19, ToolsImageList, 5);
  Bevel3 = tools.Separator("Bevel3");
  Button2 = tools.Add("Button2", "Force fillet", 20, ToolsImageList, 6);
  Button3 = tools.Add("Button3", "Fillet curve", 21, ToolsImageList, 7);
  Button4 = tools.Add("Button4", "Hotwire cutting", 23, ToolsImageList, 8);
  Button5 = tools.Add("Button5", "Route optimizer", 26, ToolsImageList, 9);
  Bevel4 = tools.Separator("Bevel4");
  Button6 = tools.Add("Button6", "Finger joint box", 27, ToolsImageList, 10);
  Button7 = tools.Add("Button7", "Finger joint shape", 28, ToolsImageList, 11);
  Button8 = tools.Add("Button8", "Create dimensions", 29, ToolsImageList, 12);
  Button9 = tools.Add("Button9", "Volume calculator", 30, ToolsImageList, 13);
  Button10 = tools.Add("Button10", "Sandwich group", 31, ToolsImageList, 14);
  // The fullest tab: 2 + 16 buttons of 27 + 3 separators of 8 puts this button's bottom at 458.
  // The 42 left of the 500 must also hold the tab strip, so there is little room for more.
  Button12 = tools.Add("Button12", "Flange", 33, ToolsImageList, 15);
  // The palette opens on the last tab, not the first.
  PageControl1->SetActivePage(TabSheet3);

  // Left edge 220 - 8 - 80 = 132, which leaves a margin of 8 on the right. It gets no operation
  // Tag and stays out of the loop below.
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", kClientWidth - 8 - 80, kPagesHeight + 6, 80);

  // All 34 operation buttons share one handler. The lambda passes on the sender it is given
  // instead of capturing b, and the handler finds the operation from that sender.
  for (TButton* b :
       {C_ChangeDirection, C_CutFromCurve,  C_BreakToParts, C_DeleteSegment, C_ExtractSegment, C_DuplicatePath,
        C_DeletePath,      C_ExtractPath,   C_ShowHoles,    Button11,        N_MakeFirstPoint, N_TwoPoints,
        N_Tangent,         N_Perpendicular, N_Bisector,     N_Connect,       N_Move,           N_Extension,
        T_IsoLeft,         T_IsoTop,        T_IsoRight,     T_PickAngle,     T_Mirror,         Button1,
        Button2,           Button3,         Button4,        Button5,         Button6,          Button7,
        Button8,           Button9,         Button10,       Button12})
    b->OnClick = [this](TObject* s) { C_CutFromCurveClick(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  // Has to be assigned before DoCreate, which raises this event; set later, FormCreate would not
  // run.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

// Runs from the constructor's last statement, so the controls and the client size are already in
// place when the window style is applied.
void TCAD2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Reached by whichever way the palette closes, so the flag is cleared here and not in the button
// or key handlers. The close action is left as it came in.
void TCAD2014Fm::FormClose(TObject*, TCloseAction&) { CADPaletteClosed(); }

// 27 is the Escape character. Closing through Close() raises OnClose, so FormClose runs just as it
// does for the Close button.
void TCAD2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// Named after one button but serves all of them. A sender that is null or no TComponent fails the
// cast, and nothing runs. The operation runs inside RunOrReport; the lambda holds button by
// reference, which is valid only while this call lasts.
void TCAD2014Fm::C_CutFromCurveClick(TObject* sender) {
  if (const auto* button = dynamic_cast<const TComponent*>(sender))
    RunOrReport([&] { RunCADOperation(static_cast<int32_t>(button->Tag())); });
}

void TCAD2014Fm::ButtonCloseClick(TObject*) { Close(); }

}  // namespace zelk
