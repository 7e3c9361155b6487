#pragma once
// The outline of a shape, or a detached copy of one.

#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of the outline type.
namespace HostOutlineKind {
constexpr int None = 0;
constexpr int Solid = 1;
}  // namespace HostOutlineKind

class IHostOutline {
 public:
  virtual ~IHostOutline() = default;
  // A width above 0 gives the shape an outline of that width; 0 removes it;
  // a negative width throws.
  virtual void SetWidth(double width) = 0;
  // Gives the shape an outline of the colour (its value is copied).
  virtual void SetColor(const HostColorRef& color) = 0;
  virtual void SetNone() = 0;
  // The width in the document unit, 0 without an outline.
  virtual double Width() = 0;
  // A HostOutlineKind code.
  virtual int Type() = 0;
  // The outline's colour; changing it changes the outline.
  virtual HostColorRef Color() = 0;
  // A copy that belongs to no shape (see IHostFill::Copy).
  virtual HostOutlineRef Copy() = 0;
  // The arrow head at the start or the end of the outline's paths. (A host
  // without them throws.)
  virtual void SetStartArrow(const HostArrowHeadRef& arrow);
  virtual void SetEndArrow(const HostArrowHeadRef& arrow);
  // The outline becomes what the other outline is: shown or not, width,
  // colour, ends, corners, dashes and arrow heads. (A host without it
  // throws.)
  virtual void CopyFrom(IHostOutline& source);
  // (A host without them throws.)
  // A new closed curve shape covering the outline's stroke (the shape's
  // outline geometry widened by half the width to each side, straight ends
  // cut square at the path's ends, corners mitred up to the outline's
  // miter limit), filled with the outline's colour and without an outline,
  // just above the shape. The shape loses its outline; a shape without a
  // fill goes. An outline of width 0 (or none) throws.
  virtual HostShapeRef ToObject();
  // Gives the outline the line style (its dashes; style 0: solid).
  virtual void SetStyle(const HostOutlineStyleRef& style);
  // A setting of the outline that the neon marks switch off with 0; what
  // it changes is the host's. The stand-in keeps it (and saves it) without
  // drawing anything differently. -1 by default.
  virtual void SetFlag27(int value);
  virtual int Flag27();
  // Another setting of the outline, set to 1 on neon tubes; what it
  // changes is the host's. Kept and saved likewise; 0 by default.
  virtual void SetFlag29(int value);
  virtual int Flag29();
};

// A line style the host offers: a pattern of dashes (none: solid).
class IHostOutlineStyle {
 public:
  virtual ~IHostOutlineStyle() = default;
  // Its place in the host's list, from 0 (solid).
  virtual int Index() = 0;
};

class IHostOutlineStyles {
 public:
  virtual ~IHostOutlineStyles() = default;
  virtual int Count() = 0;
  virtual HostOutlineStyleRef Item(int index) = 0;  // 0-based; throws out of range
};

// An arrow head the host offers; the outline draws it at a path's end,
// along the path, sized by the outline's width.
class IHostArrowHead {
 public:
  virtual ~IHostArrowHead() = default;
  // Its 1-based place in the host's list.
  virtual int Index() = 0;
};

class IHostArrowHeads {
 public:
  virtual ~IHostArrowHeads() = default;
  virtual int Count() = 0;
  // 1-based; item 0 is no arrow head (a plain end); throws out of range.
  virtual HostArrowHeadRef Item(int index) = 0;
};

void HostSetOutlineWidth(const HostOutlineRef& outline, double width);
void HostSetOutlineColor(const HostOutlineRef& outline, const HostColorRef& color);
void HostSetNoOutline(const HostOutlineRef& outline);
double HostOutlineWidth(const HostOutlineRef& outline);
int HostOutlineType(const HostOutlineRef& outline);
HostColorRef HostOutlineColor(const HostOutlineRef& outline);
HostOutlineRef HostOutlineCopyObject(const HostOutlineRef& outline);
// A setting of the outline that tools making marks and sheet frames switch
// on with 1; what it changes is the host's (the stand-in has nothing to
// change and only checks the outline).
void HostOutlineFlag13(const HostOutlineRef& outline, int value);
// The outline's width (0 without an outline), as HostOutlineWidth.
double HostGetOutlineWidth(const HostOutlineRef& outline);
// Whether two outlines are alike: both none, or both shown with the same
// width and matching colours.
bool HostOutlineMatches(const HostOutlineRef& outline, const HostOutlineRef& other);
void HostSetOutlineStartArrow(const HostOutlineRef& outline, const HostArrowHeadRef& arrow);
void HostSetOutlineEndArrow(const HostOutlineRef& outline, const HostArrowHeadRef& arrow);
int HostArrowHeadsCount(const HostArrowHeadsRef& heads);
HostArrowHeadRef HostArrowHeadsItem(const HostArrowHeadsRef& heads, int index);
// The outline takes the source's settings (IHostOutline::CopyFrom).
void HostOutlineCopyFrom(const HostOutlineRef& outline, const HostOutlineRef& source);
// The outline's stroke as a new closed shape (IHostOutline::ToObject).
HostShapeRef HostOutlineToObject(const HostOutlineRef& outline);
// The line styles of the host, item 0 solid.
HostOutlineStylesRef HostOutlineStyles(const HostApplicationRef& app);
int HostOutlineStylesCount(const HostOutlineStylesRef& styles);
HostOutlineStyleRef HostOutlineStylesItem(const HostOutlineStylesRef& styles, int index);
void HostSetOutlineStyle(const HostOutlineRef& outline, const HostOutlineStyleRef& style);
// Sets the outline's setting 27 (IHostOutline::SetFlag27).
void HostOutlineFlag27(const HostOutlineRef& outline, int value);
// Sets the outline's setting 29 (IHostOutline::SetFlag29).
void HostOutlineFlag29(const HostOutlineRef& outline, int value);

}  // namespace zelk
