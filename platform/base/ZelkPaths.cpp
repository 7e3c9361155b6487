/*
 * Turns the plug-in's fixed Windows paths into native ones and offers file-name and file-system
 * helpers. The file-system helpers pass their argument through MapPath, which checks the prefix
 * with IsZelkPath and then walks the remaining components down from ZelkRoot; the Extract and
 * Change helpers work on the text alone. The root folder is the shared state, guarded by a mutex.
 * File-system errors come back as false or a fallback path, not as exceptions.
 */
#include "platform/base/ZelkPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/base/TextUtil.h"

namespace fs = std::filesystem;

namespace zelk {
namespace {

std::mutex g_rootMutex;
fs::path g_root;

fs::path DefaultRoot() {
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / "Zelk";
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Resolves one component below dir: an existing entry whose name matches
// without regard to case wins, otherwise the name as spelt.
fs::path ResolveComponent(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir / name;
  if (fs::exists(exact, ec)) return exact;
  // Trying the exact name first saves the scan and decides between entries that differ in case
  // alone. If dir cannot be opened the loop does not run, so a name yet to be created keeps its
  // spelling.
  const std::string folded = FoldCase(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (FoldCase(entry) == folded) return it->path();
  }
  return exact;
}

}  // namespace

fs::path ZelkRoot() {
  std::lock_guard lock(g_rootMutex);
  // An empty root means none was chosen, so SetZelkRoot with an empty path brings the default
  // back.
  if (g_root.empty()) g_root = DefaultRoot();
  return g_root;
}

void SetZelkRoot(const fs::path& root) {
  std::lock_guard lock(g_rootMutex);
  g_root = root;
}

bool IsZelkPath(std::string_view path) {
  if (path.size() < 7) return false;
  if (!(path[0] == 'c' || path[0] == 'C') || path[1] != ':' || !IsSep(path[2])) return false;
  if (FoldCase(path.substr(3, 4)) != "zelk") return false;
  // The prefix must end at a component: "C:\Zelkova" has an 'o' at index 7 and is not a plug-in
  // path.
  return path.size() == 7 || IsSep(path[7]);
}

fs::path MapPath(std::string_view path) {
  if (!IsZelkPath(path)) return fs::path(std::string(path));
  fs::path result = ZelkRoot();
  std::string_view rest = path.substr(7);
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j > i) {
      std::string part(rest.substr(i, j - i));
      if (part == ".") {
      } else if (part == "..") {
        // Never climb above the root.
        if (result != ZelkRoot()) result = result.parent_path();
      } else {
        // Searches the folder resolved so far, so the spelling found on disk for one component
        // decides where the next is sought.
        result = ResolveComponent(result, part);
      }
    }
    i = j;
  }
  return result;
}

std::string ExtractFilePath(std::string_view fileName) {
  size_t p = fileName.find_last_of("\\/:");
  if (p == std::string_view::npos) return {};
  return std::string(fileName.substr(0, p + 1));
}

std::string ExpandUserPath(std::string_view typed) {
  if (typed.empty()) return {};
  if (IsZelkPath(typed)) return MapPath(typed).string();
  std::string path(typed);
  // A name such as "~draft" is an ordinary relative name, and so is "~" when HOME is unset or
  // empty.
  if (path[0] == '~' && (path.size() == 1 || IsSep(path[1]))) {
    const char* home = std::getenv("HOME");
    if (home && *home) path = std::string(home) + path.substr(1);
  }
  if (fs::path(path).is_relative()) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec) path = (here / path).string();
  }
  return fs::path(path).lexically_normal().string();
}

std::string ExtractFileDir(std::string_view fileName) {
  size_t p = fileName.find_last_of("\\/:");
  if (p == std::string_view::npos) return {};
  // Keep the separator of a drive or file-system root ("C:\", "/").
  if (p == 0 || (fileName[p] != ':' && p > 0 && fileName[p - 1] == ':')) return std::string(fileName.substr(0, p + 1));
  if (fileName[p] == ':') return std::string(fileName.substr(0, p + 1));
  return std::string(fileName.substr(0, p));
}

std::string ExtractFileName(std::string_view fileName) {
  size_t p = fileName.find_last_of("\\/:");
  return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
  // Separators are searched along with the dot: in "a.b\c" the backslash is found last, so the
  // folder's dot is not taken for an extension.
  size_t p = fileName.find_last_of(".\\/:");
  if (p == std::string_view::npos || fileName[p] != '.') return {};
  return std::string(fileName.substr(p));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
  size_t p = fileName.find_last_of(".\\/:");
  std::string base(p == std::string_view::npos || fileName[p] != '.' ? fileName : fileName.substr(0, p));
  return base + std::string(ext);
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(MapPath(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(MapPath(path), ec);
}

bool CreateDir(std::string_view path) {
  std::error_code ec;
  // create_directory also returns false, without an error, for a folder that already exists;
  // ForceDirectories answers true there.
  return fs::create_directory(MapPath(path), ec) && !ec;
}

bool ForceDirectories(std::string_view path) {
  std::error_code ec;
  fs::path p = MapPath(path);
  if (fs::is_directory(p, ec)) return true;
  fs::create_directories(p, ec);
  return !ec && fs::is_directory(p, ec);
}

bool DeleteFileAt(std::string_view path) {
  std::error_code ec;
  return fs::remove(MapPath(path), ec) && !ec;
}

}  // namespace zelk
