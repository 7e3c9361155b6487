#pragma once
// Tool 1, "Cut/plot": sends the selected shapes to a cutting plotter.
//
// The launcher lets the host export the selection as a CMX file, loads it
// into the cut job (PlotCMXLoader) and shows the dialog TDorvexFm4. There
// the user chooses the printer queue of the plotter (or "FILE"), a preset of
// cutting options, the colours to cut and the job's place on the media
// (drawn on a preview of the sheet, where the job can be dragged), and
// starts the run; the run orders and transforms the job and writes and
// sends it (PlotPLTGenerator). The dialog and its handlers are in
// PlotForm.cpp, the runs and the job log in PlotFormRun.cpp, the launcher
// and the marking of plotted shapes in PlotFormLauncher.cpp.
//
// Settings live in C:\Zelk\Zelk6\ini\TPlot\ (see PlotAdvForm.h):
//   DORVEXR4.ini          [COMMON] Selected, ShowPreview; one section per
//                         printer with the plotter parameters, SaveToFile
//                         and ProfileName (the last preset used with it)
//   DORVEXPROFILESR4.ini  one section per preset: the "Prepress" tab
//   DORVEX_manuf.ini      plotter models for the parameters dialog
//   confR4.ini            [Units] UnitM_1, [Logs] WriteLOGS,
//                         [ShowDuplicates] ShowDuplicates
// With "Write logs" every job adds a line to
// C:\Zelk\logs\<year>_<month>_[<printer>].csv.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ColorValue.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/cutting/PlotCMXLoader.h"
#include "plugin/cutting/PlotPLTGenerator.h"

namespace zelk {

class Bitmap;

// What the sheet preview is drawn for.
struct TPlotPreviewParams {
  int32_t MediaWidth = 0;   // mm
  int32_t MediaLength = 0;  // mm
  bool AutoLength = false;  // the media is as long as the job needs
  double PositionDX = 0;    // mm
  double PositionDY = 0;
  double ScaleX = 1;  // layout scales as factors
  double ScaleY = 1;
};

// One opening of the tool: the job as the host exported it, its colour
// groups, the plotter's settings and the layout of the runs, and what the
// launcher found out about the selection. The dialog owns it; its handlers,
// the runs and the launcher work on it.
struct TPlotRun {
  TCMXRecords CmxJob;
  TCMXColorOrder CmxColorOrder;
  TPlotState PlotState;
  bool PlotRunBusy = false;       // a Cut/Plot run or the knife-way view is under way
  bool JobPlotted = false;        // at least one job went out
  bool PlotJobFailed = false;     // the export, the reading of the selection or the size check failed
  int32_t ExpectedSbpCount = 0;   // sub-paths of the selection's curves
  // For each of those sub-paths, in the order the host exports them:
  // whether it belongs to a printed mark (a shape named kCropMarkName).
  std::vector<bool> PrintedMarkSubPaths;
  int32_t LostShapeCount = 0;     // selected shapes that are neither curves nor groups
  std::string PlotColorText;      // the selection's colour, for the job log
  TCMXRect SelectionBox;          // the selection's box in job units, document coordinates
  int32_t PreviewMediaLength = 0;  // media length of the last preview drawing, mm
  std::string Summary;            // what the last job sent was, for a host that shows it
};

class TDorvexFm4 : public TForm {
  ZELK_COMPONENT(TDorvexFm4, TForm)
 public:
  explicit TDorvexFm4(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabMain;
  TTabSheet* TabLayout;
  TTabSheet* TabColor;
  TTabSheet* TabPrepress;
  TTabSheet* TabOptions;

  // Main: the plotter and the presets.
  TGroupBox* GBPlotter;
  TLabel* Label1;
  TComboBox* PrinterName;
  TButton* ButtonPrinterParameters;
  TCheckBox* SaveToFile;
  TLabel* Label2;
  TComboBox* ProfileName;
  TButton* ButtonProfileAdd;
  TButton* ButtonProfileDelete;
  TLabel* profD;
  // Main: service jobs.
  TGroupBox* GBCommands;
  TButton* ButtonRollDown;
  TZelkSpinEdit* RollDownValue;
  TButton* ButtonGoToOrigin;

  // Layout.
  TLabel* Label3;
  TComboBox* AlignCB;
  TLabel* Label4;
  TZelkSpinEdit* PositionDX;
  TLabel* Label5;
  TZelkSpinEdit* PositionDY;
  TLabel* Label6;
  TZelkSpinEdit* SizeW;
  TLabel* Label7;
  TZelkSpinEdit* SizeH;
  TLabel* Label8;
  TZelkSpinEdit* SizeWScale;
  TZelkSpinEdit* SizeHScale;
  TCheckBox* SizeScaleLock;
  TLabel* Label9;
  TZelkSpinEdit* PassC;

  // Color.
  TListView* ListColor;
  TImageList* ColorImages;

  // Prepress: the preset's settings.
  TGroupBox* GBPrepress;
  TLabel* Label10;
  TComboBox* CurveQualityCombo;
  TLabel* Label11;
  TComboBox* SortCombo;
  TZelkSpinEdit* SortBlockHeight;
  TLabel* Label12;
  TComboBox* ChangeFirstPointCombo;
  TComboBox* ChangeFirstPointAngleCombo;
  TCheckBox* CloseCurve;
  TZelkSpinEdit* CloseCurveVal;
  TGroupBox* GBOutput;
  TCheckBox* CheckMedia;
  TCheckBox* DrawDots;
  TCheckBox* MarkPlot;
  TCheckBox* RollDown;
  TZelkSpinEdit* RollDownVal;
  TLabel* Label13;
  TComboBox* CropMarkCB;
  TCheckBox* Mirror;

  // Options.
  TLabel* Label14;
  TComboBox* epUnits;
  TCheckBox* WriteLOGS;
  TCheckBox* ShowDuplicates;

  // The sheet preview.
  TPanel* GBPreview;
  TImage* PreviewSheet;
  TButton* DrawHH;
  TSpeedButton* SpeedButton1;

  // Bottom row.
  TButton* ButtonPLOT;
  TPopupMenu* PlotMenu;
  TMenuItem* ContourCutStart;
  TButton* ButtonClose;
  TButton* ButtonPrintPreview;
  TCheckBox* CloseAfterPrint;
  TProgressBar* ProgressBar1;
  TLabel* ErrorLabel;

  TPlotRun Run;

  int32_t CanDraw = 0;  // 17 when the preview may be drawn
  double KOEFF = 0;     // preview pixels per millimetre
  bool DrawBound = false;
  PixelPoint StartPoint;
  bool StartM = false;
  PixelPoint StartDXY;  // whole millimetres at the start of a drag
  int32_t AutoMediaHeight = 0;
  TCMXRect FDrawRect;  // box of the enabled colours, job units
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;

 private:
  // The places of the controls beside the buttons, and the client height,
  // as built at the form's scale.
  struct BottomRowPlaces {
    int checkLeft, checkTop, checkWidth, checkHeight;
    int progressLeft, progressTop, progressWidth, progressHeight;
    int errorLeft, errorTop, errorWidth, errorHeight;
    int clientHeight;
  };
  std::optional<BottomRowPlaces> bottomRow_;

 public:
  // Events of the dialog.
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char32_t& key);
  void PrinterNameChange(TObject* sender);
  void PrinterNameKeyPress(TObject* sender, char32_t& key);
  void SaveToFileClick(TObject* sender);
  void ProfileNameChange(TObject* sender);
  void ButtonProfileAddClick(TObject* sender);
  void ButtonProfileDeleteClick(TObject* sender);
  void ButtonPLOTClick(TObject* sender);
  void ButtonRollDownClick(TObject* sender);
  void ButtonGoToOriginClick(TObject* sender);
  void ListColorChange(TObject* sender, TListItem* item, TItemChange change);

  // Layout, previews and plotter parameters.
  void AlignCBChange(TObject* sender);
  void PositionDXChange(TObject* sender);
  void SizeWChange(TObject* sender);
  void SizeHChange(TObject* sender);
  void SizeWScaleChange(TObject* sender);
  void SizeHScaleChange(TObject* sender);
  void SizeScaleLockClick(TObject* sender);
  void MirrorClick(TObject* sender);
  void epUnitsChange(TObject* sender);
  void PreviewSheetMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewSheetMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewSheetMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ButtonPrintPreviewClick(TObject* sender);
  void Button1Click(TObject* sender);  // the large preview
  void DrawHHClick(TObject* sender);
  void ButtonPrinterParametersClick(TObject* sender);

  // Draws the sheet and the job on a picture.
  void DrawPlotPreview(Bitmap& canvas, const TPlotPreviewParams& params);
  // The preview parameters from the dialog's fields.
  TPlotPreviewParams PreviewParams() const;
  // The picture of the sheet preview (made at the image's size).
  Bitmap& PreviewBitmap(TImage* image);

  // The client width with or without the preview panel; the controls
  // beside the buttons are arranged to fit it (ArrangeBottomRow).
  void FitClientWidth();
  // With the preview shown, "Close after cutting", the progress bar and the
  // error line sit beside the buttons as built; without it the dialog is
  // only as wide as its pages, and they go to rows of their own below the
  // buttons, the dialog growing to hold them.
  void ArrangeBottomRow();
  // Writes the unit, job-log and duplicates choices to confR4.ini.
  void StoreConfig();
  // Connects the change events of the layout fields (handlers disconnect
  // them while they set fields themselves).
  void AttachLayoutEvents(bool attach);
};

// Tool 1.
void RunCutPlot();

// Fills the parameters from the printer's section of DORVEXR4.ini and the
// preset's section of DORVEXPROFILESR4.ini, with their defaults and limits.
void LoadPlotterSettings(TParameters& parameters, std::string_view printerName, std::string_view presetName);

// One Cut/Plot run after the checks of the dialog: prepares, writes and
// sends the job and adds the job log line. False when the job does not fit
// the layout; sent tells whether the job went out. The dialog's run keeps
// the summary of a job that went out.
bool BuildPlotJob(TDorvexFm4& form, bool* sent = nullptr);

void SetupPlotForm(TDorvexFm4& form);
void ConvertPlotSelection();
bool CollectPlotSelectionInfo(TPlotRun& run);
void FillColorList(TDorvexFm4& form);
void MarkPlottedShapes(const TPlotRun& run);
// The names of the sections of an ini file, in file order.
std::vector<std::string> ReadIniSections(std::string_view fileName);

// Runs the ordering of a Cut/Plot run without writing and draws the
// knife's pen-up moves on the picture.
void ShowKnifeWay(TDorvexFm4& form, TImage* image);

// A colour value (red + 256 green + 65536 blue) as ARGB with the alpha.
Argb ColorToARGB(ColorValue color, uint8_t alpha);

// The job log: the file for a printer and a date, and one line.
std::string PlotLogFileName(std::string_view printerName, int year, int month);
std::string PlotLogLine(const std::string& dateTime, std::string_view documentName, double length, double area,
                        std::string_view colorText);
inline constexpr const char* kPlotLogHeader = "Date and Time; File name; Length (mm);Area(m2);Color;";

}  // namespace zelk
