// The rectangle nesting tool: its dialog with the presets and its launcher.

#include "plugin/nesting/BinForm.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/BinEngine.h"
#include "plugin/nesting/BinProgressForm.h"
#include "plugin/nesting/BinProgressForm2.h"

namespace zelk {

// Lets the user pick, add, rename and delete presets of sheet size and nesting options, then nests
// the selected shapes with the chosen one. Values pass through the profile file, not through
// memory: OK writes the controls to the preset's section, and ReadRectNestPreset reads that
// section back into parameters once the dialog has closed. An empty preset name stands for the
// section "_" throughout. The launcher then collects the boxes, runs the four strategies and
// places the packing that BestRectResult picks.
std::string RectPresetSection(const std::string& preset) { return preset.empty() ? "_" : preset; }

// Keys absent from the section take the defaults given here. Values out of range surface as
// std::invalid_argument, which ShowRectNestingDialog turns into a message.
TRectNestParams ReadRectNestPreset(const std::string& preset) {
  const IniFile ini = IniFile::Load(kBinProfilesFile);
  const std::string section = RectPresetSection(preset);
  return SetRectNestParams(ini.ReadFloat(section, "Media_Width", 1000), ini.ReadFloat(section, "Media_Height", 1000),
                           ini.ReadFloat(section, "BinDistance", 0), ini.ReadInteger(section, "Genetics_BinCount", 10),
                           ini.ReadBool(section, "Media_OutLine", false), ini.ReadBool(section, "BinFixAngle", false));
}

THarvoFm::THarvoFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "HarvoFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 354});

  preset_CB = MakeComboBox(this, this, "preset_CB", 8, 8, 248, {}, -1);
  // Owner drawing lets preset_CBDrawItem put a caption above the preset's name, hence the taller
  // items and box.
  preset_CB->Style = TComboBoxStyle::csOwnerDrawFixed;
  preset_CB->ItemHeight = 34;
  preset_CB->SetHeight(40);
  ButtonProfilePopUp = MakeButton(this, this, "ButtonProfilePopUp", "...", 262, 8, 30);
  ButtonProfilePopUp->SetHeight(40);
  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  N2 = MakeMenuItem(this, PopupMenu1->Items(), "N2", "Add");
  N1 = MakeMenuItem(this, PopupMenu1->Items(), "N1", "Delete");
  N3 = MakeMenuItem(this, PopupMenu1->Items(), "N3", "Edit");

  constexpr int kField = 170;
  GroupBox4 = MakeGroupBox(this, this, "GroupBox4", "Sheet size", 8, 56, 284, 84);
  Label1 = MakeRowLabel(this, GroupBox4, "Label1", "Sheet width", 8, 20, 155);
  // The names of the value controls match the keys ReadRectNestPreset looks up, so renaming one
  // means changing both places and loses the values users have saved under the old key.
  Media_Width = MakeSpinEdit(this, GroupBox4, "Media_Width", kField, 20, vtFloat, 0, 10, 15000, 1000, true, 100);
  Label2 = MakeRowLabel(this, GroupBox4, "Label2", "Sheet height", 8, 50, 155);
  Media_Height = MakeSpinEdit(this, GroupBox4, "Media_Height", kField, 50, vtFloat, 0, 10, 15000, 1000, true, 100);

  GroupBox5 = MakeGroupBox(this, this, "GroupBox5", "Nesting options", 8, 148, 284, 164);
  Label3 = MakeRowLabel(this, GroupBox5, "Label3", "Minimum distance", 8, 20, 155);
  BinDistance = MakeSpinEdit(this, GroupBox5, "BinDistance", kField, 20, vtFloat, 3, 0, 1000, 10, true, 100);
  Label4 = MakeRowLabel(this, GroupBox5, "Label4", "Iterations", 8, 50, 155);
  Genetics_BinCount =
      MakeSpinEdit(this, GroupBox5, "Genetics_BinCount", kField, 50, vtInteger, 0, 1, 1000, 500, false, 100);
  Media_OutLine = MakeCheckBox(this, GroupBox5, "Media_OutLine", "Create sheet contours", 8, 82, false, 260);
  BinFixAngle = MakeCheckBox(this, GroupBox5, "BinFixAngle", "Fix angle", 8, 106, false, 260);
  Label5 = MakeRowLabel(this, GroupBox5, "Label5", "Units", 8, 132, 155);
  // The index in this list is what gets stored and handed to SetSpinEditUnits, so the order must
  // stay; a further unit also needs the upper bound in enUnitsChange raised.
  enUnits = MakeComboBox(this, GroupBox5, "enUnits", kField, 132, 100, {"mm", "M", "inch"}, 0);
  enUnits->Style = TComboBoxStyle::csDropDownList;
  for (TZelkSpinEdit* e : {Media_Width, Media_Height, BinDistance, Genetics_BinCount}) e->Increment = 1;

  MakeButtonRow(this, this, 136, 322, {{Button1, "Button1", "OK", mrOk}, {Button2, "Button2", "Cancel", mrCancel}});
  Button1->Default = true;
  Button2->Cancel = true;

  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  // Stays off in normal use; ShowRectNestingDialog switches it on when a preset number was given.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  preset_CB->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState st) {
    preset_CBDrawItem(c, i, b, st);
  };
  ButtonProfilePopUp->OnClick = [this](TObject* s) { ButtonProfilePopUpClick(s); };
  N2->OnClick = [this](TObject* s) { N2Click(s); };
  N1->OnClick = [this](TObject* s) { N1Click(s); };
  N3->OnClick = [this](TObject* s) { N3Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last because FormCreate uses the lists and group boxes: they must exist and OnCreate
  // must be set by then.
  DoCreate();
}

void THarvoFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);

  // The lists are filled without their handlers; the choice is loaded once
  // at the end.
  preset_CB->OnChange = nullptr;
  enUnits->OnChange = nullptr;
  const IniFile config = IniFile::Load(kBinConfigFile);
  LoadPresets(-1);
  // The stored index is clamped to the list, so a stored 7 selects entry 2. With nothing stored,
  // entry 1 is chosen.
  enUnits->SetItemIndex(std::clamp(config.ReadInteger("Units", "enUnits", 1), 0, enUnits->Items().Count() - 1));
  // std::clamp requires an upper bound not below the lower one; an empty list would give the
  // bounds 0 and -1.
  if (preset_CB->Items().Count() > 0)
    preset_CB->SetItemIndex(std::clamp(config.ReadInteger("LUMRA", "Selected", 0), 0, preset_CB->Items().Count() - 1));
  preset_CB->OnChange = [this](TObject* s) { preset_CBChange(s); };
  enUnits->OnChange = [this](TObject* s) { enUnitsChange(s); };
  preset_CBChange(this);
  enUnitsChange(this);
}

// Rebuilds the list from the section names in the profile file. An index past the end selects
// nothing: with two presets, 2 becomes -1. Callers passing -1 choose an entry themselves
// afterwards.
void THarvoFm::LoadPresets(int index) {
  std::vector<std::string> names = IniFile::Load(kBinProfilesFile).Sections();
  // Without presets the one in use is the unnamed one, kept in a section of
  // its own: the box shows it, as it does once OK has saved it.
  if (names.empty()) names.push_back(RectPresetSection({}));
  preset_CB->Items().Assign(names);
  const int count = preset_CB->Items().Count();
  preset_CB->SetItemIndex(index < count ? index : -1);
}

// With nothing selected the result is empty, which RectPresetSection turns into the unnamed
// preset's section.
std::string THarvoFm::PresetName() const {
  const int i = preset_CB->ItemIndex();
  return i >= 0 && i < preset_CB->Items().Count() ? preset_CB->Items()[i] : std::string();
}

// Compares without regard to case, as section names do. Without a match the last entry is
// selected, and in an empty list the index is -1.
void THarvoFm::SelectPreset(const std::string& name) {
  const auto& items = preset_CB->Items();
  int index = items.Count() - 1;
  for (int i = 0; i < items.Count(); ++i)
    if (FoldCase(items[i]) == FoldCase(name)) index = i;
  preset_CB->SetItemIndex(index);
}

void THarvoFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void THarvoFm::preset_CBChange(TObject*) {
  const std::string section = RectPresetSection(PresetName());
  StoreFormControls(GroupBox4, sfDialogFolders | sfNoComboBoxes, kBinProfilesFile, section);
  // enUnits sits in this group box. Skipping combo boxes keeps the unit as it is when the preset
  // changes, since it is one setting for all presets, kept in kBinConfigFile.
  StoreFormControls(GroupBox5, sfDialogFolders | sfNoComboBoxes, kBinProfilesFile, section);
  enUnitsChange(this);
}

void THarvoFm::preset_CBDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  FillListItem(item, chosen);
  // The background is already filled here, so an index without an entry leaves an empty item
  // instead of reading outside the list.
  if (index < 0 || index >= preset_CB->Items().Count()) return;
  DrawCaptionOverName(item, preset_CB->Font(), chosen, 5, 2 + item.Height() / 2, TranslateText("Preset"),
                      preset_CB->Items()[index]);
}

void THarvoFm::enUnitsChange(TObject*) {
  const int unit = enUnits->ItemIndex();
  if (unit < 0 || unit > 2) return;
  SetSpinEditUnits(this, unit, 0);
  // Adds to the current Decimal, so it must follow SetSpinEditUnits and run once per call;
  // repeating the line alone would add three more.
  BinDistance->Decimal = static_cast<uint8_t>(BinDistance->Decimal + 3);
  BinDistance->SetValue(BinDistance->Value());
  // Saved at once, so the choice of unit outlasts even a cancelled dialog.
  IniWriteInteger(kBinConfigFile, "Units", "enUnits", unit);
}

void THarvoFm::ButtonProfilePopUpClick(TObject*) { PopupAtCursor(*PopupMenu1); }

// Saves before setting the modal result, because the caller takes the parameters from the file and
// not from the controls. Timer1Timer comes through here too, so a run by preset number also
// updates the stored selection.
void THarvoFm::Button1Click(TObject*) {
  const std::string section = RectPresetSection(PresetName());
  StoreFormControls(GroupBox4, sfWrite, kBinProfilesFile, section);
  StoreFormControls(GroupBox5, sfWrite, kBinProfilesFile, section);
  IniWriteInteger(kBinConfigFile, "LUMRA", "Selected", preset_CB->ItemIndex());
  SetModalResult(mrOk);
}

// Cancelling and entering only blanks both give an empty string, so callers need a single test to
// give up.
std::string THarvoFm::AskPresetName(const std::string& proposal) {
  std::string name = proposal;
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name)) return {};
  }
  return Trim(name);
}

// The new preset takes the values now in the controls, including edits not yet saved. They are
// written before LoadPresets, which finds the new name only once its section is in the file.
void THarvoFm::N2Click(TObject*) {
  const std::string current = PresetName();
  const std::string name = AskPresetName(current + " (New)");
  if (name.empty() || name == current) return;
  StoreFormControls(GroupBox4, sfWrite | sfNoComboBoxes, kBinProfilesFile, name);
  StoreFormControls(GroupBox5, sfWrite | sfNoComboBoxes, kBinProfilesFile, name);
  LoadPresets(-1);
  SelectPreset(name);
  preset_CBChange(this);
}

void THarvoFm::N1Click(TObject*) {
  if (preset_CB->ItemIndex() < 0) return;
  const std::string current = PresetName();
  UpdateIni(kBinProfilesFile, [&](IniFile& ini) { ini.EraseSection(current); });
  // After the last preset is erased the list still holds the unnamed one, so index 0 stays valid
  // and its values are loaded next.
  LoadPresets(0);
  if (preset_CB->ItemIndex() >= 0) preset_CBChange(this);
}

void THarvoFm::N3Click(TObject*) {
  if (preset_CB->ItemIndex() < 0) return;
  const std::string current = PresetName();
  const std::string name = AskPresetName(current);
  if (name.empty() || name == current) return;
  // Writes the controls' current values under the new name first; the old section is erased only
  // after that.
  StoreFormControls(GroupBox4, sfWrite | sfNoComboBoxes, kBinProfilesFile, name);
  StoreFormControls(GroupBox5, sfWrite | sfNoComboBoxes, kBinProfilesFile, name);
  // A new name that differs only in case is the same section.
  if (FoldCase(name) != FoldCase(current))
    UpdateIni(kBinProfilesFile, [&](IniFile& ini) { ini.EraseSection(current); });
  LoadPresets(-1);
  SelectPreset(name);
  preset_CBChange(this);
}

void THarvoFm::Timer1Timer(TObject*) {
  // Switched off first so that the timer acts only once.
  Timer1->SetEnabled(false);
  Button1Click(this);
}

// A positive n runs preset number n, counted from 1, without waiting for the user; otherwise the
// dialog waits for OK or Cancel. params changes only when the result is true.
bool ShowRectNestingDialog(int32_t n, TRectNestParams& params) {
  auto form = std::make_unique<THarvoFm>();
  PrepareDialog(*form, "Rectangle nesting", {.restore = false});
  // Preset names are the user's own: the list shows them untranslated.
  form->LoadPresets(form->preset_CB->ItemIndex());
  if (n > 0) {
    const int count = form->preset_CB->Items().Count();
    if (count > 0) {
      // Numbers past the end take the last preset: n = 5 with 3 presets gives min(4, 2) = 2, the
      // third entry.
      form->preset_CB->SetItemIndex(std::max(std::min(n - 1, count - 1), 0));
      form->preset_CBChange(form.get());
    }
    for (TControl* c : std::initializer_list<TControl*>{form->GroupBox4, form->GroupBox5, form->Button1, form->Button2})
      c->SetEnabled(false);
    // Started before ShowModal, which blocks until the dialog closes; the tick arrives while it is
    // open and presses OK.
    form->Timer1->SetEnabled(true);
  }
  if (form->ShowModal() != mrOk) return false;
  try {
    params = ReadRectNestPreset(form->PresetName());
  } catch (const std::invalid_argument&) {
    ZelkMessageBox(TranslateText("Bad parameters."), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

namespace {

// The second progress window while the strategies run and the result is
// placed; it goes however the run ends.
class PackingProgress {
 public:
  PackingProgress() : form_(std::make_unique<THarvoProgressFm2>()) {
    PrepareDialog(*form_, {}, {.restore = false});
    form_->Show();
  }
  ~PackingProgress() { form_->Hide(); }
  PackingProgress(const PackingProgress&) = delete;
  PackingProgress& operator=(const PackingProgress&) = delete;
  // Handles pending messages after moving the bar, so the window keeps repainting while the
  // calling thread is busy here.
  void Step(int percent) {
    form_->ProgressBar1->SetPosition(percent);
    ProcessMessages();
  }

 private:
  std::unique_ptr<THarvoProgressFm2> form_;
};

// The bar after 0 to 4 strategies have finished.
constexpr std::array<int, 5> kStrategyBar = {0, 25, 50, 75, 99};

void NestSelection(TRectNestRun& run) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  DocumentUnitScope mm(doc);
  ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
  {
    THarvoProgressFm collect(run);
    PrepareDialog(collect, {}, {.restore = false});
    collect.ShowModal();
    // A failure while collecting is kept in the form and thrown only after its window has closed;
    // RunOrReport in RunRectNesting receives it.
    if (collect.Failed) throw std::runtime_error(collect.Error);
  }
  if (run.ShapeData.Count == 0) {
    // Every shape is larger than the sheet.
    ZelkMessageBox(TranslateText("Bad parameters."), MB_OK | MB_ICONERROR);
    return;
  }
  {
    PackingProgress progress;
    // The callback runs on this thread while it waits for the strategies, so it may touch the
    // window. Two finished strategies, for example, show 50; the bar stops at 99 until the shapes
    // are placed.
    const std::array<TNestResult, 4> results = RunRectStrategies(
        run.Params, run.ShapeData, 4, [&](int32_t done) { progress.Step(kStrategyBar[std::clamp(done, 0, 4)]); });
    PlaceRectNestingResult(run, results[static_cast<size_t>(BestRectResult(results))],
                           [&](int percent) { progress.Step(percent); });
    progress.Step(100);
  }
  // Undone in the reverse of the order in which the two scopes were set up.
  corner.Restore();
  mm.Restore();
}

}  // namespace

// Checks the selection before showing the dialog, and collects and moves shapes only after OK and
// with valid parameters.
void RunRectNesting(int32_t n) {
  if (!CheckSelection()) return;
  TRectNestRun run;
  if (!ShowRectNestingDialog(n, run.Params)) return;
  RunOrReport([&] { NestSelection(run); });
}

}  // namespace zelk
