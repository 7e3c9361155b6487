#pragma once
// Shapes of the stand-in host, the shape collections and ranges.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/host/HostEffects.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostText.h"
#include "platform/host/HostTextRange.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinPaint.h"

namespace zelk {

struct StandinKeptElement;
struct StandinDimensionValue;

// The kinds of live effects the stand-in makes.
enum class StandinEffectKind { None, Contour, Extrude };

// Everything a shape is, in millimetres on its page, Y upwards. Rectangles,
// ellipses, bitmaps and paragraph texts are the box (0, 0)-(Width, Height)
// of their own frame (an ellipse is inscribed in it; a paragraph text is
// wrapped to it from its top); an artistic text starts its first baseline
// at the frame's origin as its alignment says. Matrix maps the frame onto
// the page. Curves hold their geometry on the page directly; groups hold
// members.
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
  int Alignment = HostTextAlign::None;
  bool Paragraph = false;  // a text wrapped to its frame
  std::string Href;  // a bitmap's image: a data: URI or a file path
  std::string Link;  // the address the shape leads to
  // The angle the shape has been turned by (degrees, 0 <= angle < 360) and
  // the point it turns about, when one was set (else its box's centre).
  double RotationDeg = 0;
  std::optional<standin::Pt> RotationCenter;
  // Live effects of other programs applied to the shape; the stand-in
  // keeps only their number (it draws none of them).
  int EffectCount = 0;
  // The live effects the stand-in makes. The group of an effect's shapes
  // names its kind and its control; the control lists the groups. A link
  // counts only while both sides name each other and live, so copies and
  // states brought back by undo never count twice.
  StandinEffectKind EffectKind = StandinEffectKind::None;
  std::weak_ptr<StandinShape> EffectOf;
  std::vector<std::weak_ptr<StandinShape>> EffectGroups;
  std::vector<StandinShapePtr> Members;
  std::weak_ptr<StandinShape> Group;  // the group holding this shape
  int TransparencyPct = 0;  // uniform transparency of the whole shape
  // What SVG files say of the shape beyond what this host draws, kept so
  // that a drawing of another program saves as it was read: the fill rule
  // a file gave a curve where it fills differently from this host's
  // even-odd filling of sub-paths (non-zero, or even-odd said outright for
  // a lone sub-path that crosses itself), and the opacity (0..1) of the
  // fill and of the outline on their own.
  enum FillRules { kHostFillRule, kNonZeroFillRule, kEvenOddFillRule };
  int FillRule = kHostFillRule;
  double FillOpacity = 1, OutlineOpacity = 1;
  std::weak_ptr<StandinLayer> Layer;
  // The element of an SVG file the shape was read from, kept as written
  // there for what this host does not show of it (StandinSvgKept.h).
  std::shared_ptr<const StandinKeptElement> Kept;
  // A group that is a linear dimension: what it measures and shows
  // (StandinDimension.h); its members are the lines and the text.
  std::shared_ptr<const StandinDimensionValue> Dimension;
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
  void Move(double dx, double dy) override;
  void Stretch(double factorX, double factorY, bool stretchCharacters) override;
  void SetSize(double width, double height) override;
  double RotationAngle() override;
  void SetRotationAngle(double angle) override;
  void GetRotationCenter(double& x, double& y) override;
  void SetRotationCenter(double x, double y) override;
  void MoveToLayer(const HostLayerRef& layer) override;
  HostShapeRangeRef BreakApart() override;
  HostShapeRangeRef AsRange() override;
  HostLinkRef Link() override;
  HostTextRef TextObject() override;
  HostShapeRef Boolean(BooleanKind kind, const HostShapeRef& target, bool keepThis,
                       bool keepTarget) override;
  HostShapeRangeRef DuplicateAsRange(double dx, double dy) override;
  bool Overlaps(const HostShapeRef& other) override;
  int HitTest(double x, double y, double hotArea) override;
  // The user's selection of a curve's nodes, counted through the curve from
  // 0 (throws for a shape that is no curve and for a node it does not
  // have). Like the selection of shapes it is no change of the drawing and
  // no step of the history.
  void SetSelectedNodes(const std::vector<size_t>& nodes);
  void Skew(double angleX, double angleY) override;
  void PlaceBehind(const HostShapeRef& other) override;
  void RemoveFromSelection() override;
  HostEffectRef CreateContour(const HostContourSpec& spec) override;
  HostEffectRef CreateExtrude(const HostExtrudeSpec& spec) override;
  HostShapeRef ConvertToImage(int resolution) override;
  // Guidelines (StandinGuides.cpp).
  HostGuideRef Guide() override;

  // A boolean whose target stands for several shapes (the selection or a
  // shape standing for it, HostShapeCopyRef): each shape under them, in
  // groups too, is cut alone and keeps its looks; the results come as one
  // group (StandinCadShapes.cpp).
  HostShapeRef BooleanOfEach(BooleanKind kind, const std::vector<StandinShapePtr>& targets, bool keepThis,
                             bool keepTarget);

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
  StandinShapeState& BuildState() {
    Revise();
    return state_;
  }
  // Grows whenever the state may change (a change, or undo and redo putting
  // a state back); numbers are never reused by another shape, so a reader
  // may keep what it derived from a shape while its revision stays.
  unsigned long long Revision() const { return revision_; }
  // The highest revision given to any shape so far: it stays while no
  // shape anywhere changes.
  static unsigned long long LastRevision();
  // Box in millimetres (empty for an empty group or curve).
  standin::Box BoundsMM() const;
  // Outline geometry in millimetres on the page: the curve a conversion
  // would give (texts, rectangles, ellipses, curves; empty otherwise).
  standin::CurveData OutlineCurveMM() const;
  void MoveMM(double dx, double dy);
  // Maps the shape (and its rotation centre) by m, in millimetres on the
  // page; recorded for undo. The caller holds an Edit.
  void TransformMM(const standin::Affine& m);
  // Turns the shape by degrees about a point, its rotation angle with it.
  void TurnMM(double degrees, standin::Pt about);
  // Scales the box about the point of it that the reference-point code
  // names; a paragraph text changes its frame instead (see SetSize).
  void ResizeMM(double width, double height, int referencePoint);
  // A new shape (not yet in any container) with a deep copy of this one.
  StandinShapePtr CloneDetached() const;
  // A copy moved by (dx, dy) in millimetres, just above this shape.
  StandinShapePtr DuplicateMM(double dx, double dy);
  // The frame a paragraph text is wrapped to, and where a text's lines
  // start in its own frame (a paragraph text's first baseline).
  standin::Pt TextOrigin() const;
  // Whether a paragraph text's lines do not all fit its frame.
  bool TextOverflows() const;
  // Puts a new shape into a layer (group empty) or a group, just above
  // `after` when given, else on top, and makes it alive; recorded for undo.
  void InsertInto(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group,
                  const StandinShape* after);
  // The same, just below `above` (at the bottom when null).
  void InsertBelow(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group, const StandinShape* above);
  // The live shapes under this one with groups opened at any depth (a
  // shape that is no group: itself).
  void CollectLeaves(std::vector<StandinShapePtr>& out);
  // Makes a new group of the shapes (live, of one document, none inside
  // another of them) on top of the first one's layer; recorded for undo.
  // Linear in the number of shapes.
  static StandinShapePtr GroupShapes(const std::vector<StandinShapePtr>& members);
  // Takes the shape out of its group or layer (recorded).
  void RemoveFromContainer();
  // Deletes a group left without live members, and so on upwards.
  static void DropIfEmpty(StandinShapePtr group);
  // The control of the live effect whose group this is; empty for others.
  StandinShapePtr EffectControlOf() const;
  // The live groups of the effects this shape controls.
  std::vector<StandinShapePtr> LiveEffectGroups() const;
  // The effect group at or above this shape, if any, becomes a plain group
  // (recorded); a change of the effect's shapes by other operations ends
  // the effect so.
  void LeaveEffect();
  // Cuts the link between an effect group and its control (recorded).
  void UnlinkEffect();
  // The outline's stroke as a new closed shape (IHostOutline::ToObject).
  StandinShapePtr OutlineToObject();

 private:
  friend class StandinLayer;
  void RecordState();
  void Revise();
  void Place(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group, const StandinShape* neighbour,
             bool below);
  // Puts the shape and everything under it on the layer (recorded).
  void SetLayerDeep(const std::shared_ptr<StandinLayer>& layer);
  // Moves a shape that is in no container yet (nothing to record).
  void TranslateUnrecorded(double dx, double dy);

  std::weak_ptr<StandinDocument> document_;
  StandinShapeState state_;
  // Where the shape lies in its layer's list, while it lies there.
  std::list<StandinShapePtr>::iterator layerPos_;
  bool inLayerList_ = false;
  unsigned long long revision_ = 0;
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
  // One selected shape's rotation centre, or the centre of the box of
  // several; nothing selected throws.
  void GetRotationCenter(double& x, double& y) override;
  HostShapeRef GroupSelection() override;
  void SetUniformTransparency(int percent) override;
  // Every selected shape onto the layer, on top of it in their stacking
  // order.
  void MoveToLayer(const HostLayerRef& layer) override;
  void Move(double dx, double dy) override;
  void Stretch(double factorX, double factorY, bool stretchCharacters) override;
  void SetSize(double width, double height) override;
  HostShapeRangeRef AsRange() override;
  HostShapeRangeRef DuplicateAsRange(double dx, double dy) override;
  HostShapeRef CombineSelection() override;
  HostShapeRef JoinSelectionInOrder() override;
  HostShapeRef CopyRef() override;

  // The shapes it stands for, as the host lists them (only live ones).
  std::vector<StandinShapePtr> Members() const { return MemberSource()(); }

 protected:
  // Where the shapes it stands for come from, asked anew at each read: the
  // document's selection here.
  virtual std::function<std::vector<StandinShapePtr>()> MemberSource() const;
  std::shared_ptr<StandinDocument> Document() const;

 private:
  // The shapes it stands for and their common box in millimetres (throws
  // when there are none).
  std::vector<StandinShapePtr> Selected(standin::Box& box) const;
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
  void Select() override;
  HostShapeRangeRef Duplicate(double dx, double dy) override;
  HostShapeRangeRef Copy() override;
  void AddRange(const HostShapeRangeRef& other) override;
  void RemoveAll() override;
  HostBox Box() override;
  void GetPosition(double& x, double& y) override;
  void Rotate(double angle) override;
  HostShapeRef Combine() override;
  void DeleteShapes() override;
  HostShapeRangeRef SubRange(int first, int last) override;

  // The range's shapes that are still alive, in order (kept until a
  // document or the range changes).
  const std::vector<StandinShapePtr>& LiveShapes() const;

  // Transformations of the shapes together (StandinCadShapes.cpp).
  void Move(double dx, double dy) override;
  void SetPosition(double x, double y) override;
  void SetSize(double width, double height) override;
  void Skew(double angleX, double angleY) override;
  void Mirror(bool horizontal, bool vertical) override;
  void GetRotationCenter(double& x, double& y) override;
  void SetRotationCenter(double x, double y) override;
  void RotateAbout(double angle, double x, double y) override;

 private:
  // Maps every live shape by m (millimetres), and the rotation centre when
  // one is set, as one undo step named step.
  void TransformAll(const standin::Affine& m, const char* step);
  // The rotation centre in millimetres: the one set, else the box's centre.
  standin::Pt RotationCenterMM() const;
  std::optional<standin::Pt> rotationCenter_;  // millimetres, once set

  // The live shapes, their document and their box in millimetres; throws
  // when none is left.
  std::shared_ptr<StandinDocument> LiveBox(standin::Box& box) const;

  std::vector<HostShapeRef> shapes_;
  std::unordered_set<const IHostShape*> held_;
  long changes_ = 0;  // grows with every change of the range
  mutable std::vector<StandinShapePtr> live_;
  mutable long liveStamp_ = -1;
  mutable long liveChanges_ = -1;
};

// The effects of a shape: only counted.
class StandinEffects : public IHostEffects {
 public:
  explicit StandinEffects(StandinShapePtr shape) : shape_(std::move(shape)) {}
  int Count() override;

 private:
  StandinShapePtr shape_;
};

// Characters of the text of a text shape: from Start up to End (counted
// in characters), or the whole text when whole is set (then the range
// follows the text's length).
class StandinTextRange : public IHostTextRange {
 public:
  explicit StandinTextRange(StandinShapePtr shape) : shape_(std::move(shape)) {}
  StandinTextRange(StandinShapePtr shape, int start, int end)
      : shape_(std::move(shape)), whole_(false), start_(start), end_(end) {}
  std::string Text() override;
  void SetText(const std::string& text) override;
  int Start() override;
  int End() override;
  HostTextRangeRef Sub(int start, int end) override;

 private:
  // The shape's text as characters; throws when the shape is no text.
  std::u32string Chars() const;
  // The range within chars (clamped to it).
  void Bounds(const std::u32string& chars, size_t& start, size_t& end) const;

  StandinShapePtr shape_;
  bool whole_ = true;
  int start_ = 0, end_ = 0;
};

// The text object of a text shape.
class StandinText : public IHostText {
 public:
  explicit StandinText(StandinShapePtr shape) : shape_(std::move(shape)) {}
  HostTextRangeRef Story() override;
  bool Overflow() override;
  bool HasSelection() override;
  HostTextRangeRef Selection() override;

 private:
  StandinShapePtr shape_;
};

// The link of a shape.
class StandinLink : public IHostLink {
 public:
  explicit StandinLink(StandinShapePtr shape) : shape_(std::move(shape)) {}
  void SetFlag(int) override;
  std::string Address() override;
  void SetAddress(const std::string& address) override;

 private:
  StandinShapePtr shape_;
};

// The stand-in shape behind a handle; throws HostError for a foreign one.
StandinShapePtr StandinShapeOf(const HostShapeRef& shape);
// The live ones of the shapes.
std::vector<StandinShapePtr> LiveOnly(const std::vector<StandinShapePtr>& shapes);
// A box in millimetres in the document's unit (zeros for an empty box).
HostBox ToHostBox(const standin::Box& b, const StandinDocument& d);

}  // namespace zelk
