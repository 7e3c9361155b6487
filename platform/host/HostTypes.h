#pragma once
// The drawing host as the plug-in sees it: an object model of abstract
// classes (application, document, layer, view, shape, shape collections and
// ranges, curve, sub-path, segment, node, colour, fill, outline, text range)
// reached through thin free functions named Host<Object><Operation>. Tools
// call only those functions, so they never know which host implements the
// classes: the stand-in of platform/standin here, the real host's
// automation interface in a Windows build.
//
// Conventions shared by every operation:
// - A failing operation throws HostError; the calling tool catches it.
// - Coordinates and sizes are doubles in the document's current unit
//   (HostGetDocumentUnit; tools switch to millimetres while they work),
//   Y grows upwards; angles are degrees; colour components 0..255.
// - Collections count from 1.
// - The selection lists the shape selected last first ("selection order");
//   shapes selected all at once (all of them, or those in an area) are
//   listed in stacking order, the bottom one first.
// - Flags that callers pass as integers use -1 for true and 0 for false;
//   any non-zero value counts as true.
// - Host objects are reference counted: every handle is a std::shared_ptr,
//   and an empty handle stands for "nothing" (no active document, ...).
//   Passing an empty handle to an operation throws HostError.
//
// Each object kind has its own header with its class and its operations:
//   HostApplication.h  application: active document, layer, view, the
//                      selection, optimisation, creating ranges, curves and
//                      colours, and the factory that creates the application
//   HostDocument.h     document: unit, reference point, command groups and
//                      undo, selection, scale, the document's shapes
//   HostLayer.h        layer: creating shapes
//   HostView.h         view: refreshing
//   HostShape.h        shape: type, geometry, position and size, box edges,
//                      duplicate, delete, select, conversion, fill, outline
//   HostShapes.h       the shapes collection of a document, group or selection
//   HostShapeRange.h   shape range: a free list of shapes
//   HostCurve.h        curve and its sub-paths collection
//   HostSubPath.h      sub-path and its segments collection
//   HostSegment.h      segment: type, end nodes, control points
//   HostNode.h         node: position and type, ranges of nodes and their
//                      corners (fillets, scallops, chamfers)
//   HostColor.h        colour and palette
//   HostFill.h, HostOutline.h, HostTextRange.h
//   HostEffects.h      the live effects of a shape: contours, extrusions
//   HostPage.h         pages of a document, the application's page sizes
//   HostCrossPoint.h   the points where segments or sub-paths meet
//   HostText.h         the text object of a text shape: its story, whether
//                      it fits its frame, the characters selected in it
//   HostGuides.h       guidelines and the rulers' unit
//   HostDimension.h    snap points and linear dimensions
//   HostDocument.h     also the bitmap export of the selection: its options
//                      and the filter that writes the file

#include <memory>
#include <stdexcept>
#include <string>

namespace zelk {

// A failed host operation.
class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& what) : std::runtime_error(what) {}
};

class IHostApplication;
class IHostDocument;
class IHostLayer;
class IHostView;
class IHostShape;
class IHostShapes;
class IHostShapeRange;
class IHostCurve;
class IHostSubPaths;
class IHostSubPath;
class IHostSegments;
class IHostSegment;
class IHostNode;
class IHostNodes;
class IHostNodeRange;
class IHostSegmentRange;
class IHostCrossPoints;
class IHostColor;
class IHostPalette;
class IHostFill;
class IHostOutline;
class IHostTextRange;
class IHostEffects;
class IHostEffect;
struct HostContourSpec;
struct HostExtrudeSpec;
class IHostPage;
class IHostLayers;
class IHostArrowHead;
class IHostArrowHeads;
class IHostPages;
class IHostPageSize;
class IHostPageSizes;
class IHostGrid;
class IHostText;
class IHostLink;
class IHostImportOptions;
class IHostExportOptions;
class IHostExportFilter;
class IHostOutlineStyle;
class IHostOutlineStyles;

using HostApplicationRef = std::shared_ptr<IHostApplication>;
using HostDocumentRef = std::shared_ptr<IHostDocument>;
using HostLayerRef = std::shared_ptr<IHostLayer>;
using HostViewRef = std::shared_ptr<IHostView>;
using HostShapeRef = std::shared_ptr<IHostShape>;
using HostShapesRef = std::shared_ptr<IHostShapes>;
using HostShapeRangeRef = std::shared_ptr<IHostShapeRange>;
using HostCurveRef = std::shared_ptr<IHostCurve>;
using HostSubPathsRef = std::shared_ptr<IHostSubPaths>;
using HostSubPathRef = std::shared_ptr<IHostSubPath>;
using HostSegmentsRef = std::shared_ptr<IHostSegments>;
using HostSegmentRef = std::shared_ptr<IHostSegment>;
using HostNodeRef = std::shared_ptr<IHostNode>;
using HostNodesRef = std::shared_ptr<IHostNodes>;
using HostNodeRangeRef = std::shared_ptr<IHostNodeRange>;
using HostSegmentRangeRef = std::shared_ptr<IHostSegmentRange>;
// Crossing points: a list of points, each read by index.
using HostCrossPointsRef = std::shared_ptr<IHostCrossPoints>;
using HostColorRef = std::shared_ptr<IHostColor>;
using HostPaletteRef = std::shared_ptr<IHostPalette>;
using HostFillRef = std::shared_ptr<IHostFill>;
using HostOutlineRef = std::shared_ptr<IHostOutline>;
using HostTextRangeRef = std::shared_ptr<IHostTextRange>;
using HostEffectsRef = std::shared_ptr<IHostEffects>;
using HostEffectRef = std::shared_ptr<IHostEffect>;
using HostPageRef = std::shared_ptr<IHostPage>;
using HostLayersRef = std::shared_ptr<IHostLayers>;
using HostArrowHeadRef = std::shared_ptr<IHostArrowHead>;
using HostArrowHeadsRef = std::shared_ptr<IHostArrowHeads>;
using HostPagesRef = std::shared_ptr<IHostPages>;
using HostPageSizeRef = std::shared_ptr<IHostPageSize>;
using HostPageSizesRef = std::shared_ptr<IHostPageSizes>;
using HostGridRef = std::shared_ptr<IHostGrid>;
using HostTextRef = std::shared_ptr<IHostText>;
using HostLinkRef = std::shared_ptr<IHostLink>;
using HostImportOptionsRef = std::shared_ptr<IHostImportOptions>;
using HostOutlineStyleRef = std::shared_ptr<IHostOutlineStyle>;
using HostOutlineStylesRef = std::shared_ptr<IHostOutlineStyles>;
// Guidelines, the rulers, snap points and dimensions (HostGuides.h,
// HostDimension.h).
class IHostGuide;
class IHostRulers;
class IHostSnapPoint;
struct HostLinearDimensionSpec;
using HostGuideRef = std::shared_ptr<IHostGuide>;
using HostRulersRef = std::shared_ptr<IHostRulers>;
using HostSnapPointRef = std::shared_ptr<IHostSnapPoint>;
using HostExportOptionsRef = std::shared_ptr<IHostExportOptions>;
using HostExportFilterRef = std::shared_ptr<IHostExportFilter>;

// For tests of failure paths (test::HostFailsAtCall): while above 0, every
// host operation counts it down, and the one that reaches 0 throws
// HostError, as a host that goes away in the middle of a run. 0: never.
inline int HostFailCountdown = 0;

// The object behind a handle; throws HostError naming what is missing when
// the handle is empty.
template <class T>
T& HostNeed(const std::shared_ptr<T>& handle, const char* what) {
  if (HostFailCountdown > 0 && --HostFailCountdown == 0) throw HostError("The host failed.");
  if (!handle) throw HostError(std::string("No ") + what + ".");
  return *handle;
}

// -1 for true and 0 for false, as the host passes flags.
inline int HostBool(bool b) { return b ? -1 : 0; }

}  // namespace zelk
