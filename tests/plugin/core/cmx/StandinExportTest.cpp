#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/ShapesClassCmx.h"
#include "plugin/core/cmx/CmxRecordingSink.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

std::string Fixture(const std::string& name) {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return (std::filesystem::path(dir ? dir : ".") / "fixtures" / name).string();
}

class StandinExportTest : public ::testing::Test {
 protected:
  StandinExportTest() : app_(StandinApplication::Create()) {
    doc_ = app_->OpenDocument(Fixture("drawing.svg"));
    for (const char* name : {"ring", "box", "turned", "oval", "open", "pair", "photo"}) HostSelectShape(Named(name));
  }

  HostShapeRef Named(const std::string& name) const {
    return HostRangeItem(HostShapesFindAll(HostDocumentShapes(doc_), name), 1);
  }

  std::string Path() const { return (root_ / "temp.cmx").string(); }

  test::RecordingSink ExportAndRead() {
    HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
    test::RecordingSink sink;
    TCmxReader reader;
    EXPECT_EQ(reader.LoadCmxFile(Path(), sink), TCmxLoadResult::Loaded) << reader.ErrorText();
    EXPECT_TRUE(reader.TaggedRecords());
    EXPECT_TRUE(reader.WideCoordinates());
    return sink;
  }

  test::TempRoot root_;
  std::shared_ptr<StandinApplication> app_;
  HostDocumentRef doc_;
};

// The format's own structure; the shapes' geometry is checked against the
// document by the collection's round trip.
TEST_F(StandinExportTest, TheSelectionIsWrittenInStackingOrder) {
  const test::RecordingSink sink = ExportAndRead();
  // ring, box, turned, oval, open, the pair's two members; the bitmap and
  // the unselected shape are not there.
  ASSERT_EQ(sink.Commands.size(), 7u);
  const std::vector<bool> rectangle = {false, true, false, false, false, true, true};
  for (size_t i = 0; i < rectangle.size(); ++i) EXPECT_EQ(sink.Commands[i].Rectangle, rectangle[i]) << i;

  const auto& ring = sink.Commands[0];
  std::vector<int32_t> roles;
  for (size_t i = 1; i < ring.Nodes.size(); ++i) roles.push_back(ring.Nodes[i].Type_ & 0xC8);
  EXPECT_EQ(roles, (std::vector<int32_t>{0x00, 0x40, 0x40, 0xC0, 0xC0, 0x80, 0x48,  //
                                         0x00, 0x40, 0x40, 0x40, 0x48}));
  EXPECT_EQ(ring.Nodes[1].X, 100000);  // 10 mm
  EXPECT_EQ(ring.Nodes[1].Y, 900000);  // 10 mm below the top of a 100 mm page
  EXPECT_EQ(ring.Attributes.FillColor, Rgb(255, 0, 0));
  EXPECT_EQ(ring.Attributes.OutlineColor, 0);
  EXPECT_EQ(ring.Attributes.OutlineWidth, 5000);
  EXPECT_EQ(ring.Box.X1, 100000);
  EXPECT_EQ(ring.Box.Y1, 900000);
  EXPECT_EQ(ring.Box.X2, 600000);
  EXPECT_EQ(ring.Box.Y2, 300000);  // the Bezier's control points

  const auto& box = sink.Commands[1];  // placed by a transform
  EXPECT_EQ(box.Box.X1, 700000);
  EXPECT_EQ(box.Box.Y1, 900000);
  EXPECT_EQ(box.Box.X2, 1000000);
  EXPECT_EQ(box.Box.Y2, 700000);
  EXPECT_EQ(box.Attributes.FillColor, Rgb(0, 255, 0));
  EXPECT_EQ(box.Attributes.OutlineColor, Rgb(0, 0, 255));
  EXPECT_EQ(box.Attributes.OutlineWidth, 2500);

  EXPECT_EQ(sink.Commands[2].Nodes[0].Type_, 5);  // a turned rectangle is a closed curve
  EXPECT_EQ(sink.Commands[3].Attributes.FillColor, Rgb(255, 0, 0));  // CMYK 0 100 100 0
  EXPECT_EQ(sink.Commands[3].Attributes.Mask, 1);  // no outline
  const auto& open = sink.Commands[4];
  EXPECT_EQ(open.Nodes.back().Type_ & 0xC8, 0x80);
  EXPECT_EQ(open.Nodes.back().X, 701235);  // 70.12346 mm to the nearest file unit
  EXPECT_EQ(open.Attributes.Mask, 2);
  EXPECT_EQ(sink.Commands[6].Attributes.FillIndex > 0, true);
  EXPECT_EQ(sink.Commands[6].Attributes.FillColor, 0);  // black
}

TEST_F(StandinExportTest, ALongCurveIsWrittenWithItsFullSize) {
  HostClearSelection(doc_);
  HostSetDocumentUnit(doc_, HostUnit::Millimeter);
  const HostCurveRef curve = HostCreateCurve(app_, doc_);
  const HostSubPathRef sp = HostCreateSubPath(curve, 0, 0);
  for (int i = 1; i < 6000; ++i) HostAppendLineSegment(sp, i * 0.01, (i % 3) * 0.01);
  HostSelectShape(HostCreateCurveShape(HostActiveLayer(app_), curve));
  const test::RecordingSink sink = ExportAndRead();
  ASSERT_EQ(sink.Commands.size(), 1u);
  EXPECT_EQ(sink.Commands[0].Nodes[0].Type_, 6000);
  EXPECT_EQ(sink.Commands[0].Nodes[6000].X, 599900);  // 59.99 mm
}

TEST_F(StandinExportTest, WhatCannotBeExportedThrowsAndLeavesTheFile) {
  test::TempRoot::WriteFile(Path(), "earlier");
  EXPECT_THROW(HostExportFile(doc_, Path(), 1794, HostExportRange::Selection), HostError);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, 1), HostError);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection, 7), HostError);
  EXPECT_THROW(HostExportFile(doc_, (root_ / "missing" / "temp.cmx").string(), HostExportFilter::CMX,
                              HostExportRange::Selection),
               HostError);
  HostClearSelection(doc_);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection), HostError);
  EXPECT_EQ(test::TempRoot::ReadFile(Path()), "earlier");
}

}  // namespace
}  // namespace zelk
