#include "platform/host/HostView.h"

namespace zelk {

void HostRefreshView(const HostViewRef& view) { HostNeed(view, "view").Refresh(); }

}  // namespace zelk
