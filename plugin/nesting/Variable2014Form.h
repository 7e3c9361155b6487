#pragma once
// Tool 50, "Variables": the window of the variable-data tool. Badges,
// tickets and labels are printed from tables: the user chooses or edits the
// current table, ties each of its columns to a template shape of the
// drawing ("Assign shape"), sets the page layout, text, image and code
// options (with presets) and starts the document commands (apply, page
// numbering, find and replace) and the code shapes.
//
// The window is non-modal and made once: closing it hides it and keeps the
// table in the working copy C:\Zelk\temp\temp.txt, the chosen preset and
// unit in C:\Zelk\Zelk6\ini\TVariable\Config.ini and the options in the
// chosen preset of C:\Zelk\Zelk6\ini\TVariable\VariablePresets.ini; every
// launch reads the working copy again, with no column assigned.
//
// The window's left part is always shown; the layout button shows the
// right part (the options) beside it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/host/HostTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/nesting/VariableClass.h"
#include "plugin/nesting/VariableCodes.h"

namespace zelk {

// The options the document commands and the code shapes work with, copied
// from the window by ReadVariableDialog. Lengths are millimetres.
struct TVariableParams {
  int32_t CopyCount = 1;
  int Origin = 0;     // 0 Left-top .. 6 Right-bottom
  int Direction = 0;  // 0 Left -> Right .. 3 Bottom -> Top
  double MarginLeft = 10, MarginRight = 10, MarginTop = 10, MarginBottom = 10;
  bool MirrorMargins = true;
  double GapHorizontal = 5, GapVertical = 5;
  bool CropMarks = false;
  int CropMarkType = 0;
  double CropMarkLength = 5, CropMarkOutlineWidth = 0.001;
  std::string QRText;
  bool QRVector = true;
  int QREncoding = 0, QRQuietZone = 0, QRErrorCorrection = 0;
  TColor QRLight = clWhite, QRDark = clBlack;
  std::string BarText;
  int BarSymbology = 14;
  bool BarChecksum = true;
  int BarQuality = 0;
  int32_t BarModule = 1, BarQuietZone = 10;
  bool BarVector = false;
  bool BarShowText = false;
  bool FitCodes = false;
  bool ReplaceWithText = false;
  int TextType = 2;
  int ArtisticFit = 0;
  int ImageFit = 0;
};

// The state of the tool the commands read: the current table, the template
// shape of each column (empty: none) and the part of its text that the
// column's value replaces ((-1, -1): the whole text), and the options.
struct TVariableState {
  TVariableBase CurrentVariableBase;
  std::vector<HostShapeRef> AssignedShapes;
  std::vector<std::pair<int32_t, int32_t>> AssignedTextRanges;
  TVariableParams VariableParams;
};

// A colour swatch: filled with its colour and framed.
class TVariableSwatch : public TGraphicControl {
  ZELK_COMPONENT(TVariableSwatch, TGraphicControl)
 public:
  explicit TVariableSwatch(TComponent* owner) : TGraphicControl(owner) { Cursor = crHandPoint; }
  TColor SwatchColor = clWhite;
  bool PaintTo(Bitmap& target) override;
};

// A preview: white, with what OnPaintPicture draws on it.
class TVariablePreview : public TGraphicControl {
  ZELK_COMPONENT(TVariablePreview, TGraphicControl)
 public:
  explicit TVariablePreview(TComponent* owner) : TGraphicControl(owner) {}
  std::function<void(Bitmap&)> OnPaintPicture;
  bool PaintTo(Bitmap& target) override;
};

class TVariable2014Fm : public TForm {
  ZELK_COMPONENT(TVariable2014Fm, TForm)
 public:
  explicit TVariable2014Fm(TComponent* owner = nullptr);

  // Left part.
  TGroupBox* GroupBoxCurrentBase;
  TListBox* ColumnList;
  TImageList* ColumnImages;
  TButton* AssignShape;
  TLabel* LabelCopyCount;
  TZelkSpinEdit* AssignCopyCount;
  TStatusBar* StatusBar1;
  TGroupBox* GroupBoxData;
  TButton* EditDatabase;
  TButton* OpenDatabase;
  TSpeedButton* UndoButton;
  TButton* ApplyButton;
  TSpeedButton* LayoutButton;
  TSpeedButton* ReplaceTextButton;
  TSpeedButton* NumberPagesButton;
  // Right part.
  TPanel* PanelRight;
  TGroupBox* GroupBoxTextReplace;
  TCheckBox* TextReplaceVEnabled;
  TLabel* LabelTextType;
  TComboBox* TextReplaceVType;
  TLabel* LabelArtisticFit;
  TComboBox* TextReplaceVArtisticType;
  TPageControl* PageControl1;
  TTabSheet* TabPageLayout;
  TLabel* LabelDirection;
  TComboBox* PageLayoutDirection;
  TImageList* PageLayoutDirectionImageList;
  TLabel* LabelOrigin;
  TComboBox* PageLayoutOrigin;
  TImageList* PageLayoutOriginImageList;
  TPageControl* PageControl2;
  TTabSheet* TabMargins;
  TLabel* LabelMarginsLeft;
  TZelkSpinEdit* MarginsLeft;
  TLabel* LabelMarginsRight;
  TZelkSpinEdit* MarginsRight;
  TCheckBox* MarginsLockHorizontal;
  TLabel* LabelMarginsTop;
  TZelkSpinEdit* MarginsTop;
  TLabel* LabelMarginsBottom;
  TZelkSpinEdit* MarginsBottom;
  TCheckBox* MarginsLockVertical;
  TCheckBox* MarginsMirror;
  TTabSheet* TabGaps;
  TLabel* LabelGapHorizontal;
  TZelkSpinEdit* GapHorizontal;
  TLabel* LabelGapVertical;
  TZelkSpinEdit* GapVertical;
  TCheckBox* GapLock;
  TTabSheet* TabCropMarks;
  TCheckBox* CropMarksEnable;
  TLabel* LabelCropMarksType;
  TComboBox* CropMarksType;
  TImageList* CropMarksTypeImageList;
  TLabel* LabelCropMarksLength;
  TZelkSpinEdit* CropMarksLength;
  TLabel* LabelCropMarksOutlineWidth;
  TZelkSpinEdit* CropMarksOutlineWidth;
  TTabSheet* TabCollection;
  TListView* CollectionListView;
  TButton* AddImages;
  TComboBox* CollectionFileNames;
  TButton* CreateDatabase;
  TTabSheet* TabQRCode;
  TMemo* QRCMemo;
  TLabel* LabelQRCVector;
  TComboBox* QRCVector;
  TLabel* LabelQRCEncoding;
  TComboBox* QRCEncoding;
  TLabel* LabelQRCQuiet;
  TComboBox* QRCQuiet;
  TLabel* LabelQRCErrorCorrection;
  TComboBox* QRCErrorCorrection;
  TLabel* LabelQRCColors;
  TVariableSwatch* QRCLight;
  TVariableSwatch* QRCDark;
  TVariablePreview* QRCPaintBox;
  TButton* CreateQRShape;
  TTabSheet* TabBarcode;
  TEdit* BarText;
  TLabel* LabelBarEncoding;
  TComboBox* BarEncoding;
  TLabel* LabelBarQuality;
  TComboBox* BarQuality;
  TLabel* LabelBarModule;
  TZelkSpinEdit* BarModule;
  TLabel* LabelBarGap;
  TZelkSpinEdit* BarGap;
  TLabel* LabelBarVector;
  TComboBox* BarVector;
  TCheckBox* BarChecksum;
  TCheckBox* BarShowText;
  TCheckBox* BarFitSize;
  TLabel* LabelBCCColors;
  TVariableSwatch* BCCLight;
  TVariableSwatch* BCCDark;
  TVariablePreview* BarPaintBox;
  TButton* CreateBarcode;
  TTabSheet* TabParameters;
  TGroupBox* GroupBoxFit;
  TLabel* LabelFitImage;
  TComboBox* FitImageCB;
  TGroupBox* GroupBoxPreset;
  TComboBox* PresetCB;
  TSpeedButton* PresetDelete;
  TSpeedButton* PresetAdd;
  TComboBox* ecUnits;
  TOpenDialog* OpenDialog1;
  TOpenDialog* OpenPictureDialog1;

  // The tool's state, which the document commands read.
  TVariableState State;
  TVariableParams& VariableParams() { return State.VariableParams; }
  // The barcode component: it keeps the colours the barcode preview gave it
  // last, which the barcode shapes are drawn in.
  TBarcode Barcode;
  // What the code previews show until they are refreshed.
  Bitmap QRPreviewPicture, BarPreviewPicture;

  // A launch: the working copy as the table, no assignment, the chosen
  // preset and unit, the compact layout.
  void Launch();
  // Copies the options into VariableParams.
  void ReadVariableDialog();
  // The column list from the table; every assignment is cleared.
  void FillColumnList();
  void LoadVariablePresetList();
  // The compact (250 pixels) or the expanded (600) layout.
  void SetExpanded(bool expanded);
  bool Expanded() const { return PanelRight->Visible(); }

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ColumnListDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ImageListDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void AssignShapeClick(TObject* sender);
  void EditDatabaseClick(TObject* sender);
  void OpenDatabaseClick(TObject* sender);
  void UndoButtonClick(TObject* sender);
  void ApplyButtonClick(TObject* sender);
  void LayoutButtonClick(TObject* sender);
  void ReplaceTextButtonClick(TObject* sender);
  void NumberPagesButtonClick(TObject* sender);
  void TextReplaceVEnabledClick(TObject* sender);
  void LockClick(TObject* sender);
  void BarVectorChange(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void AddImagesClick(TObject* sender);
  void CreateDatabaseClick(TObject* sender);
  void PresetCBChange(TObject* sender);
  void PresetAddClick(TObject* sender);
  void PresetDeleteClick(TObject* sender);

 private:
  void StorePreset(const std::string& name);
  void RestorePreset(const std::string& name);
  void ApplyEnableRules();
};

// The preset and settings files of the tool.
std::string VariablePresetsFile();  // C:\Zelk\Zelk6\ini\TVariable\VariablePresets.ini
std::string VariableConfigFile();   // C:\Zelk\Zelk6\ini\TVariable\Config.ini
std::string VariableWorkingCopy();  // C:\Zelk\temp\temp.txt

// Tool 50: shows the window, made on first use and kept until the plug-in
// is unloaded.
void RunVariables();
// The window, or null before the first launch.
TVariable2014Fm* VariablesWindow();

}  // namespace zelk
