// The variable-data window at work: the launch, the column assignments, the
// table commands, the options and presets, and closing.

#include <memory>
#include <optional>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostText.h"
#include "platform/host/HostTextRange.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/Variable2014BaseForm.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/VariableCommands.h"
#include "plugin/nesting/VariableIcons.h"

namespace zelk {
namespace {

// SetExpanded hands one of these to SetScaledWidth: 250 fits the left part alone, 600 also
// PanelRight.
constexpr int kCompactWidth = 250, kExpandedWidth = 600;

}  // namespace

std::string VariablePresetsFile() { return "C:\\Zelk\\Zelk6\\ini\\TVariable\\VariablePresets.ini"; }
std::string VariableConfigFile() { return "C:\\Zelk\\Zelk6\\ini\\TVariable\\Config.ini"; }
std::string VariableWorkingCopy() { return "C:\\Zelk\\temp\\temp.txt"; }

// --- launch and close ---

void TVariable2014Fm::Launch() {
  // The result of LoadFromFile is ignored below, so the table of the previous launch is dropped
  // first; otherwise a failed load could leave it in place.
  State.CurrentVariableBase = TVariableBase();
  // A missing or unreadable working copy is an empty table.
  State.CurrentVariableBase.LoadFromFile(VariableWorkingCopy());
  SetExpanded(false);
  FillColumnList();
  for (TVariableSwatch* swatch : {QRCLight, QRCDark, BCCLight, BCCDark}) swatch->Invalidate();
  RefreshQRPreview(*this);
  RefreshBarcodePreview(*this);
  // The preset names go into the list before the stored choice is read back into PresetCB from the
  // settings file. With 0 instead of sfWrite, StoreFormControls reads.
  LoadVariablePresetList();
  StoreFormControls(GroupBoxPreset, 0, VariableConfigFile(), "Preset");
  // The handlers are called directly so that the options and units follow the preset and unit just
  // read. Without a chosen preset PresetCBChange restores nothing, hence the separate
  // ApplyEnableRules below.
  PresetCBChange(PresetCB);
  ecUnitsChange(ecUnits);
  ApplyEnableRules();
  PageControl1->SetActivePageIndex(0);
  PageControl2->SetActivePageIndex(0);
}

void TVariable2014Fm::FormClose(TObject*, TCloseAction&) {
  std::string reason;
  // A failed save is reported, but closing goes on: the close action is left untouched and the
  // settings below are still written.
  if (!State.CurrentVariableBase.SaveToFile(VariableWorkingCopy(), &reason))
    ReportUnableToProceed(MapPath(VariableWorkingCopy()).string() + ": " + reason);
  StoreFormControls(GroupBoxPreset, sfWrite, VariableConfigFile(), "Preset");
  // The options are stored under the chosen preset's name, so edits made in the window become part
  // of that preset. With no preset chosen they are not stored.
  if (!PresetCB->Text().empty()) StorePreset(PresetCB->Text());
}

void TVariable2014Fm::SetExpanded(bool expanded) {
  // The visibility of PanelRight is itself the layout state: Expanded() reads it back, so no
  // separate flag has to be kept in step. The button's glyph shows what the next click will do,
  // not the present layout.
  PanelRight->SetVisible(expanded);
  SetScaledWidth(this, expanded ? kExpandedWidth : kCompactWidth);
  LayoutButton->Glyph = VariableButtonGlyph(expanded ? VariableGlyph::Collapse : VariableGlyph::Expand);
  LayoutButton->Invalidate();
}

void TVariable2014Fm::LayoutButtonClick(TObject*) { SetExpanded(!Expanded()); }

// --- the columns and their shapes ---

void TVariable2014Fm::FillColumnList() {
  // Has to run after each replacement or edit of the current table, since it also resizes the
  // assignment lists to match the columns.
  const TVariableBase& base = State.CurrentVariableBase;
  ColumnList->Items().BeginUpdate();
  ColumnList->Items().Clear();
  for (int32_t c = 0; c < base.ColCount(); ++c) ColumnList->Items().Add(base.GetColName(c));
  ColumnList->Items().EndUpdate();
  // Both lists are indexed by column number and keep the same length as the table's columns. A
  // table of three columns gives three null shapes and three (-1, -1) ranges.
  State.AssignedShapes.assign(static_cast<size_t>(base.ColCount()), nullptr);
  State.AssignedTextRanges.assign(static_cast<size_t>(base.ColCount()), {-1, -1});
  StatusBar1->SetPanelText(0, TranslateText("Rows:") + " " + IntToStr(base.RowCount()));
  ColumnList->Invalidate();
}

void TVariable2014Fm::AssignShapeClick(TObject*) {
  const int column = ColumnList->ItemIndex();
  // No selected row gives a negative index; the upper bound keeps the index within the assignment
  // lists.
  if (column < 0 || column >= static_cast<int>(State.AssignedShapes.size())) {
    ZelkMessageBox(TranslateText("Select column from list"), MB_OK | MB_ICONWARNING);
    return;
  }
  // A host failure ends the command without a word.
  try {
    if (!CheckSelection(SelectionNeed::One, SelectionMessage::Warning)) return;
    const HostShapeRef shape = HostShapesItem(HostShapeShapes(HostDocumentSelection(HostActiveDocument(HostApp))), 1);
    // A shape belongs to at most one column, so the search can stop at the first match. Assigning
    // column 0's shape to column 2 empties column 0 after a Yes; any other answer returns before
    // anything has changed. The search includes the selected column, so choosing its own shape
    // again asks too.
    for (size_t k = 0; k < State.AssignedShapes.size(); ++k) {
      if (State.AssignedShapes[k] != shape) continue;
      if (ZelkMessageBox(TranslateText("Already assigned! Re-assign?"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      State.AssignedShapes[k] = nullptr;
      break;
    }
    const auto c = static_cast<size_t>(column);
    State.AssignedShapes[c] = shape;
    // The whole text is the default, set before the host is asked about selected characters: if
    // one of those calls throws, the shape stays assigned with a valid range.
    State.AssignedTextRanges[c] = {-1, -1};
    // A text with some of its characters selected: the column's value
    // replaces only those.
    if (HostShapeType(shape) == HostShapeKind::Text) {
      const HostTextRef text = HostShapeText(shape);
      if (HostTextValue41(text)) {
        const HostTextRangeRef range = HostTextRange39(text);
        State.AssignedTextRanges[c] = {HostTextRangeValue15(range), HostTextRangeValue17(range)};
      }
    }
  } catch (const HostError&) {
  }
  // Also reached after a host failure, because the assignments may already have changed by then.
  ColumnList->Invalidate();
}

// --- the table ---

void TVariable2014Fm::EditDatabaseClick(TObject*) {
  {
    NormalStyleScope normal(this);
    EditVariableBase(State.CurrentVariableBase);
  }
  // The editor works directly on the current table and may have changed its columns, so the list
  // is rebuilt and the shapes must be assigned again.
  FillColumnList();
}

void TVariable2014Fm::OpenDatabaseClick(TObject*) {
  NormalStyleScope normal(this);
  // Cancelling leaves before FillColumnList, so both the table and the assignments stay.
  if (!OpenDialog1->Execute()) return;
  const std::string file = OpenDialog1->FileName;
  if (FileExists(file)) {
    // A file that cannot be read keeps the table that was open.
    TVariableBase loaded;
    if (loaded.LoadFromFile(file)) State.CurrentVariableBase = std::move(loaded);
    else ZelkMessageBox(TranslateText("Error opening file!"), MB_OK | MB_ICONWARNING);
  }
  FillColumnList();
}

void TVariable2014Fm::AddImagesClick(TObject*) {
  NormalStyleScope normal(this);
  OpenPictureDialog1->Options |= ofAllowMultiSelect;
  if (!OpenPictureDialog1->Execute()) return;
  for (const std::string& file : OpenPictureDialog1->Files) {
    TListItem* item = CollectionListView->AddItem();
    // The caption shows the bare file name; the full path goes into the first sub-item, where
    // CreateDatabaseClick looks for it. New pictures are added after those already listed.
    item->SetCaption(ExtractFileName(file));
    item->SubItems() = {file};
  }
}

void TVariable2014Fm::CreateDatabaseClick(TObject*) {
  if (CollectionListView->ItemCount() == 0) return;
  // Item 1 adds a second column with bare file names, item 2 one with full paths; any other choice
  // leaves the image column alone.
  const int names = CollectionFileNames->ItemIndex();
  TVariableBase base;
  base.AddCol("Image");
  base.SetColType(0, vctImage);
  if (names == 1 || names == 2) base.AddCol("Filename");
  for (int i = 0; i < CollectionListView->ItemCount(); ++i) {
    const TListItem* item = CollectionListView->Items(i);
    const std::string path = item->SubItems().empty() ? item->Caption() : item->SubItems()[0];
    // Row names count from 1 but cell indexes from 0: the first picture is row 0, named "1". The
    // row must exist before its cells are set.
    base.AddRow(IntToStr(i + 1));
    base.SetCell(0, i, path);
    if (names == 1) base.SetCell(1, i, ExtractFileName(path));
    else if (names == 2) base.SetCell(1, i, path);
  }
  State.CurrentVariableBase = std::move(base);
  FillColumnList();
}

// --- the commands ---

void TVariable2014Fm::UndoButtonClick(TObject*) {
  RunOrReport([] {
    THostState host;
    GetHostState(host);
    // The window is non-modal, so the document may have been closed meanwhile; the click then does
    // nothing. Otherwise one step is undone.
    if (host.HasDocument) HostUndo(HostActiveDocument(HostApp), 1);
  });
}

void TVariable2014Fm::ApplyButtonClick(TObject*) {
  // The command works with State.VariableParams, not the controls, so the options are copied
  // first.
  ReadVariableDialog();
  NormalStyleScope normal(this);
  RunVariablesCommand(*this, vcApply);
}

void TVariable2014Fm::NumberPagesButtonClick(TObject*) {
  NormalStyleScope normal(this);
  RunVariablesCommand(*this, vcNumberPages);
}

void TVariable2014Fm::ReplaceTextButtonClick(TObject*) {
  NormalStyleScope normal(this);
  RunVariablesCommand(*this, vcFindReplace);
}

// --- the options ---

void TVariable2014Fm::ReadVariableDialog() {
  TVariableParams& p = State.VariableParams;
  p.CopyCount = AssignCopyCount->ValueInteger();
  p.Origin = PageLayoutOrigin->ItemIndex();
  p.Direction = PageLayoutDirection->ItemIndex();
  p.MarginLeft = MarginsLeft->Value();
  // While locked, the right margin takes the left one's value; its own field is merely disabled
  // and keeps its number. With 12 left and 10 right, locking gives 12 and 12, and unlocking brings
  // the 10 back. The bottom margin and the vertical gap work the same way.
  p.MarginRight = MarginsLockHorizontal->Checked() ? MarginsLeft->Value() : MarginsRight->Value();
  p.MarginTop = MarginsTop->Value();
  p.MarginBottom = MarginsLockVertical->Checked() ? MarginsTop->Value() : MarginsBottom->Value();
  p.MirrorMargins = MarginsMirror->Checked();
  p.GapHorizontal = GapHorizontal->Value();
  p.GapVertical = GapLock->Checked() ? GapHorizontal->Value() : GapVertical->Value();
  p.CropMarks = CropMarksEnable->Checked();
  p.CropMarkType = CropMarksType->ItemIndex();
  p.CropMarkLength = CropMarksLength->Value();
  p.CropMarkOutlineWidth = CropMarksOutlineWidth->Value();
  p.QRText.clear();
  // Line breaks go between the lines, with none after the last: "A" and "B" become "A\r\nB".
  for (int i = 0; i < QRCMemo->Lines().Count(); ++i) p.QRText += (i > 0 ? "\r\n" : "") + QRCMemo->Lines()[i];
  p.QRVector = QRCVector->ItemIndex() == 0;
  p.QREncoding = QRCEncoding->ItemIndex();
  p.QRQuietZone = QRCQuiet->ItemIndex();
  p.QRErrorCorrection = QRCErrorCorrection->ItemIndex();
  p.QRLight = QRCLight->SwatchColor;
  p.QRDark = QRCDark->SwatchColor;
  p.BarText = BarText->Text();
  p.BarSymbology = BarEncoding->ItemIndex();
  p.BarChecksum = BarChecksum->Checked();
  p.BarQuality = BarQuality->ItemIndex();
  // Must be read before BarShowText, which tests it: with a module of 2 the text is off even if
  // its box is ticked.
  p.BarModule = BarModule->ValueInteger();
  p.BarQuietZone = BarGap->ValueInteger();
  p.BarVector = BarVector->ItemIndex() == 0;
  // Text under the bars only with the narrowest module.
  p.BarShowText = BarShowText->Checked() && p.BarModule == 1;
  p.FitCodes = BarFitSize->Checked();
  p.ReplaceWithText = TextReplaceVEnabled->Checked();
  p.TextType = TextReplaceVType->ItemIndex();
  p.ArtisticFit = TextReplaceVArtisticType->ItemIndex();
  p.ImageFit = FitImageCB->ItemIndex();
}

void TVariable2014Fm::TextReplaceVEnabledClick(TObject*) {
  const bool on = TextReplaceVEnabled->Checked();
  TextReplaceVType->SetEnabled(on);
  // The artistic fit matters just for the first text type, so it needs both the replacement
  // switched on and item 0 chosen.
  TextReplaceVArtisticType->SetEnabled(on && TextReplaceVType->ItemIndex() == 0);
}

void TVariable2014Fm::LockClick(TObject*) {
  // Sets the state of the three dependent fields together, so it needs no sender and serves any of
  // the locks.
  MarginsRight->SetEnabled(!MarginsLockHorizontal->Checked());
  MarginsBottom->SetEnabled(!MarginsLockVertical->Checked());
  GapVertical->SetEnabled(!GapLock->Checked());
}

void TVariable2014Fm::BarVectorChange(TObject*) { BarShowText->SetEnabled(BarVector->ItemIndex() == 1); }

void TVariable2014Fm::ApplyEnableRules() {
  // These handlers derive everything from the controls' present state and ignore the sender, so
  // they can be rerun after values were loaded.
  TextReplaceVEnabledClick(this);
  LockClick(this);
  BarVectorChange(this);
}

void TVariable2014Fm::ecUnitsChange(TObject*) {
  // Anything but item 1, including no choice, means millimetres.
  const int unit = ecUnits->ItemIndex() == 1 ? ctInch : ctMM;
  SetSpinEditUnits(this, unit, 0);
  SetSpinEditUnits(PageControl2, unit, 1);
}

// --- presets ---

void TVariable2014Fm::StorePreset(const std::string& name) {
  // The preset's name is the section name. RestorePreset must read the same two containers, or
  // some options would be saved but not restored.
  StoreFormControls(GroupBoxTextReplace, sfWrite, VariablePresetsFile(), name);
  StoreFormControls(PageControl1, sfWrite, VariablePresetsFile(), name);
}

void TVariable2014Fm::RestorePreset(const std::string& name) {
  StoreFormControls(GroupBoxTextReplace, 0, VariablePresetsFile(), name);
  StoreFormControls(PageControl1, 0, VariablePresetsFile(), name);
  ApplyEnableRules();
}

void TVariable2014Fm::LoadVariablePresetList() {
  // The handler is detached while the list is rebuilt, so that clearing and filling it cannot
  // restore a preset over the options in the window. The callers choose an item afterwards.
  const TNotifyEvent change = std::move(PresetCB->OnChange);
  PresetCB->OnChange = nullptr;
  PresetCB->Items().Clear();
  for (const std::string& section : IniFile::Load(VariablePresetsFile()).Sections()) PresetCB->Items().Add(section);
  PresetCB->OnChange = change;
}

void TVariable2014Fm::PresetCBChange(TObject*) {
  if (!PresetCB->Text().empty()) RestorePreset(PresetCB->Text());
}

void TVariable2014Fm::PresetAddClick(TObject*) {
  const std::string current = PresetCB->Text();
  // From "Labels" the proposal is "Labels (New)"; with no preset chosen it is " (New)", trimmed
  // below to "(New)".
  std::string name = current + " (New)";
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name)) return;
  }
  // The settings file keeps a section name without its outer blanks (the
  // proposed name starts with one when no preset is chosen).
  name = Trim(name);
  if (name.empty() || name == current) return;
  // Stored before the list is reloaded, because the list is made from the sections of the file. An
  // existing name gets its options overwritten without a question.
  StorePreset(name);
  LoadVariablePresetList();
  // The preset just saved is the chosen one, also when its name existed.
  PresetCB->SetItemIndex(PresetCB->Items().IndexOf(name));
}

void TVariable2014Fm::PresetDeleteClick(TObject*) {
  const std::string current = PresetCB->Text();
  if (!current.empty()) UpdateIni(VariablePresetsFile(), [&](IniFile& ini) { ini.EraseSection(current); });
  LoadVariablePresetList();
  // The first remaining preset becomes the chosen one and its options are restored by the call
  // below; with none left, the options in the window stay as they are.
  PresetCB->SetItemIndex(PresetCB->Items().Count() > 0 ? 0 : -1);
  PresetCBChange(PresetCB);
}

// --- the launcher ---

TVariable2014Fm* VariablesWindow() { return FindToolWindow<TVariable2014Fm>(); }

void RunVariables() {
  TVariable2014Fm* form = FindToolWindow<TVariable2014Fm>();
  // Filled only when the open table could not be saved, as Launch would otherwise replace it with
  // the older working copy. A hidden window needs no save here: FormClose has already attempted
  // it.
  std::optional<TVariableBase> unsaved;
  if (!form) {
    form =
        &KeptToolWindow<TVariable2014Fm>([](TVariable2014Fm& f) { PrepareDialog(f, "Variables", {.restore = false}); });
  } else if (form->Visible()) {
    // The table open now is what the working copy gives back; when the
    // copy cannot be written, the table stays as it is.
    std::string reason;
    if (!form->State.CurrentVariableBase.SaveToFile(VariableWorkingCopy(), &reason)) {
      ReportUnableToProceed(MapPath(VariableWorkingCopy()).string() + ": " + reason);
      unsaved = form->State.CurrentVariableBase;
    }
  }
  form->Launch();
  if (unsaved) {
    form->State.CurrentVariableBase = std::move(*unsaved);
    // Launch sized the list and the assignments for the table it read, so they are rebuilt for the
    // one put back.
    form->FillColumnList();
  }
  form->Show();
}

}  // namespace zelk
