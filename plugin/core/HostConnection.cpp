#include "plugin/core/HostConnection.h"

#include <exception>
#include <limits>

#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"

namespace zelk {

HostApplicationRef HostApp;
int SavedDocumentUnit = 0;
int SavedReferencePoint = 0;

namespace {
bool HostCreated = false;
}  // namespace

void GetHostState(THostState& state) {
  state = THostState{};
  if (!HostCreated) {
    try {
      HostApp = CreateHostApplication();
      HostCreated = true;
    } catch (...) {
      HostApp.reset();
      return;
    }
  }
  state.AppConnected = true;

  if (!HostActiveDocument(HostApp)) return;
  state.HasDocument = true;

  // A count beyond 16 bits saturates, so that a huge selection never reads
  // as an empty one.
  const int selected = HostShapesCount(HostShapeShapes(HostSelectionShape(HostApp)));
  state.SelectionCount = static_cast<uint16_t>(
      selected <= 0 ? 0 : selected > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max() : selected);
  state.HasSelection = state.SelectionCount > 0;

  state.DocumentCount = HostDocumentShapesCount(HostDocumentShapes(HostActiveDocument(HostApp)));
}

void FinalizeHostConnection() {
  HostApp.reset();
  HostCreated = false;
}

EditProtocol::EditProtocol(const std::string& group, int referencePoint, bool optimize) {
  document_ = HostActiveDocument(HostApp);
  HostNeed(document_, "document");
  savedUnit_ = HostGetDocumentUnit(document_);
  savedReferencePoint_ = HostGetReferencePoint(document_);
  SavedDocumentUnit = savedUnit_;
  SavedReferencePoint = savedReferencePoint_;
  bool groupOpen = false;
  try {
    HostSetDocumentUnit(document_, HostUnit::Millimeter);
    HostSetReferencePoint(document_, referencePoint);
    HostBeginCommandGroup(document_, group);
    groupOpen = true;
    if (optimize) {
      optimize_ = true;
      HostSetOptimization(HostApp, -1);
    }
  } catch (...) {
    closed_ = true;
    try {
      Restore(groupOpen);
    } catch (...) {
    }
    throw;
  }
}

EditProtocol::~EditProtocol() {
  if (closed_) return;
  closed_ = true;
  try {
    Restore(true);
  } catch (...) {
    // Nothing may leave a destructor; the tool's own error, if any, is the
    // one that matters.
  }
}

void EditProtocol::Close() {
  if (closed_) return;
  closed_ = true;
  Restore(true);
}

void EditProtocol::Restore(bool groupOpen) {
  std::exception_ptr first;
  const auto step = [&first](auto&& f) {
    try {
      f();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  step([&] { HostSetDocumentUnit(document_, savedUnit_); });
  step([&] { HostSetReferencePoint(document_, savedReferencePoint_); });
  if (groupOpen) step([&] { HostEndCommandGroup(document_); });
  if (optimize_) step([&] { HostSetOptimization(HostApp, 0); });
  step([&] { HostRefreshView(HostActiveView(HostApp)); });
  if (first) std::rethrow_exception(first);
}

}  // namespace zelk
