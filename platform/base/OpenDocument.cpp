/*
 * Passes a document or link to an installed handler, or else to the desktop: ShellExecuteW on
 * Windows, xdg-open through StartProgram elsewhere. The handler is shared by the whole process and
 * guarded by a mutex.
 */
#include "platform/base/OpenDocument.h"

#include <mutex>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include "platform/base/StartProgram.h"
#endif

namespace zelk {
namespace {

struct OpenerState {
  std::mutex lock;
  std::function<bool(std::string_view)> handler;
};

OpenerState& State() {
  static OpenerState state;
  return state;
}

#if defined(_WIN32)

bool DesktopOpen(std::string_view target) {
  // The first call only measures. The length is explicit, so the count holds no terminator;
  // wstring adds its own.
  const int n = MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), wide.data(), n);
  const auto r = reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW signals success with a value above 32.
  return r > 32;
}

#else

// The desktop's opener, started as any other program.
bool DesktopOpen(std::string_view target) { return StartProgram("xdg-open", {std::string(target)}); }

#endif

}  // namespace

bool OpenDocument(std::string_view target) {
  // A text that starts with "-" would be taken as an option by the opener.
  if (target.empty() || target.front() == '-' || target.find('\0') != std::string_view::npos) return false;
  // Copied so that the call runs outside the lock; a handler may then replace itself without
  // deadlock.
  std::function<bool(std::string_view)> handler;
  {
    std::lock_guard<std::mutex> g(State().lock);
    handler = State().handler;
  }
  if (handler) return handler(target);
  return DesktopOpen(target);
}

void SetOpenDocumentHandler(std::function<bool(std::string_view)> handler) {
  std::lock_guard<std::mutex> g(State().lock);
  State().handler = std::move(handler);
}

}  // namespace zelk
