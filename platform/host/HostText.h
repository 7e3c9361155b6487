#pragma once
// The text object of a text shape: its whole text (the story), whether the
// text fits its frame, and the characters the user has selected in it.

#include "platform/host/HostTextRange.h"
#include "platform/host/HostTypes.h"

namespace zelk {

class IHostText {
 public:
  virtual ~IHostText() = default;
  virtual HostTextRangeRef Story() = 0;
  // A paragraph text whose lines do not all fit its frame; an artistic
  // text never overflows.
  virtual bool Overflow() = 0;
  // Whether the user is editing the text with some of it selected, and that
  // selection.
  virtual bool HasSelection() = 0;
  virtual HostTextRangeRef Selection() = 0;
};

HostTextRef HostShapeText(const HostShapeRef& shape);
HostTextRangeRef HostTextStory(const HostTextRef& text);
bool HostTextOverflow(const HostTextRef& text);
// Whether characters of the text are selected (HostTextRange39 gives them).
bool HostTextValue41(const HostTextRef& text);
HostTextRangeRef HostTextRange39(const HostTextRef& text);

}  // namespace zelk
