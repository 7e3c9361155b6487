#pragma once
// Common dialogs: files, colours and input boxes.

#include "platform/ui/Controls.h"

namespace zelk {

class TCommonDialog : public TComponent {
  ZELK_COMPONENT(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  std::string Title;
  void VisitTexts(TextVisitor& v) override;
};

// Options of file dialogs.
enum : unsigned { ofAllowMultiSelect = 0x200 };  // several files may be chosen (Files)

class TOpenDialog : public TCommonDialog {
  ZELK_COMPONENT(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}
  std::string FileName, InitialDir, DefaultExt;
  // "Description|*.ext|Description|*.a;*.b"
  std::string Filter;
  int FilterIndex = 1;
  unsigned Options = 0;
  std::vector<std::string> Files;  // all chosen files (multi-select)
  // Shows the dialog; true when the user chose a file.
  virtual bool Execute();
  void VisitTexts(TextVisitor& v) override;
};

class TSaveDialog : public TOpenDialog {
  ZELK_COMPONENT(TSaveDialog, TOpenDialog)
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
  bool Execute() override;
};

class TColorDialog : public TCommonDialog {
  ZELK_COMPONENT(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
  TColor Color = clBlack;
  bool Execute();
};

// A one-line input box; true and the new value when the user confirms.
bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value);
std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def);

}  // namespace zelk
