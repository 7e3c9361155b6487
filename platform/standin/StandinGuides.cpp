/*
 * Builds guideline shapes, reads their orientation and position back out of their geometry, and
 * maps ruler units to names and codes. Both ways of making a guideline get their state from one
 * checked helper and differ in how the shape reaches the guides layer: inside an undo edit, or
 * appended directly as already alive. A guideline stores no orientation of its own; it is worked
 * out from the matrix and frame on request. The guides layer comes into being with the first call
 * that asks for it.
 */
#include "platform/standin/StandinGuides.h"

#include <cmath>
#include <string>
#include <utility>

namespace zelk {

using standin::Affine;

namespace {

class StandinGuide : public IHostGuide {
 public:
  explicit StandinGuide(StandinShapePtr shape) : shape_(std::move(shape)) {}
  // Worked out anew on each call, so a guide that was turned after this object was handed out
  // reports its present direction.
  int Orientation() override {
    shape_->LiveDocument();
    return GuidelineOrientation(shape_->State());
  }

 private:
  StandinShapePtr shape_;
};

class StandinRulers : public IHostRulers {
 public:
  // Holds the document weakly: rulers kept by a caller do not keep a closed document in memory,
  // and Unit throws once it is gone.
  explicit StandinRulers(std::weak_ptr<StandinDocument> document) : document_(std::move(document)) {}
  int Unit() override {
    auto d = document_.lock();
    if (!d) throw HostError("The document has been closed.");
    return d->RulerUnit();
  }

 private:
  std::weak_ptr<StandinDocument> document_;
};

// Checks the input and lays the frame across the page. A vertical guide at 50 on a 210 x 297 page
// gets Width 0, Height 297 and a shift of (50, 0); a horizontal one at 50 gets Width 210, Height 0
// and a shift of (0, 50).
StandinShapeState GuideState(StandinDocument& d, int orientation, double positionMM) {
  if (orientation != HostGuideOrientation::Horizontal && orientation != HostGuideOrientation::Vertical)
    throw HostError("A guideline is horizontal or vertical.");
  if (!std::isfinite(positionMM)) throw HostError("A guideline needs a finite position.");
  // These sizes hold only for a document without pages; otherwise the active page decides, or
  // failing that the first.
  double w = 210, h = 297;
  if (auto page = d.ActivePage()) w = page->WidthMM, h = page->HeightMM;
  else if (!d.Pages().empty()) w = d.Pages().front()->WidthMM, h = d.Pages().front()->HeightMM;
  StandinShapeState s;
  s.Type = HostShapeKind::Guideline;
  const bool vertical = orientation == HostGuideOrientation::Vertical;
  s.Width = vertical ? 0 : w;
  s.Height = vertical ? h : 0;
  s.Matrix = Affine::Translate(vertical ? positionMM : 0, vertical ? 0 : positionMM);
  s.Fill.SetNone();
  return s;
}

struct Unit {
  int Code;
  const char* Name;
};
constexpr Unit kUnits[] = {{HostUnit::Inch, "in"},       {HostUnit::Foot, "ft"},  {HostUnit::Millimeter, "mm"},
                           {HostUnit::Centimeter, "cm"}, {HostUnit::Meter, "m"},  {HostUnit::Yard, "yd"},
                           {HostUnit::Point, "pt"}};

}  // namespace

StandinShapePtr AddGuideline(StandinDocument& document, int orientation, double positionMM) {
  StandinShapeState s = GuideState(document, orientation, positionMM);
  auto guide = std::make_shared<StandinShape>(document.weak_from_this(), std::move(s));
  // Opened after GuideState has accepted the input, so a bad orientation or position throws before
  // any edit begins.
  StandinDocument::Edit edit(document, "Guideline");
  guide->InsertInto(document.GuidesLayer(), nullptr, nullptr);
  return guide;
}

StandinShapePtr BuildGuideline(StandinDocument& document, int orientation, double positionMM) {
  StandinShapeState s = GuideState(document, orientation, positionMM);
  auto layer = document.GuidesLayer();
  // Alive and Layer are filled in by hand because this path opens no Edit and does not go through
  // InsertInto.
  s.Alive = true;
  s.Layer = layer;
  auto guide = std::make_shared<StandinShape>(document.weak_from_this(), std::move(s));
  layer->AppendBuilt(guide);
  return guide;
}

int GuidelineOrientation(const StandinShapeState& guide) {
  // The frame mapped onto the page: no width means a vertical guide.
  const standin::Pt a = guide.Matrix.Apply({0, 0}), b = guide.Matrix.Apply({guide.Width, guide.Height});
  // The comparison is exact, which works because a plain shift gives both corners the same X when
  // the width is 0. Anything slanted counts as horizontal.
  return a.X == b.X ? HostGuideOrientation::Vertical : HostGuideOrientation::Horizontal;
}

double GuidelinePositionMM(const StandinShapeState& guide) {
  const standin::Pt a = guide.Matrix.Apply({0, 0});
  return GuidelineOrientation(guide) == HostGuideOrientation::Vertical ? a.X : a.Y;
}

// An unknown code falls back to "mm", whereas the way back reports an unknown name as 0. Names
// must match exactly, including case.
const char* RulerUnitName(int unit) {
  for (const Unit& u : kUnits)
    if (u.Code == unit) return u.Name;
  return "mm";
}

int RulerUnitCode(const std::string& name) {
  for (const Unit& u : kUnits)
    if (name == u.Name) return u.Code;
  return 0;
}

HostGuideRef StandinShape::Guide() {
  LiveDocument();
  if (state_.Type != HostShapeKind::Guideline) throw HostError("The shape is not a guideline.");
  return std::make_shared<StandinGuide>(shared_from_this());
}

std::shared_ptr<StandinLayer> StandinDocument::GuidesLayer() {
  if (!guides_) guides_ = std::make_shared<StandinLayer>(weak_from_this(), "Guides");
  return guides_;
}

HostShapeRef StandinDocument::GuidesShape() {
  // The layer's list can hold shapes that are no longer live, so the first live one is looked for.
  for (const auto& s : GuidesLayer()->Shapes())
    if (s->IsLive()) return s;
  throw HostError("The document has no guidelines.");
}

HostRulersRef StandinDocument::Rulers() { return std::make_shared<StandinRulers>(weak_from_this()); }

void StandinDocument::SetRulerUnit(int unit) {
  // Called before the assignment, so an unknown code leaves the old unit in place.
  HostUnitInMM(unit);  // throws for an unknown code
  rulerUnit_ = unit;
}

}  // namespace zelk
