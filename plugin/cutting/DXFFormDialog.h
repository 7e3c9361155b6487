#pragma once
// The dialog of the DXF and HPGL export: the format, the origin, lines or
// arcs with their tolerances, the unit, layers and colours, and "Export",
// which asks for the file, writes it and closes the dialog.

#include <string>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/cutting/DXFForm.h"

namespace zelk {

class TDXFFm : public TForm {
  ZELK_COMPONENT(TDXFFm, TForm)
 public:
  explicit TDXFFm(TComponent* owner = nullptr);

  TComboBox* CMDLanguage;  // owner-drawn: "Comands" over the format in bold
  TGroupBox* GroupBox1;    // "Options"
  TLabel* Label7;
  TComboBox* Aligning;
  TRadioButton* VLinesOnly;
  TRadioButton* VLinesArcs;
  TLabel* Label2;
  TZelkSpinEdit* TolARC;
  TLabel* Label6;
  TZelkSpinEdit* TolLine;
  TCheckBox* Simulation;
  TLabel* Label1;
  TComboBox* ExpUnits;
  TCheckBox* LayerCB;
  TCheckBox* ColorsCB;
  TProgressBar* ProgressBar1;
  TButton* Button2;  // "Export"
  TButton* Button1;  // "Cancel"
  TSaveDialog* SaveDialog1;

  // The export of this dialog's run: its parameters and geometry stay for
  // the simulation; Written tells that its file was written.
  TDXFExport Export;
  bool Written = false;
  // An export is running: Export and closing are refused meanwhile.
  bool Exporting = false;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void ExpUnitsChange(TObject* sender);
  void CMDLanguageDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void Button2Click(TObject* sender);

  // The parameters the controls stand for now.
  TDXFExportParams CaptureParams() const;

 private:
  // Collects, flattens, fits and writes to path; a failure is reported.
  void RunExport(const std::string& path);
  // Circles of radius 1 (export unit) around both ends of a Bezier piece
  // whose flatness could not be computed, on the active layer.
  void MarkFailedPiece(const TNodeD& from, const TNodeD& to);
};

}  // namespace zelk
