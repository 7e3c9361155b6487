#include "plugin/core/HostScopes.h"

#include <atomic>
#include <exception>
#include <new>
#include <utility>

#include "platform/host/HostPage.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// Plug-in command groups open now: only the outermost one makes a step.
int g_openGroups = 0;

// Runs a restoring step from a destructor, where nothing may leave. When
// the scope ends by an exception, that one is the failure to tell and the
// step's own goes with it; when it ends normally, the step's failure is
// reported, so that a document left in another unit is never passed over.
template <class F>
void RestoreAtEnd(int exceptionsAtStart, F&& step) noexcept {
  try {
    step();
  } catch (const std::exception& e) {
    if (std::uncaught_exceptions() <= exceptionsAtStart) ReportUnableToProceed(e.what());
  }
}

std::atomic<unsigned> g_shortages{0};

[[noreturn]] void NoteShortage() {
  g_shortages.fetch_add(1, std::memory_order_relaxed);
  throw std::bad_alloc();
}

void WatchMemory() noexcept {
  const std::new_handler current = std::get_new_handler();
  if (!current) std::set_new_handler(NoteShortage);
}

}  // namespace

unsigned MemoryShortages() noexcept { return g_shortages.load(std::memory_order_relaxed); }

// --- document unit ---

DocumentUnitScope::DocumentUnitScope(HostDocumentRef document, int unit)
    : document_(std::move(document)), saved_(HostGetDocumentUnit(document_)) {
  HostSetDocumentUnit(document_, unit);
}

DocumentUnitScope::~DocumentUnitScope() {
  RestoreAtEnd(exceptions_, [this] { Restore(); });
}

void DocumentUnitScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetDocumentUnit(document_, saved_);
}

// --- reference point ---

ReferencePointScope::ReferencePointScope(HostDocumentRef document, int code)
    : document_(std::move(document)), saved_(HostGetReferencePoint(document_)) {
  HostSetReferencePoint(document_, code);
}

ReferencePointScope::~ReferencePointScope() {
  RestoreAtEnd(exceptions_, [this] { Restore(); });
}

void ReferencePointScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetReferencePoint(document_, saved_);
}

// --- command group ---

CommandGroupScope::CommandGroupScope(HostDocumentRef document, const std::string& name, GroupEnd end)
    : document_(std::move(document)), end_(end), outermost_(g_openGroups == 0),
      exceptions_(std::uncaught_exceptions()), shortages_((WatchMemory(), MemoryShortages())) {
  HostBeginCommandGroup(document_, name);
  ++g_openGroups;
}

CommandGroupScope::~CommandGroupScope() {
  if (!open_) return;
  const bool failed = std::uncaught_exceptions() > exceptions_;
  if (failed && MemoryShortages() != shortages_) end_ = GroupEnd::Undo;
  open_ = false;
  --g_openGroups;
  bool closed = false;
  RestoreAtEnd(exceptions_, [&] {
    HostEndCommandGroup(document_);
    closed = true;
  });
  // A group that did not close made no step to take back.
  if (closed && outermost_ && (end_ == GroupEnd::Undo || (end_ == GroupEnd::UndoIfFailed && failed)))
    RestoreAtEnd(exceptions_, [this] { HostUndo(document_, 1); });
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

OptimizationScope::~OptimizationScope() {
  RestoreAtEnd(exceptions_, [this] { Restore(); });
}

void OptimizationScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetOptimization(app_, 0);
}

// --- application unit ---

AppUnitScope::AppUnitScope(HostApplicationRef app, int unit) : app_(std::move(app)), saved_(HostGetAppUnit(app_)) {
  HostSetAppUnit(app_, unit);
}

AppUnitScope::~AppUnitScope() {
  RestoreAtEnd(exceptions_, [this] { Restore(); });
}

void AppUnitScope::Restore() {
  if (!std::exchange(active_, false)) return;
  HostSetAppUnit(app_, saved_);
}

}  // namespace zelk
