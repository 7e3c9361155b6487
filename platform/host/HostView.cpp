/*
 * Forwards view operations through checked handles. The window and area queries have base class
 * bodies that throw HostError, so Refresh is the one operation a host has to implement.
 */
#include "platform/host/HostView.h"

namespace zelk {

void HostRefreshView(const HostViewRef& view) { HostNeed(view, "view").Refresh(); }

HostViewRef IHostView::ActiveWindowView() { throw HostError("The host has no windows."); }
void IHostView::GetArea(double&, double&, double&, double&) { throw HostError("The host shows no area."); }

HostViewRef HostViewActiveWindow32(const HostViewRef& view) { return HostNeed(view, "view").ActiveWindowView(); }

void HostViewGetArea(const HostViewRef& view, double& x, double& y, double& width, double& height) {
  HostNeed(view, "view").GetArea(x, y, width, height);
}

}  // namespace zelk
