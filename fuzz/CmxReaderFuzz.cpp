// libFuzzer entry: one CMX file per input, read through the reader into a
// sink that touches everything it is given, and into the shape model.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plugin/core/ShapesClassCmx.h"
#include "plugin/core/ShapesClassShapes.h"

namespace {

class TouchingSink : public zelk::TCmxSink {
 public:
  // The int64_t in front makes the whole chain of additions 64 bits wide, so large colours and
  // coordinates from a hostile input do not overflow a 32-bit int.
  void CmxPolyCurve(const zelk::TCmxAttributes& a, const std::vector<zelk::TNd>& nodes,
                    const zelk::TCmxBox& box) override {
    sum_ += int64_t{a.FillColor} + a.OutlineColor + a.OutlineWidth + box.X1 + box.Y2;
    for (const zelk::TNd& n : nodes) sum_ += n.X ^ n.Y ^ n.Type_;
  }
  void CmxRectangle(const zelk::TCmxAttributes& a, const zelk::TCmxRectangleData& rect,
                    const std::vector<zelk::TNd>& outline) override {
    sum_ += int64_t{a.FillColor} + rect.Width + rect.Radius + rect.Box.X1;
    for (const zelk::TNd& n : outline) sum_ += n.X ^ n.Y ^ n.Type_;
  }
  void CmxBeginPage(const zelk::TCmxPageData& info) override { sum_ += int64_t{info.Width} + info.Box.Y2; }

 private:
  int64_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A view of libFuzzer's own buffer: nothing is copied, and no zero byte ends it.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelk::TCmxReader reader;
  TouchingSink sink;
  reader.LoadCmxBytes(bytes, sink);
  zelk::TZelkShapes shapes;
  zelk::TCmxShapeSink shapeSink(shapes);
  // The same reader takes the same bytes again, so anything the first load left in it meets the
  // second. shapes is declared before the sink that is given it, and so is destroyed after it.
  reader.LoadCmxBytes(bytes, shapeSink);
  return 0;
}
