#pragma once
// The stand-in host's document: pages of layers of shapes, the selection,
// the document unit and reference point, the drawing scale, and the undo
// history of command groups.
//
// Undo works by recording: before a shape changes for the first time
// within a step, its whole state is saved; a layer records each shape put
// into or taken out of it as the action that takes it back. Undoing a step
// puts every saved state back and takes the actions back, newest first.
// Handles that tools hold stay valid across undo, because objects are
// restored in place. Changes made outside any command group are one step
// each. Undoing a step also brings back the selection as it was when the
// step began. Unit, reference point, optimisation, the active page and the
// selection itself are not part of the history.
//
// Steps taken back can be done again (redo), newest first, until a new
// step begins: taking a step back saves the present state of every object
// it touched, and the actions it recorded are done again by their own
// redo. Redoing a step brings back the selection as it was when the step
// was taken back.

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

class StandinShape;
class StandinDocument;
using StandinShapePtr = std::shared_ptr<StandinShape>;

class StandinLayer : public IHostLayer, public std::enable_shared_from_this<StandinLayer> {
 public:
  StandinLayer(std::weak_ptr<StandinDocument> document, std::string name);

  HostShapeRef CreateRectangle(double left, double top, double right, double bottom,
                               double cornerUL, double cornerUR, double cornerLR,
                               double cornerLL) override;
  HostShapeRef CreateEllipse2(double centerX, double centerY, double radius1, double radius2,
                              double startAngle, double endAngle, bool pie) override;
  HostShapeRef CreateLineSegment(double x1, double y1, double x2, double y2) override;
  HostShapeRef CreateCurveShape(const HostCurveRef& curve) override;
  int Index() override;
  std::string Name() override { return name_; }
  HostShapeRef CreateArtisticText(double left, double bottom, const std::string& text,
                                  const HostTextFormat& format) override;
  HostShapeRef CreateParagraphText(double left, double top, double right, double bottom,
                                   const std::string& text, const HostTextFormat& format) override;
  void Import(const std::string& fileName, int filter, const HostImportOptionsRef& options) override;
  // An SVG drawing's first page as one group on the layer (the active
  // shape afterwards).
  void ImportDrawing(std::string_view text, const std::string& fileName);
  HostShapesRef LayerShapes() override;
  // A linear dimension, as a group of its lines and value (StandinDimension.cpp).
  HostShapeRef CreateLinearDimension(const HostLinearDimensionSpec& spec) override;
  void Activate() override;
  HostShapeRef CreateSpiral(double x1, double y1, double x2, double y2, int turns, int kind, int growth) override;

  const std::string& LayerName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The layer's top-level shapes, bottom of the stacking order first.
  const std::vector<StandinShapePtr>& Shapes() const;
  size_t ShapeCount() const { return items_.size(); }
  // The places (indices in Shapes()) of those of the shapes that lie at the
  // layer's top level, looked for from the top down: shapes just made lie
  // there, so that a tool grouping what it has just drawn does not walk
  // the whole layer each time.
  std::unordered_map<const StandinShape*, size_t> PlacesFromTop(
      const std::unordered_set<const StandinShape*>& shapes) const;
  std::shared_ptr<StandinDocument> Document() const { return document_.lock(); }

  // Puts a new shape on top of the layer (recorded for undo).
  void AddShape(const StandinShapePtr& shape);
  // Puts the shape into the list just above `after` (on top when null), or
  // takes it out; both recorded for undo. Neither looks through the list.
  void Insert(const StandinShapePtr& shape, const StandinShape* after);
  // Puts the shape into the list just below `above` (at the bottom when
  // null); recorded for undo.
  void InsertBelow(const StandinShapePtr& shape, const StandinShape* above);
  void Remove(StandinShape& shape);
  // Appends a shape while a reader builds the document (not recorded).
  void AppendBuilt(const StandinShapePtr& shape);

 private:
  using Items = std::list<StandinShapePtr>;
  void InsertAt(const StandinShapePtr& shape, Items::iterator before);
  void Link(const StandinShapePtr& shape, Items::iterator before);
  void Unlink(StandinShape& shape);

  std::weak_ptr<StandinDocument> document_;
  std::string name_;
  Items items_;
  mutable std::vector<StandinShapePtr> cache_;
  mutable bool cacheValid_ = true;
};

struct StandinPage {
  std::string Name;
  double WidthMM = 210, HeightMM = 297;
  std::vector<std::shared_ptr<StandinLayer>> Layers;
  // The layer new shapes go to while the page is active.
  std::weak_ptr<StandinLayer> ActiveLayer;
};

// A text shape whose text is being edited, and the characters selected in
// it (from Start up to End, counted in characters from 0).
struct StandinTextSelection {
  std::weak_ptr<StandinShape> Shape;
  int Start = 0, End = 0;
};

// The answer of the user to a request for a click or an area in the
// document: Result 0 with the point (or the two corners), 1 for Esc, 2 when
// the request timed out.
struct StandinPick {
  int Result = 1;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Shift = 0;
};
// Asks the user for a click (area false) or an area; values in the
// document's current unit.
using StandinPickSource = std::function<StandinPick(bool area)>;

class StandinDocument : public IHostDocument, public std::enable_shared_from_this<StandinDocument> {
 public:
  // A document of one page of the given size with one layer, "Layer 1".
  static std::shared_ptr<StandinDocument> Create(double widthMM = 210, double heightMM = 297);
  // A document without pages, for a reader to fill.
  static std::shared_ptr<StandinDocument> CreateEmpty();

  // IHostDocument
  int Unit() override { return unit_; }
  void SetUnit(int unit) override;
  int ReferencePoint() override { return referencePoint_; }
  void SetReferencePoint(int code) override;
  void BeginCommandGroup(const std::string& name) override;
  void EndCommandGroup() override;
  // Inside an open command group, Undo(1) takes back the group's changes so
  // far and leaves it open.
  void Undo(int count) override;
  void ClearSelection() override;
  double Scale() override { return scale_; }
  HostShapesRef Shapes() override;
  HostLayerRef ActiveLayer() override { return ActiveStandinLayer(); }
  std::string FullFileName() override { return fileName_; }
  // CMX of the selection (see StandinCmx.h): one page per document page
  // with selected shapes, in stacking order.
  void ExportFile(const std::string& fileName, int filter, int range) override;
  // A 24-bit BMP of the selected shapes drawn on white, the box around
  // them stretched to the size asked for, written when the export
  // finishes: whole, beside the file and renamed over it.
  HostExportFilterRef ExportBitmap(const HostBitmapExportRequest& request) override;
  HostPagesRef AllPages() override;
  HostShapeRef SelectionShape() override;
  HostShapeRangeRef SelectionRange() override;
  HostGridRef Grid() override;
  int GetUserClick(double& x, double& y, int& shift, int timeoutSeconds, bool snap,
                   int cursor) override;
  int GetUserArea(double& x1, double& y1, double& x2, double& y2, int& shift, int timeoutSeconds,
                  bool snap, int cursor) override;
  HostPageRef AppendPages(int count) override;
  HostPageRef ActivePageObject() override;
  HostPageRef AddPages(int count, bool before, int pageIndex, double width, double height) override;
  HostApplicationRef Application() override;
  void SetApplication(std::weak_ptr<IHostApplication> app) { application_ = std::move(app); }

  // Values in the current unit to and from millimetres.
  double ToMM(double v) const { return v * unitMM_; }
  double FromMM(double v) const { return v / unitMM_; }
  void SetScale(double scale) { scale_ = scale; }

  // Pages and layers.
  // A page of the size with empty layers of the names (the one named
  // activeLayer active, else the first), not yet in the document.
  std::shared_ptr<StandinPage> MakePage(double widthMM, double heightMM, const std::string& name,
                                        const std::vector<std::string>& layers, const std::string& activeLayer);
  // Puts pages in at a position, or a new layer at the top of a page
  // (both recorded for undo).
  void InsertPages(size_t at, const std::vector<std::shared_ptr<StandinPage>>& pages);
  std::shared_ptr<StandinLayer> InsertLayer(const std::shared_ptr<StandinPage>& page, const std::string& name);
  std::shared_ptr<StandinPage> AddPage(double widthMM, double heightMM, const std::string& name = "");
  std::shared_ptr<StandinLayer> AddLayer(const std::shared_ptr<StandinPage>& page, const std::string& name);
  const std::vector<std::shared_ptr<StandinPage>>& Pages() const { return pages_; }
  std::shared_ptr<StandinPage> ActivePage() const;
  std::shared_ptr<StandinLayer> ActiveStandinLayer() const;
  // Makes the layer and its page active.
  void SetActiveLayer(const std::shared_ptr<StandinLayer>& layer);
  // Makes the page active with the layer that was active on it last.
  void ActivatePage(const std::shared_ptr<StandinPage>& page);
  // The 1-based position of the page; throws when it is not the document's.
  int PageIndex(const StandinPage& page) const;
  // The top-level shapes of the active page, bottom layer first.
  std::vector<StandinShapePtr> TopLevelShapes() const;

  // The selection as the host lists it: the shape selected last first;
  // only live shapes.
  const std::vector<StandinShapePtr>& Selection();
  bool IsSelected(const StandinShape& shape) const { return selection_->Members.count(&shape) > 0; }
  // Adds the shape to the selection as the one selected last.
  void Select(const StandinShapePtr& shape);
  // The selected shapes in stacking order: page by page, layer by layer,
  // the bottom one first.
  std::vector<StandinShapePtr> SelectionInStackingOrder();
  // Takes the shape out of the selection (nothing when it is not in it).
  void Deselect(const StandinShape& shape);
  // Makes the shapes the selection, listed in the order given (dead ones
  // are left out): a selection of all shapes or of those in an area lists
  // them in stacking order.
  void SetSelection(const std::vector<StandinShapePtr>& shapes);

  // The shape made or changed last; empty when that shape no longer lives.
  StandinShapePtr ActiveShape() const;
  void SetActiveShape(const StandinShapePtr& shape) { activeShape_ = shape; }

  // The characters selected in a text being edited (none by default).
  const StandinTextSelection& TextSelection() const { return textSelection_; }
  void SetTextSelection(const StandinShapePtr& shape, int start, int end);

  // Where the user's clicks and areas come from (the application's).
  void SetPickSource(std::function<StandinPick(bool)> source) { pickSource_ = std::move(source); }

  // Undo history.
  // An object's change is about to happen: when the open step has not seen
  // key yet, keeps the closure that makeRestore gives (one that puts the
  // object's present state back). Throws HostError when no step is open
  // (see Edit).
  // makeRestore is kept too: undo calls it again first, for the closure
  // that redo runs.
  template <class MakeRestore>
  void Record(const void* key, MakeRestore makeRestore) {
    if (FirstTouch(key)) open_->Changes.push_back({makeRestore(), nullptr, makeRestore});
  }
  // A change that undo takes back by running undo (after the changes made
  // later in the step are taken back) and redo makes again by running redo
  // (after the changes made before it in the step). Throws HostError when
  // no step is open.
  void RecordAction(std::function<void()> undo, std::function<void()> redo);
  // Opens a step of its own for a change made outside a command group;
  // every host operation that changes the document holds one.
  static constexpr const char* kChangeStep = "Change";
  class Edit {
   public:
    // An edit outside a command group is a step of its own, named after
    // the operation (what the Edit menu offers to undo).
    explicit Edit(StandinDocument& document, const char* step = kChangeStep);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    StandinDocument& document_;
    bool implicit_;
  };
  // Grows with every change of which shapes there are and where they lie
  // (layers' lists, groups' members, shapes made, deleted or brought back),
  // of the selection, the pages and the history: a collection may keep the
  // shapes it listed while the stamp stays. A change of a shape's own
  // values (its geometry, style, name, text) leaves it, so that a tool that
  // changes every shape of a collection in turn does not make it list them
  // all again each time.
  long ChangeStamp() const { return changeStamp_; }
  // The same over every document: ranges may hold shapes of several.
  static long GlobalStamp();
  void Touch();
  int UndoSteps() const { return static_cast<int>(steps_.size()); }
  const std::string& UndoStepName(int fromTop) const;  // 0: the last step
  // Does the last count steps taken back again (throws HostError while a
  // command group is open, or for more steps than were taken back).
  void Redo(int count);
  int RedoSteps() const { return static_cast<int>(redoSteps_.size()); }
  const std::string& RedoStepName(int fromTop) const;  // 0: the next to redo
  int CommandGroupDepth() const { return groupDepth_; }

  // Whether the content differs from the last MarkSaved (or the creation):
  // undoing back to the saved state counts as unchanged.
  bool Modified() const { return CurrentRevision() != savedRevision_; }
  void MarkSaved() { savedRevision_ = CurrentRevision(); }

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

  // What reading the drawing's file could only approximate, as one
  // sentence for the user; empty when it was read as it stands.
  const std::string& ReadApproximations() const { return readApproximations_; }
  void SetReadApproximations(std::string text) { readApproximations_ = std::move(text); }

  // A file the drawing was read from that saving must never write (a CMX
  // file of another program): empty for none.
  const std::string& SourceFile() const { return sourceFile_; }
  void SetSourceFile(std::string path) { sourceFile_ = std::move(path); }

  // Guidelines and rulers (StandinGuides.cpp). The guides layer holds the
  // guidelines of the document, apart from the pages and their layers; it
  // is made on first use.
  std::shared_ptr<StandinLayer> GuidesLayer();
  HostShapeRef GuidesShape() override;
  HostRulersRef Rulers() override;
  // The unit the rulers show (a HostUnit code; millimetres unless set).
  int RulerUnit() const { return rulerUnit_; }
  void SetRulerUnit(int unit);

 private:
  std::shared_ptr<StandinLayer> guides_;
  int rulerUnit_ = HostUnit::Millimeter;

  StandinDocument() = default;

  // The selection shares its value with the undo steps that keep it; a
  // change copies it first when it is shared.
  struct SelectionSet {
    std::vector<StandinShapePtr> Order;
    std::unordered_set<const StandinShape*> Members;
  };
  SelectionSet& MutableSelection();

  // One change of a step: what takes it back and what makes it again. A
  // saved state gets its redo when it is taken back, from Capture.
  struct StepChange {
    std::function<void()> Undo, Redo;
    std::function<std::function<void()>()> Capture;
  };
  struct Step {
    std::string Name;
    std::deque<StepChange> Changes;  // grows without moving what it holds
    std::unordered_set<const void*> Keys;
    std::shared_ptr<SelectionSet> SelectionBefore, SelectionAfter;
    long Revision = 0;
  };
  Step OpenStep(const std::string& name);
  void PushStep(Step step);
  bool FirstTouch(const void* key);
  long CurrentRevision() const { return steps_.empty() ? 0 : steps_.back().Revision; }

  int unit_ = HostUnit::Millimeter;
  double unitMM_ = 1.0;
  int referencePoint_ = HostRefPoint::BottomLeft;
  double scale_ = 1.0;
  std::vector<std::shared_ptr<StandinPage>> pages_;
  std::weak_ptr<StandinLayer> activeLayer_;
  std::shared_ptr<SelectionSet> selection_ = std::make_shared<SelectionSet>();
  std::weak_ptr<StandinShape> activeShape_;
  StandinTextSelection textSelection_;
  std::function<StandinPick(bool)> pickSource_;
  std::weak_ptr<IHostApplication> application_;
  std::string fileName_;
  std::string readApproximations_;
  std::string sourceFile_;

  std::vector<Step> steps_;
  std::vector<Step> redoSteps_;  // the next to redo last
  std::optional<Step> open_;
  int groupDepth_ = 0;
  int editDepth_ = 0;
  long lastRevision_ = 0;
  long changeStamp_ = 0;
  long savedRevision_ = 0;
};

}  // namespace zelk
