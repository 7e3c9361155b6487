#pragma once
// The stand-in host application: documents held in memory, loaded from and
// saved to SVG files. The runner and the tests install it as the host the
// plug-in connects to.

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostView.h"
#include "platform/standin/StandinDocument.h"

namespace zelk {

class StandinApplication;

// A window that shows the application's active document (the runner's
// document window); the host's view reaches it through this.
class StandinViewWindow {
 public:
  virtual ~StandinViewWindow() = default;
  // Shows the document's present state at once.
  virtual void RefreshView() = 0;
  // The part of the active page in view, in millimetres on the page;
  // false when the window shows nothing.
  virtual bool VisibleAreaMM(standin::Box& area) = 0;
};

// The one view of the application; counts its refreshes.
class StandinView : public IHostView, public std::enable_shared_from_this<StandinView> {
 public:
  explicit StandinView(std::weak_ptr<StandinApplication> app) : app_(std::move(app)) {}
  // Counts the refresh and redraws the document window, if any.
  void Refresh() override;
  HostViewRef ActiveWindowView() override;
  // The area the document window shows, else the whole active page.
  void GetArea(double& x, double& y, double& width, double& height) override;

 private:
  std::weak_ptr<StandinApplication> app_;
};

class StandinApplication : public IHostApplication,
                           public std::enable_shared_from_this<StandinApplication> {
 public:
  static std::shared_ptr<StandinApplication> Create();

  // IHostApplication
  HostDocumentRef ActiveDocument() override { return active_; }
  HostLayerRef ActiveLayer() override;
  HostViewRef ActiveView() override;
  HostShapeRef SelectionShape() override;
  bool Optimization() override { return optimization_; }
  void SetOptimization(bool on) override { optimization_ = on; }
  HostShapeRangeRef CreateShapeRange() override;
  HostNodeRangeRef CreateNodeRange() override;
  HostCurveRef CreateCurve(const HostDocumentRef& document) override;
  HostColorRef CreateRGBColor(int red, int green, int blue) override;
  int VersionNumber() override { return kVersionNumber; }

  // The host version the stand-in reports.
  static constexpr int kVersionNumber = 18;
  HostPageSizesRef PageSizes() override;
  int AppUnit() override { return appUnit_; }
  void SetAppUnit(int unit) override;
  HostShapeRef ActiveShape() override;
  HostColorRef CreateCMYKColor(int cyan, int magenta, int yellow, int black) override;
  HostImportOptionsRef CreateImportOptions() override;
  HostExportOptionsRef CreateExportOptions() override;
  HostArrowHeadsRef ArrowHeads() override;
  HostOutlineStylesRef OutlineStyles() override;

  // Where every document asks for the user's clicks and areas; without a
  // source every request is answered with Esc.
  void SetPickSource(StandinPickSource source);

  // A new empty document of one page, made active.
  std::shared_ptr<StandinDocument> NewDocument(double widthMM = 210, double heightMM = 297);
  // Reads an SVG file into a new document and makes it active. A file that
  // cannot be read throws StandinFileError and changes nothing.
  std::shared_ptr<StandinDocument> OpenDocument(const std::string& path);
  // Writes the document to an SVG file (replacing it only once the whole
  // file is written) and takes the path as its file name; throws
  // StandinFileError.
  void SaveDocument(const std::shared_ptr<StandinDocument>& document, const std::string& path);
  // Adds a document made elsewhere and makes it active.
  void AddDocument(const std::shared_ptr<StandinDocument>& document);
  void CloseDocument(const std::shared_ptr<StandinDocument>& document);
  const std::shared_ptr<StandinDocument>& ActiveStandinDocument() const { return active_; }
  const std::vector<std::shared_ptr<StandinDocument>>& Documents() const { return documents_; }

  int RefreshCount() const { return refreshCount_; }
  void CountRefresh() { ++refreshCount_; }

  // The window that shows the active document (not owned; null: none).
  void SetViewWindow(StandinViewWindow* window) { viewWindow_ = window; }
  StandinViewWindow* ViewWindow() const { return viewWindow_; }

 private:
  StandinApplication() = default;

  std::vector<std::shared_ptr<StandinDocument>> documents_;
  std::shared_ptr<StandinDocument> active_;
  std::shared_ptr<StandinView> view_;
  bool optimization_ = false;
  int refreshCount_ = 0;
  StandinViewWindow* viewWindow_ = nullptr;
  int appUnit_ = HostUnit::Millimeter;
  StandinPickSource pickSource_;
};

// Registers a factory that hands out app as the host application (the
// plug-in's host connection creates it on first use). An empty app
// removes the factory.
void InstallStandinHost(const std::shared_ptr<StandinApplication>& app);

}  // namespace zelk
