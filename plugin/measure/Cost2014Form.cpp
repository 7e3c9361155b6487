#include "plugin/measure/Cost2014Form.h"

#include "platform/ui/Forms.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019Form.h"

namespace zelk {

void RunCostCalculator(bool Append, TCost2014Fm* Window) {
  if (IniReadInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 1) == 1) {
    RunCatalogCostCalculator(false, nullptr);
    return;
  }
  // The classic cost list is not built yet.
  (void)Append;
  (void)Window;
  ZelkMessageBox(TranslateText("Cost calculator") + ": " + TranslateText("not available in this build."),
                 MB_OK | MB_ICONINFORMATION);
}

}  // namespace zelk
