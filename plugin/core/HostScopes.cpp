#include "plugin/core/HostScopes.h"

#include <exception>
#include <utility>

#include "platform/host/HostPage.h"

namespace zelk {
namespace {

// Plug-in command groups open now: only the outermost one makes a step.
int g_openGroups = 0;

// Runs a restoring step from a destructor, where nothing may leave.
template <class F>
void Quietly(F&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// --- document unit ---

DocumentUnitScope::DocumentUnitScope(HostDocumentRef document, int unit)
    : document_(std::move(document)), saved_(HostGetDocumentUnit(document_)) {
  HostSetDocumentUnit(document_, unit);
}

DocumentUnitScope::~DocumentUnitScope() { Quietly([this] { Restore(); }); }

void DocumentUnitScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetDocumentUnit(document_, saved_);
}

// --- reference point ---

ReferencePointScope::ReferencePointScope(HostDocumentRef document, int code)
    : document_(std::move(document)), saved_(HostGetReferencePoint(document_)) {
  HostSetReferencePoint(document_, code);
}

ReferencePointScope::~ReferencePointScope() { Quietly([this] { Restore(); }); }

void ReferencePointScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetReferencePoint(document_, saved_);
}

// --- command group ---

CommandGroupScope::CommandGroupScope(HostDocumentRef document, const std::string& name, GroupEnd end)
    : document_(std::move(document)), end_(end), outermost_(g_openGroups == 0),
      exceptions_(std::uncaught_exceptions()) {
  HostBeginCommandGroup(document_, name);
  ++g_openGroups;
}

CommandGroupScope::~CommandGroupScope() {
  if (!open_) return;
  const bool failed = std::uncaught_exceptions() > exceptions_;
  open_ = false;
  --g_openGroups;
  try {
    HostEndCommandGroup(document_);
  } catch (...) {
    return;  // a group that did not close made no step to take back
  }
  if (outermost_ && (end_ == GroupEnd::Undo || (end_ == GroupEnd::UndoIfFailed && failed)))
    Quietly([this] { HostUndo(document_, 1); });
}

void CommandGroupScope::Close() {
  if (!std::exchange(open_, false)) return;
  --g_openGroups;
  HostEndCommandGroup(document_);
  if (outermost_ && end_ == GroupEnd::Undo) HostUndo(document_, 1);
}

void CommandGroupScope::Close(GroupEnd end) {
  if (open_) end_ = end;
  Close();
}

// --- optimisation ---

OptimizationScope::OptimizationScope(HostApplicationRef app)
    : app_(std::move(app)), active_(HostGetOptimization(app_) == 0) {
  if (active_) HostSetOptimization(app_, -1);
}

OptimizationScope::~OptimizationScope() { Quietly([this] { Restore(); }); }

void OptimizationScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetOptimization(app_, 0);
}

// --- application unit ---

AppUnitScope::AppUnitScope(HostApplicationRef app, int unit) : app_(std::move(app)), saved_(HostGetAppUnit(app_)) {
  HostSetAppUnit(app_, unit);
}

AppUnitScope::~AppUnitScope() { Quietly([this] { Restore(); }); }

void AppUnitScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetAppUnit(app_, saved_);
}

}  // namespace zelk
