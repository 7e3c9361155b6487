/*
 * Keeps one summary and one failure reason for the whole process, each emptied when taken.
 */
#include "plugin/core/ToolSummary.h"

#include <utility>

namespace zelk {
namespace {
std::string& Summary() {
  static std::string text;
  return text;
}
std::function<void(const std::string&)>& Listener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}
std::string& Failure() {
  static std::string text;
  return text;
}
}  // namespace

void SetToolSummary(std::string text) {
  // A listener gets the text instead of the store, so a summary kept earlier stays until taken.
  if (Listener()) Listener()(text);
  else Summary() = std::move(text);
}

std::string TakeToolSummary() { return std::exchange(Summary(), std::string()); }

void SetToolSummaryListener(std::function<void(const std::string&)> listener) { Listener() = std::move(listener); }

void SetToolFailure(std::string reason) {
  // The first failure is the cause; what follows from it is not.
  if (Failure().empty()) Failure() = reason.empty() ? std::string("failed") : std::move(reason);
}

std::string TakeToolFailure() { return std::exchange(Failure(), std::string()); }

}  // namespace zelk
