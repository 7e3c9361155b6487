// The document commands and the code shapes are not part of this build:
// their buttons say so, and the previews stay white.

#include "plugin/nesting/VariableCommands.h"

#include <string>

#include "platform/ui/Forms.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/Variable2014Form.h"

namespace zelk {
namespace {

void NotAvailable(const char* command) {
  ZelkMessageBox(TranslateText(command) + ": " + TranslateText("not available in this build."),
                 MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void RunVariablesCommand(TVariable2014Fm&, int mode) {
  NotAvailable(mode == vcApply ? "Apply" : mode == vcNumberPages ? "Page numbering" : "Find and replace");
}

void CreateQRShapeCommand(TVariable2014Fm&) { NotAvailable("Create QR shape"); }
void CreateBarcodeCommand(TVariable2014Fm&) { NotAvailable("Create Barcode"); }
void RefreshQRPreview(TVariable2014Fm&) {}
void RefreshBarcodePreview(TVariable2014Fm&) {}
void EditQRText(TVariable2014Fm&) { NotAvailable("QR code"); }
void EditBarcodeText(TVariable2014Fm&) { NotAvailable("Barcode"); }
void PickSwatchColor(TVariable2014Fm&, TVariableSwatch&) { NotAvailable("Colour"); }

}  // namespace zelk
