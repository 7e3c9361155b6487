#pragma once
// The version information of a program or library file: the four numbers
// (major, minor, release, build) of the fixed file-version record that the
// window system's version resources carry. Read from the file's bytes, so it
// works for such files on any platform.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zelk {

using FileVersionNumbers = std::array<uint16_t, 4>;

// None when the file is missing, unreadable or carries no version record.
std::optional<FileVersionNumbers> ReadFileVersion(const std::string& nativePath);
// The first version record found in a file's bytes.
std::optional<FileVersionNumbers> FindFileVersion(std::string_view bytes);

}  // namespace zelk
