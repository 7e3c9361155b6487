// The door panels tool: its builders, dialog, presets and launcher.

#include "plugin/panels/DoorPanels2020Form.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/IniFile.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/PanelDialogs.h"

namespace zelk {
namespace {

// A panel and its inner outline are drawn hairline-thin: the panel black,
// the inner outline red.
constexpr double kDoorOutlineWidth = 0.001;

// The values a build reads, named as the dialog's fields.
struct TDoorValues {
  // The defaults equal the starting values of the dialog's fields. ValuesOf replaces each of them
  // with what the controls hold, while DoorPicture keeps W at 1000 and m2corner at 0 and sets the
  // rest itself.
  double W = 1000, H = 1000;
  // Method 1: a is the inset from the sides, b from the bottom, c from the top edge down to the
  // crown, d from the top edge down to the shoulders, and e the width of each shoulder.
  double m1a = 50, m1b = 50, m1c = 30, m1d = 50, m1e = 50;
  // Method 2: a is the inset from the sides, b from the top and bottom, r the length taken off
  // both edges at each corner.
  double m2a = 50, m2b = 50, m2r = 25;
  int m2corner = 0;  // 0 inside, 1 outside, 2 line
  // Method 3: a places the upright lines from the sides, b the level lines from the top and
  // bottom.
  double m3a = 50, m3b = 50;
};


// DoorNodes as the inner outline's one path.
TZelkOnePath PathOfDoorNodes() {
  TZelkOneCurve curve;
  curve.AddPathFromNodesArray(DoorNodes(), 1);
  // If the nodes gave no path, the result is an empty one, so callers can add it or count its
  // segments without a check.
  return curve.PathCount() > 0 ? curve.GetPath(0) : TZelkOnePath();
}

// The panel and its inner outline of a method (0, 1 or 2) into a new set.
std::unique_ptr<TZelkShapes> BuildDoorPanel(int method, const TDoorValues& v) {
  // Coordinates have their origin at the panel's lower left corner, with Y growing upwards. The
  // set is built apart from DoorShapes, but the DoorNodes list is shared, so each call overwrites
  // the nodes of the call before.
  auto shapes = std::make_unique<TZelkShapes>();
  const double W = v.W, H = v.H;
  TZelkOneShape panel;
  panel.ColorSet(-1, 0, kDoorOutlineWidth);
  TZelkOnePath frame;
  frame.CreatePathRectangle(0, H, W, 0);
  panel.AddPath(frame);
  shapes->AddShape(panel, true);

  TZelkOneShape inner;
  // DoorPicture tests the outline colour for this same 255 to pick its red pen, so the two must
  // change together.
  inner.ColorSet(-1, 255, kDoorOutlineWidth);
  std::vector<TNodeSimple>& nodes = DoorNodes();
  // AppendDoorNode takes its start point only when the list is empty. Without this clear, the new
  // outline would go on from the last node of the previous build.
  nodes.clear();
  switch (method) {
    case 0: {
      // An inset whose top rises from the shoulders to an arched crown.
      const double a = v.m1a, b = v.m1b, c = v.m1c, d = v.m1d, e = v.m1e;
      // Width of the arch between the shoulders: with W 1000 and a and e at 50 it is 800. The
      // control points below are fractions of it, so the arch keeps its form when the panel's
      // width changes.
      const double t0 = W - 2 * a - 2 * e;
      // Only this first call uses its start point (a, b); the later ones pass zeros there, which
      // are ignored because the list is no longer empty.
      AppendDoorNode(false, a, b, a, H - d, 0, 0, 0, 0);
      AppendDoorNode(false, 0, 0, a + e, H - d, 0, 0, 0, 0);
      // Left half of the arch. With the default values it runs from (100, 950) to the crown at
      // (500, 970), with controls at (212, 962.6) and (340, 970). The second control is level with
      // the crown, so the curve arrives there horizontally.
      AppendDoorNode(true, 0, 0, W / 2, H - c, a + e + 0.14 * t0, H - d + 0.63 * (d - c), W / 2 - 0.2 * t0, H - c);
      // Mirror of the left half, with controls at (660, 970) and (788, 962.6) for the same values.
      // Its first control is level with the crown too, so the halves meet without a kink; a change
      // to one half needs the same change in the other.
      AppendDoorNode(true, 0, 0, W - a - e, H - d, W / 2 + 0.2 * t0, H - c, W - a - e - 0.14 * t0,
                     H - d + 0.63 * (d - c));
      AppendDoorNode(false, 0, 0, W - a, H - d, 0, 0, 0, 0);
      AppendDoorNode(false, 0, 0, W - a, b, 0, 0, 0, 0);
      // The outline is closed by an explicit segment back to its start point.
      AppendDoorNode(false, 0, 0, a, b, 0, 0, 0, 0);
      inner.AddPath(PathOfDoorNodes());
      break;
    }
    case 1: {
      // An inset rectangle whose corners are cut, clockwise from the lower
      // left.
      const double a = v.m2a, b = v.m2b, r = v.m2r;
      // With the default values the points are (50, 75), (50, 925), (75, 950), (925, 950), (950,
      // 925), (950, 75), (925, 50) and (75, 50). The order matters: straight sides and corner cuts
      // alternate, starting with the left side, and the arc step below relies on that.
      const double corners[][2] = {{a, b + r},     {a, H - b - r}, {a + r, H - b}, {W - a - r, H - b},
                                   {W - a, H - b - r}, {W - a, b + r}, {W - a - r, b}, {a + r, b}};
      for (int k = 0; k < 8; ++k) {
        // The remainder wraps the last segment from corner 7 back to corner 0, which closes the
        // outline with the lower left cut.
        const double* to = corners[(k + 1) % 8];
        AppendDoorNode(false, corners[0][0], corners[0][1], to[0], to[1], 0, 0, 0, 0);
      }
      TZelkOnePath path = PathOfDoorNodes();
      // Any other choice, such as "line", keeps the straight cuts.
      if (v.m2corner == 0 || v.m2corner == 1) {
        // Quarter circles: into the middle ("inside") or rounded ("outside").
        const double sweep = v.m2corner == 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        // Odd segments are the corner cuts: 1 is upper left, 3 upper right, 5 lower right and 7
        // lower left. The check inside keeps the loop within a path that has fewer segments.
        for (int32_t k : {1, 3, 5, 7}) {
          if (k >= path.SegmentCount()) break;
          // The arc gets the same end points as the cut it replaces, so the neighbouring sides
          // still meet it. Only the sign of the quarter turn decides which way it bulges.
          const TNodeSimple s = path.GetSegment(k).StartNode(), e = path.GetSegment(k).EndNode();
          TZelkOneSegment arc;
          arc.MakeARC(s.X, s.Y, e.X, e.Y, sweep);
          path.SetSegment(k, arc);
        }
      }
      inner.AddPath(path);
      break;
    }
    case 2: {
      // Four lines across the panel, parallel to its edges.
      const double a = v.m3a, b = v.m3b;
      // With a and b at 50 on a 1000 by 1000 panel, the level lines lie at Y 50 and 950 and the
      // upright ones at X 50 and 950, each running from edge to edge. They go straight into the
      // curve, so DoorNodes stays empty for this method.
      inner.Curve().AddPathLine(0, b, W, b);
      inner.Curve().AddPathLine(W, H - b, 0, H - b);
      inner.Curve().AddPathLine(a, H, a, 0);
      inner.Curve().AddPathLine(W - a, 0, W - a, H);
      inner.ApproximateShape(4);
      break;
    }
    // An unknown method gives an empty set; the panel added above is dropped with the local one.
    default: return std::make_unique<TZelkShapes>();
  }
  shapes->AddShape(inner, true);
  return shapes;
}

// A method's picture: its panel and inner outline at the default values,
// fitted into the picture.
std::shared_ptr<Bitmap> DoorPicture(int method, int width, int height) {
  auto picture = std::make_shared<Bitmap>(width, height);
  Canvas& c = picture->GetCanvas();
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, width, height});
  TDoorValues v;
  // The insets are larger than the defaults so that they show at small sizes: in a 64 pixel
  // picture the scale is 0.04, where 50 would be 2 pixels and 150 is 6.
  v.m1a = v.m1e = v.m2a = v.m2b = v.m3a = v.m3b = 150;
  v.m1b = 150;
  v.m1c = 100;
  v.m1d = 250;
  v.m2r = 120;
  v.H = 1400;
  // The pictures come from the same builder as the real panel, so a change to a method's geometry
  // shows in them too.
  std::unique_ptr<TZelkShapes> shapes = BuildDoorPanel(method, v);
  // The smaller of the two scales fits the whole panel. For 64 by 64 these are 0.056 and 0.04, so
  // 0.04 is taken: the panel is 40 by 56 pixels, with left at 12 and bottom at 60.
  const double margin = 4, k = std::min((width - 2 * margin) / v.W, (height - 2 * margin) / v.H);
  const double left = (width - k * v.W) / 2, bottom = (height + k * v.H) / 2;
  for (int32_t s = 0; s < shapes->ShapeCount(); ++s) {
    TZelkOneShape& shape = shapes->GetShape(s);
    // The drawing below reads the approximated nodes, so the curves must be approximated first.
    shape.ApproximateShape(4);
    c.Pen = {shape.Color().Outline == 255 ? ColorRed : ColorBlack, 1, PenStyle::Solid};
    for (int32_t p = 0; p < shape.Curve().PathCount(); ++p) {
      TZelkOnePath& path = shape.Curve().GetPath(p);
      std::vector<PixelPoint> points;
      for (int32_t g = 0; g < path.SegmentCount(); ++g) {
        const TZelkOneSegment& seg = path.GetSegment(g);
        // Each segment starts where the one before it ended, so after the first segment node 0 is
        // skipped and the joint is not added twice.
        for (int32_t n = g == 0 ? 0 : 1; n < seg.ApproxNodeCount(); ++n) {
          const TNodeSimple q = seg.GetApproxNode(n);
          // Picture rows count downwards while the panel's Y grows upwards, hence the subtraction
          // from bottom.
          points.push_back({static_cast<int32_t>(std::lround(left + k * q.X)),
                            static_cast<int32_t>(std::lround(bottom - k * q.Y))});
        }
      }
      c.Polyline(points);
    }
  }
  return picture;
}

// Makes a length field with an upper limit of 10000 and a step of 1. The panel's sizes pass 1 as
// the minimum, the method parameters 0.
TZelkSpinEdit* Length(TForm* form, TWinControl* parent, const char* name, int left, int top, double min,
                      double value) {
  TZelkSpinEdit* e = MakeSpinEdit(form, parent, name, left, top, vtFloat, 2, min, 10000, value, true, 90);
  e->Increment = 1;
  return e;
}

}  // namespace

// One result shared by the builders, the preview and the OK button. It starts as an empty set, so
// it can be dereferenced before any build. A build assigns a new set and frees the old one, so
// don't keep references to the shapes across a build.
std::unique_ptr<TZelkShapes>& DoorShapes() {
  static std::unique_ptr<TZelkShapes> shapes = std::make_unique<TZelkShapes>();
  return shapes;
}

// Working list of the builder. After n segments it holds 3n + 1 nodes: 22 for the seven segments
// of method 1, 25 for the eight of method 2.
std::vector<TNodeSimple>& DoorNodes() {
  static std::vector<TNodeSimple> nodes;
  return nodes;
}

void AppendDoorNode(bool Curve, double X0, double Y0, double X, double Y, double C1X, double C1Y, double C2X,
                    double C2Y) {
  std::vector<TNodeSimple>& nodes = DoorNodes();
  if (nodes.empty()) nodes.push_back({X0, Y0});
  // This must be a copy: push_back may move the vector's storage, which would leave a reference
  // dangling.
  const TNodeSimple last = nodes.back();
  // A line is stored as a cubic whose controls lie on its two ends, so each segment takes three
  // nodes whatever its kind. A line from (50, 50) to (50, 950) adds (50, 50), (50, 950) and (50,
  // 950).
  nodes.push_back(Curve ? TNodeSimple{C1X, C1Y} : last);
  nodes.push_back(Curve ? TNodeSimple{C2X, C2Y} : TNodeSimple{X, Y});
  nodes.push_back({X, Y});
}

// The order matters: the preset menu is given controls that the two columns create, WireEvents
// reaches into all of these, and DoCreate comes last so that the OnCreate handler is already in
// place.
TDoorPanels2020Fm::TDoorPanels2020Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "DoorPanels2020Fm", .caption = kZelkCaption, .clientWidth = 666, .clientHeight = 664});
  Dummy = PlaceControl<TZelkNumericEdit>(this, this, "Dummy", 2, 2, 20, 21);
  BuildLeftColumn();
  BuildRightColumn();
  MakeButtonRow(this, this, 421, 630,
                {{ButtonApply, "ButtonApply", "Apply"},
                 {ButtonOK, "ButtonOK", "OK", mrOk},
                 {ButtonCancel, "ButtonCancel", "Cancel", mrCancel}});
  // The unit list lies outside these three controls; ecUnitsChange keeps it in the config file
  // instead.
  PresetMenu = std::make_unique<TPresetMenu>(*this, *preset_CB,
                                             TPanelPresets(kDoorProfilesFile, {Method, PanelOptions, DoorPanelSizeGB}),
                                             [this] { preset_CBChange(this); }, true);
  WireEvents();
  DoCreate();
}

// Defaulted here and not in the header, where TPresetMenu is only declared: the unique_ptr needs
// the complete type to delete it.
TDoorPanels2020Fm::~TDoorPanels2020Fm() = default;

void TDoorPanels2020Fm::BuildLeftColumn() {
  PanelMethod = PlaceControl<TPanel>(this, this, "PanelMethod", 0, 0, 330, 622);
  PanelMethod->BevelOuter = 0;
  P2 = PlaceControl<TPanel>(this, PanelMethod, "P2", 0, 0, 330, 50);
  P2->BevelOuter = 0;
  preset_CB = MakeComboBox(this, P2, "preset_CB", 8, 6, 276, {"Preset #1"}, 0);
  preset_CB->Style = TComboBoxStyle::csOwnerDrawFixed;
  preset_CB->ItemHeight = 34;
  preset_CB->SetHeight(40);
  ButtonProfilePopUp = MakeButton(this, P2, "ButtonProfilePopUp", "...", 290, 6, 32);
  ButtonProfilePopUp->SetHeight(40);
  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  // Stores each new item in the member passed by reference; the order of the calls is the order in
  // the menu.
  auto item = [this](TMenuItem*& field, const char* name, const char* caption) {
    field = Make<TMenuItem>();
    field->SetName(name);
    field->SetCaption(caption);
    PopupMenu1->Items().Add(field);
  };
  item(N1, "N1", "Save");
  item(ProfileAdd, "ProfileAdd", "Add");
  item(ProfileDelete, "ProfileDelete", "Delete");
  item(ProfileEdit, "ProfileEdit", "Edit");

  MethodsImageList = Make<TImageList>();
  MethodsImageList->SetName("MethodsImageList");
  MethodsImageList->Width = MethodsImageList->Height = 64;
  // The picture's index is the method's index, so the images must stay in the order of the Method
  // list.
  for (int m = 0; m < 3; ++m) MethodsImageList->Images.push_back(DoorPicture(m, 64, 64));
  Method = MakeComboBox(this, PanelMethod, "Method", 8, 54, 314, {"Method 1", "Method 2", "Method 3"}, 0);
  Method->Style = TComboBoxStyle::csOwnerDrawVariable;
  Method->ItemHeight = 70;
  Method->SetHeight(76);
  Method->DropDownCount = 7;
  Method->Images = MethodsImageList;

  DoorPanelSizeGB = MakeGroupBox(this, PanelMethod, "DoorPanelSizeGB", "Size", 8, 136, 314, 104);
  MakeRowLabel(this, DoorPanelSizeGB, "LabelDW", "Width", 8, 20, 160);
  DW = Length(this, DoorPanelSizeGB, "DW", 210, 20, 1, 1000);
  MakeRowLabel(this, DoorPanelSizeGB, "LabelDH", "Height", 8, 46, 160);
  DH = Length(this, DoorPanelSizeGB, "DH", 210, 46, 1, 1000);
  Button3 = MakeButton(this, DoorPanelSizeGB, "Button3", "Get from document", 110, 74, 190);

  PreviewBevel = PlaceControl<TBevel>(this, PanelMethod, "PreviewBevel", 8, 246, 314, 314);
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, PanelMethod, "PreviewImage", 10, 248, 310, 310);

  OptionsGB = MakeGroupBox(this, PanelMethod, "OptionsGB", "Options", 8, 566, 314, 52);
  MakeRowLabel(this, OptionsGB, "LabelUnits", "Units", 8, 20, 160);
  ecUnits = MakeComboBox(this, OptionsGB, "ecUnits", 210, 20, 90, {"mm", "M", "inch", "CM"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
}

void TDoorPanels2020Fm::BuildRightColumn() {
  PanelOptions = PlaceControl<TPanel>(this, this, "PanelOptions", 330, 0, 336, 622);
  PanelOptions->BevelOuter = 0;
  MethodPage = PlaceControl<TPageControl>(this, PanelOptions, "MethodPage", 4, 6, 326, 612);
  Method1Tab = MakeTabSheet(this, MethodPage, "Method1Tab", "Method 1");
  Method2Tab = MakeTabSheet(this, MethodPage, "Method2Tab", "Method 2");
  Method3Tab = MakeTabSheet(this, MethodPage, "Method3Tab", "Method 3");
  auto picture = [this](TTabSheet* tab, const char* name, int method) {
    TImage* image = PlaceControl<TImage>(this, tab, name, 4, 4, 310, 300);
    image->Stretch = true;
    image->Picture = DoorPicture(method, 310, 300);
    return image;
  };
  Method1Image = picture(Method1Tab, "Method1Image", 0);
  Method2Image = picture(Method2Tab, "Method2Image", 1);
  Method3Image = picture(Method3Tab, "Method3Image", 2);

  constexpr int kField = 210;
  // The field is a reference to the form's own pointer, so filling a row sets m1a and the others
  // directly.
  struct Row {
    TZelkSpinEdit*& field;
    const char* name;
    const char* caption;
    double value;
  };
  // Rows start at 20 and are 26 apart. Method 2's three rows take 20, 46 and 72, which is why its
  // corner list is placed at 98.
  auto rows = [&](TGroupBox* box, std::initializer_list<Row> list) {
    int top = 20;
    for (const Row& r : list) {
      MakeRowLabel(this, box, (std::string("Label") + r.name).c_str(), r.caption, 8, top, 190);
      r.field = Length(this, box, r.name, kField, top, 0, r.value);
      top += 26;
    }
  };
  Method1GB = MakeGroupBox(this, Method1Tab, "Method1GB", "Parameters", 4, 310, 310, 160);
  rows(Method1GB, {{m1a, "m1a", "a", 50}, {m1b, "m1b", "b", 50}, {m1c, "m1c", "c", 30}, {m1d, "m1d", "d", 50},
                   {m1e, "m1e", "e", 50}});
  Method2GB = MakeGroupBox(this, Method2Tab, "Method2GB", "Parameters", 4, 310, 310, 134);
  rows(Method2GB, {{m2a, "m2a", "a", 50}, {m2b, "m2b", "b", 50}, {m2r, "m2r", "r", 25}});
  MakeRowLabel(this, Method2GB, "Labelm2corner", "Corner", 8, 98, 190);
  m2corner = MakeComboBox(this, Method2GB, "m2corner", kField, 98, 90, {"inside", "outside", "line"}, 0);
  m2corner->Style = TComboBoxStyle::csDropDownList;
  Method3GB = MakeGroupBox(this, Method3Tab, "Method3GB", "Parameters", 4, 310, 310, 82);
  rows(Method3GB, {{m3a, "m3a", "a", 50}, {m3b, "m3b", "b", 50}});
}

void TDoorPanels2020Fm::WireEvents() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  Dummy->OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnMouseWheel = [this](TObject*, TShiftState, int delta, int, int, bool& handled) {
    PreviewImage->SendWheel(delta < 0);
    // The wheel counts as handled only while the mouse is over the preview; elsewhere it is left
    // to the form.
    handled = PreviewImage->prMouseIn;
  };
  PreviewImage->OnMouseEnter = [this](TObject*) {
    PreviewImage->prMouseIn = true;
    // Entering the preview takes the focus from the other controls, except from OK. Dummy passes
    // its keys to FormKeyPress, so Escape still closes the dialog from there.
    if (!ButtonOK->Focused()) Dummy->SetFocus();
  };
  PreviewImage->OnMouseLeave = [this](TObject*) { PreviewImage->prMouseIn = false; };
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState st) { MethodDrawItem(c, i, b, st); };
  MethodPage->OnChange = [this](TObject* s) { MethodPageChange(s); };
  preset_CB->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState st) {
    preset_CBDrawItem(c, i, b, st);
  };
  preset_CB->OnChange = [this](TObject* s) { preset_CBChange(s); };
  ButtonProfilePopUp->OnClick = [this](TObject* s) { ButtonProfilePopUpClick(s); };
  N1->OnClick = [this](TObject*) { PresetMenu->Save(); };
  ProfileAdd->OnClick = [this](TObject*) { PresetMenu->Add(); };
  ProfileDelete->OnClick = [this](TObject*) { PresetMenu->Delete(); };
  ProfileEdit->OnClick = [this](TObject*) { PresetMenu->Edit(); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
}

void TDoorPanels2020Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, {}, false);
}

void TDoorPanels2020Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape.
  if (key == 27) {
    SetModalResult(mrCancel);
    Close();
  }
}

void TDoorPanels2020Fm::MethodChange(TObject*) { MethodPage->SetActivePageIndex(Method->ItemIndex()); }

void TDoorPanels2020Fm::MethodPageChange(TObject* sender) {
  // ButtonApplyClick goes by the Method list, so a tab chosen by the user must be copied into it,
  // or the build would use another method than the one shown.
  if (sender == MethodPage) Method->SetItemIndex(MethodPage->ActivePageIndex());
}

void TDoorPanels2020Fm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  DrawPanelMethodItem(*Method, *MethodsImageList, index, item, state, 3, 3);
}

void TDoorPanels2020Fm::preset_CBDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  // The highlight is for rows of the open list, not for the closed box, which is drawn with the
  // edit flag set.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  FillListItem(item, chosen);
  // The background is filled before this check, so a box with nothing selected is still painted.
  if (index < 0 || index >= preset_CB->Items().Count()) return;
  // Preset names are the user's own: shown as typed.
  DrawCaptionOverName(item, preset_CB->Font(), chosen, 5, item.Height() / 2, TranslateText("Preset"),
                      preset_CB->Items()[index]);
}

// --- Building ---

namespace {

// Takes a snapshot of the controls, so the builder itself doesn't depend on the dialog and can
// serve DoorPicture as well.
TDoorValues ValuesOf(const TDoorPanels2020Fm& f) {
  return {.W = f.DW->Value(),
          .H = f.DH->Value(),
          .m1a = f.m1a->Value(),
          .m1b = f.m1b->Value(),
          .m1c = f.m1c->Value(),
          .m1d = f.m1d->Value(),
          .m1e = f.m1e->Value(),
          .m2a = f.m2a->Value(),
          .m2b = f.m2b->Value(),
          .m2r = f.m2r->Value(),
          .m2corner = f.m2corner->ItemIndex(),
          .m3a = f.m3a->Value(),
          .m3b = f.m3b->Value()};
}

}  // namespace

// The old result is replaced only after the new set is complete; if the build throws, DoorShapes
// keeps what it had.
void TDoorPanels2020Fm::BuildDoorPanelMethod1() { DoorShapes() = BuildDoorPanel(0, ValuesOf(*this)); }
void TDoorPanels2020Fm::BuildDoorPanelMethod2() { DoorShapes() = BuildDoorPanel(1, ValuesOf(*this)); }
void TDoorPanels2020Fm::BuildDoorPanelMethod3() { DoorShapes() = BuildDoorPanel(2, ValuesOf(*this)); }

void TDoorPanels2020Fm::ShowDoorPreview(const TZelkShapes& Shapes, bool Fit) {
  PreviewImage->Shapes = {};
  Shapes.PutInsidePreviewImage(*PreviewImage, true, Fit);
}

void TDoorPanels2020Fm::ButtonApplyClick(TObject* sender) {
  switch (Method->ItemIndex()) {
    case 0: BuildDoorPanelMethod1(); break;
    case 1: BuildDoorPanelMethod2(); break;
    case 2: BuildDoorPanelMethod3(); break;
    default: break;
  }
  ShowDoorPreview(*DoorShapes(), true);
  if (sender) SaveDoorPreset({});
}

void TDoorPanels2020Fm::ButtonOKClick(TObject*) {
  // Builds again from the current fields, so the document gets what they show now even if Apply
  // was not pressed after the last change.
  ButtonApplyClick(ButtonOK);
  // Nothing built, or nothing written: the dialog stays open.
  const TZelkShapes& shapes = *DoorShapes();
  // The button carries mrOk, and mrNone takes that back. An empty set is never passed to
  // WritePanelShapes, since the first test already decides.
  if (shapes.ShapeCount() == 0 || !WritePanelShapes(shapes)) SetModalResult(mrNone);
}

void TDoorPanels2020Fm::Button3Click(TObject*) {
  // Without a size from the selection both fields keep their values.
  if (const auto size = SelectionSizeInMillimetres()) {
    DW->SetValue(size->first);
    DH->SetValue(size->second);
  }
}

void TDoorPanels2020Fm::ecUnitsChange(TObject* sender) {
  const int unit = ecUnits->ItemIndex();
  // Only the user's own choice is written. RunDoorPanels passes the form as the sender to apply
  // the stored unit without writing it back.
  if (sender == ecUnits) IniWriteInteger(kDoorConfigFile, "Main", "ecUnits", unit);
  SetPanelUnits(this, unit);
}

// --- Presets and launcher ---

void TDoorPanels2020Fm::LoadDoorPreset() {
  PresetMenu->Presets().Load(preset_CB->Text());
  // Brings the tab in line with the method the preset has just loaded.
  MethodChange(this);
}

bool TDoorPanels2020Fm::SaveDoorPreset(const std::string& name) { return PresetMenu->Save(name); }

void TDoorPanels2020Fm::preset_CBChange(TObject*) {
  LoadDoorPreset();
  // The null sender builds and previews without saving, as the values have only just come from the
  // preset.
  ButtonApplyClick(nullptr);
}

void TDoorPanels2020Fm::ButtonProfilePopUpClick(TObject*) {
  int x = 0, y = 0;
  TMouse::CursorPos(x, y);
  PopupMenu1->Popup(x, y);
}

void RunDoorPanels() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TDoorPanels2020Fm>();
  PrepareDialog(*form, "Door panels", {.restore = false});

  // The handler is set aside while the list is filled in, as it would write the unit back to the
  // config file. A moved-from handler has no guaranteed state, so it is also cleared explicitly.
  TNotifyEvent unitsEvent = std::move(form->ecUnits->OnChange);
  form->ecUnits->OnChange = nullptr;
  form->PresetMenu->Fill();
  TComboBox& presets = *form->preset_CB;
  const IniFile config = IniFile::Load(kDoorConfigFile);
  // The stored index may be out of range; 0 to 3 are the four units in the list, so this limit
  // must follow any change to them.
  form->ecUnits->SetItemIndex(std::clamp(config.ReadInteger("Main", "ecUnits", 0), 0, 3));
  // At least one entry must exist before the clamp below: with an empty list its upper bound would
  // be -1, under the lower one, which std::clamp doesn't allow. With three presets a stored 7
  // selects the last, index 2.
  if (presets.Items().Count() == 0) presets.Items().Add("New");
  form->PresetMenu->Select(presets.Items()[std::clamp(config.ReadInteger("Main", "Selected", 0), 0,
                                                      presets.Items().Count() - 1)]);
  form->ecUnits->OnChange = std::move(unitsEvent);

  // Called by hand to load the selected preset and draw the first preview before the dialog
  // appears.
  form->preset_CBChange(form.get());
  form->ecUnitsChange(form.get());
  // Drops the set built for that first preview; the OK button builds its own before writing.
  DoorShapes() = std::make_unique<TZelkShapes>();
  // The result is not needed here: ButtonOKClick writes the panel while the dialog is still open,
  // so that a failed write can keep it open.
  form->ShowModal();

  // Whichever way it closed, the controls are kept under the preset.
  if (form->SaveDoorPreset({}) &&
      !TryUpdateIni(kDoorConfigFile, [&](IniFile& ini) { ini.WriteInteger("Main", "Selected", presets.ItemIndex()); }))
    ReportPanelSettingsUnwritten(kDoorConfigFile);
}

}  // namespace zelk
