// The window of the variable-data tool: its controls and their drawing.
// Variable2014FormActions.cpp holds the launch, the commands and presets.

#include "plugin/nesting/Variable2014Form.h"

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/ColorValue.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/VariableCommands.h"
#include "plugin/nesting/VariableIcons.h"

namespace zelk {
namespace {

// Shared by both draw handlers below, so the column list and the picture lists mark a selection
// alike. ItemFont's white text relies on this colour behind it; change the two together.
constexpr ColorValue kHighlight = 0xD77800;  // a selected entry's background

// A list whose entries show a picture each (44 x 28) and their text.
TComboBox* MakeImageCombo(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                          std::initializer_list<const char*> items, int index) {
  // The owner-draw style leaves each entry's look to OnDrawItem, which the constructor sets later
  // in one loop over the picture lists. A further list made here has to join that loop, or neither
  // its pictures nor its texts are drawn by ImageListDrawItem.
  TComboBox* cb = MakeComboBox(form, parent, name, left, top, width, items, index);
  cb->Style = TComboBoxStyle::csOwnerDrawFixed;
  // With 28-pixel pictures in a 32-pixel entry, ImageListDrawItem's centring gives (32 - 28) / 2 =
  // 2 pixels above and below.
  cb->ItemHeight = 32;
  cb->SetHeight(38);
  return cb;
}

// A plain text list: csDropDownList lets the user choose an entry but not type one. An index of -1
// starts it with nothing chosen, as the empty preset list does.
TComboBox* MakeList(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                    std::initializer_list<const char*> items, int index) {
  TComboBox* cb = MakeComboBox(form, parent, name, left, top, width, items, index);
  cb->Style = TComboBoxStyle::csDropDownList;
  return cb;
}

// The name matters beyond identification: ImageListDrawItem finds a list's pictures through
// FindComponent, so an image list with another name is not found. A null fill leaves the list
// empty.
TImageList* MakeImages(TForm* form, const char* name, void (*fill)(TImageList&)) {
  auto* list = form->Make<TImageList>();
  list->SetName(name);
  if (fill) fill(*list);
  return list;
}

// The button gets a glyph and no caption, so the hint is the only wording the user sees; ShowHint
// is switched on for that reason.
TSpeedButton* MakeIconButton(TForm* form, TWinControl* parent, const char* name, const char* hint, int left, int top,
                             VariableGlyph glyph) {
  auto* b = PlaceControl<TSpeedButton>(form, parent, name, left, top, 28, 25);
  b->Glyph = VariableButtonGlyph(glyph);
  b->SetHint(hint);
  b->ShowHint = true;
  return b;
}

// Carries over only the control font's name and height. The colour comes from the selection state
// instead, white over the highlight and black over white, so a colour set on the control's font
// has no effect on drawn entries.
TextFont ItemFont(const TFont& f, bool selected) {
  TextFont font;
  font.Name = f.Name;
  font.Height = f.Height;
  font.Color = selected ? ColorWhite : ColorBlack;
  return font;
}

// Negative values and clNone are no plain colours that could be painted, so both show as white.
// Any other value passes through unchanged.
ColorValue SwatchValue(TColor c) { return c < 0 || c == clNone ? ColorWhite : static_cast<ColorValue>(c); }

}  // namespace

// The fill comes first and the frame second, with the brush recoloured in between, because the one
// brush serves both steps. The grey frame keeps a white swatch visible on a light background.
bool TVariableSwatch::PaintTo(Bitmap& target) {
  Canvas& c = target.GetCanvas();
  const PixelRect r{0, 0, target.Width(), target.Height()};
  c.Brush = {SwatchValue(SwatchColor), BrushStyle::Solid};
  c.FillRect(r);
  c.Brush.Color = 0x808080;
  c.FrameRect(r);
  return true;
}

// The white fill precedes the handler, so a picture that covers only part of the area has a clean
// ground and nothing of an earlier picture stays behind. With no handler set, the preview is
// simply blank.
bool TVariablePreview::PaintTo(Bitmap& target) {
  target.Fill(0xFFFFFFFF);
  if (OnPaintPicture) OnPaintPicture(target);
  return true;
}

// Builds the window in a fixed order: image lists, controls from left to right, file dialogs,
// event handlers, then DoCreate. A control must exist before it serves as a parent or is named in
// an event loop. Because the handlers are attached after the starting values are set, filling in
// the defaults cannot run the commands.
TVariable2014Fm::TVariable2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Variable2014Fm", .caption = kZelkCaption, .clientWidth = 600, .clientHeight = 448});

  // ColumnImages is used directly by ColumnListDrawItem. The other three are looked up by name:
  // each is called after its combo box plus "ImageList", so PageLayoutDirection gets
  // PageLayoutDirectionImageList. Renaming one side alone makes the pictures vanish without an
  // error, while the texts are still drawn.
  ColumnImages = MakeImages(this, "ColumnImages", FillTypeImages);
  PageLayoutDirectionImageList = MakeImages(this, "PageLayoutDirectionImageList", FillDirectionImages);
  PageLayoutOriginImageList = MakeImages(this, "PageLayoutOriginImageList", FillOriginImages);
  CropMarksTypeImageList = MakeImages(this, "CropMarksTypeImageList", FillCropMarkTypeImages);

  // The left part.
  GroupBoxCurrentBase = MakeGroupBox(this, this, "GroupBoxCurrentBase", "Current base", 8, 4, 234, 300);
  // Each entry stands for one table column: ColumnListDrawItem uses the entry's index as the
  // column index for the type and for the assigned shape. The entries must therefore stay in
  // column order, without sorting or gaps.
  ColumnList = PlaceControl<TListBox>(this, GroupBoxCurrentBase, "ColumnList", 8, 18, 218, 184);
  ColumnList->Style = TListBoxStyle::lbOwnerDrawFixed;
  ColumnList->ItemHeight = 20;
  AssignShape = MakeButton(this, GroupBoxCurrentBase, "AssignShape", "Assign shape", 8, 208, 218);
  LabelCopyCount = MakeRowLabel(this, GroupBoxCurrentBase, "LabelCopyCount", "Copy count", 8, 240, 130);
  AssignCopyCount =
      MakeSpinEdit(this, GroupBoxCurrentBase, "AssignCopyCount", 146, 240, vtInteger, 0, 1, 1000, 1, false, 80);
  StatusBar1 = PlaceControl<TStatusBar>(this, GroupBoxCurrentBase, "StatusBar1", 8, 272, 218, 19);
  // Without alignment the bar keeps the position and width given above, inside the group box,
  // instead of docking to an edge.
  StatusBar1->SetAlign(TAlign::alNone);
  StatusBar1->AddPanel();

  GroupBoxData = MakeGroupBox(this, this, "GroupBoxData", "Data", 8, 308, 234, 52);
  EditDatabase = MakeButton(this, GroupBoxData, "EditDatabase", "Edit database", 8, 18, 106);
  OpenDatabase = MakeButton(this, GroupBoxData, "OpenDatabase", "Open database", 120, 18, 106);

  UndoButton = MakeIconButton(this, this, "UndoButton", "Undo", 8, 368, VariableGlyph::Undo);
  ApplyButton = MakeButton(this, this, "ApplyButton", "Apply", 42, 368, 166);
  LayoutButton = MakeIconButton(this, this, "LayoutButton", "Options", 214, 368, VariableGlyph::Expand);
  ReplaceTextButton =
      MakeIconButton(this, this, "ReplaceTextButton", "Find and replace", 8, 400, VariableGlyph::FindReplace);
  NumberPagesButton =
      MakeIconButton(this, this, "NumberPagesButton", "Page numbering", 42, 400, VariableGlyph::PageNumbers);

  // The right part.
  PanelRight = PlaceControl<TPanel>(this, this, "PanelRight", 250, 0, 350, 448);
  PanelRight->BevelOuter = 0;
  GroupBoxTextReplace =
      MakeGroupBox(this, PanelRight, "GroupBoxTextReplace", "Text replacement property", 4, 4, 338, 96);
  TextReplaceVEnabled =
      MakeCheckBox(this, GroupBoxTextReplace, "TextReplaceVEnabled", "Replace shapes with text", 8, 18, false, 320);
  LabelTextType = MakeRowLabel(this, GroupBoxTextReplace, "LabelTextType", "Text type", 8, 40, 126);
  // Index 2 starts the list on "Paragraph text (adjust height)". A change here runs the same
  // handler as the check box above it, so both controls are dealt with in one place.
  TextReplaceVType = MakeList(this, GroupBoxTextReplace, "TextReplaceVType", 140, 40, 190,
                              {"Artistic text", "Paragraph text", "Paragraph text (adjust height)"}, 2);
  LabelArtisticFit = MakeRowLabel(this, GroupBoxTextReplace, "LabelArtisticFit", "Fit artistic text", 8, 68, 126);
  TextReplaceVArtisticType =
      MakeList(this, GroupBoxTextReplace, "TextReplaceVArtisticType", 140, 68, 190,
               {"Do not fit (centered)", "Fit longest edge", "Fit width", "Fit height", "Fit width and height",
                "Fit width if wider", "Fit height if higher", "Fit width and height if bigger"},
               0);

  // The sheets are made before their contents because each one is the parent of the controls
  // placed on it further down. Positions on a sheet count from the sheet's own corner, not from
  // the window's.
  PageControl1 = PlaceControl<TPageControl>(this, PanelRight, "PageControl1", 4, 104, 338, 280);
  TabPageLayout = MakeTabSheet(this, PageControl1, "TabPageLayout", "Page layout");
  TabCollection = MakeTabSheet(this, PageControl1, "TabCollection", "Collection");
  TabQRCode = MakeTabSheet(this, PageControl1, "TabQRCode", "QR code");
  TabBarcode = MakeTabSheet(this, PageControl1, "TabBarcode", "Barcode");
  TabParameters = MakeTabSheet(this, PageControl1, "TabParameters", "Parameters");
  PageControl1->SetActivePage(TabPageLayout);

  // Page layout.
  LabelDirection = MakeRowLabel(this, TabPageLayout, "LabelDirection", "Direction", 8, 14, 80);
  // The order of the entries has to match the order in which FillDirectionImages adds its
  // pictures, since ImageListDrawItem uses one index for both text and picture.
  PageLayoutDirection = MakeImageCombo(this, TabPageLayout, "PageLayoutDirection", 90, 6, 234,
                                       {"Left -> Right", "Right -> Left", "Top -> Bottom", "Bottom -> Top"}, 0);
  LabelOrigin = MakeRowLabel(this, TabPageLayout, "LabelOrigin", "Origin", 8, 56, 80);
  // The seven entries do not form a full three-by-three grid: "Center" is index 3 and
  // "Left-bottom" follows at 4, as there is no left or right entry in the middle row. Row and
  // column therefore cannot be computed from the index by dividing by three. The pictures of
  // FillOriginImages follow the same order.
  PageLayoutOrigin = MakeImageCombo(
      this, TabPageLayout, "PageLayoutOrigin", 90, 48, 234,
      {"Left-top", "Center-top", "Right-top", "Center", "Left-bottom", "Center-bottom", "Right-bottom"}, 0);
  PageControl2 = PlaceControl<TPageControl>(this, TabPageLayout, "PageControl2", 4, 94, 322, 156);
  TabMargins = MakeTabSheet(this, PageControl2, "TabMargins", "Margins");
  TabGaps = MakeTabSheet(this, PageControl2, "TabGaps", "Gaps");
  TabCropMarks = MakeTabSheet(this, PageControl2, "TabCropMarks", "Cropmarks");
  PageControl2->SetActivePage(TabMargins);

  LabelMarginsLeft = MakeRowLabel(this, TabMargins, "LabelMarginsLeft", "Left", 8, 8, 44);
  MarginsLeft = MakeSpinEdit(this, TabMargins, "MarginsLeft", 54, 8, vtFloat, 1, 0, 1000, 10, true, 72);
  LabelMarginsRight = MakeRowLabel(this, TabMargins, "LabelMarginsRight", "Right", 134, 8, 44);
  MarginsRight = MakeSpinEdit(this, TabMargins, "MarginsRight", 180, 8, vtFloat, 1, 0, 1000, 10, true, 72);
  // Each pair of margins has a lock of its own, this one for left and right and
  // MarginsLockVertical for top and bottom. Both start open.
  MarginsLockHorizontal = MakeCheckBox(this, TabMargins, "MarginsLockHorizontal", "Lock", 258, 10, false, 54);
  LabelMarginsTop = MakeRowLabel(this, TabMargins, "LabelMarginsTop", "Top", 8, 36, 44);
  MarginsTop = MakeSpinEdit(this, TabMargins, "MarginsTop", 54, 36, vtFloat, 1, 0, 1000, 10, true, 72);
  LabelMarginsBottom = MakeRowLabel(this, TabMargins, "LabelMarginsBottom", "Bottom", 134, 36, 44);
  MarginsBottom = MakeSpinEdit(this, TabMargins, "MarginsBottom", 180, 36, vtFloat, 1, 0, 1000, 10, true, 72);
  MarginsLockVertical = MakeCheckBox(this, TabMargins, "MarginsLockVertical", "Lock", 258, 38, false, 54);
  MarginsMirror = MakeCheckBox(this, TabMargins, "MarginsMirror", "Mirror margins", 8, 68, true, 250);

  LabelGapHorizontal = MakeRowLabel(this, TabGaps, "LabelGapHorizontal", "Horizontal", 8, 8, 80);
  GapHorizontal = MakeSpinEdit(this, TabGaps, "GapHorizontal", 90, 8, vtFloat, 1, 0, 1000, 5, true, 72);
  LabelGapVertical = MakeRowLabel(this, TabGaps, "LabelGapVertical", "Vertical", 8, 36, 80);
  GapVertical = MakeSpinEdit(this, TabGaps, "GapVertical", 90, 36, vtFloat, 1, 0, 1000, 5, true, 72);
  // A single lock serves both gaps, which is why it sits at 24, between the rows at 8 and 36.
  GapLock = MakeCheckBox(this, TabGaps, "GapLock", "Lock", 170, 24, false, 80);

  CropMarksEnable = MakeCheckBox(this, TabCropMarks, "CropMarksEnable", "Create cropmarks", 8, 6, false, 250);
  LabelCropMarksType = MakeRowLabel(this, TabCropMarks, "LabelCropMarksType", "Type", 8, 34, 80);
  CropMarksType = MakeImageCombo(this, TabCropMarks, "CropMarksType", 90, 26, 150, {"Type #1", "Type #2"}, 0);
  LabelCropMarksLength = MakeRowLabel(this, TabCropMarks, "LabelCropMarksLength", "Length", 8, 70, 80);
  CropMarksLength = MakeSpinEdit(this, TabCropMarks, "CropMarksLength", 90, 70, vtFloat, 1, 1, 1000, 5, true, 72);
  LabelCropMarksOutlineWidth =
      MakeRowLabel(this, TabCropMarks, "LabelCropMarksOutlineWidth", "Outline width", 8, 98, 80);
  // The smallest width is 0.001 rather than 0, so the field cannot hold a zero width; it also
  // starts at that minimum.
  CropMarksOutlineWidth =
      MakeSpinEdit(this, TabCropMarks, "CropMarksOutlineWidth", 90, 98, vtFloat, 1, 0.001, 1000, 0.001, true, 72);

  // Collection.
  CollectionListView = PlaceControl<TListView>(this, TabCollection, "CollectionListView", 8, 8, 314, 160);
  CollectionListView->AddColumn("File", 290);
  AddImages = MakeButton(this, TabCollection, "AddImages", "Add images", 8, 176, 110);
  CollectionFileNames = MakeList(this, TabCollection, "CollectionFileNames", 124, 178, 198,
                                 {"Do not add file name", "Add short file name", "Add full file name"}, 0);
  CreateDatabase = MakeButton(this, TabCollection, "CreateDatabase", "Create database", 8, 210, 314);

  // QR code.
  QRCMemo = PlaceControl<TMemo>(this, TabQRCode, "QRCMemo", 8, 8, 180, 56);
  // A sample text, so that there is something to encode from the start. The memo is read-only
  // because the text is changed through EditQRText, which a double-click opens.
  QRCMemo->SetText("Zelk 6");
  QRCMemo->SetReadOnly(true);
  LabelQRCVector = MakeRowLabel(this, TabQRCode, "LabelQRCVector", "Method", 8, 70, 80);
  // Starts on "Vector", whereas the barcode's method list further down starts on "Bitmap"; the two
  // lists have the same entries but different defaults.
  QRCVector = MakeList(this, TabQRCode, "QRCVector", 90, 70, 98, {"Vector", "Bitmap"}, 0);
  LabelQRCEncoding = MakeRowLabel(this, TabQRCode, "LabelQRCEncoding", "Encoding", 8, 96, 80);
  QRCEncoding = MakeList(this, TabQRCode, "QRCEncoding", 90, 96, 98,
                         {"Auto", "Numeric", "Alphanumeric", "ISO-8859-1", "UTF-8 without BOM", "UTF-8 with BOM"}, 0);
  LabelQRCQuiet = MakeRowLabel(this, TabQRCode, "LabelQRCQuiet", "Quiet zone", 8, 122, 80);
  // Each entry's text equals its index, so index 4 selects a quiet zone of 4, the margin in
  // modules that the QR standard asks for. Inserting an entry would break that match.
  QRCQuiet = MakeList(this, TabQRCode, "QRCQuiet", 90, 122, 98, {"0", "1", "2", "3", "4"}, 4);
  LabelQRCErrorCorrection = MakeRowLabel(this, TabQRCode, "LabelQRCErrorCorrection", "Correction", 8, 148, 80);
  // The levels stand in order of rising error correction; index 1 starts the list on level M.
  QRCErrorCorrection =
      MakeList(this, TabQRCode, "QRCErrorCorrection", 90, 148, 98, {"level L", "level M", "level Q", "level H"}, 1);
  LabelQRCColors = MakeRowLabel(this, TabQRCode, "LabelQRCColors", "Colors", 8, 178, 80);
  QRCLight = PlaceControl<TVariableSwatch>(this, TabQRCode, "QRCLight", 90, 178, 44, 21);
  QRCDark = PlaceControl<TVariableSwatch>(this, TabQRCode, "QRCDark", 144, 178, 44, 21);
  // Only the dark swatch gets a colour here; the light one keeps the default of its class. The
  // barcode's pair is set up in the same way.
  QRCDark->SwatchColor = clBlack;
  QRCPaintBox = PlaceControl<TVariablePreview>(this, TabQRCode, "QRCPaintBox", 196, 8, 126, 126);
  CreateQRShape = MakeButton(this, TabQRCode, "CreateQRShape", "Create QR shape", 196, 140, 126);

  // Barcode.
  BarText = MakeEdit(this, TabBarcode, "BarText", 8, 8, "4006381333931", 180);
  BarText->SetReadOnly(true);
  LabelBarEncoding = MakeRowLabel(this, TabBarcode, "LabelBarEncoding", "Type", 8, 36, 80);
  // The position in this list is what selects the type, so a new entry in the middle shifts those
  // after it and the starting index 14 with them.
  BarEncoding = MakeList(this, TabBarcode, "BarEncoding", 90, 36, 98,
                         {"Code_2_5_interleaved",
                          "Code_2_5_industrial",
                          "Code_2_5_matrix",
                          "Code39",
                          "Code39Extended",
                          "Code128A",
                          "Code128B",
                          "Code128C",
                          "Code93",
                          "Code93Extended",
                          "CodeMSI",
                          "CodePostNet",
                          "CodeCodabar",
                          "CodeEAN8",
                          "CodeEAN13",
                          "CodeUPC_A",
                          "CodeUPC_E0",
                          "CodeUPC_E1",
                          "CodeUPC_Supp2",
                          "CodeUPC_Supp5",
                          "CodeEAN128A",
                          "CodeEAN128B",
                          "CodeEAN128C"},
                         14);
  LabelBarQuality = MakeRowLabel(this, TabBarcode, "LabelBarQuality", "Quality", 8, 62, 80);
  BarQuality = MakeList(this, TabBarcode, "BarQuality", 90, 62, 98, {"Normal", "High", "High with AA"}, 0);
  LabelBarVector = MakeRowLabel(this, TabBarcode, "LabelBarVector", "Method", 8, 88, 80);
  BarVector = MakeList(this, TabBarcode, "BarVector", 90, 88, 98, {"Vector", "Bitmap"}, 1);
  BarChecksum = MakeCheckBox(this, TabBarcode, "BarChecksum", "Checksum", 8, 118, true, 88);
  BarShowText = MakeCheckBox(this, TabBarcode, "BarShowText", "Show text", 100, 118, false, 88);
  BarFitSize = MakeCheckBox(this, TabBarcode, "BarFitSize", "Fit width and height", 8, 142, false, 180);
  LabelBCCColors = MakeRowLabel(this, TabBarcode, "LabelBCCColors", "Colors", 8, 170, 80);
  BCCLight = PlaceControl<TVariableSwatch>(this, TabBarcode, "BCCLight", 90, 170, 44, 21);
  BCCDark = PlaceControl<TVariableSwatch>(this, TabBarcode, "BCCDark", 144, 170, 44, 21);
  BCCDark->SwatchColor = clBlack;
  LabelBarModule = MakeLabel(this, TabBarcode, "LabelBarModule", "Bar module (thicker lines)", 196, 128, 126);
  BarModule = MakeSpinEdit(this, TabBarcode, "BarModule", 196, 144, vtInteger, 0, 1, 30, 1, false, 64);
  LabelBarGap = MakeLabel(this, TabBarcode, "LabelBarGap", "Quiet zone,%", 196, 174, 126);
  BarGap = MakeSpinEdit(this, TabBarcode, "BarGap", 196, 190, vtInteger, 0, 0, 20, 10, false, 64);
  BarPaintBox = PlaceControl<TVariablePreview>(this, TabBarcode, "BarPaintBox", 196, 8, 126, 80);
  CreateBarcode = MakeButton(this, TabBarcode, "CreateBarcode", "Create Barcode", 196, 94, 126);

  // Parameters.
  GroupBoxFit = MakeGroupBox(this, TabParameters, "GroupBoxFit", "Fit objects to containner", 8, 8, 314, 56);
  LabelFitImage = MakeRowLabel(this, GroupBoxFit, "LabelFitImage", "Images", 8, 22, 80);
  FitImageCB =
      MakeList(this, GroupBoxFit, "FitImageCB", 90, 22, 214, {"Fit longest edge", "Fit width and height", "As is"}, 0);

  GroupBoxPreset = MakeGroupBox(this, PanelRight, "GroupBoxPreset", "Preset and units", 4, 388, 338, 52);
  // Starts empty with nothing selected, and its OnChange is attached only further down, so making
  // the list applies no preset.
  PresetCB = MakeList(this, GroupBoxPreset, "PresetCB", 8, 20, 196, {}, -1);
  PresetDelete =
      MakeIconButton(this, GroupBoxPreset, "PresetDelete", "Delete preset", 208, 18, VariableGlyph::DeletePreset);
  PresetAdd = MakeIconButton(this, GroupBoxPreset, "PresetAdd", "Add preset", 238, 18, VariableGlyph::AddPreset);
  ecUnits = MakeList(this, GroupBoxPreset, "ecUnits", 270, 20, 60, {"mm", "inch"}, 0);

  // Two separate dialogs, one for table files and one for pictures, so each keeps its own filter.
  // In a filter, the text before the bar is shown to the user and the patterns after it are
  // separated by semicolons.
  OpenDialog1 = Make<TOpenDialog>();
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = "CSV, TXT|*.csv;*.txt";
  OpenPictureDialog1 = Make<TOpenDialog>();
  OpenPictureDialog1->SetName("OpenPictureDialog1");
  OpenPictureDialog1->Filter = "Images|*.jpg;*.bmp;*.png";

  // Events.
  ColumnList->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState s) {
    ColumnListDrawItem(c, i, b, s);
  };
  // The three picture lists share one handler, which tells them apart by the control it is passed
  // and finds the pictures from that control's name.
  for (TComboBox* cb : {PageLayoutDirection, PageLayoutOrigin, CropMarksType})
    cb->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState s) { ImageListDrawItem(c, i, b, s); };
  AssignShape->OnClick = [this](TObject* s) { AssignShapeClick(s); };
  EditDatabase->OnClick = [this](TObject* s) { EditDatabaseClick(s); };
  OpenDatabase->OnClick = [this](TObject* s) { OpenDatabaseClick(s); };
  UndoButton->OnClick = [this](TObject* s) { UndoButtonClick(s); };
  ApplyButton->OnClick = [this](TObject* s) { ApplyButtonClick(s); };
  LayoutButton->OnClick = [this](TObject* s) { LayoutButtonClick(s); };
  ReplaceTextButton->OnClick = [this](TObject* s) { ReplaceTextButtonClick(s); };
  NumberPagesButton->OnClick = [this](TObject* s) { NumberPagesButtonClick(s); };
  TextReplaceVEnabled->OnClick = [this](TObject* s) { TextReplaceVEnabledClick(s); };
  // Uses the check box's handler on purpose: whichever of the two controls changes, the same code
  // runs.
  TextReplaceVType->OnChange = [this](TObject* s) { TextReplaceVEnabledClick(s); };
  // All three locks run LockClick, which is passed the box that was clicked as its sender.
  for (TCheckBox* lock : {MarginsLockHorizontal, MarginsLockVertical, GapLock})
    lock->OnClick = [this](TObject* s) { LockClick(s); };
  BarVector->OnChange = [this](TObject* s) { BarVectorChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  AddImages->OnClick = [this](TObject* s) { AddImagesClick(s); };
  CreateDatabase->OnClick = [this](TObject* s) { CreateDatabaseClick(s); };
  PresetCB->OnChange = [this](TObject* s) { PresetCBChange(s); };
  PresetAdd->OnClick = [this](TObject* s) { PresetAddClick(s); };
  PresetDelete->OnClick = [this](TObject* s) { PresetDeleteClick(s); };
  // The code tabs.
  CreateQRShape->OnClick = [this](TObject*) { CreateQRShapeCommand(*this); };
  CreateBarcode->OnClick = [this](TObject*) { CreateBarcodeCommand(*this); };
  QRCMemo->OnDblClick = [this](TObject*) { EditQRText(*this); };
  BarText->OnDblClick = [this](TObject*) { EditBarcodeText(*this); };
  // The swatch pointer is captured by value, so each handler keeps its own swatch after the loop
  // ends. Capturing it by reference would leave the handlers with a loop variable that no longer
  // exists.
  for (TVariableSwatch* swatch : {QRCLight, QRCDark, BCCLight, BCCDark})
    swatch->OnClick = [this, swatch](TObject*) { PickSwatchColor(*this, *swatch); };
  // The previews follow these options (the barcode's quality changes the
  // QR preview, not its own); the others wait for the next of these.
  for (TComboBox* cb : {QRCEncoding, QRCQuiet, QRCErrorCorrection, BarQuality})
    cb->OnChange = [this](TObject*) { RefreshQRPreview(*this); };
  // The barcode's type, bar module and quiet zone redraw its preview at once; the check boxes and
  // the method list have no such call.
  BarEncoding->OnChange = [this](TObject*) { RefreshBarcodePreview(*this); };
  for (TZelkSpinEdit* e : {BarModule, BarGap}) e->OnChange = [this](TObject*) { RefreshBarcodePreview(*this); };

  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, once OnCreate is assigned and every control exists, so that FormCreate finds a
  // complete window.
  DoCreate();
}

void TVariable2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TVariable2014Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape key. Going through Close, instead of hiding the window directly, lets
  // FormClose run as it does for any other way of closing.
  if (key == 27) Close();
}

// Paints one column entry in layers: background, type picture, link mark, assigned mark, then the
// text between them. Later layers lie over earlier ones, so the order of the steps matters.
void TVariable2014Fm::ColumnListDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  Canvas& c = item.GetCanvas();
  // The state is a set of flags, so the selected bit is masked out instead of comparing the whole
  // value.
  const bool selected = (state & odSelected) != 0;
  const PixelRect r{0, 0, item.Width(), item.Height()};
  c.Brush = {selected ? kHighlight : ColorWhite, BrushStyle::Solid};
  c.FillRect(r);
  const int32_t type = State.CurrentVariableBase.GetColType(index);
  // Centres the pictures in the entry: a picture 16 high in an entry of 20 starts at (20 - 16) / 2
  // = 2.
  const int32_t iconTop = (r.Bottom - ColumnImages->Height) / 2;
  // A negative result means that the type has no picture. It has to be ruled out before the cast,
  // which would turn it into a huge index.
  if (const int icon = VariableTypeIcon(type); icon >= 0)
    c.Draw(1, iconTop, *ColumnImages->Images[static_cast<size_t>(icon)]);
  // Drawn at the same place as the type picture and after it, so the link mark lies on top of it.
  if (VariableHasLink(type)) c.Draw(1, iconTop, *ColumnImages->Images[viLink]);
  // An index beyond the end of AssignedShapes counts as not assigned, so the list may be shorter
  // than the number of columns. The range test must stay in front of the element access.
  const bool assigned = index >= 0 && index < static_cast<int>(State.AssignedShapes.size()) &&
                        State.AssignedShapes[static_cast<size_t>(index)];
  int32_t textRight = r.Right;
  if (assigned) {
    c.Draw(r.Right - 17, iconTop, *ColumnImages->Images[viAssigned]);
    // Ends the text 8 pixels before the mark. In an entry 200 wide the mark starts at 183 and the
    // text runs from 25 to 175; without a mark it runs to 200.
    textRight = r.Right - 25;
  }
  // A clear brush keeps the text from painting a box of its own over the background drawn before.
  c.Brush.Style = BrushStyle::Clear;
  c.Font = ItemFont(ColumnList->Font(), selected);
  if (index >= 0 && index < ColumnList->Items().Count())
    c.TextRect({25, r.Top, textRight, r.Bottom}, ColumnList->Items()[index], {.Vertical = VerticalAlign::Center});
}

// Serves every picture list of the window. A control that is not a combo box is left undrawn; a
// missing image list or an index without a picture only drops the picture, and the text still
// appears.
void TVariable2014Fm::ImageListDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state) {
  auto* cb = As<TComboBox>(control);
  if (!cb) return;
  Canvas& c = item.GetCanvas();
  const bool selected = (state & odSelected) != 0;
  const PixelRect r{0, 0, item.Width(), item.Height()};
  c.Brush = {selected ? kHighlight : ColorWhite, BrushStyle::Solid};
  c.FillRect(r);
  // The pictures are the image list named after the list.
  if (auto* images = As<TImageList>(FindComponent(cb->Name() + "ImageList"));
      images && index >= 0 && index < images->Count())
    c.Draw(2, (r.Bottom - images->Height) / 2, *images->Images[static_cast<size_t>(index)]);
  c.Brush.Style = BrushStyle::Clear;
  c.Font = ItemFont(cb->Font(), selected);
  // The picture starts at 2 and is 44 wide, so it ends at 46 and the text follows after a gap of
  // 4. The range test covers an index without an entry, for which only the background is drawn.
  if (index >= 0 && index < cb->Items().Count()) c.TextOut(50, 9, cb->Items()[index]);
}

}  // namespace zelk
