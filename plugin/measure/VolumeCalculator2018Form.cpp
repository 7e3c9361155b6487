/*
 * Turns the area of the collected shapes and a material thickness into volume, mass and price,
 * shown in a tool window. Opening the window or pressing Update collects shapes into ECS and
 * measures them once into ShapesArea; the handlers of the input fields then work from that cached
 * area without walking the shapes again. Both routes end in ShowVolumeResults, which rewrites the
 * four result fields together. Densities come from an ini file keyed by material name, so the text
 * chosen in the material list is itself the look-up key.
 */
#include "plugin/measure/VolumeCalculator2018Form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/VolumeCalculatorMaterialDensityEditorForm.h"

namespace zelk {
namespace {

constexpr const char* kDensitySection = "MaterialDensity";

// The length unit of each item of ecUnits (for the thickness), and what a
// square and a cubic millimetre are in it.
struct VolumeUnit {
  int unit;
  double areaDivisor, volumeDivisor;
};
// Indexed by the item index of ecUnits, so the rows must keep the order of that list. Millimetre
// results are divided by these numbers: 10000 mm2 is 100 cm2, and an inch row holds 25.4 squared
// and 25.4 cubed.
constexpr VolumeUnit kVolumeUnits[4] = {
    {ctMM, 1, 1}, {ctCM, 100, 1000}, {ctM, 1000000, 1000000000}, {ctInch, 645.16, 16387.064}};

// A mass in kilograms in the unit of a mass list: gram, kg, ton.
double MassIn(double kilograms, int unit) {
  // The cases follow the item order of massUnit and CostPerCB. Index 1 is kg, and an index outside
  // the list, such as -1 for no choice, also leaves kilograms unchanged.
  switch (unit) {
    case 0: return kilograms * 1000;
    case 2: return kilograms / 1000;
    default: return kilograms;
  }
}

std::string General(double v, int digits) { return FloatToStrG(v, digits, DecimalSeparator()); }

TEdit* ResultEdit(TForm* form, TWinControl* parent, const char* name, int top) {
  TEdit* e = MakeEdit(form, parent, name, 130, top, "", 144);
  e->SetReadOnly(true);
  return e;
}

}  // namespace

std::string MaterialDensityFile() { return "C:\\Zelk\\Zelk6\\ini\\TCAD2018VolumeCalculatorFm\\MaterialDensityCB.ini"; }

// The names are the keys of the section whose values are the densities, so each one can be passed
// straight back to ReadFloat.
std::vector<std::string> ReadDensityNames(const std::string& file) {
  return IniFile::Load(file).ReadSection(kDensitySection);
}

TCAD2018VolumeCalculatorFm::TCAD2018VolumeCalculatorFm() {
  SetDialogFrame(*this,
                 {.name = "CAD2018VolumeCalculatorFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 513});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Volume", 8, 6, 284, 136);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Volume", 12, 20, 114);
  VolumeValueEdit = ResultEdit(this, GroupBox1, "VolumeValueEdit", 20);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Area", 12, 48, 114);
  AreaEdit = ResultEdit(this, GroupBox1, "AreaEdit", 48);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Material width", 12, 76, 114);
  MaterialWidth = MakeSpinEdit(this, GroupBox1, "MaterialWidth", 130, 76, vtFloat, 2, 0, 10000, 1.0, true, 144);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Units", 12, 104, 114);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 130, 104, 144, {"mm", "cm", "M", "inch"}, 0);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Mass", 8, 148, 284, 172);
  Label5 = MakeRowLabel(this, GroupBox2, "Label5", "Material", 12, 20, 114);
  MaterialDensityCB = MakeComboBox(this, GroupBox2, "MaterialDensityCB", 130, 20, 144, {}, 0);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Density (kg/m3)", 12, 48, 114);
  MaterialDensityValue =
      MakeSpinEdit(this, GroupBox2, "MaterialDensityValue", 130, 48, vtFloat, 2, 0, 1000000, 0, false, 144);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Mass", 12, 76, 114);
  MassEdit = ResultEdit(this, GroupBox2, "MassEdit", 76);
  Label8 = MakeRowLabel(this, GroupBox2, "Label8", "Units", 12, 104, 114);
  massUnit = MakeComboBox(this, GroupBox2, "massUnit", 130, 104, 144, {"gram", "kg", "ton"}, 0);
  Button6 = MakeButton(this, GroupBox2, "Button6", "Material density editor", 12, 136, 262);

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Price", 8, 326, 284, 108);
  Label9 = MakeRowLabel(this, GroupBox3, "Label9", "Cost", 12, 20, 114);
  CostValue = MakeSpinEdit(this, GroupBox3, "CostValue", 130, 20, vtFloat, 4, 0, 1000000000, 1.0, false, 144);
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Cost per", 12, 48, 114);
  CostPerCB = MakeComboBox(this, GroupBox3, "CostPerCB", 130, 48, 144, {"gram", "kg", "ton"}, 0);
  Label11 = MakeRowLabel(this, GroupBox3, "Label11", "Price", 12, 76, 114);
  PriceEdit = ResultEdit(this, GroupBox3, "PriceEdit", 76);

  MakeButtonRow(this, this, 136, 476, {{Button2, "Button2", "Update"}, {Button1, "Button1", "Close"}});

  // Handlers are attached once all controls exist, because ShowVolumeResults reads fields from all
  // three groups.
  MaterialWidth->OnChange = [this](TObject* s) { MaterialWidthChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  MaterialDensityCB->OnChange = [this](TObject* s) { MaterialDensityCBChange(s); };
  MaterialDensityValue->OnChange = [this](TObject* s) { MaterialDensityValueChange(s); };
  massUnit->OnChange = [this](TObject* s) { massUnitChange(s); };
  // The cost fields borrow the handlers of the density and mass unit fields, as these do nothing
  // but rewrite the results. Work added to either handler would also run for a cost change.
  CostValue->OnChange = [this](TObject* s) { MaterialDensityValueChange(s); };
  CostPerCB->OnChange = [this](TObject* s) { massUnitChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button6->OnClick = [this](TObject* s) { Button6Click(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TCAD2018VolumeCalculatorFm::~TCAD2018VolumeCalculatorFm() {
  // The fields' handlers reach into this form; they go before its controls.
  for (TZelkSpinEdit* e : {MaterialWidth, MaterialDensityValue, CostValue}) e->OnChange = nullptr;
  BeginDestroy();
}

void TCAD2018VolumeCalculatorFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  // Nothing is restored at this point, while the material list is still empty; RunVolumeCalculator
  // restores the fields after filling it.
  PrepareDialog(*this, {}, {.restore = false});
}

void TCAD2018VolumeCalculatorFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TCAD2018VolumeCalculatorFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape key.
  if (key == 27) Close();
}

// Must run after each change of ECS, since the results use the cached ShapesArea. Without a
// collection the area is 0 and the results are still rewritten.
void TCAD2018VolumeCalculatorFm::ComputeShapesArea() {
  ShapesArea = 0;
  if (ECS) {
    ECS->ApproximateShapes(4, true);
    for (int32_t i = 0; i < ECS->ShapeCount(); ++i) {
      TZelkOneCurve& curve = ECS->GetShape(i).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        // The path type serves as a signed weight, and fabs keeps the sign of the area itself out
        // of the sum. Paths of 100 mm2 with type 1 and 30 mm2 with type -1 give 70; type 0 adds
        // nothing.
        if (path.Type_() != 0) ShapesArea += path.Type_() * std::fabs(path.Area());
      }
    }
  }
  ShowVolumeResults();
}

void TCAD2018VolumeCalculatorFm::ShowVolumeResults() {
  const double A = ShapesArea, t = MaterialWidth->Value(), rho = MaterialDensityValue->Value();
  // The clamp keeps the look-up inside the table: with no item chosen the index is -1, which falls
  // back to millimetres.
  const VolumeUnit& u = kVolumeUnits[std::clamp(ecUnits->ItemIndex(), 0, 3)];
  AreaEdit->SetText(General(A / u.areaDivisor, 10));
  VolumeValueEdit->SetText(General(A * t / u.volumeDivisor, 10));
  // Area and thickness have to be in mm here whatever unit is displayed, since 1000000000 turns
  // mm3 into m3 for a density in kg/m3. For example, 10000 mm2 x 2 mm at 7850 gives 0.157 kg, or
  // 157 gram.
  const double kilograms = A * t / 1000000000 * rho;
  MassEdit->SetText(General(MassIn(kilograms, massUnit->ItemIndex()), 10));
  // The price converts the mass by its own unit list, so changing the unit of the displayed mass
  // leaves it alone. 0.157 kg at 0.01 per gram costs 1.57.
  PriceEdit->SetText(General(MassIn(kilograms, CostPerCB->ItemIndex()) * CostValue->Value(), 8));
}

void TCAD2018VolumeCalculatorFm::ecUnitsChange(TObject*) {
  SetSpinEditUnits(this, kVolumeUnits[std::clamp(ecUnits->ItemIndex(), 0, 3)].unit, 2);
  ShowVolumeResults();
}

void TCAD2018VolumeCalculatorFm::massUnitChange(TObject*) { ShowVolumeResults(); }

void TCAD2018VolumeCalculatorFm::MaterialDensityCBChange(TObject*) {
  // A name without an entry in the file gives density 0, and with it a mass and price of 0.
  const double density = IniFile::Load(MaterialDensityFile()).ReadFloat(kDensitySection, MaterialDensityCB->Text(), 0);
  MaterialDensityValue->SetValue(density);
}

void TCAD2018VolumeCalculatorFm::MaterialDensityValueChange(TObject*) { ShowVolumeResults(); }

void TCAD2018VolumeCalculatorFm::MaterialWidthChange(TObject*) { ShowVolumeResults(); }

void TCAD2018VolumeCalculatorFm::Button1Click(TObject*) { Close(); }

void TCAD2018VolumeCalculatorFm::Button2Click(TObject*) {
  RecollectShapesFromCMX(*this, ThisFormStyle, ECS);
  ComputeShapesArea();
}

void TCAD2018VolumeCalculatorFm::Button6Click(TObject*) { ShowDensityEditor(); }

void RunVolumeCalculator() {
  auto form = std::make_unique<TCAD2018VolumeCalculatorFm>();
  // The names come first, so that the restored choice finds its item; the
  // density of the restored material then replaces the restored density.
  const TNotifyEvent changed = std::move(form->MaterialDensityCB->OnChange);
  // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
  // list is filled and restored.
  form->MaterialDensityCB->OnChange = nullptr;
  const std::vector<std::string> names = ReadDensityNames(MaterialDensityFile());
  form->MaterialDensityCB->Items().Assign(names);
  // The first material is the default until the restore; -1 leaves an empty list without a choice.
  form->MaterialDensityCB->SetItemIndex(names.empty() ? -1 : 0);
  StoreFormControls(form.get(), sfDialogFolders);
  form->MaterialDensityCB->OnChange = changed;
  // Called by hand to bring the unit of the thickness field in line with the restored choice in
  // ecUnits.
  form->ecUnitsChange(form.get());
  form->MaterialDensityCBChange(form.get());

  form->ECS = std::make_unique<TZelkShapes>();
  CollectShapesFromCMX(*form->ECS);
  // With nothing collected the form is destroyed on return without being shown.
  if (form->ECS->ShapeCount() == 0) return;
  form->ComputeShapesArea();
  // Ownership passes to KeepToolWindow, because the window outlives this function; form must not
  // be used afterwards.
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
