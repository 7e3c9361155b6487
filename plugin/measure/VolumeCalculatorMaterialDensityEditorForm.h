#pragma once
// The editor of the volume calculator's material list: names and
// densities (kg/m3) in a value list; "Save" writes the list over the
// density file.

#include "platform/ui/Forms.h"

namespace zelk {

class TValueListEditor;

class TVolumeCalculatorMaterialDensityEditorFm : public TForm {
  ZELK_COMPONENT(TVolumeCalculatorMaterialDensityEditorFm, TForm)
 public:
  TVolumeCalculatorMaterialDensityEditorFm();

  TImageList* ImageList1;
  TToolBar* ToolBar1;
  TToolButton* ToolButton1;  // adds a row
  TToolButton* ToolButton2;  // deletes the selected row
  TValueListEditor* ValueListEditor1;
  TButton* Button2;  // "Save"
  TButton* Button1;  // "Cancel"

  // Appends a row with the density as its shortest decimal text.
  void AddDensityRow(const std::string& name, double density);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void ToolButton1Click(TObject* sender);
  void ToolButton2Click(TObject* sender);
};

// Opens the editor modally with the rows of the density file. A file that
// exists but cannot be read is reported and not opened, so that it is
// never written over.
void ShowDensityEditor();

}  // namespace zelk
