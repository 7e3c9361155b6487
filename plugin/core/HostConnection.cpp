#include "plugin/core/HostConnection.h"

#include <exception>
#include <limits>

#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"
#include "platform/ui/Forms.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

HostApplicationRef HostApp;

namespace {
bool HostCreated = false;
}  // namespace

void GetHostState(THostState& state) {
  state = THostState{};
  if (!HostCreated) {
    try {
      HostApp = CreateHostApplication();
      HostCreated = true;
    } catch (const HostError&) {
      // No host: every field stays clear, and each tool says what it
      // misses; the next call tries again.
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

bool CheckSelection(THostState& state, SelectionNeed need, SelectionMessage message) {
  GetHostState(state);
  const char* text = nullptr;
  switch (need) {
    case SelectionNeed::Some:
      if (state.SelectionCount == 0) text = "Select shapes.";
      break;
    case SelectionNeed::One:
      if (state.SelectionCount != 1) text = "Select one shape.";
      break;
    case SelectionNeed::Two:
      if (state.SelectionCount != 2) text = "Select two shapes.";
      break;
  }
  if (!text) return true;
  if (message != SelectionMessage::Quiet)
    ZelkMessageBox(TranslateText(text), MB_OK | (message == SelectionMessage::Warning ? MB_ICONWARNING : MB_ICONERROR));
  return false;
}

bool CheckSelection(SelectionNeed need, SelectionMessage message) {
  THostState state;
  return CheckSelection(state, need, message);
}

namespace {

HostDocumentRef NeedActiveDocument() {
  HostDocumentRef document = HostActiveDocument(HostApp);
  HostNeed(document, "document");
  return document;
}

}  // namespace

EditProtocol::EditProtocol(const std::string& group, int referencePoint, bool optimize)
    : document_(NeedActiveDocument()),
      unit_(document_, HostUnit::Millimeter),
      reference_(document_, referencePoint),
      group_(document_, group) {
  if (optimize) optimize_.emplace(HostApp);
}

EditProtocol::~EditProtocol() {
  try {
    Close();
  } catch (const std::exception& e) {
    // Nothing may leave a destructor. When the work ends by an exception,
    // that one is the failure to tell; otherwise this one is told.
    if (std::uncaught_exceptions() <= exceptions_) ReportUnableToProceed(e.what());
  }
}

void EditProtocol::Close() {
  if (closed_) return;
  closed_ = true;
  std::exception_ptr first;
  const auto step = [&first](auto&& f) {
    try {
      f();
    } catch (const std::exception&) {
      if (!first) first = std::current_exception();  // rethrown below
    }
  };
  step([&] { unit_.Restore(); });
  step([&] { reference_.Restore(); });
  step([&] { group_.Close(); });
  if (optimize_) step([&] { optimize_->Restore(); });
  refresh_.done = true;
  step([&] { HostRefreshView(HostActiveView(HostApp)); });
  if (first) std::rethrow_exception(first);
}

EditProtocol::ViewRefresh::~ViewRefresh() {
  if (done) return;
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is put back.
  }
}

}  // namespace zelk
