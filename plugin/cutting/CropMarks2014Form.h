#pragma once
// Crop marks: registration and trim marks drawn around shapes so that a
// print-and-cut device, a cutter's optical sensor or a trimmer finds the
// printed artwork again. The generator serves the crop-mark tool and the
// contour-cutting tool; the tool's dialog is TCropMarks2014Fm
// (CropMarks2014FormDialog.h).

#include <cstdint>
#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// The mark methods, as the dialogs list them.
enum TCropMarkMethod : int32_t {
  cmStandard = 0,         // outward L corner marks, optional origin caret, label
  cmRoland = 1,           // L marks moved out, a diagonal, 10 mm corner circles
  cmMimaki = 2,           // filled corner squares or circles, optional origin
  cmStandardCutting = 3,  // inward L corner marks, optional origin caret, label
  cmFotoba = 4,           // two bars along every side
  cmPrint = 5,            // trim ticks and a registration target at every corner
  cmVersa = 6,            // four circles and a bar as one curve, angled ticks
  cmSimple1 = 7,          // a small target (circle and cross) at every corner
};

// The name of every shape the generator draws (marks, lines, circles,
// labels): printed marks that a cut job leaves out and in whose corner
// circles the crop-mark mode of the cut/plot tool registers. The drawing
// keeps the name (the SVG with it), copies and conversions to curves too.
inline constexpr const char* kCropMarkName = "cropmark";

// Draws the marks of one method around the box of the range's shapes and
// returns the group of everything drawn; each shape drawn is named
// kCropMarkName.
//
// Range        the shapes to frame; only the box of their shapes is used
// Method       0..7 (TCropMarkMethod); any other value draws nothing
// ShowOrigin   the origin mark (methods 0, 2, 3)
// Gap          mm between the shapes' box and the mark frame on every side
// MarkSize     mm, the mark size of methods 0, 2, 3, 5, 7 ("Roland" always
//              uses 10, "Versa" 12.5)
// WithFileName the document's file name as a label under the frame
//              (methods 0-3); also gates the date and time
// MarkShape    "Mimaki (Suma)" only: 0 squares, 1 circles, 2 circles and a
//              round origin
// MinDistance  mm, "Roland" and "Mimaki (Suma)": above 0, marks are added
//              between the corners so that none are farther apart
// OutlineWidth mm, the outline of the outlined methods
// WithTime     the date and time after the file name (with WithFileName)
// LabelSuffix  text after the date and time ("" from the crop-mark tool)
//
// Call it with the document unit in millimetres and inside the caller's
// command group; the shapes go on the active layer. After a label the
// document's reference point is left at the centre (9): the caller restores
// its own. The result is empty for a method outside 0..7 and when a host
// error stopped the drawing before the final grouping; the shapes drawn
// until then stay in the document (the caller's group may take them back).
// Never throws.
HostShapeRef CreateCropMarks(const HostShapeRangeRef& Range, int32_t Method, bool ShowOrigin, double Gap,
                             double MarkSize, bool WithFileName, int32_t MarkShape, double MinDistance,
                             double OutlineWidth, bool WithTime, const std::string& LabelSuffix) noexcept;

// The same, for a caller that must know when the drawing failed: a host
// error passes on as HostError instead of an empty result (a method outside
// 0..7 still answers empty).
HostShapeRef DrawCropMarks(const HostShapeRangeRef& Range, int32_t Method, bool ShowOrigin, double Gap, double MarkSize,
                           bool WithFileName, int32_t MarkShape, double MinDistance, double OutlineWidth, bool WithTime,
                           const std::string& LabelSuffix);

// The launcher of the crop-mark tool: the dialog for the selected shapes,
// and the marks as one undo step "CropMark" on "OK".
void RunCreateSimpleCropmarks();

}  // namespace zelk
