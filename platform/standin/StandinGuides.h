#pragma once
// Guidelines of the stand-in host: shapes of type Guideline on the
// document's guides layer. A guideline is a frame of no width (vertical)
// or no height (horizontal) across its page, so that its box's edges lie
// on the guide; the document window does not draw them.

#include "platform/host/HostGuides.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

// A new guideline at positionMM (x of a vertical one, y of a horizontal
// one, on the active page) on the guides layer; recorded for undo.
StandinShapePtr AddGuideline(StandinDocument& document, int orientation, double positionMM);
// The same while a reader builds the document (not recorded).
StandinShapePtr BuildGuideline(StandinDocument& document, int orientation, double positionMM);
// Where a guideline lies: its orientation (HostGuideOrientation) and its
// position in millimetres.
int GuidelineOrientation(const StandinShapeState& guide);
double GuidelinePositionMM(const StandinShapeState& guide);
// The name of a unit code for files ("mm", "in", ...), and back (0 for a
// name that is none).
const char* RulerUnitName(int unit);
int RulerUnitCode(const std::string& name);

}  // namespace zelk
