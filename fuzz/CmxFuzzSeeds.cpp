// Writes CMX seed files for the reader's fuzzer: for every drawing given,
// the stand-in host's export of all its shapes and of each shape alone.
//
//   cmx_fuzz_seeds OUTPUT_FOLDER DRAWING.svg...

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinSvg.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: cmx_fuzz_seeds OUTPUT_FOLDER DRAWING.svg...\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  int written = 0;
  for (int i = 2; i < argc; ++i) {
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
  std::cout << written << " seed files in " << out.string() << "\n";
  return 0;
}
