#pragma once
// CAD operation 31, "Sandwich group": every selected shape is grouped with
// the smaller selected shapes that lie on it, so that an outline and the
// parts placed on it move together.

namespace zelk {

void CADSandwichGroup();

}  // namespace zelk
