#pragma once
// The plug-in's connection to the host: the one cached application object,
// the snapshot of the host's state that every launcher reads first, and
// the edit protocol that every tool follows when it changes the document.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/HostScopes.h"

namespace zelk {

struct THostState {
  bool AppConnected = false;  // the host application object exists
  bool HasDocument = false;   // the host has an active document
  bool HasSelection = false;  // SelectionCount is not 0
  // Shapes in the current selection; a selection of more than 65535
  // shapes reads as 65535.
  uint16_t SelectionCount = 0;
  int32_t DocumentCount = 0;  // shapes of the active document (HostDocumentShapes)
};

// The host application: empty until the first GetHostState that can create
// it, then kept until FinalizeHostConnection.
extern HostApplicationRef HostApp;

// Fills state afresh. Creates HostApp on first use; when that fails every
// field stays false or 0, nothing is raised and the next call tries again.
// A host error while the document, the selection or the document's shapes
// are read propagates to the caller.
void GetHostState(THostState& state);

// Releases HostApp (at library unload); the next GetHostState creates it
// again.
void FinalizeHostConnection();

// What a tool needs selected before it starts, and the message it shows
// otherwise: at least one shape ("Select shapes."), exactly one ("Select one
// shape.") or exactly two ("Select two shapes.").
enum class SelectionNeed { Some, One, Two };
// The icon of that message box, or no box at all.
enum class SelectionMessage { Error, Warning, Quiet };

// A launcher's first check: fills state (GetHostState) and answers whether
// the selection meets need; otherwise shows need's message, translated,
// and answers false. Host errors propagate as from GetHostState.
//   THostState state;
//   if (!CheckSelection(state)) return;
//   if (!CheckSelection(state, SelectionNeed::Two)) return;
bool CheckSelection(THostState& state, SelectionNeed need = SelectionNeed::Some,
                    SelectionMessage message = SelectionMessage::Error);
// The same when the launcher needs nothing else of the state.
//   if (!CheckSelection()) return;
bool CheckSelection(SelectionNeed need = SelectionNeed::Some, SelectionMessage message = SelectionMessage::Error);

// The edit protocol of a tool run, built from the scopes of HostScopes.h:
// construction saves the active document's unit and reference point,
// switches the document to millimetres and the tool's reference point,
// opens the named command group (one undo step for the run, kept however
// the run ends) and switches optimisation on when asked. Close (or the
// destructor, when the work throws) puts everything back in that order:
// unit, reference point, closes the group, optimisation off (when this
// protocol switched it on) and refreshes the active view. Every restoring
// step is attempted even when an earlier one fails.
class EditProtocol {
 public:
  // Needs HostApp and an active document (GetHostState first); throws
  // HostError otherwise, or when a step of the start fails (then whatever
  // was already changed is put back).
  EditProtocol(const std::string& group, int referencePoint = HostRefPoint::BottomLeft,
               bool optimize = true);
  ~EditProtocol();
  EditProtocol(const EditProtocol&) = delete;
  EditProtocol& operator=(const EditProtocol&) = delete;

  // Restores now; the first host error is rethrown after all steps ran.
  // Further calls do nothing.
  void Close();

  const HostDocumentRef& Document() const { return document_; }

 private:
  // Refreshes the active view when the protocol ends, last of all.
  struct ViewRefresh {
    bool done = false;
    ~ViewRefresh();
  };

  HostDocumentRef document_;
  ViewRefresh refresh_;
  DocumentUnitScope unit_;
  ReferencePointScope reference_;
  CommandGroupScope group_;
  std::optional<OptimizationScope> optimize_;
  bool closed_ = false;
  int exceptions_ = std::uncaught_exceptions();  // in flight when the protocol began
};

}  // namespace zelk
