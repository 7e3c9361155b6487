#pragma once
// What the variable-data window starts beyond its own work: the document
// commands (fill copies of the template from the table, number pages, find
// and replace texts) in the "Wait..." window, the QR-code and barcode
// shapes with their previews, and the colours of the code swatches. They
// read the window's state and options (TVariable2014Fm::State,
// ReadVariableDialog first).

namespace zelk {

class TVariable2014Fm;
class TVariableSwatch;

// The document commands of the window's buttons, each run in a new modal
// "Wait..." window; a command that fails says so.
enum : int { vcApply = 0, vcNumberPages = 1, vcFindReplace = 2 };
void RunVariablesCommand(TVariable2014Fm& form, int mode);

// "Create QR shape" and "Create Barcode".
void CreateQRShapeCommand(TVariable2014Fm& form);
void CreateBarcodeCommand(TVariable2014Fm& form);
// The previews of the code tabs, drawn again after a change of their
// options, of a swatch, and at every launch.
void RefreshQRPreview(TVariable2014Fm& form);
void RefreshBarcodePreview(TVariable2014Fm& form);
// The texts of the codes, typed into an input box (a double click).
void EditQRText(TVariable2014Fm& form);
void EditBarcodeText(TVariable2014Fm& form);
// A click on a colour swatch.
void PickSwatchColor(TVariable2014Fm& form, TVariableSwatch& swatch);

}  // namespace zelk
