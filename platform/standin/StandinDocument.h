#pragma once
// The stand-in host's document: pages of layers of shapes, the selection,
// the document unit and reference point, the drawing scale, and the undo
// history of command groups.
//
// Undo works by recording: before an object (shape or layer) changes for
// the first time within a step, its whole state is saved; undoing a step
// puts every saved state back. Handles that tools hold stay valid across
// undo, because objects are restored in place. Changes made outside any
// command group are one step each. Unit, reference point, optimisation and
// the selection are not part of the history.

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The layer's top-level shapes, bottom of the stacking order first.
  const std::vector<StandinShapePtr>& Shapes() const { return shapes_; }

  // Puts a new shape on top of the layer (recorded for undo).
  void AddShape(const StandinShapePtr& shape);
  // Changes of the shape list; the caller records the layer first.
  std::vector<StandinShapePtr>& MutableShapes() { return shapes_; }
  // Saves the shape list in the open undo step.
  void Record();

 private:
  std::weak_ptr<StandinDocument> document_;
  std::string name_;
  std::vector<StandinShapePtr> shapes_;
};

struct StandinPage {
  std::string Name;
  double WidthMM = 210, HeightMM = 297;
  std::vector<std::shared_ptr<StandinLayer>> Layers;
};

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
  void Undo(int count) override;
  void ClearSelection() override;
  double Scale() override { return scale_; }
  HostShapesRef Shapes() override;
  HostLayerRef ActiveLayer() override { return ActiveStandinLayer(); }
  std::string FullFileName() override { return fileName_; }
  // CMX of the selection (see StandinCmx.h): one page per document page
  // with selected shapes, in stacking order.
  void ExportFile(const std::string& fileName, int filter, int range) override;
  HostPagesRef AllPages() override;

  // Values in the current unit to and from millimetres.
  double ToMM(double v) const { return v * unitMM_; }
  double FromMM(double v) const { return v / unitMM_; }
  void SetScale(double scale) { scale_ = scale; }

  // Pages and layers.
  std::shared_ptr<StandinPage> AddPage(double widthMM, double heightMM, const std::string& name = "");
  std::shared_ptr<StandinLayer> AddLayer(const std::shared_ptr<StandinPage>& page, const std::string& name);
  const std::vector<std::shared_ptr<StandinPage>>& Pages() const { return pages_; }
  std::shared_ptr<StandinPage> ActivePage() const;
  std::shared_ptr<StandinLayer> ActiveStandinLayer() const;
  // Makes the layer and its page active.
  void SetActiveLayer(const std::shared_ptr<StandinLayer>& layer);
  // The top-level shapes of the active page, bottom layer first.
  std::vector<StandinShapePtr> TopLevelShapes() const;

  // The selection, in the order the shapes were selected; only live shapes.
  std::vector<StandinShapePtr> Selection();
  void Select(const StandinShapePtr& shape);

  // Undo history.
  // An object's change is about to happen: when the open step has not seen
  // key yet, keeps the closure that makeRestore gives (one that puts the
  // object's present state back). Throws HostError when no step is open
  // (see Edit).
  template <class MakeRestore>
  void Record(const void* key, MakeRestore makeRestore) {
    if (FirstTouch(key)) open_->Restores.push_back(makeRestore());
  }
  // Opens a step of its own for a change made outside a command group;
  // every host operation that changes the document holds one.
  class Edit {
   public:
    explicit Edit(StandinDocument& document);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    StandinDocument& document_;
    bool implicit_;
  };
  // Grows with every change of content, selection or history: a reader
  // may keep what it derived while the stamp stays.
  long ChangeStamp() const { return changeStamp_; }
  int UndoSteps() const { return static_cast<int>(steps_.size()); }
  const std::string& UndoStepName(int fromTop) const;  // 0: the last step
  int CommandGroupDepth() const { return groupDepth_; }

  // Whether the content differs from the last MarkSaved (or the creation):
  // undoing back to the saved state counts as unchanged.
  bool Modified() const { return CurrentRevision() != savedRevision_; }
  void MarkSaved() { savedRevision_ = CurrentRevision(); }

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }

 private:
  StandinDocument() = default;

  struct Step {
    std::string Name;
    std::vector<std::function<void()>> Restores;
    std::unordered_set<const void*> Keys;
    long Revision = 0;
  };
  void PushStep(Step step);
  bool FirstTouch(const void* key);
  long CurrentRevision() const { return steps_.empty() ? 0 : steps_.back().Revision; }

  int unit_ = HostUnit::Millimeter;
  double unitMM_ = 1.0;
  int referencePoint_ = HostRefPoint::BottomLeft;
  double scale_ = 1.0;
  std::vector<std::shared_ptr<StandinPage>> pages_;
  std::weak_ptr<StandinLayer> activeLayer_;
  std::vector<StandinShapePtr> selection_;
  std::unordered_set<const StandinShape*> selected_;  // the members of selection_
  std::string fileName_;

  std::vector<Step> steps_;
  std::optional<Step> open_;
  int groupDepth_ = 0;
  int editDepth_ = 0;
  long lastRevision_ = 0;
  long changeStamp_ = 0;
  long savedRevision_ = 0;
};

}  // namespace zelk
