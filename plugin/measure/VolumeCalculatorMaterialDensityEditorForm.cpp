/*
 * Lets the user edit a table of material names and densities and stores it as one section of an
 * ini file. ShowDensityEditor builds the form, checks the file, fills the grid through
 * AddDensityRow and runs the form modally. Edits live in the grid alone until Button2Click loads
 * the file afresh, replaces the section and writes the result. Both ends pass through Unreadable,
 * so a file that exists but cannot be loaded stops the opening as well as the saving.
 */
#include "plugin/measure/VolumeCalculatorMaterialDensityEditorForm.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/FormBuilders.h"
#include "platform/ui/ValueListEditor.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/VolumeCalculator2018Form.h"

namespace zelk {
namespace {

// Reading, erasing and writing share this name; the calculator's ReadDensityNames expects the same
// section.
constexpr const char* kDensitySection = "MaterialDensity";

// The two tool-bar pictures: a green plus (add) and a red cross (delete).
std::shared_ptr<Bitmap> EditorIcon(bool add) {
  auto b = std::make_shared<Bitmap>(16, 16);
  b->Fill(0x00000000);
  Graphics g(*b);
  GraphicsPen pen(add ? 0xFF2E9E3E : 0xFFD03030, 3);
  if (add) {
    g.DrawLine(pen, {8, 2}, {8, 14});
    g.DrawLine(pen, {2, 8}, {14, 8});
  } else {
    g.DrawLine(pen, {3, 3}, {13, 13});
    g.DrawLine(pen, {13, 3}, {3, 13});
  }
  return b;
}

// Something is at the path that cannot be read as the density file (a
// folder, a file without permission): writing over it would lose it.
bool Unreadable(const std::string& file, const IniFile& loaded) {
  std::error_code ec;
  // Nothing at the path is no obstacle: the list starts empty and saving creates the file.
  if (!std::filesystem::exists(MapPath(file), ec)) return false;
  return !FileExists(file) || !loaded.Loaded();
}

// The mapped path is for messages and WriteFileAtomic; IniFile::Load and FileExists take the
// unmapped one.
std::string NativePath(const std::string& file) { return MapPath(file).string(); }

}  // namespace

TVolumeCalculatorMaterialDensityEditorFm::TVolumeCalculatorMaterialDensityEditorFm() {
  SetDialogFrame(*this, {.name = "VolumeCalculatorMaterialDensityEditorFm",
                         .caption = kZelkCaption,
                         .clientWidth = 298,
                         .clientHeight = 342});

  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  // The order matters: the buttons below pick the plus as image 0 and the cross as image 1.
  ImageList1->Images = {EditorIcon(true), EditorIcon(false)};
  ToolBar1 = PlaceControl<TToolBar>(this, this, "ToolBar1", 0, 0, 298, 26);
  ToolBar1->Images = ImageList1;
  ToolBar1->Wrapable = false;
  ToolButton1 = PlaceControl<TToolButton>(this, ToolBar1, "ToolButton1", 0, 0, 23, 22);
  ToolButton1->SetImageIndex(0);
  ToolButton2 = PlaceControl<TToolButton>(this, ToolBar1, "ToolButton2", 23, 0, 23, 22);
  ToolButton2->SetImageIndex(1);

  ValueListEditor1 = PlaceControl<TValueListEditor>(this, this, "ValueListEditor1", 6, 30, 286, 270);
  ValueListEditor1->SetTitleCaptions("Material", "Density (kg/m3)");
  ValueListEditor1->SetColWidths(0, 188);
  ValueListEditor1->SetColWidths(1, 92);
  ValueListEditor1->KeyEdit = true;

  // Save carries no modal result, unlike Cancel, so Button2Click can return early and leave the
  // window open.
  MakeButtonRow(this, this, 136, 310, {{Button2, "Button2", "Save"}, {Button1, "Button1", "Cancel", mrCancel}});

  ToolButton1->OnClick = [this](TObject* s) { ToolButton1Click(s); };
  ToolButton2->OnClick = [this](TObject* s) { ToolButton2Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // Must be set before DoCreate, which fires it.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TVolumeCalculatorMaterialDensityEditorFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  PrepareDialog(*this, {}, {.restore = false});
  // Scales the title row only, by a percentage: a height of 18 at factor 150 becomes 27. Material
  // rows come later and are scaled in AddDensityRow.
  ValueListEditor1->SetRowHeights(0, ValueListEditor1->RowHeights(0) * GetFormScaleFactor() / 100);
}

void TVolumeCalculatorMaterialDensityEditorFm::AddDensityRow(const std::string& name, double density) {
  const int row = ValueListEditor1->InsertRow(name, FloatToStr(density), true);
  ValueListEditor1->SetRowHeights(row, ValueListEditor1->RowHeights(row) * GetFormScaleFactor() / 100);
}

void TVolumeCalculatorMaterialDensityEditorFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TVolumeCalculatorMaterialDensityEditorFm::ToolButton1Click(TObject*) {
  // The row count includes the title, so with three materials the new row is "New Material 4".
  AddDensityRow("New Material " + IntToStr(ValueListEditor1->RowCount()), 0);
}

void TVolumeCalculatorMaterialDensityEditorFm::ToolButton2Click(TObject*) {
  // The title row and the first material stay.
  if (ValueListEditor1->Row() >= 2) ValueListEditor1->DeleteRow(ValueListEditor1->Row());
}

void TVolumeCalculatorMaterialDensityEditorFm::Button1Click(TObject*) { Close(); }

void TVolumeCalculatorMaterialDensityEditorFm::Button2Click(TObject*) {
  TValueListEditor& list = *ValueListEditor1;
  if (list.Strings().Count() > 0) {
    // The section is written whole in a copy of the file that replaces it
    // once complete; the file's other sections stay. A file that cannot be
    // read is not written over, and nothing typed is lost: the editor stays.
    const std::string file = MaterialDensityFile();
    // Loaded again rather than kept from opening, so changes made meanwhile to other sections
    // survive.
    IniFile ini = IniFile::Load(file);
    if (Unreadable(file, ini)) {
      ReportUnableToProceed("Cannot read " + NativePath(file) + ".");
      return;
    }
    // All names are checked before anything is erased or written. Row 0 is the title, so the
    // reported number counts materials from 1.
    for (int row = 1; row < list.RowCount(); ++row)
      if (Trim(list.Keys(row)).empty()) {
        ReportUnableToProceed("Row " + IntToStr(row) + " has no material name.");
        return;
      }
    // Without this, renamed or deleted materials would remain in the file under their old keys.
    ini.EraseSection(kDensitySection);
    for (int row = 1; row < list.RowCount(); ++row) {
      const std::string name = list.Keys(row);
      ini.WriteString(kDensitySection, name, list.Values(name));
    }
    // Shown when ForceDirectories fails, since the || then skips WriteFileAtomic, which would
    // otherwise supply the reason.
    std::string why = "the folder cannot be made";
    if (!ForceDirectories(ExtractFileDir(file)) || !WriteFileAtomic(NativePath(file), ini.ToText(), &why)) {
      ReportUnableToProceed("Cannot write " + NativePath(file) + ": " + why + ".");
      return;
    }
  }
  MessageBox(TranslateText("You have to restart function before parameters will take effect."), "Zelk",
             MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
  SetModalResult(mrOk);
  // The modal result ends only a modal run; a window shown otherwise has to be closed here.
  if (!Modal()) Close();
}

void ShowDensityEditor() {
  auto editor = std::make_unique<TVolumeCalculatorMaterialDensityEditorFm>();
  const std::string file = MaterialDensityFile();
  const IniFile ini = IniFile::Load(file);
  if (Unreadable(file, ini)) {
    ReportUnableToProceed("Cannot read " + NativePath(file) + ".");
    return;
  }
  // A density that is missing from the file appears as 0.
  for (const std::string& name : ini.ReadSection(kDensitySection))
    editor->AddDensityRow(name, ini.ReadFloat(kDensitySection, name, 0));
  editor->ShowModal();
}

}  // namespace zelk
