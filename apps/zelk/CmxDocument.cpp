#include "apps/zelk/CmxDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/zelk/CmxColors.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/standin/StandinCmxFountain.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "platform/standin/StandinSvgParse.h"
#include "plugin/core/ShapesClassCmx.h"

namespace zelk {

namespace {

using standin::Affine;
using standin::Box;
using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

constexpr double kMMPerUnit = 0.0001;
// A page that the file gives no size and that draws nothing.
constexpr double kDefaultWidthMM = 210, kDefaultHeightMM = 297;

Pt ToMM(const TNd& n) { return {n.X * kMMPerUnit, n.Y * kMMPerUnit}; }

StandinColorValue Colour(int32_t packed) {
  return StandinColorValue::Rgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

// The node type a point's bits 4 and 5 carry (cusp, smooth, symmetrical).
int NodeType(int32_t type) {
  const int bits = (type >> 4) & 3;
  return bits == 1 ? standin::kSmoothNode : bits == 2 ? standin::kSymmetricalNode : standin::kCuspNode;
}

// Sub-paths of a node list as the reader gives it (element 0 the count),
// in millimetres from the page's centre. A sub-path without segments is
// left out; one whose last point is marked closed is closed.
CurveData Curve(const std::vector<TNd>& nodes) {
  CurveData c;
  const int32_t n = nodes[0].Type_;
  const auto role = [&](int32_t i) { return nodes[static_cast<size_t>(i)].Type_ & kCmxRoleMask; };
  SubPathData sp;
  bool open = false;
  const auto finish = [&](int32_t last) {
    if (open && !sp.Segments.empty()) {
      if (nodes[static_cast<size_t>(last)].Type_ & 0x08) sp.SetClosed(true);
      c.SubPaths.push_back(std::move(sp));
    }
    sp = SubPathData{};
    open = false;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const TNd& p = nodes[static_cast<size_t>(i)];
    const Pt at = ToMM(p);
    if (role(i) == kCmxStart) {
      finish(i - 1);
      sp.Nodes.push_back({at.X, at.Y, NodeType(p.Type_)});
      open = true;
    } else if (!open) {
      continue;  // points before the first start
    } else if (role(i) == kCmxLine) {
      sp.AppendLine(at.X, at.Y);
      sp.Nodes.back().Type = NodeType(p.Type_);
    } else if (role(i) == kCmxCurve) {
      const Pt c1 = i >= 3 ? ToMM(nodes[static_cast<size_t>(i - 2)]) : at;
      const Pt c2 = i >= 2 ? ToMM(nodes[static_cast<size_t>(i - 1)]) : at;
      sp.AppendCurve(at.X, at.Y, c1.X, c1.Y, c2.X, c2.Y);
      sp.Nodes.back().Type = NodeType(p.Type_);
    }
  }
  finish(n);
  return c;
}

Box Bounds(const StandinShapeState& s);

// Builds each page's shapes, held from the page's centre until the page's
// size is known.
class DocumentSink : public TCmxSink {
 public:
  struct Page {
    TCmxPageData Info;
    std::vector<StandinShapeState> Shapes;
  };

  explicit DocumentSink(const TCmxReader& reader) : reader_(reader) {}

  // What could only be approximated, as one sentence (empty for nothing).
  std::string Approximations() const {
    std::vector<std::string> parts;
    if (patterns_ > 0)
      parts.push_back(std::to_string(patterns_) + (patterns_ == 1 ? " pattern fill" : " pattern fills") +
                      " shown in one colour");
    if (fountains_ > 0)
      parts.push_back(std::to_string(fountains_) +
                      (fountains_ == 1 ? " conical or square fountain fill shown as a linear or radial one"
                                       : " conical or square fountain fills shown as linear or radial ones"));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text.empty() ? text : "the drawing was read with approximations: " + text;
  }

  void CmxPage(int32_t) override { pages_.emplace_back(); }
  void CmxBeginPage(const TCmxPageData& info) override {
    if (!pages_.empty()) pages_.back().Info = info;
  }
  void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes, const TCmxBox&) override {
    StandinShapeState s;
    s.Type = HostShapeKind::Curve;
    s.Curve = Curve(nodes);
    if (s.Curve.SubPaths.empty()) return;
    TakeAttributes(attributes, s, s.Curve.Bounds());
    Add(std::move(s));
  }
  // A rectangle with square corners stays a rectangle: its frame is the
  // corners' (lower left, upper left and lower right), so that a turned
  // or transformed one keeps its place. A rounded one is a curve.
  void CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData& rect,
                    const std::vector<TNd>& outline) override {
    StandinShapeState s;
    const double w = std::fabs(static_cast<double>(rect.Width)) * kMMPerUnit;
    const double h = std::fabs(static_cast<double>(rect.Height)) * kMMPerUnit;
    if (rect.Radius == 0 && outline[0].Type_ == 5 && w > 0 && h > 0) {
      const Pt p0 = ToMM(outline[1]), p1 = ToMM(outline[2]), p3 = ToMM(outline[4]);
      s.Type = HostShapeKind::Rectangle;
      s.Width = w;
      s.Height = h;
      s.Matrix = Affine{(p3.X - p0.X) / w, (p3.Y - p0.Y) / w, (p1.X - p0.X) / h, (p1.Y - p0.Y) / h, p0.X, p0.Y};
      // Untransformed, the frame follows from the centre and the angle
      // without the corners' rounding to file units.
      const double c = std::cos(rect.Angle), sn = std::sin(rect.Angle);
      const Affine exact{c, sn, -sn, c, rect.CenterX * kMMPerUnit - (w / 2 * c - h / 2 * sn),
                         rect.CenterY * kMMPerUnit - (w / 2 * sn + h / 2 * c)};
      const auto near = [](Pt a, Pt b) { return std::fabs(a.X - b.X) <= kMMPerUnit && std::fabs(a.Y - b.Y) <= kMMPerUnit; };
      if (near(exact.Apply({0, 0}), p0) && near(exact.Apply({0, h}), p1) && near(exact.Apply({w, 0}), p3))
        s.Matrix = exact;
    } else {
      s.Type = HostShapeKind::Curve;
      s.Curve = Curve(outline);
      if (s.Curve.SubPaths.empty()) return;
    }
    TakeAttributes(attributes, s, Bounds(s));
    Add(std::move(s));
  }

  std::vector<Page>& Pages() { return pages_; }

 private:
  // A colour of the table as other programs show it (the packed colour the
  // collection reads where the table has no record of it).
  StandinColorValue TableColour(int32_t index, int32_t packed) const {
    const auto& records = reader_.ColorRecords();
    if (index >= 1 && static_cast<size_t>(index) < records.size())
      return CmxColorValue(records[static_cast<size_t>(index)]);
    return Colour(packed);
  }

  // The fill and outline a command's attributes give: a uniform fill whose
  // colour was found, a fountain, a pattern, and an outline whose entry
  // was found; anything else is none. box: the shape's box, which a
  // fountain lies over.
  void TakeAttributes(const TCmxAttributes& a, StandinShapeState& s, const Box& box) {
    s.Fill.SetNone();
    if (a.Read && a.FillIndex >= 0) {
      s.Fill.SetUniform(TableColour(a.FillIndex, a.FillColor));
    } else if (a.Read && a.Other.Type == 2) {
      Fountain(a.Other, s, box);
    } else if (a.Read && a.Other.Type >= 6) {
      Pattern(a.Other, s);
    }
    s.Outline.Visible = a.Read && a.OutlineIndex >= 0;
    if (s.Outline.Visible) {
      s.Outline.Color = TableColour(a.OutlineColorIndex, a.OutlineColor);
      s.Outline.WidthMM = std::max(a.OutlineWidth, 0) * kMMPerUnit;
    }
  }

  void Fountain(const TCmxFillDetails& d, StandinShapeState& s, const Box& box) {
    CmxFountain c;
    c.Type = d.FountainKind;
    c.AngleDeg = d.AngleDeg;
    c.EdgePad = d.EdgePad;
    c.CenterX = d.CenterX;
    c.CenterY = d.CenterY;
    for (const auto& [index, offset] : d.Stops) c.Stops.push_back({TableColour(index, 0), offset});
    auto f = std::make_shared<StandinFountainValue>();
    if (!FromCmxFountain(c, box, *f)) {
      if (!c.Stops.empty()) s.Fill.SetUniform(c.Stops.front().Color);
      return;
    }
    if (c.Type == CmxFountain::Conical || c.Type == CmxFountain::Square) ++fountains_;
    s.Fill.Color = f->Stops.front().Color;
    s.Fill.Fountain = std::move(f);
  }

  // A pattern: its tile in its foreground colour (grey for a picture or a
  // texture), written as a pattern of that tile; the file's own tile is
  // not read.
  void Pattern(const TCmxFillDetails& d, StandinShapeState& s) {
    ++patterns_;
    const StandinColorValue colour =
        d.Foreground >= 0 ? TableColour(d.Foreground, 0) : StandinColorValue::Rgb(128, 128, 128);
    const double w = d.TileWidth > 0 ? d.TileWidth * kMMPerUnit : 10,
                 h = d.TileHeight > 0 ? d.TileHeight * kMMPerUnit : 10;
    auto p = std::make_shared<StandinPatternValue>();
    p->Id = "cmx-pattern-" + std::to_string(++patternIds_);
    int r, g, b;
    colour.ToRGB(r, g, b);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", r, g, b);
    const std::string size = "width=\"" + svg::Num(w) + "\" height=\"" + svg::Num(h) + "\"";
    p->Definitions = "<pattern id=\"" + p->Id + "\" patternUnits=\"userSpaceOnUse\" " + size + "><rect " + size +
                     " fill=\"" + hex + "\"/></pattern>";
    p->TileWidth = p->ViewWidth = w;
    p->TileHeight = p->ViewHeight = h;
    p->Space = Affine{1, 0, 0, -1, 0, 0};  // the tile runs downwards, as SVG's do
    StandinShapeState tile;
    tile.Type = HostShapeKind::Rectangle;
    tile.Alive = true;
    tile.Width = w;
    tile.Height = h;
    tile.Matrix = Affine{1, 0, 0, -1, 0, h};
    tile.Fill.SetUniform(colour);
    tile.Outline.Visible = false;
    p->Tile.push_back(std::make_shared<StandinShape>(std::weak_ptr<StandinDocument>{}, std::move(tile)));
    s.Fill.Color = colour;
    s.Fill.Pattern = std::move(p);
  }

  const TCmxReader& reader_;
  int patterns_ = 0, fountains_ = 0, patternIds_ = 0;
  void Add(StandinShapeState s) {
    if (pages_.empty()) pages_.emplace_back();
    pages_.back().Shapes.push_back(std::move(s));
  }
  std::vector<Page> pages_;
};

// The box of a shape held from the page's centre.
Box Bounds(const StandinShapeState& s) {
  if (s.Type == HostShapeKind::Curve) return s.Curve.Bounds();
  Box b;
  for (Pt p : {Pt{0, 0}, Pt{s.Width, 0}, Pt{0, s.Height}, Pt{s.Width, s.Height}}) b.Add(s.Matrix.Apply(p));
  return b;
}

// The page's size: as the file gives it, else one centred on the origin
// that holds the page's box or its shapes.
void PageSize(const DocumentSink::Page& page, double& w, double& h) {
  if (page.Info.HasSize && page.Info.Width > 0 && page.Info.Height > 0) {
    w = page.Info.Width * kMMPerUnit;
    h = page.Info.Height * kMMPerUnit;
    return;
  }
  Box b;
  for (const auto& s : page.Shapes) b.Add(Bounds(s));
  if (page.Info.HasBox) {
    b.Add(Pt{page.Info.Box.X1 * kMMPerUnit, page.Info.Box.Y1 * kMMPerUnit});
    b.Add(Pt{page.Info.Box.X2 * kMMPerUnit, page.Info.Box.Y2 * kMMPerUnit});
  }
  w = kDefaultWidthMM;
  h = kDefaultHeightMM;
  if (b.Empty()) return;
  w = 2 * std::max(std::fabs(b.Left), std::fabs(b.Right));
  h = 2 * std::max(std::fabs(b.Bottom), std::fabs(b.Top));
  if (!(w > 0)) w = kDefaultWidthMM;
  if (!(h > 0)) h = kDefaultHeightMM;
}

}  // namespace

bool IsCmxDocumentPath(const std::string& path) { return SameText(ExtractFileExt(path), ".cmx"); }

std::shared_ptr<StandinDocument> ReadCmxDocument(const std::string& path) {
  TCmxReader reader;
  DocumentSink sink(reader);
  const TCmxLoadResult result = reader.LoadCmxFile(path, sink);
  switch (result) {
    case TCmxLoadResult::Loaded: break;
    case TCmxLoadResult::Missing: throw StandinFileError(path + ": the file does not exist.");
    case TCmxLoadResult::OpenFailed: throw StandinFileError(path + ": the file cannot be read.");
    case TCmxLoadResult::WrongFormat: throw StandinFileError(path + ": not a CMX file.");
    case TCmxLoadResult::NoIndex: throw StandinFileError(path + ": the CMX file has no index.");
    case TCmxLoadResult::Failed:
      throw StandinFileError(path + ": the CMX file is damaged: " + reader.ErrorText());
  }

  auto doc = StandinDocument::CreateEmpty();
  for (const DocumentSink::Page& page : sink.Pages()) {
    double w, h;
    PageSize(page, w, h);
    auto p = doc->AddPage(w, h);
    auto layer = doc->AddLayer(p, "Layer 1");
    const Affine toPage = Affine::Translate(w / 2, h / 2);
    for (StandinShapeState s : page.Shapes) {
      if (s.Type == HostShapeKind::Curve) s.Curve.Transform(toPage);
      else s.Matrix = s.Matrix.Then(toPage);
      s.Fill.Map(toPage);
      s.Alive = true;
      s.Layer = layer;
      layer->AppendBuilt(std::make_shared<StandinShape>(doc, std::move(s)));
    }
  }
  if (doc->Pages().empty()) doc->AddLayer(doc->AddPage(kDefaultWidthMM, kDefaultHeightMM), "Layer 1");
  doc->SetActiveLayer(doc->Pages().front()->Layers.front());
  doc->SetFileName(path);
  doc->SetSourceFile(path);
  doc->SetReadApproximations(sink.Approximations());
  doc->MarkSaved();
  return doc;
}

}  // namespace zelk
