#pragma once
// The shapes of a document, a group or the selection: a live collection
// that follows its owner.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostShapes {
 public:
  virtual ~IHostShapes() = default;
  virtual int Count() = 0;
  virtual HostShapeRef Item(int index) = 0;  // 1-based; throws out of range
  // The shapes with the name (empty: any) and type code (0: any), group
  // members included when recursive, as a new range. Each group comes
  // before its members.
  virtual HostShapeRangeRef FindAll(const std::string& name, int type, bool recursive) = 0;
  // The collection's shapes (top level) as a new range.
  virtual HostShapeRangeRef All() { return FindAll("", 0, false); }
};

int HostShapesCount(const HostShapesRef& shapes);
HostShapeRef HostShapesItem(const HostShapesRef& shapes, int index);
HostShapeRangeRef HostShapesAll(const HostShapesRef& shapes);
// The query argument is not supported and must be empty.
HostShapeRangeRef HostShapesFindAll(const HostShapesRef& shapes, const std::string& name = "",
                                    int type = 0, int recursive = -1,
                                    const std::string& query = "");

}  // namespace zelk
