/*
 * Keeps a modal window up while one command runs. Activation arms the timer, locks the window
 * through CanClose and runs Command; the timer's handler unlocks and closes it. CanClose has to be
 * true before Close is called, since FormCloseQuery answers with it.
 */
#include "plugin/nesting/Variable2014WaitForm.h"

#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TVariable2014WaitFm::TVariable2014WaitFm() {
  MakeWaitWindow(*this, "Variable2014WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  Progress.Make(*this, Label1, kVariableOfferStopAbove);

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  SetFormStyle(TFormStyle::fsStayOnTop);
  CenterOnScreen();
}

void TVariable2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  Label1->SetCaption(TranslateText("Wait..."));
}

void TVariable2014WaitFm::FormActivate(TObject*) {
  // Activated outside a modal showing, the window neither locks itself nor runs anything; Command
  // stays set for a later modal activation.
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  CanClose = false;
  if (Command) {
    auto command = std::move(Command);  // runs once, however often the window is activated
    // A command that fails says why; what it made stays in its undo step.
    RunOrReport([&] { command(*this); });
  }
  Repaint();
}

void TVariable2014WaitFm::FormCloseQuery(TObject*, bool& canClose) { canClose = CanClose; }

void TVariable2014WaitFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  CanClose = true;
  Close();
}

}  // namespace zelk
