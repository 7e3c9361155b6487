// The draft sheet of tool 13: the standard scales, the size texts, the
// sheet built on a new page, and the dialog with its launcher.

#include "plugin/effects/Draft2014Form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Factor is the size on the sheet divided by the true size, so 0.5 belongs to "M1:2". The caption
// is written out by hand, and both have to be changed together.
struct TStandardScale {
  double Factor;
  const char* Caption;
};

// From the largest factor down: the first one not above the fitting factor
// is taken.
constexpr TStandardScale kStandardScales[] = {
    {100, "M100:1"}, {50, "M50:1"},       {40, "M40:1"},     {20, "M20:1"},       {10, "M10:1"},
    {5, "M5:1"},     {4, "M4:1"},         {2.5, "M2.5:1"},   {2, "M2:1"},         {1, "M1:1"},
    {0.5, "M1:2"},   {0.4, "M1:2.5"},     {0.25, "M1:4"},    {0.2, "M1:5"},       {0.1, "M1:10"},
    {1.0 / 15, "M1:15"}, {0.05, "M1:20"}, {0.04, "M1:25"},   {0.025, "M1:40"},    {0.02, "M1:50"},
    {1.0 / 75, "M1:75"}, {0.01, "M1:100"}, {0.005, "M1:200"}, {0.0025, "M1:400"}, {0.002, "M1:500"},
    {0.00125, "M1:800"}, {0.001, "M1:1000"},
};

// The page and the layer everything of the sheet goes on are named so.
constexpr const char* kDraftName = "Zelk 6";

// The dimension lines' and texts' grey.
constexpr int kGrey = 200;

}  // namespace

// Rounds the fitting factor down to a table entry, so that the image still fits its box. A 400 mm
// selection in a 150 mm box gives k = 0.375: 0.4 is too large, so 0.25 with "M1:4" is taken.
// Anything above 100 ends at M100:1.
TDraftScale StandardDraftScale(double k) {
  // Sizes the host measures may come out a hair off (299.99999999999997
  // for 300): such a k still finds the scale it stands for.
  constexpr double kTolerance = 1e-9;
  // The first match wins, so a new scale has to go in at its place in the descending order; put
  // after a smaller factor it would never be reached.
  for (const TStandardScale& s : kStandardScales)
    if (s.Factor <= k * (1 + kTolerance)) return {s.Factor, s.Caption};
  // Reached when k is below the smallest entry, 0.001. The exact fitting factor is kept, so the
  // image still fills its box, but it has no standard caption.
  return {k, "n/a"};
}

// Unit 1 is metres, 2 is inches, and other values leave millimetres. Digits past the wanted
// decimals are cut off, not rounded: 1239 mm in metres with 2 decimals is 1.239, then 123.9, then
// 123, which gives 1.23. Negative decimals switch the cutting off.
double ConvertDraftUnits(uint8_t unit, int32_t decimals, double mm) {
  double v = unit == 1 ? mm / 1000 : unit == 2 ? mm / 25.4 : mm;
  if (decimals >= 0) {
    // The power of ten that moves the wanted decimals in front of the point: 100 for two decimals,
    // 1 for none.
    const double p = std::pow(10.0, decimals);
    // 4.35 mm x 100 is 434.99999999999994: still 4.35, not 4.34.
    v = static_cast<double>(TruncToSignificant(v * p)) / p;
  }
  return v;
}

std::string DraftSizeText(const TDraftText& text, double mm) {
  static const char* const kSuffixes[] = {" mm", " M", " inch"};
  // A unit other than 1 or 2 takes the first suffix, which agrees with ConvertDraftUnits leaving
  // such a value in millimetres and keeps the index inside the array.
  return FloatToStrG15(ConvertDraftUnits(text.Unit, text.Decimals, mm), DecimalSeparator()) +
         kSuffixes[text.Unit == 1 || text.Unit == 2 ? text.Unit : 0];
}

namespace {

// One image's box and the factor that fits the selection (W x H) into it.
struct TDraftImage {
  // The box as entered, in millimetres, with X and Y counted from the page's lower left corner.
  // This is the room given to the image; the image itself may come out smaller.
  double X, Y, Width, Height;
  TDraftScale Scale;
};

// Takes the smaller of the two ratios, so that neither side sticks out. A 300 x 100 selection in a
// 150 x 100 box has the ratios 0.5 and 1, so k is 0.5, or M1:2. At least one of W and H must be
// above zero, or k stays infinite; BuildDraft checks that first.
TDraftImage FitIntoBox(int32_t x, int32_t y, int32_t width, int32_t height, double W, double H, bool standard,
                       const char* which) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error(std::string("The box of the ") + which + " image has no width or no height.");
  // A selection of no height (a horizontal line) is fitted by its width,
  // one of no width by its height.
  double k = std::numeric_limits<double>::infinity();
  if (W > 0) k = width / W;
  // If W was zero, k is still infinite here and the minimum is simply the height's ratio.
  if (H > 0) k = std::min(k, height / H);
  TDraftImage image{static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                    static_cast<double>(height), {k, "n/a"}};
  // Without standard scales the exact fitting factor stays, together with the caption "n/a".
  if (standard) image.Scale = StandardDraftScale(k);
  return image;
}

// What the sheet's routines share: the new page and its layer "Zelk 6".
struct TDraftSheet {
  HostDocumentRef Doc;
  // Page and Layer are empty until BuildDraft has added the page. The drawing helpers below use
  // both, so they can't be called earlier.
  HostPageRef Page;
  HostLayerRef Layer;
  // Measured on the untouched selection before any scaling, so the texts give true sizes and not
  // those of the reduced image.
  double W = 0, H = 0;  // the selection's size, which the texts state
  TDraftText Text;
};

// A text of the sheet, made at the page's centre.
HostShapeRef DraftText(const TDraftSheet& sheet, const std::string& text) {
  // The centre is only a starting place. The callers need the finished text's measured size to
  // align it, so they move it afterwards.
  return HostCreateArtisticText(sheet.Layer, HostPageCenterX(sheet.Page), HostPageCenterY(sheet.Page), text, 1049,
                                204, "Arial", 18.0, -2, -2, 7, HostTextAlign::Center);
}

// Each entry is {x1, y1, x2, y2} and becomes a subpath of its own in one curve. The lines
// therefore stay unconnected but form a single shape, whose outline is set once for all of them.
HostShapeRef LinesShape(const TDraftSheet& sheet, std::initializer_list<std::array<double, 4>> lines) {
  const HostCurveRef curve = HostCreateCurve(HostApplicationOf(sheet.Doc), sheet.Doc);
  for (const auto& l : lines) HostAppendLineSegment(HostCreateSubPath(curve, l[0], l[1]), l[2], l[3]);
  return HostCreateCurveShape(sheet.Layer, curve);
}

// The image's box (reference point at the lower left corner).
void ShapeBox(const HostShapeRef& shape, double& x, double& y, double& w, double& h) {
  // The position is that of the document's current reference point, so x and y are the lower left
  // corner only while BottomLeft is set.
  x = HostGetPositionX(shape);
  y = HostGetPositionY(shape);
  w = HostGetSizeWidth(shape);
  h = HostGetSizeHeight(shape);
}

// Extension and dimension lines below and right of the image, the
// selection's width and height written along them; answers the group of
// the lines, the texts and the image.
HostShapeRef DrawDraftDimensions(const TDraftSheet& sheet, const HostShapeRef& image) {
  double x, y, w, h;
  ShapeBox(image, x, y, w, h);
  // Extension lines run 10 mm out from the image's corners, while the dimension lines lie 8 mm
  // out, so the former reach 2 mm past the latter.
  const HostShapeRef extensions = LinesShape(sheet, {{x, y, x, y - 10},
                                                     {x + w, y, x + w, y - 10},
                                                     {x + w, y, x + w + 10, y},
                                                     {x + w, y + h, x + w + 10, y + h}});
  const HostShapeRef dimensions = LinesShape(sheet, {{x, y - 8, x + w, y - 8}, {x + w + 8, y, x + w + 8, y + h}});

  const HostShapeRef width = DraftText(sheet, DraftSizeText(sheet.Text, sheet.W));
  // With the reference point at the lower left, half the text's own width is taken off to centre
  // it under the image.
  HostSetPositionX(width, x + w / 2 - HostGetSizeWidth(width) / 2);
  // The text's height is subtracted as well, so its top edge, not its bottom, lies 12 mm below the
  // image and 4 mm clear of the dimension line.
  HostSetPositionY(width, y - 12 - HostGetSizeHeight(width));
  const HostShapeRef height = DraftText(sheet, DraftSizeText(sheet.Text, sheet.H));
  // Rotation has to come before the placing: the size read below is then that of the upright text,
  // whose height is the length of its run.
  HostRotateShape(height, 90);
  HostSetPositionX(height, x + w + 12);
  HostSetPositionY(height, y + h / 2 - HostGetSizeHeight(height) / 2);

  // This clears the outlines of all four shapes; the loop after it gives the lines their 0.2 mm
  // back. In the reverse order the lines would lose their width.
  for (const HostShapeRef& s : {extensions, dimensions, width, height}) HostSetOutlineWidth(HostShapeOutline(s), 0);
  for (const HostShapeRef& s : {extensions, dimensions}) {
    const HostOutlineRef outline = HostShapeOutline(s);
    HostSetOutlineWidth(outline, 0.2);
    HostSetColor3(HostOutlineColor(outline), kGrey, kGrey, kGrey);
  }
  const HostArrowHeadRef arrow = HostArrowHeadsItem(HostArrowHeads(HostApp), 4);
  // Only the dimension lines get arrow heads, the same one at both ends; the extension lines stay
  // plain.
  HostSetOutlineStartArrow(HostShapeOutline(dimensions), arrow);
  HostSetOutlineEndArrow(HostShapeOutline(dimensions), arrow);
  for (const HostShapeRef& s : {width, height})
    HostSetUniformFill(HostShapeFill(s), HostCreateColor3(HostApp, kGrey, kGrey, kGrey));

  // Grouping works on whatever is selected, so earlier selections are dropped first; otherwise
  // they would end up in this image's group.
  HostClearSelection(sheet.Doc);
  for (const HostShapeRef& s : {extensions, dimensions, width, height, image}) HostSelectShape(s);
  const HostShapeRef group = HostGroupSelection(HostSelectionShape(HostApp));
  HostMoveToLayer(group, sheet.Layer);
  return group;
}

// The scale's caption centred 12 mm above the image's group; answers the
// selection of the caption and the group.
HostShapeRef DrawDraftScaleCaption(const TDraftSheet& sheet, const HostShapeRef& group, const std::string& caption) {
  // The box measured is the whole group's, dimension lines and texts included. The caption is
  // therefore centred over all of that, a little to the right of the image's own middle.
  double x, y, w, h;
  ShapeBox(group, x, y, w, h);
  const HostShapeRef text = DraftText(sheet, caption);
  HostSetPositionX(text, x + w / 2 - HostGetSizeWidth(text) / 2);
  HostSetPositionY(text, y + h + 12);
  HostClearSelection(sheet.Doc);
  HostSelectShape(text);
  HostSelectShape(group);
  const HostShapeRef both = HostSelectionShape(HostApp);
  HostMoveToLayer(both, sheet.Layer);
  return both;
}

// Scales the image by the factor and centres it in its box on the page
// (reference point at lower left corners).
void PlaceInBox(const TDraftSheet& sheet, const HostShapeRef& image, const TDraftImage& box) {
  // The page's lower left corner is worked out from its centre, so the result doesn't depend on
  // where the origin lies. On a 210 x 297 page, a box at 20, 170 starts at centre - 85 and centre
  // + 21.5.
  const double left = HostPageCenterX(sheet.Page) - HostPageSizeWidth(sheet.Page) / 2 + box.X;
  const double bottom = HostPageCenterY(sheet.Page) - HostPageSizeHeight(sheet.Page) / 2 + box.Y;
  // Half the room left over goes on each side: an image 100 mm wide in a 150 mm box starts 25 mm
  // in. The image must already have its final size.
  HostSetPositionX(image, left + (box.Width - HostGetSizeWidth(image)) / 2);
  HostSetPositionY(image, bottom + (box.Height - HostGetSizeHeight(image)) / 2);
  HostMoveToLayer(image, sheet.Layer);
}

// Both sides are multiplied by the same k, which keeps the proportions. Where the shape lies
// afterwards doesn't matter, since PlaceInBox follows each call.
void ScaleImage(const HostShapeRef& image, double k) {
  HostSetSizeHeight(image, HostGetSizeHeight(image) * k);
  HostSetSizeWidth(image, HostGetSizeWidth(image) * k);
}

// Needs the reference point at Center; with BottomLeft the shape's corner would land on the page's
// centre.
void CentreOnPage(const TDraftSheet& sheet, const HostShapeRef& shape) {
  HostSetPositionX(shape, HostPageCenterX(sheet.Page));
  HostSetPositionY(shape, HostPageCenterY(sheet.Page));
}

}  // namespace

// Measures and checks the selection first, then makes the page, turns a copy of the selection into
// a bitmap, and scales, places and labels one or two images of it. Bad boxes and an empty
// selection throw before the document gets a page.
void BuildDraft(const TParam& param, const TDraftText& text) {
  // A working copy, so that switching the blank off below doesn't change the caller's settings. A
  // blank file that isn't found is no error: the sheet is built without it.
  TParam p = param;
  const std::string blank = ExpandUserPath(p.BlankFileName);
  if (p.UseBlank && !FileExists(blank)) p.UseBlank = false;

  TDraftSheet sheet;
  sheet.Doc = HostActiveDocument(HostApp);
  sheet.Text = text;
  // Page sizes, boxes and distances below are plain millimetre numbers, so the unit must be set
  // before the selection is measured.
  DocumentUnitScope mm(sheet.Doc);
  ReferencePointScope corner(sheet.Doc, HostRefPoint::BottomLeft);

  // Everything that could refuse the sheet is checked before it is begun.
  const HostShapeRef selection = HostSelectionShape(HostApp);
  sheet.W = HostGetSizeWidth(selection);
  sheet.H = HostGetSizeHeight(selection);
  // Only a selection with no extent either way is refused; a straight horizontal or vertical line
  // has one size and can still be fitted.
  if (!(sheet.W > 0) && !(sheet.H > 0)) throw std::runtime_error("The selection has neither width nor height.");
  const TDraftImage box1 = FitIntoBox(p.I1X, p.I1Y, p.I1W, p.I1H, sheet.W, sheet.H, p.Scale, "first");
  // Count is the index in the dialog's list, so 1 means two images. With one image box2 merely
  // repeats box1 and isn't used.
  const bool two = p.Count == 1;
  const TDraftImage box2 =
      two ? FitIntoBox(p.I2X, p.I2Y, p.I2W, p.I2H, sheet.W, sheet.H, p.Scale, "second") : box1;
  // The images have DPI dots per inch on the sheet, so DPI x k on the
  // selection; a host makes no bitmap of less than one dot per inch.
  const auto resolution = static_cast<int32_t>(
      std::clamp<int64_t>(RoundHalfEven(p.DPI * box1.Scale.Factor), 1, std::numeric_limits<int32_t>::max()));

  {
    OptimizationScope optimize(HostApp);
    // Changes to the document start here. An exception that leaves this block before Close has the
    // whole group undone, so no half-built page remains.
    CommandGroupScope group(sheet.Doc, "Draft", GroupEnd::UndoIfFailed);

    // The bitmap is made from a duplicate, which leaves the user's own shapes as they are.
    // Grouping makes several selected shapes convert as one.
    const HostShapeRef copy = HostGroupSelection(HostDuplicateShape(selection, 0, 0));

    const bool landscape = p.port == 1;
    sheet.Page = HostAddPages(sheet.Doc, 1, 0, HostPageIndex(HostActivePage(sheet.Doc)), landscape ? 297 : 210,
                              landscape ? 210 : 297);
    const HostLayersRef layers = HostPageLayers(sheet.Page);
    // Host collections count from 1. The search stops at the first layer of that name, and one is
    // created only if the new page has none.
    for (int i = 1, n = HostPageLayersCount(layers); i <= n && !sheet.Layer; ++i)
      if (const HostLayerRef l = HostPageLayersItem(layers, i); HostLayerName(l) == kDraftName) sheet.Layer = l;
    if (!sheet.Layer) sheet.Layer = HostCreateLayer(sheet.Page, kDraftName);
    HostActivatePage(sheet.Page);
    HostSetPageName(sheet.Page, kDraftName);

    // CentreOnPage needs this. It is set back to BottomLeft before PlaceInBox and the dimension
    // routines, which reckon from corners.
    HostSetReferencePoint(sheet.Doc, HostRefPoint::Center);
    if (p.UseBlank) {
      HostLayerImport(sheet.Layer, blank, HostImportFilter::Drawing);
      // The imported blank is picked up as the active shape, so nothing that changes the active
      // shape may come between these two calls.
      CentreOnPage(sheet, HostActiveShape(HostApp));
    }
    CentreOnPage(sheet, copy);
    HostMoveToLayer(copy, sheet.Layer);

    // At 360 DPI and M1:2 the bitmap is made at 180 and reaches 360 once halved. At M1:1000 the
    // product 0.36 rounds to 0 and is raised to 1. From here on image1 stands for the picture, no
    // longer copy.
    HostShapeRef image1 = HostConvertToImage(copy, 5, 0, 0, resolution, 1, 0, 0, 95);
    // The second image is a copy of the bitmap as made, at its resolution.
    HostShapeRef image2 = two ? HostDuplicateShape(image1, 0, 0) : nullptr;
    // Must follow the duplication above: box2's factor applies to the full size. Taken from an
    // already halved image, a second factor of 0.25 would give an eighth.
    ScaleImage(image1, box1.Scale.Factor);

    HostSetReferencePoint(sheet.Doc, HostRefPoint::BottomLeft);
    PlaceInBox(sheet, image1, box1);
    if (two) {
      ScaleImage(image2, box2.Scale.Factor);
      PlaceInBox(sheet, image2, box2);
    }

    if (p.Razmer) {
      // The group replaces the bare image, so the caption is placed clear of the dimension texts
      // too. Captions appear only when both sizes and standard scales are wanted.
      image1 = DrawDraftDimensions(sheet, image1);
      if (p.Scale) DrawDraftScaleCaption(sheet, image1, box1.Scale.Caption);
      if (two) {
        image2 = DrawDraftDimensions(sheet, image2);
        if (p.Scale) DrawDraftScaleCaption(sheet, image2, box2.Scale.Caption);
      }
    }
    // Reaching Close marks the sheet as complete, so it stays as one undo step. The view is
    // refreshed afterwards, once optimization is off again.
    group.Close();
    optimize.Restore();
  }
  HostRefreshView(HostActiveView(HostApp));
  corner.Restore();
  mm.Restore();
}

// ---- the dialog ---------------------------------------------------------------

TDraft2014Fm::TDraft2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Draft2014Fm", .caption = kZelkCaption, .clientWidth = 305, .clientHeight = 544});
  constexpr int kWidth = 289, kField = 160, kFieldWidth = 110, kLabelWidth = 145;

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Page options", 8, 8, kWidth, 110);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "DPI", 10, 20, kLabelWidth);
  eBlDPI = MakeSpinEdit(this, GroupBox1, "eBlDPI", kField, 20, vtInteger, 0, 72, 1440, 360, false, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Images count", 10, 48, kLabelWidth);
  // The order of the entries matters here and in the orientation list: BuildDraft compares the
  // bare index, with 1 for two images and 1 for landscape.
  eBlCount = MakeComboBox(this, GroupBox1, "eBlCount", kField, 48, kFieldWidth, {"One", "Two"}, 0);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Page orientation", 10, 76, kLabelWidth);
  eBlOrient = MakeComboBox(this, GroupBox1, "eBlOrient", kField, 76, kFieldWidth, {"Portrait", "Landscape"}, 0);

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 126, kWidth, 152);
  // The four fields of an image's box, 0 to 1000 mm.
  auto boxFields = [&](TTabSheet* tab, TLabel** labels, const char* const labelNames[4], TZelkSpinEdit** fields,
                       const char* const names[4], const double values[4]) {
    // The captions run parallel to the name and value arrays of both tabs: left, bottom, width,
    // height. A change of order has to be made in all of them and in the member assignments.
    static const char* const kCaptions[] = {"Left", "Bottom", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
      labels[i] = MakeRowLabel(this, tab, labelNames[i], kCaptions[i], 10, 10 + 28 * i, kLabelWidth - 8);
      fields[i] = MakeSpinEdit(this, tab, names[i], kField - 8, 10 + 28 * i, vtFloat, 0, 0, 1000, values[i], true,
                               kFieldWidth);
    }
  };
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "First image");
  {
    TLabel* labels[4];
    TZelkSpinEdit* fields[4];
    static const char* const kLabels[] = {"Label4", "Label5", "Label6", "Label7"};
    static const char* const kNames[] = {"eBl1X", "eBl1Y", "ebl1w", "ebl1h"};
    static const double kValues[] = {20, 20, 150, 100};
    boxFields(TabSheet1, labels, kLabels, fields, kNames, kValues);
    Label4 = labels[0], Label5 = labels[1], Label6 = labels[2], Label7 = labels[3];
    eBl1X = fields[0], eBl1Y = fields[1], ebl1w = fields[2], ebl1h = fields[3];
  }
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Second image");
  {
    TLabel* labels[4];
    TZelkSpinEdit* fields[4];
    static const char* const kLabels[] = {"Label8", "Label9", "Label10", "Label11"};
    static const char* const kNames[] = {"ebl2x", "ebl2y", "ebl2w", "ebl2h"};
    // The first box ends at 20 + 100 = 120 mm, so starting at 170 leaves 50 mm between the two for
    // the second image's dimensions and the first one's caption.
    static const double kValues[] = {20, 170, 150, 100};
    boxFields(TabSheet2, labels, kLabels, fields, kNames, kValues);
    Label8 = labels[0], Label9 = labels[1], Label10 = labels[2], Label11 = labels[3];
    ebl2x = fields[0], ebl2y = fields[1], ebl2w = fields[2], ebl2h = fields[3];
  }
  PageControl1->SetActivePage(TabSheet1);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Options", 8, 286, kWidth, 214);
  eBlSScale = MakeCheckBox(this, GroupBox2, "eBlSScale", "Use standard scales", 10, 22, true, 260);
  eBlUseBlank = MakeCheckBox(this, GroupBox2, "eBlUseBlank", "Use blank", 10, 48, false, 260);
  eBlFileName = MakeEdit(this, GroupBox2, "eBlFileName", 10, 72, "", 188);
  Button1 = MakeButton(this, GroupBox2, "Button1", "Browse", 204, 70);
  Label12 = MakeRowLabel(this, GroupBox2, "Label12", "Units", 10, 108, kLabelWidth);
  // The entries stand in the order of the unit codes 0, 1 and 2 that ConvertDraftUnits and
  // DraftSizeText use.
  ecUnits = MakeComboBox(this, GroupBox2, "ecUnits", kField, 108, kFieldWidth, {"mm", "M", "inch"}, 0);
  eBlRazm = MakeCheckBox(this, GroupBox2, "eBlRazm", "Paste sizes", 10, 144, true, 260);
  Label13 = MakeRowLabel(this, GroupBox2, "Label13", "Decimal", 10, 172, kLabelWidth);
  eblDecimal = MakeSpinEdit(this, GroupBox2, "eblDecimal", kField, 172, vtInteger, 0, 0, 3, 2, false, kFieldWidth);
  // Entries can only be picked, not typed, since the code reads just the index.
  for (TComboBox* c : {eBlCount, eBlOrient, ecUnits}) c->Style = TComboBoxStyle::csDropDownList;

  MakeButtonRow(this, this, 305 - 8 - 156, 512, {{Button2, "Button2", "Close", mrCancel}, {Button3, "Button3", "OK"}});
  Button3->Default = true;

  OpenDialog1 = Make<TOpenDialog>();
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = "SVG|*.svg";

  // Units and decimals share one handler, which reads both controls whichever of them changed.
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  eblDecimal->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // Has to be attached before DoCreate, which sets off OnCreate; by then the controls exist as
  // well.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TDraft2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TDraft2014Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. Zeroing the key keeps it from being handled further, and the dialog closes as
  // cancelled.
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TDraft2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // With no entry chosen the index is -1, which as an unsigned byte would become 255; Text keeps
  // its last unit instead.
  if (unit < 0) return;
  Text.Unit = static_cast<uint8_t>(unit);
  Text.Decimals = eblDecimal->ValueInteger();
  SetSpinEditUnits(this, unit, 0);
}

void TDraft2014Fm::Button1Click(TObject*) {
  NormalStyleScope normal(this);
  // Cancelling the file dialog leaves the name already entered in place.
  if (OpenDialog1->Execute()) eBlFileName->SetText(OpenDialog1->FileName);
}

// Copies the controls into Param just before the build. Unit and decimals are missing here because
// ecUnitsChange keeps them up to date in Text.
void TDraft2014Fm::ReadDraftSettings() {
  Param.port = eBlOrient->ItemIndex();
  Param.Count = eBlCount->ItemIndex();
  Param.DPI = eBlDPI->ValueInteger();
  Param.Scale = eBlSScale->Checked();
  Param.Razmer = eBlRazm->Checked();
  Param.UseBlank = eBlUseBlank->Checked();
  Param.BlankFileName = eBlFileName->Text();
  // Whole millimetres, as the fields' values rounded.
  Param.I1X = eBl1X->ValueInteger();
  Param.I1Y = eBl1Y->ValueInteger();
  // A width or height entered as 0.4 arrives as 0, and FitIntoBox then refuses the box.
  Param.I1W = ebl1w->ValueInteger();
  Param.I1H = ebl1h->ValueInteger();
  Param.I2X = ebl2x->ValueInteger();
  Param.I2Y = ebl2y->ValueInteger();
  Param.I2W = ebl2w->ValueInteger();
  Param.I2H = ebl2h->ValueInteger();
}

void TDraft2014Fm::Button3Click(TObject*) {
  ReadDraftSettings();
  {
    NormalStyleScope normal(this);  // a failure's box comes up in front
    RunOrReport([&] { BuildDraft(Param, Text); });
  }
  SetModalResult(mrOk);
}

// The sheet is built inside ShowModal, by the OK button's handler, while the dialog is still open.
// Without a suitable selection no dialog is made.
void RunCreateDraft() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TDraft2014Fm>();
  PrepareDialog(*form, "Create draft");
  // Called by hand so that Text matches the controls even if the user never touches units or
  // decimals. The handler ignores its sender.
  form->ecUnitsChange(form.get());
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
