// libFuzzer entry: one SVG file per input through the stand-in host's reader.
// What loads must save in a form that loads again, and saving what was
// read back must give the same text. Either failure aborts with both texts
// on standard error, so libFuzzer keeps the input. ZELK_FUZZ_SVG_RELOAD_ONLY=1
// leaves out the second check (to look past a known difference).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/standin/StandinSvg.h"

namespace {

[[noreturn]] void Finding(const std::string& what, const std::string& saved, const std::string& more) {
  std::cerr << "svg round trip: " << what << "\n--- saved\n" << saved << "\n--- " << more << "\n";
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<zelk::StandinDocument> doc;
  try {
    doc = zelk::ParseSvgDocument(text, "input.svg");
  } catch (const zelk::StandinFileError&) {
    return 0;  // refused with a message: fine
  }
  const std::string saved = zelk::SvgDocumentText(*doc);
  std::shared_ptr<zelk::StandinDocument> again;
  try {
    again = zelk::ParseSvgDocument(saved, "saved.svg");
  } catch (const zelk::StandinFileError& e) {
    Finding("the saved drawing does not load", saved, e.what());
  }
  static const bool reloadOnly = [] {
    const char* v = std::getenv("ZELK_FUZZ_SVG_RELOAD_ONLY");
    return v && std::string(v) == "1";
  }();
  if (reloadOnly) return 0;
  const std::string savedAgain = zelk::SvgDocumentText(*again);
  if (savedAgain != saved)
    Finding("saving the reloaded drawing gives another text", saved, "saved again\n" + savedAgain);
  return 0;
}
