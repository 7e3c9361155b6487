#pragma once
// A reader sink that keeps what it was handed.

#include <vector>

#include "plugin/core/ShapesClassCmx.h"

namespace zelk::test {

struct RecordedCommand {
  bool Rectangle = false;
  TCmxAttributes Attributes;
  std::vector<TNd> Nodes;  // element 0 holds the count; a Rectangle's outline
  TCmxBox Box;             // the stored box
  TCmxRectangleData Rect;  // Rectangle only
  int32_t Page = 0;        // the page it was on
};

class RecordingSink : public TCmxSink {
 public:
  void CmxPage(int32_t index) override { page_ = index; }
  void CmxBeginPage(const TCmxPageData& info) override { Pages.push_back(info); }
  void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes,
                    const TCmxBox& box) override {
    Commands.push_back({false, attributes, nodes, box, {}, page_});
  }
  void CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData& rect,
                    const std::vector<TNd>& outline) override {
    Commands.push_back({true, attributes, outline, rect.Box, rect, page_});
  }

  std::vector<RecordedCommand> Commands;
  std::vector<TCmxPageData> Pages;

 private:
  int32_t page_ = 0;
};

}  // namespace zelk::test
