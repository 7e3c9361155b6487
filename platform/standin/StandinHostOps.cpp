// The stand-in host's operations on layers, documents, pages, views and the
// application that new tools call: texts, imported pictures, the selection
// as a range, the grid, the user's clicks and areas, pages added and
// activated, the visible area, the active shape, CMYK colours.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/canvas/SvgPicture.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinPage.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;

namespace {

// Bitmaps of shapes stay below a gigabyte of pixels.
constexpr double kMaxImagePixels = 256.0 * 1024 * 1024;

// Turns the result of a weak pointer's lock() into a document or an error. The pointer is returned
// by value, so the caller's copy keeps the document alive for the whole operation.
std::shared_ptr<StandinDocument> Lock(const std::shared_ptr<StandinDocument>& d) {
  if (!d) throw HostError("The document has been closed.");
  return d;
}

// Shared by artistic and paragraph text, which add position and frame themselves. An empty font
// name or a size of 0 or less takes the default. All checks happen here, before the callers open
// an edit, so a refused text leaves the document untouched.
StandinShapeState TextState(const std::string& text, const HostTextFormat& format) {
  if (!standin::IsValidUtf8(text)) throw HostError("The text is not valid UTF-8.");
  StandinShapeState s;
  s.Type = HostShapeKind::Text;
  s.Text = text;
  s.FontName = format.FontName.empty() ? standin::kDefaultFontName : format.FontName;
  s.FontSizePt = format.SizePoints > 0 ? format.SizePoints : standin::kDefaultFontSizePt;
  s.Alignment = format.Alignment;
  s.Outline.Visible = false;
  s.Fill.SetUniform({});                           // black
  // The object is made only for its exception and dropped at once; without it a missing font would
  // show up later, after the shape was added.
  standin::FontMetrics(s.FontName, s.FontSizePt);  // throws when no font can be loaded
  return s;
}

// Packs three bytes at a time into 24 bits and writes them as four digits of 6 bits. The two bytes
// "Ma" give the bits 0x4D6100, hence the digits 19, 22 and 4, and the result "TWE=".
std::string Base64(std::string_view data) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The group count is rounded up, as a partial group also takes four characters: 4 bytes reserve
  // 6 / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t v = 0;
    // Missing bytes of the last group count as zero. The cast to unsigned char keeps bytes above
    // 127 from being sign-extended over the bits already gathered.
    for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(data[i + k]) : 0);
    // n bytes fill n + 1 digits; the rest of the four places become '='.
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// The import settings: only embedding (option 22 = 0) is known here.
class StandinImportOptions : public IHostImportOptions {
 public:
  void SetOption22(int value) override {
    if (value != 0) throw HostError("Linked imports are not supported.");
  }
};

// The settings of a bitmap export: kept, none of them changes the file.
class StandinExportOptions : public IHostExportOptions {
 public:
  void SetOption(int number, int value) override { options_[number] = value; }

 private:
  std::map<int, int> options_;
};

// A bitmap export of the shapes selected when it began.
class StandinBitmapExport : public IHostExportFilter {
 public:
  // Takes shared ownership of the shapes, so they stay valid until Finish even if they are deleted
  // from the document in between.
  StandinBitmapExport(std::string fileName, std::vector<StandinShapePtr> shapes, int width, int height)
      : fileName_(std::move(fileName)), shapes_(std::move(shapes)), width_(width), height_(height) {}

  // Draws and writes the file in one go. The size in pixels was fixed when the export was
  // requested, but the shapes are drawn as they are now, fitted to the box around those still
  // live.
  void Finish() override {
    if (done_) throw HostError("The export has been written already.");
    standin::Box box;
    std::vector<const StandinShape*> alive;
    for (const auto& s : shapes_)
      if (s->IsLive()) {
        // The box grows only by live shapes, so a shape deleted since the request neither appears
        // nor leaves an empty margin.
        box.Add(s->BoundsMM());
        alive.push_back(s.get());
      }
    if (alive.empty() || box.Empty()) throw HostError("Nothing is selected to export.");
    std::string data;
    // Rendering and encoding may throw various exceptions; callers of the host interface get them
    // all as HostError.
    try {
      Bitmap picture = RenderSvg(SvgOfShapesInBox(alive, box), width_, height_);
      picture.SetFormat(PixelFormat::Bit24);
      data = EncodeBmp(picture);
    } catch (const std::exception& e) {
      throw HostError(std::string("The selection cannot become a bitmap: ") + e.what());
    }
    std::string reason;
    if (!WriteFileAtomic(fileName_, data, &reason))
      throw HostError("Cannot write the bitmap " + fileName_ + ": " + reason + ".");
    // Set only after the file is written, so an export that failed can be tried again, while a
    // second Finish after success throws.
    done_ = true;
  }

 private:
  std::string fileName_;
  std::vector<StandinShapePtr> shapes_;
  int width_, height_;
  bool done_ = false;
};

// The grid of a document: the active page's size.
class StandinGrid : public IHostGrid {
 public:
  explicit StandinGrid(std::weak_ptr<StandinDocument> document) : document_(std::move(document)) {}
  double Value15() override { return Size(true); }
  double Value17() override { return Size(false); }

 private:
  // Looks the page up at each call, so the values follow a change of the active page or of its
  // size. They are given in the document's unit, not in millimetres.
  double Size(bool width) const {
    auto d = Lock(document_.lock());
    auto page = d->ActivePage();
    if (!page) throw HostError("The document has no page.");
    return d->FromMM(width ? page->WidthMM : page->HeightMM);
  }
  std::weak_ptr<StandinDocument> document_;
};

// A drawing rather than a picture: XML that holds an svg element early on.
bool LooksLikeSvg(std::string_view bytes) {
  // Only the first 4096 bytes are searched, which keeps the test cheap for large pictures; an svg
  // element that starts later is not found.
  const std::string_view head = bytes.substr(0, 4096);
  size_t i = 0;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  // A UTF-8 byte order mark may stand before the first '<'. If the head is empty or all blanks, i
  // equals its size, which substr still accepts, and the next line then answers false.
  if (head.substr(i, 3) == "\xEF\xBB\xBF") i += 3;
  return i < head.size() && head[i] == '<' && head.find("<svg") != std::string_view::npos;
}

// A copy of a shape (members too) for another document, not yet placed.
StandinShapePtr CopyFor(const std::shared_ptr<StandinDocument>& d, const StandinShape& shape,
                        const std::shared_ptr<StandinLayer>& layer) {
  // Starts from the whole state, so that looks and geometry carry over, then cuts every tie to the
  // source document: group, members, layer and effects. Copied ties would link shapes of two
  // documents.
  StandinShapeState s = shape.State();
  // The copy starts out not alive; whoever places it sets Alive. For members that is the loop
  // below, for the outermost shape the caller.
  s.Alive = false;
  s.Group.reset();
  s.Members.clear();
  s.Layer = layer;
  s.EffectKind = StandinEffectKind::None;
  s.EffectOf.reset();
  s.EffectGroups.clear();
  auto copy = std::make_shared<StandinShape>(d, std::move(s));
  // Walks the source's members, since the copy's own list was just emptied. Dead members are left
  // out, and the recursion carries nested groups over level by level.
  for (const auto& m : shape.State().Members) {
    if (!m->State().Alive) continue;
    StandinShapePtr mc = CopyFor(d, *m, layer);
    mc->BuildState().Alive = true;
    mc->BuildState().Group = copy;
    copy->BuildState().Members.push_back(mc);
  }
  return copy;
}

}  // namespace

// ---- Layer -----------------------------------------------------------------------

HostShapeRef StandinLayer::CreateArtisticText(double left, double bottom, const std::string& text,
                                              const HostTextFormat& format) {
  auto d = Lock(document_.lock());
  StandinShapeState s = TextState(text, format);
  // The matrix places the frame's origin at the given point, converted from the document's unit to
  // millimetres.
  s.Matrix = Affine::Translate(d->ToMM(left), d->ToMM(bottom));
  StandinDocument::Edit edit(*d);
  auto shape = std::make_shared<StandinShape>(d, std::move(s));
  AddShape(shape);
  return shape;
}

HostShapeRef StandinLayer::CreateParagraphText(double left, double top, double right, double bottom,
                                               const std::string& text, const HostTextFormat& format) {
  auto d = Lock(document_.lock());
  StandinShapeState s = TextState(text, format);
  s.Paragraph = true;
  // The corners may come in any order: with left 100 and right 20 the width is 80 and the frame
  // starts at 20, the smaller of the two.
  s.Width = d->ToMM(std::abs(right - left));
  s.Height = d->ToMM(std::abs(top - bottom));
  // Written as a negated comparison so that a NaN, for which every comparison is false, is refused
  // as well.
  if (!(s.Width > 0) || !(s.Height > 0)) throw HostError("A paragraph text needs a frame with a width and a height.");
  s.Matrix = Affine::Translate(d->ToMM(std::min(left, right)), d->ToMM(std::min(top, bottom)));
  StandinDocument::Edit edit(*d);
  auto shape = std::make_shared<StandinShape>(d, std::move(s));
  AddShape(shape);
  return shape;
}

// With filter 0 the file's content decides between drawing and picture; the drawing filter insists
// on a drawing. The options are not looked at here. Everything that can fail on the file happens
// before the edit is opened.
void StandinLayer::Import(const std::string& fileName, int filter, const HostImportOptionsRef&) {
  auto d = Lock(document_.lock());
  if (filter != 0 && filter != HostImportFilter::Drawing)
    throw HostError("Import filter " + std::to_string(filter) + " is not supported.");
  const auto bytes = ReadBinaryFile(fileName);
  if (!bytes) throw HostError("The file " + fileName + " cannot be read.");
  // The host's own drawings are SVG drawings here; the filter takes nothing else.
  if (filter == HostImportFilter::Drawing && !LooksLikeSvg(*bytes))
    throw HostError("The file " + fileName + " is no drawing.");
  if (LooksLikeSvg(*bytes)) {
    ImportDrawing(*bytes, fileName);
    return;
  }
  std::string png;
  int w = 0, h = 0;
  // The picture is decoded and encoded again as PNG, whatever format it came in, so that the shape
  // carries its own data and no longer needs the file.
  try {
    const Bitmap picture = DecodePicture(*bytes);
    w = picture.Width();
    h = picture.Height();
    png = EncodePng(picture);  // other SVG programs show PNG everywhere, BMP not
  } catch (const std::exception& e) {
    throw HostError("The picture " + fileName + " cannot be imported: " + e.what());
  }
  if (w <= 0 || h <= 0) throw HostError("The picture " + fileName + " is empty.");
  StandinShapeState s;
  s.Type = HostShapeKind::Bitmap;
  // Pixels are taken as 96 to the inch, whatever resolution the file states: 384 pixels become
  // 101.6 mm.
  constexpr double kMMPerPixel = 25.4 / 96;
  s.Width = w * kMMPerPixel;
  s.Height = h * kMMPerPixel;
  s.Href = "data:image/png;base64," + Base64(png);
  s.Outline.Visible = false;
  // Centred on the active page.
  const auto page = d->ActivePage();
  // Half the page minus half the picture gives the lower left corner: on a page 210 mm wide, a
  // picture of 101.6 mm starts at 105 - 50.8 = 54.2. Without a page the centre is (0, 0). A
  // picture larger than the page gets a negative start and overhangs on both sides.
  const double cx = page ? page->WidthMM / 2 : 0, cy = page ? page->HeightMM / 2 : 0;
  s.Matrix = Affine::Translate(cx - s.Width / 2, cy - s.Height / 2);
  StandinDocument::Edit edit(*d);
  AddShape(std::make_shared<StandinShape>(d, std::move(s)));
}

// Reads the drawing into a document of its own, which is dropped at the end, and copies its shapes
// into one new group. The result is a group even for a single shape.
void StandinLayer::ImportDrawing(std::string_view text, const std::string& fileName) {
  auto d = Lock(document_.lock());
  std::shared_ptr<StandinDocument> source;
  try {
    source = ParseSvgDocument(text, fileName);
  } catch (const StandinFileError& e) {
    throw HostError(e.what());
  }
  // The first page's shapes, every layer, as one group where the file has
  // them (its page's lower left corner on this page's).
  StandinShapeState gs;
  gs.Type = HostShapeKind::Group;
  // The group is put together outside the document, so its building steps need no undo record;
  // only AddShape below touches the layer.
  auto group = std::make_shared<StandinShape>(d, std::move(gs));
  const auto self = shared_from_this();
  if (!source->Pages().empty())
    for (const auto& layer : source->Pages().front()->Layers)
      for (const auto& s : layer->Shapes()) {
        if (!s->State().Alive) continue;
        // Copies are handed this layer, whichever layer they lay on in the file. Appending them
        // layer by layer keeps the file's order within the group.
        StandinShapePtr copy = CopyFor(d, *s, self);
        copy->BuildState().Alive = true;
        // Group and Members are two sides of one link and have to be set together; CopyFor does
        // the same for nested members.
        copy->BuildState().Group = group;
        group->BuildState().Members.push_back(copy);
      }
  // Tested before the edit starts: a file without pages, or with dead shapes only, throws and
  // leaves the layer as it was.
  if (group->State().Members.empty()) throw HostError("The drawing " + fileName + " holds no shapes.");
  StandinDocument::Edit edit(*d);
  AddShape(group);
  d->SetActiveShape(group);
}

HostShapesRef StandinLayer::LayerShapes() {
  auto d = Lock(document_.lock());
  // The function captures the layer weakly and reads its shapes when it is called, not now. A
  // caller holding the collection therefore does not keep the layer alive, and gets an empty list
  // once the layer is gone.
  std::weak_ptr<StandinLayer> self = shared_from_this();
  return std::make_shared<StandinShapes>(d, [self] {
    auto layer = self.lock();
    return layer ? LiveOnly(layer->Shapes()) : std::vector<StandinShapePtr>{};
  });
}

// ---- Shapes ----------------------------------------------------------------------

HostShapeRef StandinShape::ConvertToImage(int resolution) {
  // Replaces the shape by a picture of itself with the same box, name, layer and group. The
  // picture is rendered in full before the edit begins, so a failure there leaves the shape in the
  // document.
  auto d = LiveDocument();
  if (resolution < 1) throw HostError("A resolution is at least one dot per inch.");
  const standin::Box box = BoundsMM();
  if (box.Empty()) throw HostError("An empty shape cannot become a bitmap.");
  const double w = box.Right - box.Left, h = box.Top - box.Bottom;
  // Millimetres to inches to pixels: 50.8 mm at 300 dots per inch give 600. At least one pixel is
  // kept, because a straight horizontal line can have a box without height.
  const double pxW = std::max(1.0, std::round(w / 25.4 * resolution)),
               pxH = std::max(1.0, std::round(h / 25.4 * resolution));
  // Checked while the sizes are still doubles; converting an oversized value to int32_t below
  // would be undefined.
  if (pxW > Bitmap::MaxSide || pxH > Bitmap::MaxSide)
    throw HostError("A bitmap of " + std::to_string(static_cast<long long>(pxW)) + " x " +
                    std::to_string(static_cast<long long>(pxH)) + " pixels is more than " +
                    std::to_string(Bitmap::MaxSide) + " pixels a side.");
  // Two sides can each pass the limit above and still make too large an area. The product is taken
  // in double and cannot overflow.
  if (pxW * pxH > kMaxImagePixels) throw HostError("The bitmap would be too large for the memory.");
  std::string png;
  try {
    png = EncodePng(RenderSvg(SvgOfShapeInBox(*this, box), static_cast<int32_t>(pxW), static_cast<int32_t>(pxH)));
  } catch (const std::exception& e) {
    throw HostError(std::string("The shape cannot become a bitmap: ") + e.what());
  }
  StandinShapeState s;
  s.Type = HostShapeKind::Bitmap;
  s.Name = state_.Name;
  s.Width = w;
  s.Height = h;
  // A shift is all the matrix needs: any turn or skew of the shape is already in the pixels, and
  // the box's lower left corner is where they belong.
  s.Matrix = Affine::Translate(box.Left, box.Bottom);
  s.Href = "data:image/png;base64," + Base64(png);
  s.Outline.Visible = false;
  StandinDocument::Edit edit(*d);
  auto bitmap = std::make_shared<StandinShape>(d, std::move(s));
  // Goes in before Delete, while this shape's layer, group and place can still be used to position
  // the bitmap.
  bitmap->InsertInto(state_.Layer.lock(), state_.Group.lock(), this);
  Delete();
  d->SetActiveShape(bitmap);
  return bitmap;
}

HostShapeRef StandinSelectionShape::CombineSelection() {
  auto d = Document();
  auto range = std::make_shared<StandinShapeRange>();
  // The range takes all selected shapes before Combine runs, so the loop does not walk the
  // selection while it changes. Afterwards the combined shape becomes the whole selection.
  for (const auto& s : d->Selection()) range->Add(s);
  const HostShapeRef combined = range->Combine();
  d->SetSelection({StandinShapeOf(combined)});
  return combined;
}

// ---- Document --------------------------------------------------------------------

HostExportFilterRef StandinDocument::ExportBitmap(const HostBitmapExportRequest& request) {
  // Checks the request completely and notes the shapes, but writes nothing; the file appears when
  // Finish is called on the returned object.
  if (request.Filter != HostBitmapFilter::BMP)
    throw HostError("Export filter " + std::to_string(request.Filter) + " is not supported.");
  if (request.Range != HostExportRange::Selection)
    throw HostError("Export range " + std::to_string(request.Range) + " is not supported.");
  if (request.ImageType != HostImageType::RGB24)
    throw HostError("Image type " + std::to_string(request.ImageType) + " is not supported.");
  if (request.Width < 1 || request.Height < 1 || request.Width > Bitmap::MaxSide || request.Height > Bitmap::MaxSide)
    throw HostError("A bitmap of " + std::to_string(request.Width) + " x " + std::to_string(request.Height) +
                    " pixels cannot be made.");
  // One factor is turned into a double first, since the product of two int sides can exceed the
  // range of int: 65536 x 65536 is 2 to the power of 32.
  if (static_cast<double>(request.Width) * request.Height > kMaxImagePixels)
    throw HostError("The bitmap would be too large for the memory.");
  // The selection is taken now, so selecting other shapes before Finish does not change what is
  // exported.
  std::vector<StandinShapePtr> shapes = SelectionInStackingOrder();
  if (shapes.empty()) throw HostError("Nothing is selected to export.");
  return std::make_shared<StandinBitmapExport>(request.FileName, std::move(shapes), request.Width, request.Height);
}

HostShapeRef StandinDocument::SelectionShape() {
  return std::make_shared<StandinSelectionShape>(shared_from_this());
}

HostShapeRangeRef StandinDocument::SelectionRange() {
  // The range is filled once from the present selection; selecting something else later does not
  // alter it.
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : Selection()) range->Add(s);
  return range;
}

HostGridRef StandinDocument::Grid() { return std::make_shared<StandinGrid>(weak_from_this()); }

// Asks the pick source for a point; the argument false asks for a click, true for an area. The
// coordinates and the shift state are written only when the result is Done, so after a cancelled
// pick the caller's variables keep their old values. The unnamed parameters have no influence
// here.
int StandinDocument::GetUserClick(double& x, double& y, int& shift, int, bool, int) {
  const StandinPick pick = pickSource_ ? pickSource_(false) : StandinPick{};
  if (pick.Result == HostUserInput::Done) {
    x = pick.X1;
    y = pick.Y1;
    shift = pick.Shift;
  }
  return pick.Result;
}

int StandinDocument::GetUserArea(double& x1, double& y1, double& x2, double& y2, int& shift, int, bool,
                                 int) {
  const StandinPick pick = pickSource_ ? pickSource_(true) : StandinPick{};
  // As for a click, nothing is written unless the pick was completed. The corners are passed on as
  // the source gave them, without sorting.
  if (pick.Result == HostUserInput::Done) {
    x1 = pick.X1;
    y1 = pick.Y1;
    x2 = pick.X2;
    y2 = pick.Y2;
    shift = pick.Shift;
  }
  return pick.Result;
}

// The new pages take the size of the last page, and the first of them is returned.
HostPageRef StandinDocument::AppendPages(int count) {
  if (count < 1) throw HostError("At least one page is appended.");
  if (pages_.empty()) throw HostError("The document has no page.");
  const double w = pages_.back()->WidthMM, h = pages_.back()->HeightMM;
  std::vector<std::shared_ptr<StandinPage>> made;
  // pages_ does not grow until InsertPages, so the pages made so far are added to the count: with
  // 2 pages and count 2 the names are "Page 3" and "Page 4".
  for (int i = 0; i < count; ++i)
    made.push_back(MakePage(w, h, "Page " + std::to_string(pages_.size() + made.size() + 1), {"Layer 1"}, ""));
  // The pages are made beforehand and go in together under one Edit.
  Edit edit(*this);
  InsertPages(pages_.size(), made);
  return std::make_shared<StandinPageObject>(weak_from_this(), made.front());
}

HostPageRef StandinDocument::ActivePageObject() {
  auto page = ActivePage();
  if (!page) throw HostError("The document has no page.");
  return std::make_shared<StandinPageObject>(weak_from_this(), page);
}

// ---- Page ------------------------------------------------------------------------

int StandinPageObject::Index() { return Document()->PageIndex(*Page()); }

void StandinPageObject::Activate() { Document()->ActivatePage(Page()); }

HostLayerRef StandinPageObject::ActiveLayer() {
  auto d = Document();
  auto page = Page();
  d->PageIndex(*page);
  // The page refers to its active layer weakly, so the layer may be gone or never set; the page's
  // first layer then stands in, and only a page without layers throws.
  auto layer = page->ActiveLayer.lock();
  if (!layer && !page->Layers.empty()) layer = page->Layers.front();
  if (!layer) throw HostError("The page has no layer.");
  return layer;
}

// ---- View and application ----------------------------------------------------------

HostViewRef StandinView::ActiveWindowView() { return shared_from_this(); }

void StandinView::GetArea(double& x, double& y, double& width, double& height) {
  auto app = app_.lock();
  // Testing the application first matters: the second half of the condition goes through the
  // pointer.
  if (!app || !app->ActiveStandinDocument()) throw HostError("No document is open.");
  const auto& d = app->ActiveStandinDocument();
  auto page = d->ActivePage();
  if (!page) throw HostError("The document has no page.");
  standin::Box area;
  // The window's area is used only if a window is attached, reports an area and that area is not
  // empty; in all other cases the whole page below is the answer. Either way the values are
  // converted from millimetres to the document's unit.
  if (StandinViewWindow* window = app->ViewWindow(); window && window->VisibleAreaMM(area) && !area.Empty()) {
    x = d->FromMM(area.Left);
    y = d->FromMM(area.Bottom);
    width = d->FromMM(area.Right - area.Left);
    height = d->FromMM(area.Top - area.Bottom);
    return;
  }
  // Without a document window the whole page is in view.
  x = 0;
  // Page coordinates start at the lower left corner with Y upwards, so the whole page begins at
  // (0, 0).
  y = 0;
  width = d->FromMM(page->WidthMM);
  height = d->FromMM(page->HeightMM);
}

HostShapeRef StandinApplication::ActiveShape() {
  if (!active_) throw HostError("No document is open.");
  return active_->ActiveShape();
}

HostColorRef StandinApplication::CreateCMYKColor(int cyan, int magenta, int yellow, int black) {
  return std::make_shared<StandinColor>(StandinColorValue::Cmyk(cyan, magenta, yellow, black));
}

HostImportOptionsRef StandinApplication::CreateImportOptions() { return std::make_shared<StandinImportOptions>(); }
HostExportOptionsRef StandinApplication::CreateExportOptions() { return std::make_shared<StandinExportOptions>(); }

// Reaches the documents open now; the kept copy serves those added later, which receive it in
// AddDocument.
void StandinApplication::SetPickSource(StandinPickSource source) {
  pickSource_ = std::move(source);
  for (const auto& d : documents_) d->SetPickSource(pickSource_);
}

}  // namespace zelk
