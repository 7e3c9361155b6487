#pragma once
// Placing controls where a form gives no pixel layout, and the window
// system's alignment of controls (top, bottom, left, right, client).

#include <QRect>

#include <utility>
#include <vector>

#include "platform/ui/Controls.h"

class QWidget;

namespace zelk {

struct LayoutEntry {
  TControl* control;
  QWidget* widget;
};

// True when the container's own (not aligned) child controls carry no
// positions: at least two of them, or one inside a group box, all at 0,0.
bool HasNoPixelLayout(const TWinControl& container);

// Lays the children out as a tidy dialog does, in their order: a label
// before an input makes a row with it (a label after an input is its unit),
// check boxes and blocks take whole rows, neighbouring buttons share a row,
// and the buttons that end a form sit at its bottom right. `unit` is the
// base spacing in pixels (it grows with the form's scale).
void BuildAutoLayout(QWidget* container, const TWinControl& owner, const std::vector<LayoutEntry>& children,
                     int unit);

// Where the aligned children go inside `client`, as the window system
// aligns them: top ones first (by their top), then bottom, left, right, and
// the client-aligned ones fill what is left. Hidden children take no room.
std::vector<std::pair<TControl*, QRect>> AlignRects(const QRect& client, const std::vector<TControl*>& children);

}  // namespace zelk
