/*
 * Converts colours and carries out the reading and writing behind fill, outline and colour
 * objects. Fills and outlines go through Read and Write, which pick one of three sources: a value
 * the object owns, a list of several shapes, or a single shape. Setters hand Write a small change
 * function, and a shape is modified only when the result differs from what it holds. A colour
 * object holds a pair of read and write functions, so one taken from a fill or outline keeps
 * acting on it afterwards. Fountains and patterns are shared, so they are replaced by altered
 * copies.
 */
#include "platform/standin/StandinPaint.h"

#include <cmath>
#include <string>

#include "platform/standin/StandinShape.h"

namespace zelk {

StandinColorValue StandinColorValue::Rgb(int r, int g, int b) {
  HostCheckColorComponent(r);
  HostCheckColorComponent(g);
  HostCheckColorComponent(b);
  StandinColorValue v;
  v.R = r;
  v.G = g;
  v.B = b;
  return v;
}

StandinColorValue StandinColorValue::Cmyk(int c, int m, int y, int k) {
  for (int p : {c, m, y, k})
    if (p < 0 || p > 100)
      throw HostError("CMYK component " + std::to_string(p) + " is outside 0..100.");
  StandinColorValue v;
  v.Kind = Model::CMYK;
  v.C = c;
  v.M = m;
  v.Y = y;
  v.K = k;
  return v;
}

void StandinColorValue::ToRGB(int& r, int& g, int& b) const {
  if (Kind == Model::RGB) {
    r = R;
    g = G;
    b = B;
    return;
  }
  // Each ink dims its own channel and black dims all three. With C = 50 and K = 20, red is 255 *
  // 50 * 80 / 10000 = 102.
  const auto part = [this](int p) {
    return static_cast<int>(std::lround(255.0 * (100 - p) * (100 - K) / 10000.0));
  };
  r = part(C);
  g = part(M);
  b = part(Y);
}

StandinColor::StandinColor(StandinColorValue value) {
  // Both functions capture the same pointer, so a write is seen by the next read, and copies of
  // them still share one value.
  auto own = std::make_shared<StandinColorValue>(std::move(value));
  read_ = [own] { return *own; };
  write_ = [own](const StandinColorValue& v) { *own = v; };
}

void StandinColor::SetRGB(int red, int green, int blue) {
  write_(StandinColorValue::Rgb(red, green, blue));
}

void StandinColor::SetCMYK(int cyan, int magenta, int yellow, int black) {
  write_(StandinColorValue::Cmyk(cyan, magenta, yellow, black));
}

bool StandinColor::Matches(IHostColor& other) {
  auto* mine = dynamic_cast<StandinColor*>(&other);
  if (!mine) return IHostColor::Matches(other);
  StandinColorValue a = Value(), b = mine->Value();
  a.Name.clear();
  b.Name.clear();
  // An RGB colour does not use its CMYK components, so leftovers there must not spoil the
  // comparison. Kind is still compared, so an RGB colour does not match a CMYK one here.
  if (a.Kind == StandinColorValue::Model::RGB) a.C = a.M = a.Y = a.K = b.C = b.M = b.Y = b.K = 0;
  return a == b;
}

HostPaletteRef StandinColor::Palette() { throw HostError("The colour belongs to no palette."); }

void StandinColor::ConvertToRGB() {
  StandinColorValue v = Value();
  if (v.Kind == StandinColorValue::Model::RGB) return;
  int r = 0, g = 0, b = 0;
  v.ToRGB(r, g, b);
  StandinColorValue rgb = StandinColorValue::Rgb(r, g, b);
  // Rgb returns a value without a name, so the old one is carried over. Writing goes through
  // write_, so converting the colour of a fill converts the fill's colour too.
  rgb.Name = v.Name;
  write_(rgb);
}

StandinColorValue StandinColorOf(const HostColorRef& color) {
  auto* mine = dynamic_cast<StandinColor*>(&HostNeed(color, "colour"));
  if (!mine) throw HostError("The colour does not belong to this host.");
  return mine->Value();
}

// ---- Fill ------------------------------------------------------------------

namespace {

std::shared_ptr<StandinDocument> LockDocument(const std::weak_ptr<StandinDocument>& document) {
  auto d = document.lock();
  if (!d) throw HostError("The document has been closed.");
  return d;
}

// Writes value to every shape of shapes whose value (read by get) differs.
template <class Value, class Get>
void WriteAll(const std::weak_ptr<StandinDocument>& document, const StandinShapeList& shapes,
              const std::function<void(Value&)>& change, Get get) {
  auto d = LockDocument(document);
  // The list is fetched once, and one Edit spans the changes to all its shapes. The change
  // function runs once per shape, so it must not use up what it captured.
  const auto list = shapes();
  StandinDocument::Edit edit(*d);
  for (const auto& s : list) {
    Value value = get(s->State());
    change(value);
    if (value == get(s->State())) continue;
    get(s->Change()) = value;
  }
}

}  // namespace

// An empty list reads as a default value, which is no fill. For a list the document is locked just
// for the check: a closed one throws before the shapes are asked for.
StandinFillValue StandinFill::Read() const {
  if (own_) return *own_;
  if (shapes_) {
    LockDocument(document_);
    const auto list = shapes_();
    return list.empty() ? StandinFillValue{} : list.front()->State().Fill;
  }
  shape_->LiveDocument();
  return shape_->State().Fill;
}

void StandinFill::Write(const std::function<void(StandinFillValue&)>& change) {
  if (own_) {
    change(*own_);
    return;
  }
  if (shapes_) {
    WriteAll<StandinFillValue>(document_, shapes_, change, [](auto& st) -> auto& { return st.Fill; });
    return;
  }
  // The change is tried on a copy first, so a setting that alters nothing opens no Edit.
  StandinFillValue value = Read();
  change(value);
  if (value == shape_->State().Fill) return;
  StandinDocument::Edit edit(*shape_->LiveDocument(), "Fill");
  shape_->Change().Fill = value;
}

void StandinFill::SetUniform(const HostColorRef& color) {
  // The colour is resolved before Write, so a foreign one throws before any shape is touched.
  // Capturing the local by reference is sound because Write runs the function before it returns.
  const StandinColorValue value = StandinColorOf(color);
  Write([&value](StandinFillValue& fill) { fill.SetUniform(value); });
}

void StandinFill::SetNone() {
  Write([](StandinFillValue& fill) { fill.SetNone(); });
}

int StandinFill::Type() {
  const StandinFillValue v = Read();
  // Fountain and pattern are tested before Uniform, so they decide the kind even if that flag is
  // set as well.
  if (v.Fountain) return HostFillKind::Fountain;
  if (v.Pattern) return HostFillKind::Pattern;
  return v.Uniform ? HostFillKind::Uniform : HostFillKind::None;
}

// A uniform fill's colour, or a fountain's first colour: changing it
// changes the fill there.
HostColorRef StandinFill::Color() {
  const StandinFillValue v = Read();
  if (v.Pattern) throw HostError("A pattern fill has no single colour.");
  // The colour of a missing fill is the one it would have; giving it a
  // colour makes the fill uniform.
  auto self = shared_from_this();
  // The functions hold the fill itself, keeping it alive as long as the colour is. This needs the
  // fill to be owned by a shared_ptr.
  return std::make_shared<StandinColor>([self] { return self->Read().Color; },
                                        [self](const StandinColorValue& c) {
                                          self->Write([&c](StandinFillValue& f) {
                                            f.Color = c;
                                            if (!f.Fountain && !f.Pattern) f.Uniform = true;
                                            if (!f.Fountain) return;
                                            // The fountain may be shared with other fill values,
                                            // so its first stop is changed in a copy. Stops must
                                            // not be empty here.
                                            auto fountain = std::make_shared<StandinFountainValue>(*f.Fountain);
                                            fountain->Stops.front().Color = c;
                                            f.Fountain = std::move(fountain);
                                          });
                                        });
}

// Fountains match when they blend the same colours the same way, wherever
// they lie; patterns when they are the same definition.
bool StandinFill::Matches(IHostFill& other) {
  auto* mine = dynamic_cast<StandinFill*>(&other);
  const StandinFillValue v = Read();
  if (!mine || (!v.Fountain && !v.Pattern)) return IHostFill::Matches(other);
  const StandinFillValue w = mine->Read();
  if (v.Fountain && w.Fountain) {
    StandinFountainValue a = *v.Fountain, b = *w.Fountain;
    // Position is wiped from both copies: the mapping to the page and the box. The line or circle
    // coordinates, Transform, Spread and stops still count.
    a.Space = b.Space = {};
    a.BoxLeft = b.BoxLeft = a.BoxTop = b.BoxTop = a.BoxWidth = b.BoxWidth = a.BoxHeight = b.BoxHeight = 0;
    return a == b;
  }
  if (v.Pattern && w.Pattern) return v.Pattern->Id == w.Pattern->Id && v.Pattern->Definitions == w.Pattern->Definitions;
  return false;
}

// ---- Fountain and pattern fills --------------------------------------------

standin::Affine StandinFountainValue::ToPage() const {
  standin::Affine m = Transform;
  // Turns fractions of the box into Space's coordinates: with BoxLeft = 10 and BoxWidth = 40, an x
  // of 0.5 becomes 30.
  if (BoxUnits) m = m.Then(standin::Affine{BoxWidth, 0, 0, BoxHeight, BoxLeft, BoxTop});
  return m.Then(Space);
}

standin::Affine StandinPatternValue::TileToPage() const {
  // Scales the view box to the tile, then shifts its corner onto the tile's corner. With ViewX =
  // 5, ViewWidth = 10, TileX = 100 and TileWidth = 20, sx is 2 and the shift 90, so x = 5 lands on
  // 100 and x = 15 on 120. The view box must not have a zero width or height.
  const double sx = TileWidth / ViewWidth, sy = TileHeight / ViewHeight;
  return standin::Affine{sx, 0, 0, sy, TileX - ViewX * sx, TileY - ViewY * sy}.Then(ToSpace).Then(Space);
}

// Adds m after the existing Space, so successive moves accumulate. Working on copies leaves other
// fill values that share the fountain or pattern where they were. A uniform colour has no
// coordinates to map.
void StandinFillValue::Map(const standin::Affine& m) {
  if (Fountain) {
    auto f = std::make_shared<StandinFountainValue>(*Fountain);
    f->Space = f->Space.Then(m);
    Fountain = std::move(f);
  }
  if (Pattern) {
    auto p = std::make_shared<StandinPatternValue>(*Pattern);
    p->Space = p->Space.Then(m);
    Pattern = std::move(p);
  }
}

// ---- Outline ---------------------------------------------------------------

std::shared_ptr<StandinDocument> StandinOutline::Document() const {
  if (shape_) return shape_->LiveDocument();
  return LockDocument(document_);
}

StandinOutlineValue StandinOutline::Read() const {
  if (own_) return *own_;
  if (shapes_) {
    LockDocument(document_);
    const auto list = shapes_();
    // Unlike an empty fill list, an empty outline list reads as something visible: the default
    // black hairline.
    return list.empty() ? StandinOutlineValue{} : list.front()->State().Outline;
  }
  shape_->LiveDocument();
  return shape_->State().Outline;
}

void StandinOutline::Write(const std::function<void(StandinOutlineValue&)>& change) {
  if (own_) {
    change(*own_);
    return;
  }
  if (shapes_) {
    WriteAll<StandinOutlineValue>(document_, shapes_, change, [](auto& st) -> auto& { return st.Outline; });
    return;
  }
  StandinOutlineValue value = Read();
  change(value);
  if (value == shape_->State().Outline) return;
  StandinDocument::Edit edit(*shape_->LiveDocument(), "Outline");
  shape_->Change().Outline = value;
}

void StandinOutline::SetWidth(double width) {
  auto document = Document();
  // Written as a negated test so that NaN, which fails every comparison, is rejected too.
  if (!(width >= 0)) throw HostError("An outline width cannot be negative.");
  const double mm = document->ToMM(width);
  Write([mm](StandinOutlineValue& outline) {
    // Zero hides the outline but keeps the stored width, so SetColor can later show it again at
    // its former width.
    if (mm == 0) {
      outline.Visible = false;
    } else {
      outline.Visible = true;
      outline.WidthMM = mm;
    }
  });
}

void StandinOutline::SetColor(const HostColorRef& color) {
  const StandinColorValue value = StandinColorOf(color);
  Write([&value](StandinOutlineValue& outline) {
    outline.Visible = true;
    outline.Color = value;
  });
}

namespace {

int ArrowIndex(const HostArrowHeadRef& arrow) {
  // A null arrow also ends in this error, since the cast of a null pointer gives null.
  auto* mine = dynamic_cast<StandinArrowHead*>(arrow.get());
  if (!mine) throw HostError("The arrow head does not belong to this host.");
  return mine->Index();
}

}  // namespace

void StandinOutline::SetStartArrow(const HostArrowHeadRef& arrow) {
  const int index = ArrowIndex(arrow);
  Write([index](StandinOutlineValue& outline) { outline.StartArrow = index; });
}

void StandinOutline::SetEndArrow(const HostArrowHeadRef& arrow) {
  const int index = ArrowIndex(arrow);
  Write([index](StandinOutlineValue& outline) { outline.EndArrow = index; });
}

StandinArrowHeadShape ArrowHeadShape(int kind) {
  switch (static_cast<StandinArrowHeadKind>(kind)) {
    case StandinArrowHeadKind::OpenArrow: return {{{-5, 2.5}, {0, 0}, {-5, -2.5}}, true};
    case StandinArrowHeadKind::Diamond: return {{{0, 0}, {-3, 2}, {-6, 0}, {-3, -2}}, false};
    // A polygon of 24 corners, radius 2, centred at (-2, 0): corner 0 lies on the path's end at
    // (0, 0) and corner 12 at (-4, 0).
    case StandinArrowHeadKind::Dot: {
      StandinArrowHeadShape dot;
      for (int i = 0; i < 24; ++i) {
        const double a = 2 * 3.141592653589793 * i / 24;
        dot.Points.push_back({-2 + 2 * std::cos(a), 2 * std::sin(a)});
      }
      return dot;
    }
    // Serves Triangle and any number that is not a listed kind, 0 included.
    default: return {{{0, 0}, {-6, 3}, {-6, -3}}, false};
  }
}

HostArrowHeadRef StandinArrowHeads::Item(int index) {
  // Indices start at 1; 0 is left to mean no arrow head in an outline value.
  if (index < 1 || index > kStandinArrowHeadCount)
    throw HostError("Arrow head index " + std::to_string(index) + " is out of range.");
  return std::make_shared<StandinArrowHead>(index);
}

void StandinOutline::SetNone() {
  Write([](StandinOutlineValue& outline) { outline.Visible = false; });
}

double StandinOutline::Width() {
  const StandinOutlineValue v = Read();
  // A hidden outline reports 0 whatever width it has stored.
  return v.Visible ? Document()->FromMM(v.WidthMM) : 0.0;
}

HostColorRef StandinOutline::Color() {
  // The result is dropped; reading now makes a shared outline of a closed document throw here
  // instead of at the colour's first use.
  Read();
  auto self = shared_from_this();
  return std::make_shared<StandinColor>(
      [self] { return self->Read().Color; },
      [self](const StandinColorValue& v) { self->Write([&v](StandinOutlineValue& o) { o.Color = v; }); });
}

HostOutlineRef StandinOutline::Copy() {
  // The copy owns its value, so later changes to it do not reach the shape; the document goes
  // along for unit conversion.
  return std::make_shared<StandinOutline>(Read(), std::weak_ptr<StandinDocument>(Document()));
}

}  // namespace zelk
