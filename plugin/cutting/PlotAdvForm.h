#pragma once
// The plotter parameters dialog of the cut/plot tool: media size, scale
// compensation, axes, the sender program, the roll-down step, the laser
// pointer offsets and the HPGL command strings of one printer, with a list
// of plotter models (DORVEX_manuf.ini) whose command sets fill the fields.
// The cut/plot dialog stores the values per printer in DORVEXR4.ini.

#include <string>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The settings folder of the cut/plot tool and its files.
inline constexpr const char* kPlotSettingsFolder = "c:\\Zelk\\Zelk6\\ini\\TPlot\\";
std::string PlotSettingsFile();  // DORVEXR4.ini: printers and common choices
std::string PlotProfilesFile();  // DORVEXPROFILESR4.ini: presets
std::string PlotModelsFile();    // DORVEX_manuf.ini: plotter models (only read)
std::string PlotConfigFile();    // confR4.ini: unit, job log, duplicates

class TPlotAdvFm : public TForm {
  ZELK_COMPONENT(TPlotAdvFm, TForm)
 public:
  explicit TPlotAdvFm(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Plotter parameters"
  TTabSheet* TabSheet2;  // "HPGL commands"
  TTabSheet* TabSheet3;  // "Manufacturers"

  TLabel* Label1;
  TZelkSpinEdit* KnifeOffset;
  TGroupBox* GroupBox1;  // media
  TLabel* Label2;
  TZelkSpinEdit* MediaWidth;
  TLabel* Label3;
  TZelkSpinEdit* MediaHeight;
  TCheckBox* MediaHeightAuto;
  TComboBox* PageSizesCB;
  TGroupBox* GroupBox2;  // "Scale compensation"
  TZelkSpinEdit* ScaleFactorX;
  TZelkSpinEdit* ScaleFactorY;
  TCheckBox* ScaleFactorLock;
  TCheckBox* RotateAxis;
  TLabel* Label4;
  TComboBox* UseQIRM;
  TLabel* Label5;
  TZelkSpinEdit* RollDownStep;
  TGroupBox* GroupBox3;  // "Laser pointer"
  TLabel* Label6;
  TZelkSpinEdit* CarDX;
  TLabel* Label7;
  TZelkSpinEdit* CarDY;

  TLabel* Label8;
  TEdit* HPGLIN;
  TLabel* Label9;
  TEdit* HPGLPU;
  TLabel* Label10;
  TEdit* HPGLPD;
  TLabel* Label11;
  TEdit* HPGLTERM;
  TLabel* Label12;
  TEdit* HPGLDEV;
  TLabel* Label13;
  TEdit* HPGLEND;
  TCheckBox* OneComandPerCurve;
  TCheckBox* WriteEndOnRollDown;

  TListBox* HPGLMANUFLIST;

  TButton* Button1;  // OK
  TButton* Button2;  // Cancel

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char32_t& key);
  void HPGLMANUFLISTClick(TObject* sender);
  void PageSizesCBChange(TObject* sender);
  void ScaleFactorLockClick(TObject* sender);
  void ScaleFactorXChange(TObject* sender);
  void ScaleFactorYChange(TObject* sender);

 private:
  bool syncing_ = false;  // one scale field is following the other
};

}  // namespace zelk
