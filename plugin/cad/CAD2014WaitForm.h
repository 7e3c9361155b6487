#pragma once
// The CAD operations by number: tools 16, 19, 29 and 42 to 45 run the
// operation their argument names, or, with a negative argument, show the
// CAD palette. Operations that take a while run inside the small modal
// "Wait..." window TCAD2014WaitFm; the others run at once.

#include <cstdint>
#include <string>

#include "platform/ui/Forms.h"

namespace zelk {

// The number of the operation being run (the low byte of the argument of
// RunCADOperation); the wait window runs this one when it first activates.
extern uint8_t CADOperationIndex;

// The "Wait..." window of the CAD operations: shown modally, it runs the
// operation of CADOperationIndex once when it first becomes active and is
// closed by its timer once the operation returned. A number it does not run
// closes it without doing anything.
class TCAD2014WaitFm : public TForm {
  ZELK_COMPONENT(TCAD2014WaitFm, TForm)
 public:
  explicit TCAD2014WaitFm(TComponent* owner = nullptr);

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;
  // Why the operation stopped when an error escaped it (told once the
  // window is gone).
  std::string Failure;
  bool Failed = false;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  bool started_ = false;
};

// Runs CAD operation Operation (only its low byte counts): at once, or
// inside the wait window. Numbers without an operation (34 to 255) show the
// wait window, which closes itself.
void RunCADOperation(int32_t Operation);
// The launcher of the CAD tools: an argument of 0 or more runs that
// operation; a negative one shows the palette.
void RunCADTools(int32_t Argument);

// The isometric views of the selection (operations 14, 15 and 16): scaled,
// skewed and rotated about their centre as if the drawing lay on the left,
// top or right face of an isometric cube.
void CADIsometricLeft();
void CADIsometricTop();
void CADIsometricRight();

}  // namespace zelk
