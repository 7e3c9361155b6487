// The pieces of the classic cassette tool's mounts and holes.

#include "plugin/panels/Cassette2FmBuild.h"

#include <exception>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {

// Draws circles, rectangles and copies on the host's active layer and puts each through Add, so
// the list holds them in the order made. Join works through the document's selection and lists its
// result as well, after the pieces it was made from. Nothing is deleted when the list goes out of
// scope: a builder that succeeds just leaves it, one that fails must call DeleteAll.
const TCassetteParameters& Cas2Params() { return ClassicCassette().P; }

void Cas2Refuse(const std::string& text) { ZelkMessageBox(TranslateText(text), MB_OK | MB_ICONERROR); }

HostShapeRef TCas2Pieces::Add(const HostShapeRef& shape) {
  // A null reference is handed back but not listed.
  if (shape) made_.push_back(shape);
  return shape;
}

HostShapeRef TCas2Pieces::Circle(double x, double y, double radius) {
  return Add(HostCreateEllipse2(HostActiveLayer(HostApp), x, y, radius, 0, 0, 360, 0));
}

HostShapeRef TCas2Pieces::Rectangle(double x1, double y1, double x2, double y2) {
  return Add(HostCreateRectangle(HostActiveLayer(HostApp), x1, y1, x2, y2, 0, 0, 0, 0));
}

HostShapeRef TCas2Pieces::Duplicate(const HostShapeRef& shape, double dx, double dy) {
  return Add(HostDuplicateShape(shape, dx, dy));
}

HostShapeRef TCas2Pieces::Join(std::initializer_list<HostShapeRef> shapes) {
  return Join(std::vector<HostShapeRef>(shapes));
}

HostShapeRef TCas2Pieces::Join(const std::vector<HostShapeRef>& shapes) {
  // Anything still selected from before would be joined in too.
  HostClearSelection(HostActiveDocument(HostApp));
  for (const HostShapeRef& s : shapes) HostSelectShape(s);
  return Add(HostShapeFirstChild(HostSelectionShape(HostApp)));
}

void TCas2Pieces::DeleteAll() noexcept {
  // Pieces joined into others are gone already.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    // Caught per shape, so one failed deletion does not stop the rest.
    try {
      HostDeleteShape(*it);
    } catch (const std::exception&) {
      // gone already, or the host keeps it
    }
  }
  made_.clear();
}

void Cas2StyleBlankLine(const HostShapeRef& shape, int32_t r, int32_t g, int32_t b) {
  HostSetNoFill(HostShapeFill(shape));
  const HostOutlineRef outline = HostShapeOutline(shape);
  // Cleared before the width and colour are set; cleared last, it would undo them.
  HostSetNoOutline(outline);
  HostSetOutlineWidth(outline, kCassetteOutlineWidth);
  HostSetOutlineColor(outline, HostCreateRGBColor(HostApp, r, g, b));
}

// The shape needs a curve, so callers convert a plain rectangle first. A slot 8 high with radius 4
// gets fully round ends.
void Cas2RoundCorners(const HostShapeRef& shape, double radius) {
  HostNodeRangeFillet(HostNodesRange(HostCurveNodes(HostShapeCurve(shape))), radius, 0);
}

}  // namespace zelk
