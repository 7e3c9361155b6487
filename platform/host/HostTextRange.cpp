#include "platform/host/HostTextRange.h"

namespace zelk {

std::string HostTextRangeText(const HostTextRangeRef& range) {
  return HostNeed(range, "text range").Text();
}

void HostSetTextRangeText(const HostTextRangeRef& range, const std::string& text) {
  HostNeed(range, "text range").SetText(text);
}

}  // namespace zelk
