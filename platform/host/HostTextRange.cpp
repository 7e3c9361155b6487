/*
 * Forwards text range operations through checked handles. The base class bodies for positions and
 * parts throw HostError, so a host without them overrides only Text and SetText.
 */
#include "platform/host/HostTextRange.h"

namespace zelk {

std::string HostTextRangeText(const HostTextRangeRef& range) {
  return HostNeed(range, "text range").Text();
}

void HostSetTextRangeText(const HostTextRangeRef& range, const std::string& text) {
  HostNeed(range, "text range").SetText(text);
}

int IHostTextRange::Start() { throw HostError("The host gives no text positions."); }
int IHostTextRange::End() { throw HostError("The host gives no text positions."); }
HostTextRangeRef IHostTextRange::Sub(int, int) { throw HostError("The host gives no parts of texts."); }

int HostTextRangeValue15(const HostTextRangeRef& range) { return HostNeed(range, "text range").Start(); }
int HostTextRangeValue17(const HostTextRangeRef& range) { return HostNeed(range, "text range").End(); }

HostTextRangeRef HostTextRangeSub(const HostTextRangeRef& range, int start, int end) {
  IHostTextRange& r = HostNeed(range, "text range");
  // The handle was checked first, so an empty one is reported before bad bounds. Equal bounds
  // pass; the range's length is not compared here.
  if (start < 0 || end < start) throw HostError("A part of a text runs from a start up to an end not before it.");
  return r.Sub(start, end);
}

}  // namespace zelk
