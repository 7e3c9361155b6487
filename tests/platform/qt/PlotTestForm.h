#pragma once
// A dialog shaped like the plug-in's larger dialogs (a plotter job dialog):
// a page control with group boxes, edits, combo boxes, check boxes, a radio
// group, a list, a track bar, a progress bar and the buttons at the bottom.
// Built either with pixel positions, as a designed form, or with every
// control at 0,0, as a form without a layout of its own.

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk::test {

class TPlotTestFm : public TForm {
 public:
  explicit TPlotTestFm(bool designed);

  TPageControl* PageControl1;
  TTabSheet *MainSheet, *PrepressSheet, *OptionsSheet, *LayoutSheet;
  TGroupBox *PlotterBox, *CommandsBox;
  TLabel *PrinterLabel, *PresetLabel, *RollDownUnit, *ErrorLabel, *QualityLabel, *SortLabel, *BlockLabel;
  TComboBox *PrinterName, *ProfileName, *CurveQualityCombo, *SortCombo;
  TButton *ButtonPrinterParameters, *ButtonRollDown, *ButtonGoToOrigin, *ButtonPLOT, *ButtonClose;
  TCheckBox *SaveToFile, *CloseCurve, *MarkPlot, *CloseAfterPrint, *WriteLOGS;
  TZelkSpinEdit *RollDownValue, *SortBlockHeight;
  TZelkPreviewImage* Preview;
  TLabel* PreviewLabel;
  TRadioGroup* epUnits;
  TRadioButton *OriginAbsolute, *OriginRelative;
  TListBox* ColorList;
  TTrackBar* SpeedBar;
  TMemo* NotesMemo;
  TProgressBar* ProgressBar1;

  // What happened, in order ("show", "activate", "change:RollDownValue", ...).
  std::vector<std::string> Log;

 private:
  template <class T>
  T* Add(TWinControl* parent, const char* name, const char* caption, int left, int top, int width, int height);
  bool designed_;
};

}  // namespace zelk::test
