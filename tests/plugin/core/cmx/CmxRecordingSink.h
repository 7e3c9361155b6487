#pragma once
// A reader sink that keeps what it was handed.

#include <vector>

#include "plugin/core/ShapesClassCmx.h"

namespace zelk::test {

struct RecordedCommand {
  bool Rectangle = false;
  TCmxAttributes Attributes;
  std::vector<TNd> Nodes;  // PolyCurve: element 0 holds the count
  TCmxBox Box;             // PolyCurve: the stored box; Rectangle: the corners
};

class RecordingSink : public TCmxSink {
 public:
  void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes,
                    const TCmxBox& box) override {
    Commands.push_back({false, attributes, nodes, box});
  }
  void CmxRectangle(const TCmxAttributes& attributes, int32_t X1, int32_t Y1, int32_t X2,
                    int32_t Y2) override {
    Commands.push_back({true, attributes, {}, {X1, Y1, X2, Y2}});
  }

  std::vector<RecordedCommand> Commands;
};

}  // namespace zelk::test
