#pragma once
// The status bar: a strip of text panels at the bottom of its parent, or
// one simple text across it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

namespace zelk {

struct TStatusPanel {
  std::string Text;
  int Width = 50;  // the last panel takes what is left
};

class TStatusBar : public TWinControl {
  ZELK_COMPONENT(TStatusBar, TWinControl)
 public:
  explicit TStatusBar(TComponent* owner);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panels(int i) const { return panels_[static_cast<size_t>(i)]; }
  TStatusPanel& AddPanel(std::string_view text = {}, int width = 50);
  // Out of range: "" and no effect.
  std::string PanelText(int i) const;
  void SetPanelText(int i, std::string_view text);

  // One text across the whole bar in place of the panels.
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool on);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(std::string_view text);

  // The texts are set by the dialogs as they run (translated there).
  void VisitTexts(TextVisitor& v) override { TControl::VisitTexts(v); }

 private:
  std::vector<TStatusPanel> panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
};

}  // namespace zelk
