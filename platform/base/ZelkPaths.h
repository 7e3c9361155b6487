#pragma once
// The plug-in keeps its settings, presets and exchange files under fixed
// Windows paths (C:\Zelk\...). On this platform they live under one root
// folder; every component after the root is matched case-insensitively
// against what already exists, because the same file is spelt in several
// cases across the plug-in.

#include <filesystem>
#include <string>
#include <string_view>

namespace zelk {

// The folder that stands for C:\Zelk. Defaults to ~/Zelk.
std::filesystem::path ZelkRoot();
void SetZelkRoot(const std::filesystem::path& root);

// True for "C:\Zelk", "c:\zelk\..." and the same with forward slashes.
bool IsZelkPath(std::string_view path);

// Maps a plug-in path to a native one: C:\Zelk\... goes under the root with
// each component resolved case-insensitively; any other path is returned as
// given (user-chosen file names are native already).
std::filesystem::path MapPath(std::string_view path);

// A file name as a user types it, as a native path: "~" and "~/..." start
// at the home folder, a relative name is taken from the working folder, and
// a plug-in path (C:\Zelk\...) is mapped as MapPath does. An empty name
// stays empty.
std::string ExpandUserPath(std::string_view typed);

// File-name helpers that accept both separators, as user paths may hold either.
std::string ExtractFilePath(std::string_view fileName);  // folder with trailing separator
std::string ExtractFileDir(std::string_view fileName);   // folder without trailing separator
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);   // ".ext" or ""
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Creates one folder; its parent must exist. False on failure.
bool CreateDir(std::string_view path);
// Creates a folder with every missing parent. False on failure.
bool ForceDirectories(std::string_view path);
bool DeleteFileAt(std::string_view path);

}  // namespace zelk
