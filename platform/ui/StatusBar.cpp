/*
 * Stores the panels and the simple text side by side, so switching modes loses neither, and
 * reports changes as Prop::Items.
 */
#include "platform/ui/StatusBar.h"

namespace zelk {

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
}

TStatusPanel& TStatusBar::AddPanel(std::string_view text, int width) {
  panels_.push_back({std::string(text), width});
  Changed(Prop::Items);
  // The reference points into the vector, so a later AddPanel can invalidate it.
  return panels_.back();
}

std::string TStatusBar::PanelText(int i) const {
  return i >= 0 && i < PanelCount() ? panels_[static_cast<size_t>(i)].Text : std::string();
}

void TStatusBar::SetPanelText(int i, std::string_view text) {
  // An unchanged text returns early, which spares a notification when callers set it repeatedly.
  if (i < 0 || i >= PanelCount() || panels_[static_cast<size_t>(i)].Text == text) return;
  panels_[static_cast<size_t>(i)].Text = text;
  Changed(Prop::Items);
}

void TStatusBar::SetSimplePanel(bool on) {
  if (on == simplePanel_) return;
  simplePanel_ = on;
  Changed(Prop::Items);
}

void TStatusBar::SetSimpleText(std::string_view text) {
  if (simpleText_ == text) return;
  simpleText_ = text;
  Changed(Prop::Items);
}

}  // namespace zelk
