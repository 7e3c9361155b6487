#pragma once
// One row of the tool table: what the dispatcher knows of a tool number.
// The table itself belongs to the plug-in library (plugin/library/
// ToolTable.cpp), which links every subsystem: a row names its tool's
// launcher once the tool is built, and the core never refers to a tool.

#include <array>
#include <cstdint>

namespace zelk {

struct ToolRow {
  // The tool's name as the tool bar shows it; a tool without a launcher
  // answers "<caption>: not available in this build." with it.
  const char* caption = "";
  bool takesArg = false;      // the launcher gets the caller's argument (else -1)
  bool warnsOnScale = false;  // the document-scale warning comes first when the argument is -1
  // The tool's launcher; empty while the tool is not part of the build.
  void (*launch)(int32_t arg) = nullptr;
};

// Tool numbers 0 to 56.
inline constexpr int32_t kToolCount = 57;
using ToolTable = std::array<ToolRow, kToolCount>;

}  // namespace zelk
