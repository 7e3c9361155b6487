#pragma once
// A view (window) of a document.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostView {
 public:
  virtual ~IHostView() = default;
  // Redraws the view.
  virtual void Refresh() = 0;
};

void HostRefreshView(const HostViewRef& view);

}  // namespace zelk
