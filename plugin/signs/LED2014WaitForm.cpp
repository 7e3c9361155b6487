// The records of the LED operations.

#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

TFilterLEDs LEDOptions;
TOneLEDArr PlacedLEDs;

}  // namespace zelk
