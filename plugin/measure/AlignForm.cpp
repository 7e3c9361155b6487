// The align window of tool 39, its launcher, and the align and distribute
// work.

#include "plugin/measure/AlignForm.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// --- where B goes ---

// The candidate coordinates of B's centre.
enum class AlignX { OutLeft, InLeft, Centre, InRight, OutRight, Left, Right };
// y grows upwards here, so OutTop lies at a larger y than OutBottom. The Out and In values set B's
// box against A's edge from outside or inside, while Top and Bottom put B's centre on the edge
// itself.
enum class AlignY { OutTop, InTop, Centre, InBottom, OutBottom, Top, Bottom };

struct AlignPlace {
  AlignX x;
  AlignY y;
};

// Tags 1..25 count the five-by-five grid row by row; 26..33 are A's corners
// and edge midpoints.
std::optional<AlignPlace> PlaceOfTag(int tag) {
  using enum AlignX;
  if (tag >= 1 && tag <= 25) {
    // Tag 8 gives column (8 - 1) % 5 = 2 and row (8 - 1) / 5 = 1, so Centre and InTop. The
    // constructor places the buttons by the same two formulas, so the order of both arrays has to
    // stay in step with that layout.
    constexpr AlignX columns[] = {OutLeft, InLeft, AlignX::Centre, InRight, OutRight};
    constexpr AlignY rows[] = {AlignY::OutTop, AlignY::InTop, AlignY::Centre, AlignY::InBottom, AlignY::OutBottom};
    return AlignPlace{columns[(tag - 1) % 5], rows[(tag - 1) / 5]};
  }
  // This ring has no button for the middle, so its tags do not follow a plain three-by-three count
  // and are listed one by one. The order must match edgeX and edgeY in the constructor.
  constexpr AlignPlace edges[] = {{Left, AlignY::Top},
                                  {AlignX::Centre, AlignY::Top},
                                  {Right, AlignY::Top},
                                  {Left, AlignY::Centre},
                                  {Right, AlignY::Centre},
                                  {Left, AlignY::Bottom},
                                  {AlignX::Centre, AlignY::Bottom},
                                  {Right, AlignY::Bottom}};
  if (tag >= 26 && tag <= 33) return edges[tag - 26];
  // With no place to go to, AlignShapes moves nothing and AlignGlyph draws the frame alone.
  return std::nullopt;
}

// ax is A's centre and aw, bw are full widths, hence the halves. With ax 100, aw 40 and bw 10,
// OutLeft gives 75 and InLeft 85, while Left gives 80 whatever B's width is.
double CoordinateX(AlignX code, double ax, double aw, double bw) {
  switch (code) {
    case AlignX::OutLeft: return ax - aw / 2 - bw / 2;
    case AlignX::InLeft: return ax - aw / 2 + bw / 2;
    case AlignX::Centre: return ax;
    case AlignX::InRight: return ax + aw / 2 - bw / 2;
    case AlignX::OutRight: return ax + aw / 2 + bw / 2;
    case AlignX::Left: return ax - aw / 2;
    case AlignX::Right: return ax + aw / 2;
  }
  // Reached only by a value outside the enumerators, which then counts as Centre.
  return ax;
}

// The same scheme with y growing upwards, so the top cases add half of A's height. With ay 50, ah
// 20 and bh 10, OutTop gives 65, InTop 55 and Top 60.
double CoordinateY(AlignY code, double ay, double ah, double bh) {
  switch (code) {
    case AlignY::OutTop: return ay + ah / 2 + bh / 2;
    case AlignY::InTop: return ay + ah / 2 - bh / 2;
    case AlignY::Centre: return ay;
    case AlignY::InBottom: return ay - ah / 2 + bh / 2;
    case AlignY::OutBottom: return ay - ah / 2 - bh / 2;
    case AlignY::Top: return ay + ah / 2;
    case AlignY::Bottom: return ay - ah / 2;
  }
  return ay;
}

// --- the button pictures ---

constexpr int kGlyph = 20;                    // side of a picture
constexpr int kButton = 26;                   // side of a picture button
constexpr int kGridStep = 28;                 // grid of the 25 buttons
constexpr ColorValue kFirstColor = 0x808080;  // A, the frame
constexpr ColorValue kMovedColor = 0xC07000;  // B, the moved shape (blue)

std::shared_ptr<Bitmap> BlankGlyph(int width, int height) {
  auto bmp = std::make_shared<Bitmap>(width, height);
  bmp->Fill(0x00000000);  // transparent
  return bmp;
}

// A as a 10 x 10 frame in the middle of the picture, B as a 4 x 4 square
// with its centre where the tag puts it.
std::shared_ptr<Bitmap> AlignGlyph(int tag) {
  auto bmp = BlankGlyph(kGlyph, kGlyph);
  Canvas c(*bmp);
  c.Pen = {kFirstColor, 1};
  c.Brush.Style = BrushStyle::Clear;
  c.Rectangle(5, 5, 15, 15);
  if (const std::optional<AlignPlace> place = PlaceOfTag(tag)) {
    // Picture y grows downwards: A's centre (10, 10), 10 wide and high.
    const double x = CoordinateX(place->x, 10, 10, 4);
    // 20 is twice the centre, so the subtraction mirrors y about A's centre and lets the picture
    // use the very formulas that move the shape.
    const double y = 20 - CoordinateY(place->y, 10, 10, 4);
    // For tag 1, x is 10 - 5 - 2 = 3 and y is 20 - 17 = 3, so the square runs from (1, 1) to (5,
    // 5) and meets the frame at its corner.
    const int left = static_cast<int>(std::lround(x)) - 2, top = static_cast<int>(std::lround(y)) - 2;
    c.Brush = {kMovedColor, BrushStyle::Solid};
    c.Pen = {kMovedColor, 1};
    c.Rectangle(left, top, left + 4, top + 4);
  }
  return bmp;
}

// Three boxes of different sizes in a row (direction 1) or a column, with
// the gaps between them marked.
std::shared_ptr<Bitmap> DistributeGlyph(int direction) {
  constexpr int side = 28;
  auto bmp = BlankGlyph(side, side);
  Canvas c(*bmp);
  c.Brush = {kMovedColor, BrushStyle::Solid};
  c.Pen = {kMovedColor, 1};
  const int sizes[] = {6, 4, 8};
  // run is where the next box starts. With gaps of 3 the boxes span 2 to 8, 11 to 15 and 18 to 26,
  // which just fits the side of 28; other sizes need this sum checked again.
  int run = 2;
  for (int s : sizes) {
    // Boxes in a row stand on the line y = 22. The column measures from the bottom edge instead,
    // so it stacks upwards, as DistributeShapes does from the lower left corner.
    if (direction == 1) c.Rectangle(run, 22 - s * 2, run + s, 22);
    else c.Rectangle(6, side - run - s, 6 + s * 2, side - run);
    run += s + 3;
  }
  c.Pen = {kFirstColor, 1};
  if (direction == 1) {
    c.MoveTo(2, 25);
    c.LineTo(27, 25);
  } else {
    c.MoveTo(3, 1);
    c.LineTo(3, 27);
  }
  return bmp;
}

// The click handlers know a button only by its tag, so the tag must be the number the work
// function expects: a place for AlignShapes, a direction for DistributeShapes.
TSpeedButton* MakePictureButton(TForm* form, TWinControl* parent, const std::string& name, int tag, int left, int top,
                                std::shared_ptr<Bitmap> glyph, int side = kButton) {
  auto* b = PlaceControl<TSpeedButton>(form, parent, name.c_str(), left, top, side, side);
  b->SetTag(tag);
  b->Glyph = std::move(glyph);
  return b;
}

}  // namespace

// --- the window ---

TAlignFm::TAlignFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "AlignFm", .caption = kZelkCaption, .clientWidth = 336, .clientHeight = 257});

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 320, 210);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Align");
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Distribute");

  // Buttons 1..25 on a grid of five by five cells; the middle three by
  // three lie on the frame that stands for A, a little apart from the
  // outer ring.
  constexpr int gridLeft = 8, gridTop = 8, ring = kButton + 6, margin = 4;
  // The panel holds three buttons a step apart plus a margin on both sides: 8 + 56 + 26 = 90.
  constexpr int barSide1 = 2 * margin + 2 * kGridStep + kButton;
  T_PanelBar1 =
      PlaceControl<TPanel>(this, TabSheet1, "T_PanelBar1", gridLeft + ring, gridTop + ring, barSide1, barSide1);
  // Offsets of the five columns (and rows) from the grid's corner.
  const int cell[] = {0, ring + margin, ring + margin + kGridStep, ring + margin + 2 * kGridStep,
                      2 * ring + barSide1 - kButton};
  for (int tag = 1; tag <= 25; ++tag) {
    const int row = (tag - 1) / 5, column = (tag - 1) % 5;
    // Inner buttons are children of the panel, so their positions count from its corner and ring
    // is taken off again: column 1 lands at 36 - 32 = 4, the margin. Outer buttons count from the
    // tab sheet and need the grid's own offset.
    const bool inside = row >= 1 && row <= 3 && column >= 1 && column <= 3;
    TWinControl* parent = inside ? static_cast<TWinControl*>(T_PanelBar1) : TabSheet1;
    const int left = inside ? cell[column] - ring : gridLeft + cell[column];
    const int top = inside ? cell[row] - ring : gridTop + cell[row];
    T_PanelSB[tag - 1] =
        MakePictureButton(this, parent, "T_PanelSB" + std::to_string(tag), tag, left, top, AlignGlyph(tag));
  }
  // Buttons 26..33 centred on the corners and edge midpoints of a second
  // frame.
  constexpr int barLeft = 206, barTop = 30, barSide = 84;
  // The buttons around this panel belong to the tab sheet, not to the panel, because they reach
  // half a button beyond its edges: button 26 starts at 206 - 13 = 193.
  T_PanelBar2 = PlaceControl<TPanel>(this, TabSheet1, "T_PanelBar2", barLeft, barTop, barSide, barSide);
  const int edgeX[] = {0, barSide / 2, barSide, 0, barSide, 0, barSide / 2, barSide};
  const int edgeY[] = {0, 0, 0, barSide / 2, barSide / 2, barSide, barSide, barSide};
  for (int tag = 26; tag <= 33; ++tag) {
    const int left = barLeft + edgeX[tag - 26] - kButton / 2, top = barTop + edgeY[tag - 26] - kButton / 2;
    T_PanelSB[tag - 1] =
        MakePictureButton(this, TabSheet1, "T_PanelSB" + std::to_string(tag), tag, left, top, AlignGlyph(tag));
  }

  Label1 = MakeRowLabel(this, TabSheet2, "Label1", "Distance", 8, 12, 90);
  T_PanelDistrOffset =
      MakeSpinEdit(this, TabSheet2, "T_PanelDistrOffset", 100, 12, vtFloat, 2, -40000, 40000, 0, true, 100);
  T_PanelDistrOutline = MakeCheckBox(this, TabSheet2, "T_PanelDistrOutline", "With outline", 8, 44, false, 190);
  Label2 = MakeRowLabel(this, TabSheet2, "Label2", "Units", 8, 70, 90);
  ecUnits = MakeComboBox(this, TabSheet2, "ecUnits", 100, 70, 100, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  T_PanelDistrBH = MakePictureButton(this, TabSheet2, "T_PanelDistrBH", 1, 262, 12, DistributeGlyph(1), 36);
  T_PanelDistrBV = MakePictureButton(this, TabSheet2, "T_PanelDistrBV", 2, 262, 56, DistributeGlyph(2), 36);
  PageControl1->SetActivePage(TabSheet2);

  MakeButtonRow(this, this, 253, 224, {{Button1, "Button1", "Close"}});

  // All 33 buttons share one handler that reads the sender's tag; the two distribute buttons share
  // another in the same way.
  for (TSpeedButton* b : T_PanelSB) b->OnClick = [this](TObject* s) { T_PanelSB1Click(s); };
  T_PanelDistrBH->OnClick = [this](TObject* s) { T_PanelDistrBHClick(s); };
  T_PanelDistrBV->OnClick = [this](TObject* s) { T_PanelDistrBHClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // The handlers are set before DoCreate, so that FormCreate is in place when the form's creation
  // is completed.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TAlignFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TAlignFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TAlignFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TAlignFm::T_PanelSB1Click(TObject* sender) {
  const int tag = static_cast<int>(static_cast<TComponent*>(sender)->Tag());
  // AlignShapes lets host errors through, so it is run inside RunOrReport.
  RunOrReport([tag] { AlignShapes(tag); });
}

void TAlignFm::T_PanelDistrBHClick(TObject* sender) {
  const int direction = static_cast<int>(static_cast<TComponent*>(sender)->Tag());
  const bool withOutline = T_PanelDistrOutline->Checked();
  const double distance = T_PanelDistrOffset->Value();
  // The lambda refers to these locals, so it must run before this method returns. The controls are
  // read beforehand, outside the guarded call.
  RunOrReport([&] { DistributeShapes(withOutline, direction, distance); });
}

// The list index itself selects the unit, so the order of the ecUnits items carries meaning.
void TAlignFm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 2); }

void TAlignFm::Button1Click(TObject*) { Close(); }

// At most one align window is built: one that is already up is raised, and nothing else is done to
// it.
void RunAlign() {
  if (RaiseToolWindow<TAlignFm>()) return;
  TAlignFm& form = KeepToolWindow(std::make_unique<TAlignFm>());
  PrepareDialog(form, "Align");
  // No change event need have come from the list yet, so the handler is called by hand to give the
  // distance field the unit that ecUnits shows.
  form.ecUnitsChange(&form);
  form.Show();
}

TAlignFm* AlignWindow() { return FindToolWindow<TAlignFm>(); }

// --- the work ---

void AlignShapes(int tag) {
  if (!CheckSelection(SelectionNeed::Two)) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // Positions and sizes about the centre of each box, in the document's
  // own unit.
  ReferencePointScope centre(doc, HostRefPoint::Center);
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  // Host collections count from 1. Item 1 is A and stays put, item 2 is B and moves, so the order
  // within the selection decides the result.
  const HostShapeRef a = HostShapesItem(selected, 1), b = HostShapesItem(selected, 2);
  const double ax = HostGetPositionX(a), ay = HostGetPositionY(a);
  const double aw = HostGetSizeWidth(a), ah = HostGetSizeHeight(a);
  const double bw = HostGetSizeWidth(b), bh = HostGetSizeHeight(b);
  // With A at (100, 50) and 40 x 20 in size, and B 10 x 10, tag 8 sends B's centre to (100, 55):
  // centred, its top flush with A's. The centre reference point must still be set here, as the
  // coordinates mean B's centre.
  if (const std::optional<AlignPlace> place = PlaceOfTag(tag))
    HostSetPosition(b, CoordinateX(place->x, ax, aw, bw), CoordinateY(place->y, ay, ah, bh));
  centre.Restore();
}

void DistributeShapes(bool withOutline, int direction, double distance) {
  THostState state;
  GetHostState(state);
  // Leaves without a message, and before the edit is opened, so such a run starts no command
  // group.
  if (state.SelectionCount < 2) return;
  // Millimetres, positions at the lower left corner of each box.
  EditProtocol edit("Distribute", HostRefPoint::BottomLeft, false);
  const HostShapeRef selection = HostSelectionShape(HostApp);
  const HostShapesRef selected = HostShapeShapes(selection);
  std::vector<HostShapeRef> shapes;
  // The shapes are gathered before the first move, so the loop below works through a fixed list in
  // selection order.
  for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) shapes.push_back(HostShapesItem(selected, i));
  // Read once before anything moves, since moving the shapes changes the selection's own box.
  double runX = HostGetPositionX(selection), runY = HostGetPositionY(selection);
  for (const HostShapeRef& shape : shapes) {
    double ow = 0;
    if (withOutline) {
      try {
        ow = HostGetOutlineWidth(HostShapeOutline(shape));
      } catch (const HostError&) {
        ow = 0;  // a shape without an outline of its own counts none
      }
    }
    if (direction == 1) {
      // Only x changes; each shape keeps its y. Half the outline is left free, so the outline's
      // outer edge, not the shape's, starts at runX.
      HostSetPosition(shape, runX + ow / 2, HostGetPositionY(shape));
      // With an outline of 2, a distance of 5 and a width of 30, the shape sits at runX + 1 and
      // the next run starts 37 further on, leaving 5 between the two outlines. A negative distance
      // makes neighbours overlap.
      runX += ow + distance + HostGetSizeWidth(shape);
    } else {
      HostSetPosition(shape, HostGetPositionX(shape), runY + ow / 2);
      runY += ow + distance + HostGetSizeHeight(shape);
    }
  }
  edit.Close();
}

}  // namespace zelk
