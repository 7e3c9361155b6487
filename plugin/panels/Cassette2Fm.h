#pragma once
// The classic cassette tool, which long-time users reach by the "Old
// version" button of the cassette dialog: the older dialog of thirteen
// methods with a fixed picture of each and no preview, whose OK draws the
// blank straight into the document as one undo step "Cassette".
//
// A run reads the dialog into a parameter block, lets the method put the
// blank's outline and fold lines into two node lists (the same outlines
// the cassette dialog draws, without its locks, tilted walls and notches),
// turns the lists into host shapes, adds the method's mounts and holes and
// selects the result. The presets are those of the cassette dialog: one
// file, the same keys.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/panels/Cassette2018Form.h"

namespace zelk {

class TCas2Fm;
class TPresetMenu;

// The methods of the classic dialog are the cassette dialog's first
// thirteen, in the same order.
inline constexpr int32_t kClassicCassetteMethodCount = 13;

// What the classic tool keeps for the life of the plug-in. The parameter
// block holds the dialog's values (lengths in millimetres, DZA in degrees)
// after the run's adjustments and the grid derived from them; what only the
// cassette dialog has (locks, pass angles, the custom notch, ...) stays
// off. The builders of mounts and holes read it and nothing of the dialog.
struct TClassicCassetteUnit {
  TCassetteParameters P;
  // The closed outline, one black node a vertex in drawing order; and the
  // fold lines, two nodes a line (start, end) with its colour.
  cassette::TArray Cas2FirstPass;
  cassette::TArray Cas2SecondPass;
  TCas2Fm* Cas2Fm = nullptr;  // the dialog of the running tool
};
TClassicCassetteUnit& ClassicCassette();

// --- The node lists and their shapes ---

void Cas2AddFirstPassNode(double x, double y, int32_t ColorR, int32_t ColorG, int32_t ColorB);
void Cas2AddSecondPassNode(double x, double y, int32_t ColorR, int32_t ColorG, int32_t ColorB);

// The outline as one closed curve on the active layer: every node joined to
// the next by a line, repeated nodes kept as segments of no length, then
// closed. No fill, a hairline (0.003 mm) in node 0's colour.
void Cas2CreateFirstPassShape(HostShapeRef& Shape);
// The fold lines: a line that starts exactly where the last one ended
// continues its sub-path, any other starts a sub-path of its own, and a
// change of colour starts a new shape (each styled as the outline, in its
// lines' colour). Shape stands for all of them; none for under two nodes.
void Cas2CreateSecondPassShapes(HostShapeRef& Shape);

// Fills both lists with the blank of p's method; false (both lists empty)
// for an index outside the thirteen methods.
bool ClassicCassetteNodeLists(const TCassetteParameters& p, cassette::TArray& FirstPass, cassette::TArray& SecondPass);

// --- Mounts and holes ---

// Each sets Shape to the one host shape it made (several joined as one), or
// to none when the options ask for nothing or the sizes do not allow it
// (after saying so).
void Cas2CreateWallMounts(HostShapeRef& Shape);
void Cas2CreateFacadeMounts(HostShapeRef& Shape);
void Cas2CreateStudSlots(HostShapeRef& Shape);
void Cas2CreateOverlapEdgeHoles(HostShapeRef& Shape);
void Cas2CreateOverlapCornerHoles(HostShapeRef& Shape);
void Cas2CreateEdgeHolesV2(HostShapeRef& Shape);
void Cas2CreateEdgeHolesSymmetric(HostShapeRef& Shape);
void Cas2CreateEdgeHoles(HostShapeRef& Shape);
void Cas2CreateClassicHoles(HostShapeRef& Shape);

// --- The run ---

// The unit's parameter block from the dialog, with the run's rules: PV for
// every side of the first pass while its "Set" button is hidden, the second
// pass fitted into the face (silently), no second pass on the left and
// right of methods 8, 9, 11 and 12, PW2 only in method 12's grid.
void ReadClassicCassetteParameters(TCas2Fm& form);

// Draws the blank of the unit's parameter block into the active document
// in one undo step "Cassette" (in millimetres and with the reference point
// at the lower left meanwhile, both restored after) and selects it. A
// failure takes the step back and is told ("Unable to proceed." and why):
// false. A method index outside the thirteen draws nothing.
bool DrawClassicCassette();

// The dialog of the classic tool.
class TCas2Fm : public TForm {
  ZELK_COMPONENT(TCas2Fm, TForm)
 public:
  explicit TCas2Fm(TComponent* owner = nullptr);
  ~TCas2Fm() override;

  TFormStyle ThisFormStyle = TFormStyle::fsNormal;

  TComboBox* preset_CB = nullptr;
  TButton* ButtonProfilePopUp = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;  // "Save"
  TMenuItem* ProfileAdd = nullptr;
  TMenuItem* ProfileDelete = nullptr;
  TMenuItem* ProfileEdit = nullptr;

  // The method and its picture (one picture a method, Tag = its index).
  TPanel* Panel1 = nullptr;
  TComboBox* Method = nullptr;
  TImage *ImageM0 = nullptr, *ImageM1 = nullptr, *Image4 = nullptr, *Image7 = nullptr, *Image8 = nullptr;
  TImage *Image9 = nullptr, *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr, *Image14 = nullptr;
  TImage *Image15 = nullptr, *Image16 = nullptr, *Image17 = nullptr;
  TComboBox* ecUnits = nullptr;

  TGroupBox* GroupBox1 = nullptr;  // "Size"
  TZelkSpinEdit *PH = nullptr, *PW = nullptr, *DCW = nullptr, *PW2 = nullptr;
  TLabel* LabelPW2 = nullptr;
  TButton* Button3 = nullptr;      // "Get from document"
  TGroupBox* GroupBox2 = nullptr;  // "First pass"
  TZelkSpinEdit *PR = nullptr, *PL = nullptr, *PT = nullptr, *PB = nullptr, *PV = nullptr;
  TButton* PSetButton = nullptr;
  TGroupBox* GroupBox3 = nullptr;  // "Second pass"
  TZelkSpinEdit *ZR = nullptr, *ZL = nullptr, *ZT = nullptr, *ZB = nullptr, *ZV = nullptr;
  TButton* ZSetButton = nullptr;
  TGroupBox* GroupBox4 = nullptr;  // "Advanced": holes and the wall angle
  TZelkSpinEdit* DOD = nullptr;
  TComboBox* DOE = nullptr;
  TZelkSpinEdit* DZA = nullptr;

  TGroupBox* KreplenieStena = nullptr;  // "Mount to wall"
  TComboBox* WMethod = nullptr;
  TZelkSpinEdit *WLY2 = nullptr, *WLY1 = nullptr, *WRY1 = nullptr, *WRY2 = nullptr;
  TZelkSpinEdit *WD = nullptr, *WX = nullptr, *WH = nullptr, *WW = nullptr;
  TGroupBox* KreplenieFasad = nullptr;  // "Mount to the front of the building"
  TComboBox* NMethod = nullptr;
  TZelkSpinEdit *NRY2 = nullptr, *NRY1 = nullptr, *NLY1 = nullptr, *NLY2 = nullptr;
  TZelkSpinEdit *NID = nullptr, *NIY = nullptr, *NIX = nullptr, *NTD = nullptr, *NTRX = nullptr;
  TZelkSpinEdit *NSX = nullptr, *NSR = nullptr, *NTLX = nullptr, *NTW = nullptr;
  TCheckBox* NTM = nullptr;
  TZelkSpinEdit* NBExtra = nullptr;
  TGroupBox* VRust_additional = nullptr;  // the ears of method 6
  TCheckBox *Ushi_LT = nullptr, *Ushi_RT = nullptr, *Ushi_RB = nullptr, *Ushi_LB = nullptr;

  TButton* Button2 = nullptr;  // "OK"
  TButton* Button1 = nullptr;  // "Cancel"

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void preset_CBChange(TObject* sender);
  void ButtonProfilePopUpClick(TObject* sender);
  void N1Click(TObject* sender);
  void ProfileAddClick(TObject* sender);
  void ProfileDeleteClick(TObject* sender);
  void ProfileEditClick(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void MethodChange(TObject* sender);
  void PSetButtonClick(TObject* sender);
  void ZSetButtonClick(TObject* sender);
  void Button3Click(TObject* sender);
  void Button2Click(TObject* sender);

  // The preset list and its menu; the presets are the cassette dialog's.
  TPresetMenu& Presets() { return *presets_; }
  // Stores the controls under the preset named by preset_CB.
  bool Cas2SaveProfile();
  // Restores them (a value the preset lacks stays as it is).
  void Cas2LoadProfile();

 private:
  void BuildPresetRow();
  void BuildMethodPanel();
  void BuildSizesAndPasses();
  void BuildOptions();
  void BuildMounts();
  void WireEvents();

  std::unique_ptr<TPresetMenu> presets_;
};

}  // namespace zelk
