#include "plugin/core/ToolSummary.h"

#include <utility>

namespace zelk {
namespace {
std::string& Summary() {
  static std::string text;
  return text;
}
}  // namespace

void SetToolSummary(std::string text) { Summary() = std::move(text); }

std::string TakeToolSummary() { return std::exchange(Summary(), std::string()); }

}  // namespace zelk
