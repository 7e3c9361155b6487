#include "plugin/core/ToolSummary.h"

#include <utility>

namespace zelk {
namespace {
std::string& Summary() {
  static std::string text;
  return text;
}
std::string& Failure() {
  static std::string text;
  return text;
}
}  // namespace

void SetToolSummary(std::string text) { Summary() = std::move(text); }

std::string TakeToolSummary() { return std::exchange(Summary(), std::string()); }

void SetToolFailure(std::string reason) { Failure() = reason.empty() ? std::string("failed") : std::move(reason); }

std::string TakeToolFailure() { return std::exchange(Failure(), std::string()); }

}  // namespace zelk
