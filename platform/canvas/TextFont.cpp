/*
 * Converts points to and from a negative pixel height: 8 points give -11.
 */
#include "platform/canvas/TextFont.h"

#include "platform/base/NumberFormat.h"

namespace zelk {

int32_t TextFont::Size() const { return -MulDiv(Height, 72, 96); }

void TextFont::SetSize(int32_t points) { Height = -MulDiv(points, 96, 72); }

}  // namespace zelk
