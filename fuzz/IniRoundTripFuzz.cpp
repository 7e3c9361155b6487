// libFuzzer entry: one ini file per input, loaded from a file, saved and
// loaded again. The second load must hold the same sections, keys and
// values in the same order as the first, and saving it again must give the
// same bytes. A difference aborts with both sides on standard error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "platform/base/IniFile.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder of the run's own, removed when the run ends.
const fs::path& Folder() {
  struct Temp {
    fs::path path;
    Temp() {
      std::string tmpl = (fs::temp_directory_path() / "zelk-ini-fuzz-XXXXXX").string();
      if (!mkdtemp(tmpl.data())) std::abort();
      path = tmpl;
    }
    ~Temp() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Temp temp;
  return temp.path;
}

using Content = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

Content ContentOf(const zelk::IniFile& ini) {
  Content c;
  for (const std::string& s : ini.Sections()) c.emplace_back(s, ini.ReadSectionValues(s));
  return c;
}

std::string Show(const Content& c) {
  std::string out;
  for (const auto& [section, values] : c) {
    out += "[" + section + "]\n";
    for (const auto& [k, v] : values) out += "  '" + k + "' = '" + v + "'\n";
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path input = Folder() / "input.ini", saved = Folder() / "saved.ini", again = Folder() / "again.ini";
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const zelk::IniFile first = zelk::IniFile::Load(input.string());
  if (!first.Save(saved.string())) std::abort();
  const zelk::IniFile second = zelk::IniFile::Load(saved.string());
  if (!second.Save(again.string())) std::abort();
  const Content a = ContentOf(first), b = ContentOf(second);
  if (a != b) {
    std::cerr << "ini round trip: the reloaded file holds other values\n";
    std::cerr << "--- loaded\n" << Show(a) << "--- reloaded\n" << Show(b);
    std::abort();
  }
  if (ReadAll(saved) != ReadAll(again)) {
    std::cerr << "ini round trip: saving the reloaded file gives other bytes\n";
    std::abort();
  }
  return 0;
}
