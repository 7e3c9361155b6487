// The classic cassette tool's mounts: keyholes in the side walls of the
// wall cassettes, screw holes or stud notches in the side walls of the
// facade cassettes (cut out of the outline by the run), and the stud
// slots of the top flange.
//
// Not drawn yet: each builder answers with no shape, and the run draws the
// blank without them.

#include "plugin/panels/Cassette2Fm.h"

namespace zelk {

void Cas2CreateWallMounts(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateFacadeMounts(HostShapeRef& Shape) { Shape = nullptr; }

void Cas2CreateStudSlots(HostShapeRef& Shape) { Shape = nullptr; }

}  // namespace zelk
