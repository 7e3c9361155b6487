/*
 * Gives a test its own uniquely named folder, set as the Zelk root on construction and deleted on
 * destruction.
 */
#include "support/TempRoot.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

#include "platform/base/ZelkPaths.h"

namespace zelk::test {

TempRoot::TempRoot() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zelk-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = tmpl;
  SetZelkRoot(path_);
}

TempRoot::~TempRoot() {
  std::error_code ec;
  // With ec a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempRoot::ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void TempRoot::WriteFile(const std::filesystem::path& p, const std::string& data) {
  // Parent folders are made first, since ofstream creates none.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << data;
}

}  // namespace zelk::test
