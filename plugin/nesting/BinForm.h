#pragma once
// Rectangle nesting: the selected shapes packed by their boxes, enlarged by
// a spacing, onto sheets of a given size, turned by 90 degrees where that
// packs better. The dialog THarvoFm chooses a preset of sheet size and
// options; the launcher collects the boxes, runs the four packing
// strategies of BinEngine, keeps the shortest packing and moves the shapes.

#include <cstdint>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/nesting/BinVars.h"

namespace zelk {

// The tool's files: the presets, one section per preset, and the last unit
// and preset chosen.
inline constexpr const char* kBinProfilesFile = "C:\\Zelk\\Zelk6\\ini\\TBin\\Profiles.ini";
inline constexpr const char* kBinConfigFile = "C:\\Zelk\\Zelk6\\ini\\TBin\\Config.ini";

// The section of a preset in Profiles.ini. A preset without a name (OK with
// no preset in the list) is kept in section "_", where it is read back.
std::string RectPresetSection(const std::string& preset);

// The parameters of a preset's section (defaults for missing keys: a
// 1000 x 1000 mm sheet, no spacing, 10 iterations, no contours, angle free).
// Throws std::invalid_argument for values the packing cannot take.
TRectNestParams ReadRectNestPreset(const std::string& preset);

class THarvoFm : public TForm {
  ZELK_COMPONENT(THarvoFm, TForm)
 public:
  explicit THarvoFm(TComponent* owner = nullptr);

  TComboBox* preset_CB;  // owner-drawn: "Preset" and the bold name
  TButton* ButtonProfilePopUp;
  TPopupMenu* PopupMenu1;
  TMenuItem* N2;         // Add
  TMenuItem* N1;         // Delete
  TMenuItem* N3;         // Edit
  TGroupBox* GroupBox4;  // "Sheet size"
  TLabel* Label1;
  TZelkSpinEdit* Media_Width;
  TLabel* Label2;
  TZelkSpinEdit* Media_Height;
  TGroupBox* GroupBox5;  // "Nesting options"
  TLabel* Label3;
  TZelkSpinEdit* BinDistance;
  TLabel* Label4;
  TZelkSpinEdit* Genetics_BinCount;
  TCheckBox* Media_OutLine;
  TCheckBox* BinFixAngle;
  TLabel* Label5;
  TComboBox* enUnits;
  TButton* Button1;  // OK
  TButton* Button2;  // Cancel
  TTimer* Timer1;    // confirms the dialog for a preset chosen by the caller

  // The presets of Profiles.ini, the choice kept where the list allows it.
  void LoadPresets(int index);
  // The preset's name, "" when none is chosen.
  std::string PresetName() const;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void preset_CBChange(TObject* sender);
  void preset_CBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void enUnitsChange(TObject* sender);
  void ButtonProfilePopUpClick(TObject* sender);
  void Button1Click(TObject* sender);
  void N2Click(TObject* sender);
  void N1Click(TObject* sender);
  void N3Click(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  // Asks for a preset name; empty when cancelled.
  std::string AskPresetName(const std::string& proposal);
  void SelectPreset(const std::string& name);
};

// Shows the dialog. For n > 0 the preset n - 1 (the last one when there are
// fewer) is chosen and the dialog confirms itself. On OK the chosen preset's
// parameters go into params; false when cancelled, or when the preset's
// values cannot be packed ("Bad parameters." was shown).
bool ShowRectNestingDialog(int32_t n, TRectNestParams& params);

// The launcher of tool 10.
void RunRectNesting(int32_t n);

}  // namespace zelk
