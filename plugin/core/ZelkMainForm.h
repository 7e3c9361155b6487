#pragma once
// The plug-in's entry points, the tool dispatcher and the main tool bar.

#include <array>
#include <cstdint>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#if defined(_WIN32)
#define ZELK_EXPORT __declspec(dllexport)
#if defined(_M_IX86) || defined(__i386__)
#define ZELK_STDCALL __stdcall
#else
#define ZELK_STDCALL
#endif
#else
#define ZELK_EXPORT __attribute__((visibility("default")))
#define ZELK_STDCALL
#endif

extern "C" {
// The exports the host calls: a tool number, and for the second an argument.
ZELK_EXPORT void ZELK_STDCALL ZelkR6(int32_t tool);
ZELK_EXPORT void ZELK_STDCALL ZelkR6Pro(int32_t tool, int32_t arg);
}

namespace zelk {

void PluginEntry(int32_t tool, int32_t arg);

// What the dispatcher does with a tool number and an argument.
struct ToolCall {
  int32_t tool = 0;        // the low byte of the number
  bool warn = false;       // the document-scale warning runs first
  bool runs = false;       // a launcher exists (0..56)
  bool passesArg = false;  // the launcher takes the argument
};
ToolCall DispatchOf(int32_t tool, int32_t arg);
void RunTool(int32_t tool, int32_t arg);
// True for the tools that get the document-scale warning (0..55 only).
bool ToolWarnsOnScale(int32_t tool);

class TZelkMainFm : public TForm {
  ZELK_COMPONENT(TZelkMainFm, TForm)
 public:
  TZelkMainFm();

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
};

// The tool bar, created by the first call with a negative tool number.
TZelkMainFm* MainToolBar();
// Frees the tool bar (library unload).
void FinalizeMainForm();

}  // namespace zelk
