// The classic cassette tool's rivet holes at the blank's corners: one
// corner's pattern mirrored and turned onto the others, for each family of
// methods.
//
// Not drawn yet: each builder answers with no shape, and the run draws the
// blank without them.

#include "plugin/panels/Cassette2Fm.h"

namespace zelk {

void Cas2CreateOverlapEdgeHoles(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateOverlapCornerHoles(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateEdgeHolesV2(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateEdgeHolesSymmetric(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateEdgeHoles(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateClassicHoles(HostShapeRef& Shape) { Shape = nullptr; }

}  // namespace zelk
