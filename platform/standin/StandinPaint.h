#pragma once
// Colours, fills and outlines of the stand-in host: the values a shape
// holds, and the host objects that read and change them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostColor.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

class StandinShape;
class StandinDocument;
using StandinShapeList = std::function<std::vector<std::shared_ptr<StandinShape>>()>;

// An RGB colour (components 0..255) or a CMYK colour (components 0..100),
// with an optional name.
struct StandinColorValue {
  enum class Model { RGB, CMYK };
  Model Kind = Model::RGB;
  int R = 0, G = 0, B = 0;
  int C = 0, M = 0, Y = 0, K = 0;
  std::string Name;

  static StandinColorValue Rgb(int r, int g, int b);
  static StandinColorValue Cmyk(int c, int m, int y, int k);  // throws outside 0..100
  // The colour as RGB (CMYK converted without a colour profile).
  void ToRGB(int& r, int& g, int& b) const;
  bool operator==(const StandinColorValue&) const = default;
};

// One colour of a fountain fill: where it lies along the fill (0 at the
// start, 1 at the end), its colour and its opacity (0..1).
struct StandinGradientStop {
  double Offset = 0;
  StandinColorValue Color;
  double Opacity = 1;
  bool operator==(const StandinGradientStop&) const = default;
};

// A fountain fill: colours blended along a line (linear: from (X1, Y1) to
// (X2, Y2)) or outwards from a focus (radial: from the circle of radius
// FR about (FX, FY) to the circle of radius R about (CX, CY)), as SVG
// gradients say it. The coordinates are fractions of the shape's box when
// BoxUnits is set (the box as it was when the fill was given, in Space's
// coordinates: BoxLeft, BoxTop, BoxWidth, BoxHeight), else coordinates of
// Space; Transform maps them first. Space maps that coordinate system onto
// the page (millimetres, Y upwards): it moves, turns and scales with the
// shape. Beyond its ends the fill keeps its end colours, or repeats or
// mirrors itself (Spread).
struct StandinFountainValue {
  enum Kind { Linear, Radial };
  enum SpreadMethod { Pad, Reflect, Repeat };
  int Type = Linear;
  double X1 = 0, Y1 = 0, X2 = 1, Y2 = 0;
  double CX = 0.5, CY = 0.5, R = 0.5, FX = 0.5, FY = 0.5, FR = 0;
  bool BoxUnits = true;
  double BoxLeft = 0, BoxTop = 0, BoxWidth = 1, BoxHeight = 1;
  standin::Affine Transform;
  int Spread = Pad;
  std::vector<StandinGradientStop> Stops;  // at least two, offsets rising
  standin::Affine Space;

  // The fill's coordinates mapped onto the page (boxes and transform
  // applied).
  standin::Affine ToPage() const;
  bool operator==(const StandinFountainValue&) const = default;
};

// A pattern fill read from a drawing of another program: a tile of shapes
// repeated over the shape. The tile is the box (TileX, TileY, TileWidth,
// TileHeight) of the pattern's coordinates, repeated side by side; its
// shapes (Tile, for showing them) have coordinates of their own, the box
// (ViewX, ViewY, ViewWidth, ViewHeight) of which fills the tile. ToSpace
// maps the pattern's coordinates into Space's coordinates (Y downwards, as
// the file has them), which Space maps onto the page as for fountain
// fills. Definitions keeps the file's own elements (the pattern, named Id,
// and every element it refers to) to write them back as they were.
struct StandinPatternValue {
  std::string Id;
  std::string Definitions;
  double TileX = 0, TileY = 0, TileWidth = 1, TileHeight = 1;
  double ViewX = 0, ViewY = 0, ViewWidth = 1, ViewHeight = 1;
  standin::Affine ToSpace;
  standin::Affine Space;
  std::vector<std::shared_ptr<StandinShape>> Tile;

  // The tile's own coordinates mapped onto the page.
  standin::Affine TileToPage() const;
  bool operator==(const StandinPatternValue&) const = default;
};

// A shape's fill: none, a uniform colour, a fountain or a pattern. Color
// is the uniform colour, and for the other kinds the colour that stands
// for them (a fountain's first colour, a pattern's first painted colour).
// The fountain and the pattern are shared between copies and never
// changed in place: a change puts a new one.
struct StandinFillValue {
  bool Uniform = false;
  StandinColorValue Color;
  std::shared_ptr<const StandinFountainValue> Fountain;
  std::shared_ptr<const StandinPatternValue> Pattern;

  bool Filled() const { return Uniform || Fountain || Pattern; }
  void SetUniform(const StandinColorValue& color) {
    Uniform = true;
    Color = color;
    Fountain.reset();
    Pattern.reset();
  }
  void SetNone() {
    Uniform = false;
    Fountain.reset();
    Pattern.reset();
  }
  // Moves the fill's coordinates along with the shape it fills.
  void Map(const standin::Affine& m);
  bool operator==(const StandinFillValue& o) const {
    const auto same = [](const auto& a, const auto& b) { return a == b || (a && b && *a == *b); };
    return Uniform == o.Uniform && Color == o.Color && same(Fountain, o.Fountain) && same(Pattern, o.Pattern);
  }
};

// A new shape's outline: black, 0.0762 mm (hairline).
inline constexpr double kDefaultOutlineWidthMM = 0.0762;

struct StandinOutlineValue {
  bool Visible = true;
  double WidthMM = kDefaultOutlineWidthMM;
  StandinColorValue Color;
  // Ends and corners as SVG names them (caps: butt, round, square; joins:
  // miter, round, bevel), the miter limit, and the dashes and the offset
  // they start at (millimetres; none: solid).
  enum Cap { ButtCap, RoundCap, SquareCap };
  enum Join { MiterJoin, RoundJoin, BevelJoin };
  int LineCap = ButtCap, LineJoin = MiterJoin;
  double MiterLimit = 4;
  std::vector<double> DashesMM;
  double DashOffsetMM = 0;
  // Arrow heads at the start and the end of the paths (their places in
  // the list of StandinArrowHeadKinds; 0: none).
  int StartArrow = 0, EndArrow = 0;
  // A setting of the host's that changes nothing drawn here, kept and
  // saved (IHostOutline::SetFlag27, SetFlag29).
  int Flag27 = -1;
  int Flag29 = 0;
  bool operator==(const StandinOutlineValue&) const = default;
};

// A colour object: one of its own (as HostCreateRGBColor makes it), or a
// view of the colour of a fill or outline that reads and writes it there.
// The stand-in has no palettes.
class StandinColor : public IHostColor {
 public:
  using Reader = std::function<StandinColorValue()>;
  using Writer = std::function<void(const StandinColorValue&)>;

  explicit StandinColor(StandinColorValue value);
  StandinColor(Reader read, Writer write) : read_(std::move(read)), write_(std::move(write)) {}

  void SetRGB(int red, int green, int blue) override;
  void SetCMYK(int cyan, int magenta, int yellow, int black) override;
  // Same model and components; names do not count.
  bool Matches(IHostColor& other) override;
  std::string Name() override { return Value().Name; }
  std::string PaletteID() override { return kHostNoPaletteID; }
  HostPaletteRef Palette() override;
  void ConvertToRGB() override;
  void GetRGB(int& red, int& green, int& blue) override { Value().ToRGB(red, green, blue); }

  StandinColorValue Value() const { return read_(); }

 private:
  Reader read_;
  Writer write_;
};

// The value of any colour object of this host; throws for a foreign one.
StandinColorValue StandinColorOf(const HostColorRef& color);

// The fill of a shape (changes are recorded for undo), the common fill of
// several shapes (of a group or the selection: it reads as the first one's
// and changes all of them), or a detached copy holding a value of its own.
class StandinFill : public IHostFill, public std::enable_shared_from_this<StandinFill> {
 public:
  explicit StandinFill(std::shared_ptr<StandinShape> shape) : shape_(std::move(shape)) {}
  explicit StandinFill(StandinFillValue value)
      : own_(std::make_shared<StandinFillValue>(std::move(value))) {}
  StandinFill(std::weak_ptr<StandinDocument> document, StandinShapeList shapes)
      : document_(std::move(document)), shapes_(std::move(shapes)) {}

  void SetUniform(const HostColorRef& color) override;
  void SetNone() override;
  int Type() override;
  HostColorRef Color() override;
  HostFillRef Copy() override { return std::make_shared<StandinFill>(Read()); }
  bool Matches(IHostFill& other) override;
  void CopyFrom(IHostFill& source) override;
  // The value the fill has now.
  StandinFillValue Value() const { return Read(); }

 private:
  StandinFillValue Read() const;
  void Write(const std::function<void(StandinFillValue&)>& change);

  std::shared_ptr<StandinShape> shape_;
  std::shared_ptr<StandinFillValue> own_;
  std::weak_ptr<StandinDocument> document_;
  StandinShapeList shapes_;
};

// The outline of a shape, the common outline of several shapes (as for
// StandinFill), or a detached copy (which keeps the document for
// converting widths to and from its unit).
class StandinOutline : public IHostOutline, public std::enable_shared_from_this<StandinOutline> {
 public:
  explicit StandinOutline(std::shared_ptr<StandinShape> shape) : shape_(std::move(shape)) {}
  StandinOutline(StandinOutlineValue value, std::weak_ptr<StandinDocument> document)
      : own_(std::make_shared<StandinOutlineValue>(std::move(value))), document_(std::move(document)) {}
  StandinOutline(std::weak_ptr<StandinDocument> document, StandinShapeList shapes)
      : document_(std::move(document)), shapes_(std::move(shapes)) {}

  void SetWidth(double width) override;
  void SetColor(const HostColorRef& color) override;
  void SetNone() override;
  double Width() override;
  int Type() override { return Read().Visible ? HostOutlineKind::Solid : HostOutlineKind::None; }
  HostColorRef Color() override;
  HostOutlineRef Copy() override;
  void SetStartArrow(const HostArrowHeadRef& arrow) override;
  void SetEndArrow(const HostArrowHeadRef& arrow) override;
  void CopyFrom(IHostOutline& source) override;
  HostShapeRef ToObject() override;
  void SetStyle(const HostOutlineStyleRef& style) override;
  void SetFlag27(int value) override;
  int Flag27() override { return Read().Flag27; }
  void SetFlag29(int value) override;
  int Flag29() override { return Read().Flag29; }

 private:
  std::shared_ptr<StandinDocument> Document() const;
  StandinOutlineValue Read() const;
  void Write(const std::function<void(StandinOutlineValue&)>& change);

  std::shared_ptr<StandinShape> shape_;
  std::shared_ptr<StandinOutlineValue> own_;
  std::weak_ptr<StandinDocument> document_;
  StandinShapeList shapes_;
};

// The arrow heads of the stand-in, in the list's order; each is drawn in
// a frame of the outline's width as unit, the path's end at (0, 0) and the
// path running towards -x.
enum class StandinArrowHeadKind { OpenArrow = 1, Diamond, Dot, Triangle };
inline constexpr int kStandinArrowHeadCount = 4;

// An arrow head's outline in units of the outline's width, the path's end
// at (0, 0) and the path coming from -x: a line one width wide (an open
// arrow) or an area filled in the outline's colour.
struct StandinArrowHeadShape {
  std::vector<standin::Pt> Points;
  bool Open = false;
};
StandinArrowHeadShape ArrowHeadShape(int kind);

class StandinArrowHead : public IHostArrowHead {
 public:
  explicit StandinArrowHead(int index) : index_(index) {}
  int Index() override { return index_; }

 private:
  int index_;
};

class StandinArrowHeads : public IHostArrowHeads {
 public:
  int Count() override { return kStandinArrowHeadCount; }
  HostArrowHeadRef Item(int index) override;
};

// The line styles of the stand-in: only solid (0).
inline constexpr int kStandinOutlineStyleCount = 1;

class StandinOutlineStyle : public IHostOutlineStyle {
 public:
  explicit StandinOutlineStyle(int index) : index_(index) {}
  int Index() override { return index_; }

 private:
  int index_;
};

class StandinOutlineStyles : public IHostOutlineStyles {
 public:
  int Count() override { return kStandinOutlineStyleCount; }
  HostOutlineStyleRef Item(int index) override;
};

}  // namespace zelk
