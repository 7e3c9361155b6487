/*
 * Forwards calls on a shapes collection handle to the host's collection object.
 */
#include "platform/host/HostShapes.h"

namespace zelk {

int HostShapesCount(const HostShapesRef& shapes) {
  return HostNeed(shapes, "shapes collection").Count();
}

HostShapeRef HostShapesItem(const HostShapesRef& shapes, int index) {
  return HostNeed(shapes, "shapes collection").Item(index);
}

HostShapeRangeRef HostShapesFindAll(const HostShapesRef& shapes, const std::string& name, int type,
                                    int recursive, const std::string& query) {
  // A query is refused rather than ignored, since ignoring it would return shapes it was meant to
  // leave out.
  if (!query.empty()) throw HostError("Shape queries are not supported.");
  // Non-zero counts as recursive, including the default of -1.
  return HostNeed(shapes, "shapes collection").FindAll(name, type, recursive != 0);
}

HostShapeRangeRef HostShapesAll(const HostShapesRef& shapes) { return HostNeed(shapes, "shapes collection").All(); }
}  // namespace zelk
