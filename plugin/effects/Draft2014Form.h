#pragma once
// Tool 13, "Create draft": a drawing sheet of the selection on a new A4
// page after the active one, for a customer or the workshop. The page,
// named "Zelk 6", gets a layer "Zelk 6" holding everything the tool makes:
// optionally a blank (a drawing imported from a file, centred on the page),
// and one or two bitmaps of the selection, each scaled into its own box on
// the page (to the nearest standard scale below the fitting factor, when
// asked), with dimension lines stating the selection's real width and
// height and a caption with the scale above it. One OK is one undo step
// "Draft"; each OK adds a new page.

#include <cstdint>
#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// What a build takes from the dialog; the boxes are whole millimetres from
// the page's lower left corner.
struct TParam {
  int32_t port = 0;   // 0 portrait (210 x 297 mm), 1 landscape (297 x 210 mm)
  int32_t Count = 0;  // 0 one image, 1 two
  int32_t DPI = 360;  // the images' resolution on the sheet, dots per inch
  bool Scale = true;  // the nearest standard scale below the fitting factor
  bool Razmer = true;  // dimension lines and their texts (and the scale captions)
  bool UseBlank = false;
  std::string BlankFileName;  // a drawing; "~" and relative names as typed
  int32_t I1X = 20, I1Y = 20, I1W = 150, I1H = 100;
  int32_t I2X = 20, I2Y = 170, I2W = 150, I2H = 100;
};

// The size texts: their unit (0 mm, 1 metres ("M"), 2 inches) and decimals.
struct TDraftText {
  uint8_t Unit = 0;
  int32_t Decimals = 2;
};

// A scale factor and its caption ("M1:2"; "n/a" where no standard scale
// applies).
struct TDraftScale {
  double Factor = 1;
  std::string Caption = "n/a";
};

// The first of the 27 standard scales (100:1 down to 1:1000) whose factor
// is not above k, or k itself with "n/a" below 1:1000. A k a hair below a
// standard factor, as measured sizes can give, counts as that factor.
TDraftScale StandardDraftScale(double k);

// A length in millimetres as the size texts give it: in metres (unit 1),
// inches (2) or millimetres (any other unit), then, with decimals >= 0,
// truncated toward zero to that many decimals (100 mm in inches with 2
// decimals: 3.93).
double ConvertDraftUnits(uint8_t unit, int32_t decimals, double mm);

// The size text of a length: ConvertDraftUnits in general format (up to 15
// significant digits, the locale's separator) and " mm", " M" or " inch".
std::string DraftSizeText(const TDraftText& text, double mm);

// Builds the sheet of the active document's selection as one undo step
// "Draft". Throws (nothing built) when the selection has neither width nor
// height or an image's box has none; a host failure takes back what was
// built and passes on. The document's unit and reference point stay as
// they were. A blank file that does not exist is left out.
void BuildDraft(const TParam& param, const TDraftText& text);

class TDraft2014Fm : public TForm {
  ZELK_COMPONENT(TDraft2014Fm, TForm)
 public:
  explicit TDraft2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Page options"
  TLabel* Label1;
  TZelkSpinEdit* eBlDPI;
  TLabel* Label2;
  TComboBox* eBlCount;
  TLabel* Label3;
  TComboBox* eBlOrient;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "First image"
  TLabel* Label4;
  TZelkSpinEdit* eBl1X;
  TLabel* Label5;
  TZelkSpinEdit* eBl1Y;
  TLabel* Label6;
  TZelkSpinEdit* ebl1w;
  TLabel* Label7;
  TZelkSpinEdit* ebl1h;
  TTabSheet* TabSheet2;  // "Second image"
  TLabel* Label8;
  TZelkSpinEdit* ebl2x;
  TLabel* Label9;
  TZelkSpinEdit* ebl2y;
  TLabel* Label10;
  TZelkSpinEdit* ebl2w;
  TLabel* Label11;
  TZelkSpinEdit* ebl2h;
  TGroupBox* GroupBox2;  // "Options"
  TCheckBox* eBlSScale;
  TCheckBox* eBlUseBlank;
  TEdit* eBlFileName;
  TButton* Button1;  // "Browse"
  TLabel* Label12;
  TComboBox* ecUnits;
  TCheckBox* eBlRazm;
  TLabel* Label13;
  TZelkSpinEdit* eblDecimal;
  TButton* Button2;  // "Close"
  TButton* Button3;  // "OK": builds the sheet, then closes
  TOpenDialog* OpenDialog1;

  // The values of the last ReadDraftSettings and ecUnitsChange.
  TParam Param;
  TDraftText Text;

  void ReadDraftSettings();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  // The unit of the fields and the size texts, and the texts' decimals.
  void ecUnitsChange(TObject* sender);
  void Button1Click(TObject* sender);
  void Button3Click(TObject* sender);
};

// The launcher of tool 13: "Select shapes." without a selection; otherwise
// the dialog, whose values are kept however it closes.
void RunCreateDraft();

}  // namespace zelk
