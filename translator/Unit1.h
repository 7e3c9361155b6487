#pragma once
// The translator's window: the keys of the custom language file on the
// left, the new text of the chosen key in an edit and its text as loaded
// below it. Every keystroke is kept at once; the file is written by "Save
// language file" or, when the user agrees, on closing.

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "translator/LanguageFile.h"

namespace zelk {

class TForm1 : public TForm {
  ZELK_COMPONENT(TForm1, TForm)
 public:
  TForm1();

  TListBox* ListBox1;
  TPanel* Panel1;
  TLabel* Label1;
  TEdit* Edit1;
  TLabel* Label2;
  TMemo* Memo1;
  TMemo* Memo2;
  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Savelanguagefile1;
  TMenuItem* Exit1;

  // The working lists, index for index the lines of the file's [Language]
  // section and the items of ListBox1: keys, texts as loaded, texts as edited.
  std::vector<std::string> Keys, OldValues, NewValues;

  void FormActivate(TObject* sender);
  void ListBox1Click(TObject* sender);
  void Edit1Change(TObject* sender);
  void Edit1KeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void Savelanguagefile1Click(TObject* sender);
  void Exit1Click(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);

  // True once the language file could not be read, or the last attempt to
  // write it failed.
  bool FileFailed() const { return readFailed_ || writeFailed_; }

 private:
  // Writes the file with the new texts; false (and a message) on failure.
  bool SaveLanguage();

  LanguageFileText file_;  // the file as loaded, for the sections kept as they were
  bool loaded_ = false;
  bool readFailed_ = false, writeFailed_ = false;
};

// Shows a file's read or write failure to the user.
void ShowLanguageFileError(const LanguageFileError& e);

}  // namespace zelk
