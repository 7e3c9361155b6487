#pragma once
// A fresh temporary folder that stands for C:\Zelk for one test.

#include <filesystem>
#include <string>

namespace zelk::test {

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Native path of a file below the root ("Zelk6/ini/x.ini").
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

  static std::string ReadFile(const std::filesystem::path& p);
  static void WriteFile(const std::filesystem::path& p, const std::string& data);

 private:
  std::filesystem::path path_;
};

}  // namespace zelk::test
