#pragma once
// A view (window) of a document.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostView {
 public:
  virtual ~IHostView() = default;
  // Redraws the view.
  virtual void Refresh() = 0;
  // (A host without them throws.)
  // The view of the application's active window.
  virtual HostViewRef ActiveWindowView();
  // The part of the document the view shows, in the document's unit: its
  // lower left corner, width and height.
  virtual void GetArea(double& x, double& y, double& width, double& height);
};

void HostRefreshView(const HostViewRef& view);
HostViewRef HostViewActiveWindow32(const HostViewRef& view);
void HostViewGetArea(const HostViewRef& view, double& x, double& y, double& width, double& height);

}  // namespace zelk
