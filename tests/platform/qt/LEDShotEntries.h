#pragma once
// The LED tool's windows opened for the real-window pictures on their own,
// over a small catalogue: the LED dialog (the catalogue saved first), the
// catalogue editor, the cost window of a count,
// and the preview of LEDs laid on a grid inside the selected shapes.

namespace zelk::test {

void ShowLEDDialogShot();
void ShowLEDCatalogShot();
void ShowLEDCostShot();
void ShowLEDPreviewShot();

}  // namespace zelk::test
