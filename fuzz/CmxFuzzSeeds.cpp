// Writes CMX seed files for the reader's fuzzer: for every drawing given,
// the stand-in host's export of all its shapes and of each shape alone;
// every CMX file given (files of a real host) as it is; and small files of
// the other layouts (version 1, 16-bit coordinates) that the host does not
// write, built as the reader's tests build them.
//
//   cmx_fuzz_seeds OUTPUT_FOLDER DRAWING.svg|FILE.cmx...

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>

#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/core/cmx/CmxTestFile.h"

namespace {

using zelk::test::CmxFile;

std::string OtherLayout(int version, bool wide) {
  CmxFile f(version, wide);
  const int red = f.Rgb(255, 0, 0);
  f.ColorRaw(2, {0, 50, 100, 20});
  f.ColorRaw(9, {128});
  const int outline = f.Outline(red, f.Pen(1000, 2, {2, 0, 0, 2, 0, 0}));
  f.NewPage();
  f.Add(f.PolyCurve({3, 1, red, outline}, {{0, 0, 0x00}, {10, 20, 0xC0}, {30, 20, 0xC0},
                                            {40, 0, 0x80}, {0, 0, 0x48}}));
  f.Add(f.Transform(2, {1, 0, 0, 1, 5, 5}));
  f.Add(f.Rectangle({3, 1, 2, outline}, 0, 10, 10, 0));
  f.Add(f.Restore());
  f.Add(f.Clip());
  f.Add(f.PolyCurve({}, {{0, 0, 0x00}, {10, 0, 0x40}}));
  f.Add(f.Unclip());
  f.NewPage();
  f.Add(f.PolyCurve({1, 1, red, 0}, {{0, 0, 0x00}, {10, 0, 0x40}, {0, 10, 0x40}}));
  f.JumpTo("end");
  f.Add(f.Rectangle({}, 0, 1, 1, 0));
  f.Label("end");
  return f.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: cmx_fuzz_seeds OUTPUT_FOLDER DRAWING.svg|FILE.cmx...\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  int written = 0;
  for (int i = 2; i < argc; ++i) {
    if (fs::path(argv[i]).extension() == ".cmx") {
      std::error_code ec;
      fs::copy_file(argv[i], out / ("real-" + fs::path(argv[i]).filename().string()),
                    fs::copy_options::overwrite_existing, ec);
      if (ec) {
        std::cerr << argv[i] << ": " << ec.message() << "\n";
        return 1;
      }
      ++written;
      continue;
    }
    try {
      auto app = zelk::StandinApplication::Create();
      const zelk::HostDocumentRef doc = app->OpenDocument(argv[i]);
      const zelk::HostShapesRef shapes = zelk::HostDocumentShapes(doc);
      const int n = zelk::HostShapesCount(shapes);
      const std::string stem = fs::path(argv[i]).stem().string();
      const auto write = [&](const std::string& name) {
        try {
          zelk::HostExportFile(doc, (out / (name + ".cmx")).string(), zelk::HostExportFilter::CMX,
                               zelk::HostExportRange::Selection);
          ++written;
        } catch (const zelk::HostError&) {
          // nothing to export in this selection
        }
      };
      for (int k = 1; k <= n; ++k) zelk::HostSelectShape(zelk::HostShapesItem(shapes, k));
      write(stem + "-all");
      for (int k = 1; k <= n; ++k) {
        zelk::HostClearSelection(doc);
        zelk::HostSelectShape(zelk::HostShapesItem(shapes, k));
        write(stem + "-" + std::to_string(k));
      }
    } catch (const std::exception& e) {
      std::cerr << argv[i] << ": " << e.what() << "\n";
      return 1;
    }
  }
  for (const auto& [name, version, wide] : {std::tuple{"v1-wide", 1, true}, std::tuple{"v1-16bit", 1, false},
                                            std::tuple{"v2-16bit", 2, false}}) {
    std::ofstream(out / (std::string(name) + ".cmx"), std::ios::binary) << OtherLayout(version, wide);
    ++written;
  }
  std::cout << written << " seed files in " << out.string() << "\n";
  return 0;
}
