/*
 * Each function checks its handle through HostNeed, which throws HostError for an empty one, and
 * forwards to a single virtual method; story and selection come back as text range handles.
 */
#include "platform/host/HostText.h"

#include "platform/host/HostShape.h"

namespace zelk {

HostTextRef HostShapeText(const HostShapeRef& shape) { return HostNeed(shape, "shape").TextObject(); }
HostTextRangeRef HostTextStory(const HostTextRef& text) { return HostNeed(text, "text").Story(); }
bool HostTextOverflow(const HostTextRef& text) { return HostNeed(text, "text").Overflow(); }
bool HostTextValue41(const HostTextRef& text) { return HostNeed(text, "text").HasSelection(); }
HostTextRangeRef HostTextRange39(const HostTextRef& text) { return HostNeed(text, "text").Selection(); }

}  // namespace zelk
