#pragma once
// The door panels tool: a rectangular door or facade panel with one
// decorative inner outline, by one of three methods (an inset with an
// arched top, an inset with shaped corners, four lines across), previewed,
// kept as named presets and written into the document on OK.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

inline constexpr const char* kDoorProfilesFile = "C:\\Zelk\\Zelk6\\ini\\TDoorPanels\\Profiles.ini";
inline constexpr const char* kDoorConfigFile = "C:\\Zelk\\Zelk6\\ini\\TDoorPanels\\Config.ini";

class TPresetMenu;

// The result of the last build (the panel, then its inner outline) and the
// inner outline of methods 1 and 2 as cubic nodes: start point, then two
// controls and an end point per segment.
std::unique_ptr<TZelkShapes>& DoorShapes();
std::vector<TNodeSimple>& DoorNodes();

// One segment of the inner outline: a cubic through (C1X, C1Y) and
// (C2X, C2Y), or a line; (X0, Y0) starts an empty list.
void AppendDoorNode(bool Curve, double X0, double Y0, double X, double Y, double C1X, double C1Y, double C2X,
                    double C2Y);

// Tool 56: checks for a document, shows the dialog, writes the panel on OK.
void RunDoorPanels();

class TDoorPanels2020Fm : public TForm {
  ZELK_COMPONENT(TDoorPanels2020Fm, TForm)
 public:
  explicit TDoorPanels2020Fm(TComponent* owner = nullptr);
  ~TDoorPanels2020Fm() override;

  TFormStyle ThisFormStyle = TFormStyle::fsNormal;

  TPanel* PanelMethod = nullptr;
  TPanel* P2 = nullptr;
  TComboBox* preset_CB = nullptr;
  TButton* ButtonProfilePopUp = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;  // "Save"
  TMenuItem* ProfileAdd = nullptr;
  TMenuItem* ProfileDelete = nullptr;
  TMenuItem* ProfileEdit = nullptr;
  TComboBox* Method = nullptr;
  TImageList* MethodsImageList = nullptr;
  TGroupBox* DoorPanelSizeGB = nullptr;
  TZelkSpinEdit *DW = nullptr, *DH = nullptr;
  TButton* Button3 = nullptr;  // "Get from document"
  TBevel* PreviewBevel = nullptr;
  TZelkPreviewImage* PreviewImage = nullptr;
  TGroupBox* OptionsGB = nullptr;
  TComboBox* ecUnits = nullptr;

  TPanel* PanelOptions = nullptr;
  TPageControl* MethodPage = nullptr;
  TTabSheet *Method1Tab = nullptr, *Method2Tab = nullptr, *Method3Tab = nullptr;
  TImage *Method1Image = nullptr, *Method2Image = nullptr, *Method3Image = nullptr;
  TGroupBox *Method1GB = nullptr, *Method2GB = nullptr, *Method3GB = nullptr;
  TZelkSpinEdit *m1a = nullptr, *m1b = nullptr, *m1c = nullptr, *m1d = nullptr, *m1e = nullptr;
  TZelkSpinEdit *m2a = nullptr, *m2b = nullptr, *m2r = nullptr;
  TComboBox* m2corner = nullptr;
  TZelkSpinEdit *m3a = nullptr, *m3b = nullptr;

  TButton* ButtonApply = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
  TZelkNumericEdit* Dummy = nullptr;

  // The preset list's menu over the preset file.
  std::unique_ptr<TPresetMenu> PresetMenu;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void MethodChange(TObject* sender);
  void MethodPageChange(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void preset_CBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  // Builds the chosen method and shows it; with a sender (Apply, OK) the
  // controls are also kept under the chosen preset.
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void Button3Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void preset_CBChange(TObject* sender);
  void ButtonProfilePopUpClick(TObject* sender);

  void LoadDoorPreset();
  bool SaveDoorPreset(const std::string& name);

  // The three builders: each replaces DoorShapes with the panel and its
  // inner outline from the dialog's values.
  void BuildDoorPanelMethod1();
  void BuildDoorPanelMethod2();
  void BuildDoorPanelMethod3();
  void ShowDoorPreview(const TZelkShapes& Shapes, bool Fit);

 private:
  void BuildLeftColumn();
  void BuildRightColumn();
  void WireEvents();
};

}  // namespace zelk
