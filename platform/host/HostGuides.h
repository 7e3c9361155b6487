#pragma once
// Guidelines and the rulers of a document.
//
// Guidelines are shapes of type 9 (HostShapeKind::Guideline) on a layer of
// their own, the guides layer, which belongs to the document rather than to
// a page: the pages' layers and the document's shapes do not list them. A
// guideline runs across the page; the box of a vertical one has its left
// and right edges on the guide, that of a horizontal one its top and
// bottom edges.

#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of a guideline's orientation (HostShapeObject97Value).
namespace HostGuideOrientation {
constexpr int Horizontal = 0;
constexpr int Vertical = 1;
}  // namespace HostGuideOrientation

class IHostGuide {
 public:
  virtual ~IHostGuide() = default;
  // A HostGuideOrientation code.
  virtual int Orientation() = 0;
};

// The rulers: the unit they show (a HostUnit code, millimetres unless the
// user chose another).
class IHostRulers {
 public:
  virtual ~IHostRulers() = default;
  virtual int Unit() = 0;
};

// The guideline's object (IHostShape::Guide) and its orientation.
HostGuideRef HostShapeObject97(const HostShapeRef& shape);
int HostShapeObject97Value(const HostGuideRef& guide);
// A shape of the document's guides layer (IHostDocument::GuidesShape): its
// layer (HostShapeLayer) lists the guidelines. Throws when the document
// has no guidelines.
HostShapeRef HostDocumentShape107(const HostDocumentRef& document);
HostRulersRef HostDocumentRulers(const HostDocumentRef& document);
int HostRulerUnit(const HostRulersRef& rulers);

}  // namespace zelk
