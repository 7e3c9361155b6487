/*
 * Keeps the list of open documents and the active one, and serves the plug-in's requests from the
 * active one. New and opened documents both pass through AddDocument, which ties them to the
 * application and makes them active. The view is created on first use and points back to the
 * application weakly, as the application owns it. Installing the host hands the application to the
 * plug-in through a registered factory.
 */
#include "platform/standin/StandinHost.h"

#include <algorithm>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinPaint.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {

// The refresh is counted even when no window is attached; once the application is gone the call
// does nothing.
void StandinView::Refresh() {
  auto app = app_.lock();
  if (!app) return;
  app->CountRefresh();
  if (StandinViewWindow* window = app->ViewWindow()) window->RefreshView();
}

std::shared_ptr<StandinApplication> StandinApplication::Create() {
  return std::shared_ptr<StandinApplication>(new StandinApplication());
}

namespace {

const std::shared_ptr<StandinDocument>& NeedDocument(const std::shared_ptr<StandinDocument>& d) {
  if (!d) throw HostError("No document is open.");
  return d;
}

}  // namespace

HostLayerRef StandinApplication::ActiveLayer() { return NeedDocument(active_)->ActiveStandinLayer(); }

HostViewRef StandinApplication::ActiveView() {
  if (!view_) view_ = std::make_shared<StandinView>(weak_from_this());
  return view_;
}

HostShapeRef StandinApplication::SelectionShape() {
  return std::make_shared<StandinSelectionShape>(NeedDocument(active_));
}

HostShapeRangeRef StandinApplication::CreateShapeRange() {
  return std::make_shared<StandinShapeRange>();
}

HostCurveRef StandinApplication::CreateCurve(const HostDocumentRef& document) {
  // The cast gives null both for a null document and for one of another host, so one check covers
  // both.
  auto d = std::dynamic_pointer_cast<StandinDocument>(document);
  if (!d) throw HostError("The document does not belong to this host.");
  return std::make_shared<StandinCurve>(d, standin::CurveData{});
}

HostColorRef StandinApplication::CreateRGBColor(int red, int green, int blue) {
  return std::make_shared<StandinColor>(StandinColorValue::Rgb(red, green, blue));
}

std::shared_ptr<StandinDocument> StandinApplication::NewDocument(double widthMM, double heightMM) {
  auto d = StandinDocument::Create(widthMM, heightMM);
  AddDocument(d);
  return d;
}

std::shared_ptr<StandinDocument> StandinApplication::OpenDocument(const std::string& path) {
  // Reading comes first: if it throws, neither the list nor the active document has changed.
  auto d = ReadSvgDocument(path);
  AddDocument(d);
  return d;
}

void StandinApplication::SaveDocument(const std::shared_ptr<StandinDocument>& document,
                                      const std::string& path) {
  WriteSvgDocument(*NeedDocument(document), path);
}

// Adding a document that is already listed does not list it twice, but still makes it active and
// renews its pick source and application.
void StandinApplication::AddDocument(const std::shared_ptr<StandinDocument>& document) {
  NeedDocument(document);
  if (std::find(documents_.begin(), documents_.end(), document) == documents_.end())
    documents_.push_back(document);
  document->SetPickSource(pickSource_);
  document->SetApplication(weak_from_this());
  active_ = document;
}

void StandinApplication::CloseDocument(const std::shared_ptr<StandinDocument>& document) {
  std::erase(documents_, document);
  // Closing the active document activates the last one left in the list, or none; closing another
  // leaves the active one alone.
  if (active_ == document) active_ = documents_.empty() ? nullptr : documents_.back();
}

void InstallStandinHost(const std::shared_ptr<StandinApplication>& app) {
  if (!app) {
    RegisterHostApplicationFactory({});
    return;
  }
  // The lambda holds a shared pointer, so the registered factory keeps the application alive until
  // it is replaced or removed.
  RegisterHostApplicationFactory([app]() -> HostApplicationRef { return app; });
}

}  // namespace zelk
