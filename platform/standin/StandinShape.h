#pragma once
// Shapes of the stand-in host, the shape collections and ranges.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostTextRange.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinPaint.h"

namespace zelk {

// Everything a shape is, in millimetres on its page, Y upwards. Rectangles,
// ellipses and bitmaps are the box (0, 0)-(Width, Height) of their own
// frame (an ellipse is inscribed in it) and texts start their first
// baseline at the frame's origin; Matrix maps the frame onto the page.
// Curves hold their geometry on the page directly; groups hold members.
struct StandinShapeState {
  int Type = HostShapeKind::None;
  bool Alive = false;  // false once deleted (or before creation, for undo)
  std::string Name;
  StandinFillValue Fill;
  StandinOutlineValue Outline;
  standin::Affine Matrix;
  double Width = 0, Height = 0;
  standin::CurveData Curve;
  std::string Text, FontName;
  double FontSizePt = 0;
  std::string Href;  // a bitmap's image: a data: URI or a file path
  // Live effects applied to the shape; the stand-in keeps only their
  // number (it draws none of them).
  int EffectCount = 0;
  std::vector<StandinShapePtr> Members;
  std::weak_ptr<StandinShape> Group;  // the group holding this shape
  int TransparencyPct = 0;  // uniform transparency of the whole shape
  std::weak_ptr<StandinLayer> Layer;
};

class StandinShape : public IHostShape, public std::enable_shared_from_this<StandinShape> {
 public:
  StandinShape(std::weak_ptr<StandinDocument> document, StandinShapeState state);

  // IHostShape
  int Type() override;
  HostShapesRef Shapes() override;
  HostCurveRef Curve() override;
  void ConvertToCurves() override;
  HostBox Box() override;
  void SetPosition(double x, double y) override;
  HostShapeRef Duplicate(double dx, double dy) override;
  void Delete() override;
  void AddToSelection() override;
  HostFillRef Fill() override;
  HostOutlineRef Outline() override;
  std::string Name() override;
  void SetName(const std::string& name) override;
  HostTextRangeRef TextStory() override;
  HostLayerRef Layer() override;
  HostShapeRangeRef AllShapes() override;
  HostShapeRef EffectControl() override;
  HostShapeRangeRef EffectShapes() override;
  bool Locked() override;
  HostEffectsRef Effects() override;
  void GetPosition(double& x, double& y) override;
  void SetUniformTransparency(int percent) override;

  // Stand-in access.
  const StandinShapeState& State() const { return state_; }
  // Alive, and so is every group above it and its document.
  bool IsLive() const;
  // The document; throws HostError when the shape is deleted or its
  // document closed.
  std::shared_ptr<StandinDocument> LiveDocument() const;
  // The state for a change: records it for undo first. The caller holds a
  // StandinDocument::Edit.
  StandinShapeState& Change();
  // The state for a reader that builds a new document: not recorded, no
  // checks. Nothing else may use it.
  StandinShapeState& BuildState() { return state_; }
  // Box in millimetres (empty for an empty group or curve).
  standin::Box BoundsMM() const;
  // Outline geometry in millimetres on the page: the curve a conversion
  // would give (texts, rectangles, ellipses, curves; empty otherwise).
  standin::CurveData OutlineCurveMM() const;
  void MoveMM(double dx, double dy);
  // A new shape (not yet in any container) with a deep copy of this one.
  StandinShapePtr CloneDetached() const;
  // Puts a new shape into a layer (group empty) or a group, just above
  // `after` when given, else on top, and makes it alive; recorded for undo.
  void InsertInto(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group,
                  const StandinShape* after);
  // The live shapes under this one with groups opened at any depth (a
  // shape that is no group: itself).
  void CollectLeaves(std::vector<StandinShapePtr>& out);
  // Makes a new group of the shapes (live, of one document, none inside
  // another of them) on top of the first one's layer; recorded for undo.
  static StandinShapePtr GroupShapes(const std::vector<StandinShapePtr>& members);

 private:
  void RecordState();
  void RemoveFromContainer();
  // Puts the shape and everything under it on the layer (recorded).
  void SetLayerDeep(const std::shared_ptr<StandinLayer>& layer);
  // Moves a shape that is in no container yet (nothing to record).
  void TranslateUnrecorded(double dx, double dy);

  std::weak_ptr<StandinDocument> document_;
  StandinShapeState state_;
};

// The selection of a document seen as one shape.
class StandinSelectionShape : public IHostShape {
 public:
  explicit StandinSelectionShape(std::weak_ptr<StandinDocument> document)
      : document_(std::move(document)) {}

  int Type() override { return HostShapeKind::Selection; }
  HostShapesRef Shapes() override;
  HostCurveRef Curve() override;
  void ConvertToCurves() override;
  HostBox Box() override;
  void SetPosition(double x, double y) override;
  HostShapeRef Duplicate(double dx, double dy) override;
  void Delete() override;
  void AddToSelection() override {}
  HostFillRef Fill() override;
  HostOutlineRef Outline() override;
  std::string Name() override { return ""; }
  void SetName(const std::string& name) override;
  HostTextRangeRef TextStory() override;
  HostLayerRef Layer() override;
  HostShapeRangeRef AllShapes() override;
  HostShapeRef EffectControl() override { return nullptr; }
  HostShapeRangeRef EffectShapes() override;
  bool Locked() override { return false; }
  HostEffectsRef Effects() override;
  void GetPosition(double& x, double& y) override;
  HostShapeRef GroupSelection() override;
  void SetUniformTransparency(int percent) override;

 private:
  std::shared_ptr<StandinDocument> Document() const;
  std::weak_ptr<StandinDocument> document_;
};

// A live collection: its provider gives the shapes, asked again whenever
// the document has changed since the last read.
class StandinShapes : public IHostShapes {
 public:
  StandinShapes(std::weak_ptr<StandinDocument> document,
                std::function<std::vector<StandinShapePtr>()> provider)
      : document_(std::move(document)), provider_(std::move(provider)) {}
  int Count() override;
  HostShapeRef Item(int index) override;
  HostShapeRangeRef FindAll(const std::string& name, int type, bool recursive) override;

 private:
  const std::vector<StandinShapePtr>& Current();

  std::weak_ptr<StandinDocument> document_;
  std::function<std::vector<StandinShapePtr>()> provider_;
  std::vector<StandinShapePtr> cache_;
  long stamp_ = -1;
};

class StandinShapeRange : public IHostShapeRange,
                          public std::enable_shared_from_this<StandinShapeRange> {
 public:
  int Count() override { return static_cast<int>(shapes_.size()); }
  HostShapeRef Item(int index) override;
  void Add(const HostShapeRef& shape) override;
  HostShapesRef Shapes() override;
  HostShapeRef Group() override;

  // The range's shapes that are still alive, in order.
  std::vector<StandinShapePtr> LiveShapes() const;

 private:
  std::vector<HostShapeRef> shapes_;
};

// The effects of a shape: only counted.
class StandinEffects : public IHostEffects {
 public:
  explicit StandinEffects(StandinShapePtr shape) : shape_(std::move(shape)) {}
  int Count() override;

 private:
  StandinShapePtr shape_;
};

// The whole text of a text shape.
class StandinTextRange : public IHostTextRange {
 public:
  explicit StandinTextRange(StandinShapePtr shape) : shape_(std::move(shape)) {}
  std::string Text() override;
  void SetText(const std::string& text) override;

 private:
  StandinShapePtr shape_;
};

// The stand-in shape behind a handle; throws HostError for a foreign one.
StandinShapePtr StandinShapeOf(const HostShapeRef& shape);

}  // namespace zelk
