/*
 * Passes the common dialogs and the input box to the current presenter, which carries them out,
 * and offers their titles and filters to text visitors.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Presenter.h"

namespace zelk {

void TCommonDialog::VisitTexts(TextVisitor& v) { v.Text(Title); }

void TOpenDialog::VisitTexts(TextVisitor& v) {
  TCommonDialog::VisitTexts(v);
  v.Text(Filter);
}

bool TOpenDialog::Execute() { return CurrentPresenter().ExecuteFileDialog(*this, false); }
bool TSaveDialog::Execute() { return CurrentPresenter().ExecuteFileDialog(*this, true); }
bool TColorDialog::Execute() { return CurrentPresenter().ExecuteColorDialog(*this); }

bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  return CurrentPresenter().InputQuery(caption, prompt, value);
}

std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
  std::string v(def);
  // Cancelling returns the default, so a caller cannot tell it from confirming the default
  // unchanged; InputQuery can.
  return InputQuery(caption, prompt, v) ? v : std::string(def);
}

}  // namespace zelk
