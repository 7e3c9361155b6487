#pragma once
// The dialog of the crop-mark tool: the mark method from a list of
// pictures, its options, and "OK", which draws the marks around the
// selected shapes as one undo step. Its values are kept in its settings
// file however it closes.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TCropMarks2014Fm : public TForm {
  ZELK_COMPONENT(TCropMarks2014Fm, TForm)
 public:
  explicit TCropMarks2014Fm(TComponent* owner = nullptr);

  TComboBox* Method;  // owner-drawn: picture, "Method" and the bold name
  TImageList* MethodImages;
  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* Gap;
  TLabel* Label2;
  TZelkSpinEdit* Size;
  TLabel* Label3;
  TZelkSpinEdit* OutlineWidth;
  TLabel* Label4;
  TComboBox* MarkShape;
  TLabel* Label5;
  TZelkSpinEdit* MinDistance;
  TCheckBox* Origin;
  TCheckBox* MarkWithFilename;
  TCheckBox* MarkWithTime;
  TLabel* Label6;
  TComboBox* ecUnits;
  TButton* Button1;  // OK: draws the marks

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void MethodChange(TObject* sender);
  void MarkWithFilenameClick(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void Button1Click(TObject* sender);
};

}  // namespace zelk
