#pragma once
// Tool 47, "Replace": remembers one shape as the master shape, then replaces
// each selected shape by a copy of the master placed at the replaced
// shape's centre, optionally turned to the replaced shape's rotation angle
// ("Preserve angle"). A replacement is one undo step "Kelvra replace"; the
// window's undo button takes the host's last step back.
//
// The master shape is kept while the plug-in is loaded, also after the
// window closes; the window stores no settings.

#include <functional>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

// What the tool keeps between windows: the master shape and the choice of
// the last replacement.
struct TReplaceState {
  HostShapeRef MasterShape;  // empty until set
  bool PreserveAngle = false;
};

class TReplaceFm : public TForm {
  ZELK_COMPONENT(TReplaceFm, TForm)
 public:
  explicit TReplaceFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TSpeedButton* SpeedButton2;  // "Set master-shape"
  TSpeedButton* SpeedButton3;  // "Replace with master-shape"
  TCheckBox* ReplAngle;
  TSpeedButton* UndoButton;
  TButton* ApplyButton;  // "Close"

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void SpeedButton2Click(TObject* sender);
  void SpeedButton3Click(TObject* sender);
  void UndoButtonClick(TObject* sender);
  void ApplyButtonClick(TObject* sender);
};

// The launcher of tool 47: a new window unless one is up.
void RunReplace();
// The window, or null before the first start.
TReplaceFm* ReplaceWindow();
// The tool's master shape and choice, kept until the plug-in unloads.
TReplaceState& ReplaceState();

// Shows the progress window that runs the replacement, and reports a
// failure once it has closed.
void RunReplaceProgress(const TReplaceState& state);
// Replaces every selected shape but the master by a copy of the master at
// its centre (turned to its angle with PreserveAngle): each copy is placed
// and turned before its shape goes. The copies, and the master when it was
// selected, are selected afterwards. progress gets Trunc(i / n x 100)
// after shape i (from 0) of n. Host errors pass on; what was done stays in
// the one undo step.
void ReplaceWithMaster(const TReplaceState& state, const std::function<void(int percent)>& progress = {});

}  // namespace zelk
