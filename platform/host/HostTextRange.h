#pragma once
// A range of the text of a text shape.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostTextRange {
 public:
  virtual ~IHostTextRange() = default;
  virtual std::string Text() = 0;  // UTF-8
  virtual void SetText(const std::string& text) = 0;
  // Where the range starts and ends in its text, counted in characters
  // from 0 (the end is past the last character). (A host without them
  // throws.)
  virtual int Start();
  virtual int End();
  // The part of the range from start up to end, counted in characters from
  // the range's start (0 <= start <= end <= its length).
  virtual HostTextRangeRef Sub(int start, int end);
};

std::string HostTextRangeText(const HostTextRangeRef& range);
void HostSetTextRangeText(const HostTextRangeRef& range, const std::string& text);
int HostTextRangeValue15(const HostTextRangeRef& range);  // the start
int HostTextRangeValue17(const HostTextRangeRef& range);  // the end
HostTextRangeRef HostTextRangeSub(const HostTextRangeRef& range, int start, int end);

}  // namespace zelk
