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
};

std::string HostTextRangeText(const HostTextRangeRef& range);
void HostSetTextRangeText(const HostTextRangeRef& range, const std::string& text);

}  // namespace zelk
