// Effect 4, the advanced contour, and the corner kinds it shares with the
// magic trim.

#include "plugin/effects/FX04_ContourForm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/SvgPicture.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Puts a live outward contour round the grouped selection, and draws the pictures that show its
// corner kinds. One corner index ties the parts together: it picks the row of this table, the join
// used in the pictures, the visible large image and the picture in the list. The order here must
// therefore match kJoins, the Corner list's entries and Image1 to Image3. ReadValues stores the
// index, offset and steps, and ApplyWork then hands them to the host.
const std::array<TContourCorner, kContourCornerCount> kCorners = {{
    {"Bevel", HostContourEnd::Butt, HostContourCorner::Bevel},
    {"Round", HostContourEnd::Round, HostContourCorner::Round},
    {"Square", HostContourEnd::Square, HostContourCorner::Mitre},
}};

// A pointed shape on a 264 x 110 view box, and two contour steps round it.
constexpr const char* kPointed = "M 80 84 L 132 32 L 184 84 Z";
// In view box units, so the two steps lie 9 and 18 outside the shape.
constexpr double kStep = 9;
const char* const kJoins[kContourCornerCount] = {"bevel", "round", "miter"};

// A stroke is centred on its path and reaches only half its width outwards, hence the doubled
// offset. The miter limit of 8 is well above the ratio of about 2.6 that the 45 degree corners
// need, so they stay pointed.
std::string ContourLine(const char* join, double offset, const char* colour, double extra) {
  return "<path d=\"" + std::string(kPointed) + "\" fill=\"" + colour + "\" stroke=\"" + colour +
         "\" stroke-linejoin=\"" + join + "\" stroke-miterlimit=\"8\" stroke-width=\"" +
         std::to_string(2 * offset + extra) + "\"/>\n";
}

// The designed place of the big pictures in the group box.
constexpr int kPictureLeft = 10, kPictureTop = 18, kPictureWidth = 264, kPictureHeight = 110;
constexpr int kCornerSide = 20;  // the pictures of the Corner list
// Less the margins of 16 this gives a group box 284 wide: the picture's 264 with 10 on each side.
constexpr int kClientWidth = 300;

TImage* MakeCornerImage(TForm* form, TWinControl* parent, const char* name, int index) {
  auto* image = PlaceControl<TImage>(form, parent, name, kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  image->Center = true;
  image->Stretch = true;
  image->Proportional = true;
  // Drawn at twice the designed size, 528 x 220, so that it keeps its detail on an enlarged form.
  // The sides differ, so the whole shape is shown and not the tip.
  image->Picture = ContourCornerPicture(index, 2 * kPictureWidth, 2 * kPictureHeight);
  image->PictureChanged();
  return image;
}

}  // namespace

// An index outside the table, such as -1 for no choice, gives row 0, Bevel. The reference is to
// static data and stays valid.
const TContourCorner& ContourCorner(int index) {
  return kCorners[static_cast<size_t>(index >= 0 && index < kContourCornerCount ? index : 0)];
}

std::shared_ptr<Bitmap> ContourCornerPicture(int index, int width, int height) {
  const char* join = kJoins[index >= 0 && index < kContourCornerCount ? index : 0];
  // A square picture shows the tip alone.
  const bool tip = width == height;
  // The tip's box is centred on the apex at 132, 32: 102 + 30 and 2 + 30.
  std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"") +
                    (tip ? "102 2 60 60" : "0 0 264 110") +
                    "\">\n<rect x=\"0\" y=\"0\" width=\"264\" height=\"110\" fill=\"#ffffff\"/>\n";
  // Each step as a red line on white: the wider stroke in red, a narrower
  // one in white over it.
  for (int step = 2; step >= 1; --step) {
    svg += ContourLine(join, step * kStep, "#e4572e", 2.4);
    svg += ContourLine(join, step * kStep, "#ffffff", -2.4);
  }
  svg += "<path d=\"" + std::string(kPointed) +
         "\" fill=\"#f2c14e\" stroke=\"#2d3b55\" stroke-width=\"1.2\" stroke-linejoin=\"miter\"/>\n</svg>\n";
  return std::make_shared<Bitmap>(RenderSvg(svg, width, height));
}

TFXContourFm::TFXContourFm(TComponent*) : TFXEffectFm(EffectPattern(Effect), nullptr) {
  // Offsets down to a thousandth of a millimetre.
  BaseDecimals = 3;
  SetDialogFrame(*this, {.name = "FXContourFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Contour", 8, 4, kClientWidth - 16, 0);
  // The three images share one place, and UpdateControls shows the one that fits the chosen
  // corner.
  Image1 = MakeCornerImage(this, GroupBox1, "Image1", 0);
  Image2 = MakeCornerImage(this, GroupBox1, "Image2", 1);
  Image3 = MakeCornerImage(this, GroupBox1, "Image3", 2);

  CornerImages = Make<TImageList>();
  CornerImages->SetName("CornerImages");
  CornerImages->Width = CornerImages->Height = kCornerSide;
  // Filled in corner order, as CornerDrawItem looks them up by list index. Equal sides make each
  // picture show the tip alone.
  for (int i = 0; i < kContourCornerCount; ++i)
    CornerImages->Images.push_back(ContourCornerPicture(i, 2 * kCornerSide, 2 * kCornerSide));

  int y = 136;
  CornerLabel = MakeRowLabel(this, GroupBox1, "CornerLabel", "Corners", kRowLabelLeft, y + 2, kRowLabelWidth);
  Corner = MakeComboBox(this, GroupBox1, "Corner", kRowFieldLeft, y, kRowFieldWidth, {"Bevel", "Round", "Square"}, 1);
  Corner->Style = TComboBoxStyle::csOwnerDrawFixed;
  // One unit of room above and below the picture; CornerDrawItem takes the same 2 off the item's
  // height.
  Corner->ItemHeight = kCornerSide + 2;
  Corner->SetHeight(kCornerSide + 8);
  Corner->Images = CornerImages;
  Corner->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    CornerDrawItem(c, i, item, st);
  };
  Corner->OnChange = [this](TObject* s) { CornerChange(s); };
  y += 36;
  Offset = MakeFieldRow(GroupBox1, y, {"OffsetLabel", "Offset", "Offset", 0.001, 10000, 1, true, false, vtFloat, 3},
                        OffsetLabel);
  y += 28;
  Steps =
      MakeFieldRow(GroupBox1, y, {"StepsLabel", "Steps", "Steps", 1, 10, 1, false, false, vtInteger, 0}, StepsLabel);
  // The rows start at 136, 172 and 200, so the content ends at 228; this must follow the last row.
  FinishEffectFrame(GroupBox1, y + 28, kClientWidth);
  DoCreate();
}

// With no item chosen the index is -1 and all three pictures are hidden.
void TFXContourFm::UpdateControls() {
  const int item = Corner->ItemIndex();
  Image1->SetVisible(item == 0);
  Image2->SetVisible(item == 1);
  Image3->SetVisible(item == 2);
}

void TFXContourFm::CornerChange(TObject*) { UpdateControls(); }

void TFXContourFm::CornerDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  // The closed box's own field also arrives as selected, but is painted in the plain colours.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  Canvas& c = FillListItem(item, chosen);
  // The background is already filled here, so an item without a valid index comes out blank.
  if (index < 0 || index >= Corner->Items().Count()) return;
  // The picture at the form scale, within the item's room.
  const int side = std::min(kCornerSide * GetFormScaleFactor() / 100, std::max(item.Height() - 2, 1));
  // At 150 per cent in an item 34 high, the side is min(30, 32) = 30 and the top 2.
  const int top = std::max((item.Height() - side) / 2, 0);
  if (index < CornerImages->Count())
    c.StretchDraw({2, top, 2 + side, top + side}, *CornerImages->Images[static_cast<size_t>(index)]);
  // Translated only for painting; the choice is read by index, so the language does not affect it.
  const std::string caption = TranslateText(Corner->Items()[index]);
  // Without the clear brush the text would paint its own box over the item's background.
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(Corner->Font(), false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.TextOut(2 + side + 6, (item.Height() - c.TextHeight(caption)) / 2, caption);
}

void TFXContourFm::ReadValues() {
  corner_ = Corner->ItemIndex();
  offset_ = Offset->Value();
  // The host takes a whole number of steps, so any fraction is dropped.
  steps_ = static_cast<int>(std::trunc(Steps->Value()));
}

void TFXContourFm::ApplyWork(const HostDocumentRef&) {
  // The shapes selected now, as one group, with a live contour outwards.
  const HostShapeRef shape = HostGroupSelection(HostSelectionShape(HostApp));
  const TContourCorner& corner = ContourCorner(corner_);
  const HostColorRef white = HostCreateRGBColor(HostApp, 255, 255, 255);
  // End and corner kind come from the same table row, so Round, for example, rounds both.
  HostCreateContour(shape, HostContourDirection::Outside, offset_, steps_, 0, HostCreateRGBColor(HostApp, 255, 0, 0),
                    white, white, 0, 0, corner.EndKind, corner.CornerKind, 0.0);
}

void RunFXContour() { RunEffectDialog<TFXContourFm>(); }

}  // namespace zelk
