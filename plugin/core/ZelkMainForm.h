#pragma once
// The plug-in's entry, the tool dispatcher and the main tool bar. The
// exported functions that call the entry, and the tool table it runs, are
// the plug-in library's (plugin/library).

#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/core/ToolRow.h"

namespace zelk {

// The body of both exports: the update check, the plug-in's folders, then
// the tool of the table (tool >= 0) or the tool bar. Nothing leaves it: a
// failure that a tool did not handle is reported as "Unable to proceed."
void PluginEntry(const ToolTable& tools, int32_t tool, int32_t arg) noexcept;

// What the dispatcher does with a tool number and an argument.
struct ToolCall {
  int32_t tool = 0;        // the low byte of the number
  bool warn = false;       // the document-scale warning runs first
  bool runs = false;       // the number has a row (0..56)
  bool passesArg = false;  // the launcher takes the argument
};
ToolCall DispatchOf(const ToolTable& tools, int32_t tool, int32_t arg);
// Runs the tool of the number's low byte: the scale warning when its row
// asks for it and arg is -1, then its launcher, or the "not available" box.
void RunTool(const ToolTable& tools, int32_t tool, int32_t arg);
// The answer of a tool, or a part of one, that this build does not contain:
// "CAPTION: not available in this build.", both translated.
void ToolNotAvailable(const char* caption);

class TZelkMainFm : public TForm {
  ZELK_COMPONENT(TZelkMainFm, TForm)
 public:
  // The buttons and menu items run the tools of the table.
  explicit TZelkMainFm(const ToolTable& tools);

  TToolBar* ToolBar1;
  TImageList* ImageList1;
  std::array<TToolButton*, 8> ToolButtons;  // ToolButton1 .. ToolButton8
  std::array<TPopupMenu*, 8> PopupMenus;    // PopupMenu1 .. PopupMenu8
  TMenuItem* FormScale100;
  TMenuItem* FormScale125;
  TMenuItem* FormScale150;
  TMenuItem* FormScale200;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ToolButton8Click(TObject* sender);
  void PopUpClick(TObject* sender);
  void PopupMenu8Popup(TObject* sender);
  void FormScale100Click(TObject* sender);

 private:
  const ToolTable& tools_;
};

// The tool bar, created by the first call with a negative tool number.
TZelkMainFm* MainToolBar();
// The library's unload: runs the steps registered with AtPluginUnload,
// which free the tool bar and the other tool windows.
void FinalizeMainForm();
// Registers a step for the library's unload (the tool windows of
// ToolWindows.h are freed by one). The steps run newest first, each once.
void AtPluginUnload(std::function<void()> step);

// What a tool keeps from one run to the next while the plug-in is loaded
// (a master shape, a choice of the session), one value of each type: it
// starts as T{} and is put back to T{} when the plug-in unloads.
//   TReplaceState& state = PluginSessionValue<TReplaceState>();
template <class T>
T& PluginSessionValue() {
  static T value{};
  static bool registered = false;
  if (!registered) {
    registered = true;
    AtPluginUnload([] {
      value = T{};
      registered = false;
    });
  }
  return value;
}

}  // namespace zelk
