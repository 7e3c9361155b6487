#pragma once
// A stand-in host with a drawing read from SVG text, installed as the host
// the plug-in connects to, on top of the presenter fixture (a temporary Zelk
// folder, the headless presenter that records message boxes, translation):
//
//   class MyToolTest : public test::StandinHostFixture {};
//   TEST_F(MyToolTest, MarksTheSelection) {
//     Open(test::Drawing("<rect x='10' y='10' width='20' height='10' zelk:name='r1'/>"));
//     Select({"r1"});
//     ...
//     EXPECT_EQ(doc->UndoSteps(), 1);
//   }

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/core/HostConnection.h"
#include "support/PresenterFixture.h"

namespace zelk::test {

// A page of 200 x 100 mm with one layer around the given SVG elements; the
// document unit is inches, so that tests see it restored.
inline std::string Drawing(std::string_view elements) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:zelk="urn:zelk:standin:1" width="200mm" height="100mm" viewBox="0 0 200 100" zelk:unit="1">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="200" zelk:height="100">
    <g zelk:layer="Layer 1" zelk:active="1">
)") + std::string(elements) + R"(
    </g>
  </g>
</svg>
)";
}

class StandinHostFixture : public PresenterFixture {
 protected:
  StandinHostFixture() : app(StandinApplication::Create()) {
    FinalizeHostConnection();
    InstallStandinHost(app);
  }
  ~StandinHostFixture() override {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }

  // Makes the drawing the active document and connects to the host.
  void Open(std::string_view svg) {
    doc = ParseSvgDocument(svg, "drawing.svg");
    app->AddDocument(doc);
    Connect();
  }
  static void Connect() {
    THostState state;
    GetHostState(state);
  }

  HostShapeRef Named(const std::string& name) const {
    const HostShapeRangeRef found = HostShapesFindAll(HostDocumentShapes(doc), name);
    if (HostRangeCount(found) != 1) throw HostError("no single shape named " + name);
    return HostRangeItem(found, 1);
  }
  // Makes the selection list the shapes in the order named: the host lists
  // the shape selected last first, so they are selected from the last
  // named to the first.
  void Select(std::initializer_list<const char*> names) {
    HostClearSelection(doc);
    for (auto n = std::rbegin(names); n != std::rend(names); ++n) HostSelectShape(Named(*n));
  }
  std::vector<StandinShapePtr> Selection() const { return doc->Selection(); }
  std::string Svg() const { return SvgDocumentText(*doc); }

  std::shared_ptr<StandinApplication> app;
  std::shared_ptr<StandinDocument> doc;
};

}  // namespace zelk::test
