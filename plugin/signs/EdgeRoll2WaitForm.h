#pragma once
// How the edge-roll window runs its commands: the small "Wait..." window
// that runs one while it is shown, and the curve tools of the window.

#include <cstdint>
#include <string>

#include "platform/ui/Forms.h"
#include "plugin/signs/EdgeRoll2Strip.h"

namespace zelk {

// The commands of the edge-roll window.
enum TEdgeRollMode : uint8_t {
  ermSetFirstPoint = 0,    // the selected node starts its closed sub-path
  ermChangeDirection = 1,  // closed sub-paths reversed
  ermShowDirection = 2,    // red arrows along the start of every sub-path
  ermClassicEdgeRoll = 3,  // the strips
};

// Shown modally, it runs the command once when it is first active and
// closes itself by its timer once the command returned.
class TEdgeRoll2WaitFm : public TForm {
  ZELK_COMPONENT(TEdgeRoll2WaitFm, TForm)
 public:
  TEdgeRoll2WaitFm(uint8_t mode, const TEdgeRollParams& params);

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;

  // Why the command stopped, when a failure stopped it (what it made before
  // stays in its undo step).
  std::string Failure;
  bool Failed = false;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  uint8_t mode_;
  TEdgeRollParams params_;
  bool started_ = false;
};

// Runs a command on the selection in the wait window. Without a selection:
// "Select shapes.". A failure is told with its reason ("Unable to
// proceed."). Mode 2 then says "OK." and takes the arrows back.
void RunEdgeRollCommand(uint8_t mode, const TEdgeRollParams& params);

// The curve tools, modes 0 to 2, as one undo step "edge" on the selected
// shapes; throws the host's error after closing the step.
void ApplyEdgeRollCurveTool(uint8_t mode);

}  // namespace zelk
