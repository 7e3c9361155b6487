// The selection kept as one shape of its own (HostShapeCopyRef): the shapes
// selected when it was taken, whatever is selected afterwards.

#include <memory>
#include <utility>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinPaint.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

class StandinShapeCopy : public IHostShape {
 public:
  StandinShapeCopy(std::weak_ptr<StandinDocument> document, std::vector<StandinShapePtr> shapes)
      : document_(std::move(document)), shapes_(std::move(shapes)) {}

  int Type() override { return HostShapeKind::Selection; }
  HostShapesRef Shapes() override {
    Document();
    return std::make_shared<StandinShapes>(document_, Provider());
  }
  HostCurveRef Curve() override { throw HostError("The shapes have no curve of their own."); }
  void ConvertToCurves() override { Unavailable(); }
  HostBox Box() override {
    auto d = Document();
    standin::Box b;
    for (const auto& s : Live()) b.Add(s->BoundsMM());
    return ToHostBox(b, *d);
  }
  void SetPosition(double, double) override { Unavailable(); }
  HostShapeRef Duplicate(double, double) override { Unavailable(); }
  void Delete() override { Unavailable(); }
  // Selects every shape it stands for that still exists, adding to what is
  // selected.
  void AddToSelection() override {
    auto d = Document();
    for (const auto& s : Live())
      if (!d->IsSelected(*s)) d->Select(s);
  }
  HostFillRef Fill() override { return std::make_shared<StandinFill>(Document(), Leaves()); }
  HostOutlineRef Outline() override { return std::make_shared<StandinOutline>(Document(), Leaves()); }
  std::string Name() override { return ""; }
  void SetName(const std::string&) override { Unavailable(); }
  HostTextRangeRef TextStory() override { Unavailable(); }
  HostLayerRef Layer() override { Unavailable(); }
  HostShapeRangeRef AllShapes() override {
    auto range = std::make_shared<StandinShapeRange>();
    for (const auto& s : Leaves()()) range->Add(s);
    return range;
  }
  HostShapeRef EffectControl() override { return nullptr; }
  HostShapeRangeRef EffectShapes() override {
    Document();
    return std::make_shared<StandinShapeRange>();
  }
  bool Locked() override { return false; }
  HostEffectsRef Effects() override { Unavailable(); }
  HostShapeRangeRef AsRange() override {
    auto range = std::make_shared<StandinShapeRange>();
    for (const auto& s : Live()) range->Add(s);
    return range;
  }

 private:
  [[noreturn]] static void Unavailable() { throw HostError("The operation is not available on a copied selection."); }
  std::shared_ptr<StandinDocument> Document() const {
    auto d = document_.lock();
    if (!d) throw HostError("The document of the shapes has been closed.");
    return d;
  }
  // The shapes that still exist (a deletion, or an undo of their creation,
  // takes them out until they come back).
  std::vector<StandinShapePtr> Live() const {
    std::vector<StandinShapePtr> live;
    for (const auto& s : shapes_)
      if (s->State().Alive) live.push_back(s);
    return live;
  }
  StandinShapeList Provider() const {
    return [self = std::vector(shapes_)] {
      std::vector<StandinShapePtr> live;
      for (const auto& s : self)
        if (s->State().Alive) live.push_back(s);
      return live;
    };
  }
  // The shapes under them with groups opened, for their common fill and
  // outline.
  StandinShapeList Leaves() const {
    return [tops = Provider()] {
      std::vector<StandinShapePtr> leaves;
      for (const auto& s : tops()) s->CollectLeaves(leaves);
      return leaves;
    };
  }

  std::weak_ptr<StandinDocument> document_;
  std::vector<StandinShapePtr> shapes_;
};

}  // namespace

HostShapeRef StandinSelectionShape::CopyRef() {
  auto d = Document();
  return std::make_shared<StandinShapeCopy>(d, d->Selection());
}

}  // namespace zelk
