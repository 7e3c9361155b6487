#pragma once
// The volume calculator (tool 55, also operation 30 of the CAD palette):
// the selected shapes as parts cut from a plate of a given thickness, with
// their net area, volume, mass (by a density from the user's material
// list) and price, in a window that stays on top.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;
class TZelkSpinEdit;

class TCAD2018VolumeCalculatorFm : public TForm {
  ZELK_COMPONENT(TCAD2018VolumeCalculatorFm, TForm)
 public:
  TCAD2018VolumeCalculatorFm();
  ~TCAD2018VolumeCalculatorFm() override;

  TGroupBox* GroupBox1;  // "Volume"
  TLabel* Label1;
  TEdit* VolumeValueEdit;
  TLabel* Label2;
  TEdit* AreaEdit;
  TLabel* Label3;
  TZelkSpinEdit* MaterialWidth;
  TLabel* Label4;
  TComboBox* ecUnits;
  TGroupBox* GroupBox2;  // "Mass"
  TLabel* Label5;
  TComboBox* MaterialDensityCB;
  TLabel* Label6;
  TZelkSpinEdit* MaterialDensityValue;
  TLabel* Label7;
  TEdit* MassEdit;
  TLabel* Label8;
  TComboBox* massUnit;
  TButton* Button6;  // "Material density editor"
  TGroupBox* GroupBox3;  // "Price"
  TLabel* Label9;
  TZelkSpinEdit* CostValue;
  TLabel* Label10;
  TComboBox* CostPerCB;
  TLabel* Label11;
  TEdit* PriceEdit;
  TButton* Button2;  // "Update"
  TButton* Button1;  // "Close"

  // The collected selection; the window owns it.
  std::unique_ptr<TZelkShapes> ECS;
  // Net area of ECS in square millimetres.
  double ShapesArea = 0;
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;

  void ComputeShapesArea();
  void ShowVolumeResults();

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Button6Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void massUnitChange(TObject* sender);
  void MaterialDensityCBChange(TObject* sender);
  void MaterialDensityValueChange(TObject* sender);
  void MaterialWidthChange(TObject* sender);
};

// Tool 55: the volume window of the selection (through the CMX exchange
// file); nothing is shown when no shape was collected.
void RunVolumeCalculator();

// The user's material list: C:\Zelk\Zelk6\ini\TCAD2018VolumeCalculatorFm\MaterialDensityCB.ini.
std::string MaterialDensityFile();
// The names of section "MaterialDensity" of the file, in file order.
std::vector<std::string> ReadDensityNames(const std::string& file);

}  // namespace zelk
