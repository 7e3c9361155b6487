#pragma once
// Hand-made hosts for tests the stand-in cannot play: a host (and a shape)
// whose every operation fails, for the failure paths, a host that fails at
// its n-th operation, and a host (and a document) that forward every
// operation to another one, as the base of a host that differs in a single
// answer:
//
//   RegisterHostApplicationFactory([] { return std::make_shared<test::FailingHost>("gone"); });
//
//   for (int n = 1;; ++n) {                 // every operation of a run fails once
//     test::HostFailsAtCall fail(n);
//     RunTheTool();
//     if (!fail.Failed()) break;            // the run got through: every step was tried
//     ...                                   // a message, nothing half done
//   }
//
//   class SilentExport : public test::ForwardingDocument {
//     using ForwardingDocument::ForwardingDocument;
//     void ExportFile(const std::string&, int, int) override {}  // writes nothing
//   };

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostTypes.h"

namespace zelk::test {

// Every operation throws HostError with the same text.
class FailingHost : public IHostApplication {
 public:
  explicit FailingHost(std::string message = "The host does not answer.") : message_(std::move(message)) {}
  HostDocumentRef ActiveDocument() override { Fail(); }
  HostLayerRef ActiveLayer() override { Fail(); }
  HostViewRef ActiveView() override { Fail(); }
  HostShapeRef SelectionShape() override { Fail(); }
  bool Optimization() override { Fail(); }
  void SetOptimization(bool) override { Fail(); }
  HostShapeRangeRef CreateShapeRange() override { Fail(); }
  HostCurveRef CreateCurve(const HostDocumentRef&) override { Fail(); }
  HostColorRef CreateRGBColor(int, int, int) override { Fail(); }
  int VersionNumber() override { Fail(); }
  HostPageSizesRef PageSizes() override { Fail(); }
  int AppUnit() override { Fail(); }
  void SetAppUnit(int) override { Fail(); }

 private:
  [[noreturn]] void Fail() const { throw HostError(message_); }
  std::string message_;
};

// A shape of the selection kind whose every other operation throws; tests
// derive from it and answer what they need.
class FailingShape : public IHostShape {
 public:
  int Type() override { return HostShapeKind::Selection; }
  HostShapesRef Shapes() override { Fail(); }
  HostCurveRef Curve() override { Fail(); }
  void ConvertToCurves() override { Fail(); }
  HostBox Box() override { Fail(); }
  void SetPosition(double, double) override { Fail(); }
  HostShapeRef Duplicate(double, double) override { Fail(); }
  void Delete() override { Fail(); }
  void AddToSelection() override { Fail(); }
  HostFillRef Fill() override { Fail(); }
  HostOutlineRef Outline() override { Fail(); }
  std::string Name() override { Fail(); }
  void SetName(const std::string&) override { Fail(); }
  HostTextRangeRef TextStory() override { Fail(); }
  HostLayerRef Layer() override { Fail(); }
  HostShapeRangeRef AllShapes() override { Fail(); }
  HostShapeRef EffectControl() override { Fail(); }
  HostShapeRangeRef EffectShapes() override { Fail(); }
  bool Locked() override { Fail(); }
  HostEffectsRef Effects() override { Fail(); }

 protected:
  [[noreturn]] static void Fail() { throw HostError("Not offered by this test's shape."); }
};

// While it lives, the n-th host operation from now on (of any host, the
// stand-in's included) throws HostError("The host failed.").
class HostFailsAtCall {
 public:
  explicit HostFailsAtCall(int n) : n_(n) { HostFailCountdown = n; }
  ~HostFailsAtCall() { HostFailCountdown = 0; }
  HostFailsAtCall(const HostFailsAtCall&) = delete;
  HostFailsAtCall& operator=(const HostFailsAtCall&) = delete;
  // The failure happened (the run made at least n operations).
  bool Failed() const { return HostFailCountdown == 0; }
  // The operations made so far, while none failed: with a large n, how
  // many a run makes.
  int Calls() const { return n_ - HostFailCountdown; }

 private:
  int n_;
};

// The n of HostFailsAtCall for a run of `calls` operations: every one of
// the first few and the last few, and about `inside` spread between them.
inline std::vector<int> FailurePoints(int calls, int inside = 40) {
  std::vector<int> at;
  const int step = std::max(1, calls / inside);
  for (int n = 1; n <= calls; n += (n <= 8 || n >= calls - 8) ? 1 : step) at.push_back(n);
  return at;
}

// Forwards every operation to another host.
class ForwardingHost : public IHostApplication {
 public:
  explicit ForwardingHost(HostApplicationRef inner) : inner_(std::move(inner)) {}
  HostDocumentRef ActiveDocument() override { return inner_->ActiveDocument(); }
  HostLayerRef ActiveLayer() override { return inner_->ActiveLayer(); }
  HostViewRef ActiveView() override { return inner_->ActiveView(); }
  HostShapeRef SelectionShape() override { return inner_->SelectionShape(); }
  bool Optimization() override { return inner_->Optimization(); }
  void SetOptimization(bool on) override { inner_->SetOptimization(on); }
  HostShapeRangeRef CreateShapeRange() override { return inner_->CreateShapeRange(); }
  HostNodeRangeRef CreateNodeRange() override { return inner_->CreateNodeRange(); }
  HostCurveRef CreateCurve(const HostDocumentRef& d) override { return inner_->CreateCurve(d); }
  HostColorRef CreateRGBColor(int r, int g, int b) override { return inner_->CreateRGBColor(r, g, b); }
  int VersionNumber() override { return inner_->VersionNumber(); }
  HostPageSizesRef PageSizes() override { return inner_->PageSizes(); }
  int AppUnit() override { return inner_->AppUnit(); }
  void SetAppUnit(int unit) override { inner_->SetAppUnit(unit); }

 protected:
  HostApplicationRef inner_;
};

// Forwards every operation to another document.
class ForwardingDocument : public IHostDocument {
 public:
  explicit ForwardingDocument(HostDocumentRef inner) : inner_(std::move(inner)) {}
  int Unit() override { return inner_->Unit(); }
  void SetUnit(int unit) override { inner_->SetUnit(unit); }
  int ReferencePoint() override { return inner_->ReferencePoint(); }
  void SetReferencePoint(int code) override { inner_->SetReferencePoint(code); }
  void BeginCommandGroup(const std::string& name) override { inner_->BeginCommandGroup(name); }
  void EndCommandGroup() override { inner_->EndCommandGroup(); }
  void Undo(int count) override { inner_->Undo(count); }
  void ClearSelection() override { inner_->ClearSelection(); }
  double Scale() override { return inner_->Scale(); }
  HostShapesRef Shapes() override { return inner_->Shapes(); }
  HostLayerRef ActiveLayer() override { return inner_->ActiveLayer(); }
  std::string FullFileName() override { return inner_->FullFileName(); }
  void ExportFile(const std::string& fileName, int filter, int range) override {
    inner_->ExportFile(fileName, filter, range);
  }
  HostPagesRef AllPages() override { return inner_->AllPages(); }

 protected:
  HostDocumentRef inner_;
};

}  // namespace zelk::test
