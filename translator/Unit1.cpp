/*
 * Builds the translator's window and moves texts between the language file and the controls. The
 * first load copies the file's lines into three parallel lists; choosing a key shows its entries,
 * typing changes NewValues at the selected index, and saving joins Keys and NewValues again. An
 * index into ListBox1 is therefore also an index into the lists, and their order must not change
 * on one side alone. Saving and the question on closing both depend on loaded_.
 */
#include "translator/Unit1.h"

#include <utility>

namespace zelk {
namespace {

constexpr const char* kHelpLines[] = {
    "Use arrow keys to select next or previous line.",
    "Translate each line and set CUSTOM language in Zelk options.",
    "You can share your file to developer and it can be added to future updates.",
};

// Detaches an edit's change handler while code fills the edit, and attaches
// it again afterwards.
class DetachedOnChange {
 public:
  explicit DetachedOnChange(TEdit* edit) : edit_(edit), handler_(std::exchange(edit->OnChange, nullptr)) {}
  // Runs on every way out of the scope, exceptions included, so the edit cannot be left without
  // its handler.
  ~DetachedOnChange() { edit_->OnChange = std::move(handler_); }
  // A copy would hold the same handler and attach it a second time.
  DetachedOnChange(const DetachedOnChange&) = delete;
  DetachedOnChange& operator=(const DetachedOnChange&) = delete;

 private:
  TEdit* edit_;
  TNotifyEvent handler_;
};

}  // namespace

void ShowLanguageFileError(const LanguageFileError& e) {
  MessageBox(e.what(), "Zelk 6", MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

TForm1::TForm1() {
  SetName("Form1");
  SetCaption("Zelk UI translator");
  Position = TPosition::poScreenCenter;
  TFont font;
  font.Name = "Tahoma";
  font.Height = -11;
  SetFont(font);
  SetClientWidth(789);
  SetClientHeight(420);

  MainMenu1 = Make<TMainMenu>();
  MainMenu1->SetName("MainMenu1");
  Menu = MainMenu1;
  auto item = [&](const char* name, const char* caption, TMenuItem& parent) {
    auto* m = Make<TMenuItem>();
    m->SetName(name);
    m->SetCaption(caption);
    parent.Add(m);
    return m;
  };
  File1 = item("File1", "File", MainMenu1->Items());
  Savelanguagefile1 = item("Savelanguagefile1", "Save language file", *File1);
  Exit1 = item("Exit1", "Exit", *File1);

  ListBox1 = PlaceControl<TListBox>(this, this, "ListBox1", 0, 0, 300, 420);
  ListBox1->SetAlign(TAlign::alLeft);
  ListBox1->TabOrder = 1;

  // The width of 489 is what the client width of 789 leaves beside the 300 of the list.
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 300, 0, 489, 420);
  Panel1->SetAlign(TAlign::alClient);
  Panel1->TabOrder = 0;

  Label1 = PlaceControl<TLabel>(this, Panel1, "Label1", 12, 12, 52, 13);
  Label1->SetCaption("New value");
  Edit1 = PlaceControl<TEdit>(this, Panel1, "Edit1", 12, 32, 465, 21);
  Label2 = PlaceControl<TLabel>(this, Panel1, "Label2", 12, 68, 48, 13);
  Label2->SetCaption("Old value");
  Memo1 = PlaceControl<TMemo>(this, Panel1, "Memo1", 12, 88, 465, 250);
  Memo1->SetEnabled(false);

  Memo2 = PlaceControl<TMemo>(this, Panel1, "Memo2", 1, 362, 487, 57);
  Memo2->SetAlign(TAlign::alBottom);
  Memo2->SetEnabled(false);
  for (const char* line : kHelpLines) Memo2->Lines().Add(line);
  // The arrow keys are handled by the edit's OnKeyDown, so the edit has to hold the focus for them
  // to move through the list.
  SetActiveControl(Edit1);

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
  Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
  Edit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Edit1KeyDown(s, k, sh); };
  Savelanguagefile1->OnClick = [this](TObject* s) { Savelanguagefile1Click(s); };
  Exit1->OnClick = [this](TObject* s) { Exit1Click(s); };
  DoCreate();
}

void TForm1::FormActivate(TObject*) {
  // The file is read on the first activation only.
  if (ListBox1->Items().Count() != 0) return;
  try {
    file_ = ReadLanguageFile(OwnLanguageFileName());
  } catch (const LanguageFileError& e) {
    // Nothing to work on: the window closes without asking to save.
    readFailed_ = true;
    // loaded_ is still false, which is why FormClose returns before its question. readFailed_
    // stays set and makes RunTranslator return 1.
    ShowLanguageFileError(e);
    Close();
    return;
  }
  // A file without lines leaves the list box empty, so the test above lets a later activation
  // through; the lists must then start empty again.
  Keys.clear();
  OldValues.clear();
  NewValues.clear();
  for (const LanguageLine& l : file_.Lines) {
    Keys.push_back(l.key);
    OldValues.push_back(l.value);
    NewValues.push_back(l.value);
  }
  ListBox1->Items().Assign(Keys);
  // Set last, once the lists and the list box agree.
  loaded_ = true;
}

void TForm1::ListBox1Click(TObject*) {
  // With nothing selected the index is -1 and the edit and memo keep their contents.
  const int i = ListBox1->ItemIndex();
  if (ListBox1->Items().Count() == 0 || i < 0 || i >= static_cast<int>(NewValues.size())) return;
  // Filling the edit is no typing: nothing is stored.
  DetachedOnChange detached(Edit1);
  Memo1->SetText(OldValues[static_cast<size_t>(i)]);
  Edit1->SetText(NewValues[static_cast<size_t>(i)]);
}

// Stores the whole text of the edit under the selected key. OldValues stays untouched, so Memo1
// goes on showing the text as loaded.
void TForm1::Edit1Change(TObject*) {
  const int i = ListBox1->ItemIndex();
  if (ListBox1->Items().Count() > 0 && i >= 0 && i < static_cast<int>(NewValues.size()))
    NewValues[static_cast<size_t>(i)] = Edit1->Text();
}

void TForm1::Edit1KeyDown(TObject*, uint16_t& key, TShiftState) {
  const int i = ListBox1->ItemIndex();
  // With three keys, index 2 stops here because 2 < 2 fails; there is no wrapping at either end.
  if (key == VK_DOWN && i < ListBox1->Items().Count() - 1) {
    ListBox1->SetItemIndex(i + 1);  // with nothing selected: the first key
    ListBox1Click(ListBox1);
  } else if (key == VK_UP && i > 0) {
    ListBox1->SetItemIndex(i - 1);
    ListBox1Click(ListBox1);
  }
}

bool TForm1::SaveLanguage() {
  // Works on a copy that brings along the other sections and the lines before them. file_ itself
  // stays as loaded, so a later save starts from the same base.
  LanguageFileText out = file_;
  out.Lines.clear();
  for (size_t i = 0; i < Keys.size() && i < NewValues.size(); ++i) out.Lines.push_back({Keys[i], NewValues[i]});
  try {
    WriteLanguageFile(OwnLanguageFileName(), out);
  } catch (const LanguageFileError& e) {
    writeFailed_ = true;
    ShowLanguageFileError(e);
    return false;
  }
  // A successful retry clears an earlier failure, and with it the exit status of 1.
  writeFailed_ = false;
  return true;
}

void TForm1::Savelanguagefile1Click(TObject*) {
  // Before loading, the lists are empty and a save would replace the file with a bare
  // "[Language]". The result can be ignored because SaveLanguage has already shown its message.
  if (loaded_) SaveLanguage();
}

void TForm1::Exit1Click(TObject*) { Close(); }

// The question comes whether or not a text was changed; any answer but Yes lets the window close
// without writing.
void TForm1::FormClose(TObject*, TCloseAction& action) {
  if (!loaded_) return;
  const int answer = MessageBox("Save result?", "Zelk 6", MB_YESNO | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
  // A save that failed keeps the window open, and the texts typed with it.
  if (answer == IDYES && !SaveLanguage()) action = TCloseAction::caNone;
}

}  // namespace zelk
