#pragma once
// The test kit of the arranging tools: the stand-in host with a drawing,
// boxes of named shapes in millimetres, and the tools' windows freed at the
// end as the plug-in's unload frees them.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "plugin/core/ZelkMainForm.h"
#include "support/StandinHostFixture.h"

namespace zelk::test {

// A box in millimetres: lower left corner, width and height, rounded to
// 1e-9 mm.
struct BoxMM {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const BoxMM&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BoxMM& b) {
  return out << "(" << b.x << ", " << b.y << " " << b.w << " x " << b.h << ")";
}

class ArrangeFixture : public StandinHostFixture {
 protected:
  ~ArrangeFixture() override { FinalizeMainForm(); }

  BoxMM Box(const HostShapeRef& shape) const {
    const int unit = HostGetDocumentUnit(doc);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostBox b = shape->Box();
    HostSetDocumentUnit(doc, unit);
    auto r = [](double v) { return std::round(v * 1e9) / 1e9 + 0.0; };
    return {r(b.Left), r(b.Bottom), r(b.Right - b.Left), r(b.Top - b.Bottom)};
  }
  BoxMM Box(const char* name) const { return Box(Named(name)); }

  // The document's unit and reference point are as the drawing had them
  // (inches, lower left corner).
  void ExpectStateKept() const {
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::BottomLeft);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
  }
};

}  // namespace zelk::test
