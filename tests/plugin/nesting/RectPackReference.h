#pragma once
// A plain rendition of the rectangle packing, written for clarity and not
// for speed: slot edges worked out from the neighbouring shapes each time
// they are needed, every line and slot searched one by one, the lines
// re-sorted after each new one, a new line's shapes found among all placed
// shapes, the gap filling restarted from the lowest line after each shape.
// The engine keeps indexes, limits and remembered misses to be fast; the
// tests check that it packs exactly as this does.

#include <cstdint>
#include <vector>

#include "plugin/nesting/BinEngine.h"

namespace zelk::test {

TNestResult ReferenceSwaps(const TRectNestParams& params, const TShapeData& data, TRandomStream& random);
TNestResult ReferenceGapFill(const TRectNestParams& params, const TShapeData& data);
TNestResult ReferenceBands(const TRectNestParams& params, const TShapeData& data);
TNestResult ReferenceRandomOrders(const TRectNestParams& params, const TShapeData& data, TRandomStream& random);

}  // namespace zelk::test
