/*
 * Builds the options dialog in code and runs it over a catalogue of materials and services.
 * ShowCatalogOptions creates the form, loads the catalogue, lends the form a plain pointer to it,
 * fills the controls and saves after ShowModal returns. The two lists hold no rows of their own:
 * they ask mListData for the entry at a row's index, so row, catalogue index and swatch index must
 * agree. Selecting a row fills the fields through mListChange; changing a field writes the whole
 * entry back through mNameChange or sNameChange. CatalogControlsLoading keeps the first direction
 * from setting off the second.
 */
#include "plugin/measure/Cost2019OptionsForm.h"

#include <algorithm>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/Cost2019Classes.h"

namespace zelk {
namespace {

// Entry 0 is blank so that captions and ShowColumn share the indexes 1 to 8.
constexpr const char* kColumnCaptions[9] = {"",
                                            "Name (from CorelDRAW palette)",
                                            "Block size",
                                            "Sheet name and cost",
                                            "Sheet price",
                                            "Service value",
                                            "Service name and price",
                                            "Service price",
                                            "Block common price"};

// Where the fields of the two "Option" groups start, and how far apart
// their rows lie.
constexpr int kFieldLeft = 300, kRow = 26;

// A colour as the swatches paint it; "none" (-1) is white.
ColorValue SwatchColor(int32_t color) { return color < 0 ? ColorWhite : static_cast<ColorValue>(color & 0xFFFFFF); }

// A size field of the catalogue: millimetres, shown in the dialog's unit.
TZelkSpinEdit* SizeField(TForm* form, TWinControl* parent, const char* name, int left, int top) {
  // The range is 0 to 10000 with two decimals. The width of 90 matters to the callers, which put
  // the height field 96 to the right of the width field and so leave a gap of 6.
  return MakeSpinEdit(form, parent, name, left, top, vtFloat, 2, 0, 10000, 0, true, 90);
}

// A number without limits, shown as typed.
TZelkSpinEdit* PlainField(TForm* form, TWinControl* parent, const char* name, int top, TZelkValueType type,
                          double minValue = 0, double maxValue = 0) {
  // Integer fields get no decimals, vtFloat fields two. Leaving both bounds at 0 means no limits;
  // sEachPathCost and sTimeCost pass 0 to 10000 instead.
  return MakeSpinEdit(form, parent, name, kFieldLeft, top, type, type == vtFloat ? 2 : 0, minValue, maxValue, 0, false,
                      100);
}

// Makes a list in owner-data mode: it stores a row count and fetches the text through OnData. Code
// that adds or removes catalogue entries must therefore call SetItemsCount, or the list keeps its
// old length.
TListView* CatalogList(TForm* form, TWinControl* parent, const char* name, int height, TImageList* images) {
  auto* list = PlaceControl<TListView>(form, parent, name, 8, 8, 583, height);
  list->OwnerData = true;
  list->RowSelect = true;
  list->ViewStyle = TViewStyle::vsReport;
  list->SmallImages = images;
  return list;
}

// The size of 12 by 12 has to match the bitmaps that BuildCatalogColorImages puts into this list.
TImageList* SwatchList(TForm* form, const char* name) {
  auto* images = form->Make<TImageList>();
  images->SetName(name);
  images->Width = images->Height = 12;
  return images;
}

}  // namespace

// Creates the controls page by page, then the shared menu and colour dialog, and connects the
// handlers last, when the controls they read exist. The values set here are placeholders until
// ShowCatalogOptions loads the real ones.
TCost2019OptionsFm::TCost2019OptionsFm() {
  SetDialogFrame(*this,
                 {.name = "Cost2019OptionsFm", .caption = kZelkCaption, .clientWidth = 623, .clientHeight = 652});

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 607, 570);

  // Page 0: the columns, options and messages of the cost list.
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Show information");
  GroupBox1 = MakeGroupBox(this, TabSheet1, "GroupBox1", "Output", 8, 8, 282, 204);
  // Rows lie 22 apart: column 1 sits at 20 and column 8 at 20 + 7 * 22 = 174, inside the box
  // height of 204.
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "ShowColumn" + IntToStr(k);
    ShowColumn[static_cast<size_t>(k)] =
        MakeCheckBox(this, GroupBox1, name.c_str(), kColumnCaptions[k], 10, 20 + (k - 1) * 22, true, 262);
  }
  // The name column cannot be switched off; ShowCatalogOptions also ticks it whatever the stored
  // option says.
  ShowColumn[1]->SetEnabled(false);
  GroupBox2 = MakeGroupBox(this, TabSheet1, "GroupBox2", "Options", 298, 8, 293, 72);
  SortByName = MakeCheckBox(this, GroupBox2, "SortByName", "Sort by name", 10, 20, true, 273);
  // Locked in the same way as the first column: shown ticked, not changeable by the user.
  SortByName->SetEnabled(false);
  StartNewFunction =
      MakeCheckBox(this, GroupBox2, "StartNewFunction", "Start new function by default", 10, 44, true, 273);
  GroupBox3 = MakeGroupBox(this, TabSheet1, "GroupBox3", "Messages", 298, 88, 293, 48);
  ShowDuplicates =
      MakeCheckBox(this, GroupBox3, "ShowDuplicates", "Show duplicates (restart function)", 10, 20, true, 273);
  Memo4 = PlaceControl<TMemo>(this, TabSheet1, "Memo4", 8, 220, 583, 120);
  Memo4->SetReadOnly(true);
  Memo4->SetColor(clBtnFace);

  // Page 1: the materials.
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Material");
  mImageList = SwatchList(this, "mImageList");
  mList = CatalogList(this, TabSheet2, "mList", 268, mImageList);
  GroupBox4 = MakeGroupBox(this, TabSheet2, "GroupBox4", "Option", 8, 284, 583, 246);
  // Running top of the current row, raised by kRow after each one. The eighth and last row here
  // starts at 20 + 7 * 26 = 202, so another row would also need a taller GroupBox4 (246).
  int top = 20;
  Label1 = MakeRowLabel(this, GroupBox4, "Label1", "Name", 10, top, 280);
  mName = MakeEdit(this, GroupBox4, "mName", kFieldLeft, top, "", 270);
  top += kRow;
  Label2 = MakeRowLabel(this, GroupBox4, "Label2", "Color", 10, top, 280);
  mColor = PlainField(this, GroupBox4, "mColor", top, vtInteger);
  // The field to its left is 100 wide, so an offset of 106 leaves a gap of 6.
  mColorImage = PlaceControl<TImage>(this, GroupBox4, "mColorImage", kFieldLeft + 106, top, 21, 21);
  mColorImage->Cursor = crHandPoint;
  top += kRow;
  Label3 = MakeRowLabel(this, GroupBox4, "Label3", "Price", 10, top, 280);
  mPrice = PlainField(this, GroupBox4, "mPrice", top, vtFloat);
  top += kRow;
  Label4 = MakeRowLabel(this, GroupBox4, "Label4", "Take color from", 10, top, 280);
  // The position of the chosen item is what goes into the catalogue entry (0 Fill, 1 Outline).
  // Reordering the items would change the meaning of entries already saved.
  mTakeColorFrom = MakeComboBox(this, GroupBox4, "mTakeColorFrom", kFieldLeft, top, 186, {"Fill", "Outline"}, 0);
  top += kRow;
  Label5 = MakeRowLabel(this, GroupBox4, "Label5", "Calculate material as", 10, top, 280);
  // Stored by position as well: 0 for running, 1 for square.
  mCalculateAs = MakeComboBox(this, GroupBox4, "mCalculateAs", kFieldLeft, top, 186,
                              {"Running meters/inches", "Square meters/inches"}, 0);
  top += kRow;
  Label6 = MakeRowLabel(this, GroupBox4, "Label6", "Mark block if it is bigger (width, height)", 10, top, 280);
  mMarkIfBiggerW = SizeField(this, GroupBox4, "mMarkIfBiggerW", kFieldLeft, top);
  mMarkIfBiggerH = SizeField(this, GroupBox4, "mMarkIfBiggerH", kFieldLeft + 96, top);
  top += kRow;
  Label7 = MakeRowLabel(this, GroupBox4, "Label7", "Minimum size (width, height)", 10, top, 280);
  mMinimumSizeW = SizeField(this, GroupBox4, "mMinimumSizeW", kFieldLeft, top);
  mMinimumSizeH = SizeField(this, GroupBox4, "mMinimumSizeH", kFieldLeft + 96, top);
  top += kRow;
  Label8 = MakeRowLabel(this, GroupBox4, "Label8", "Add to each dimension (width, height)", 10, top, 280);
  mAddToEachDimW = SizeField(this, GroupBox4, "mAddToEachDimW", kFieldLeft, top);
  mAddToEachDimH = SizeField(this, GroupBox4, "mAddToEachDimH", kFieldLeft + 96, top);

  // Page 2: the services.
  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Service");
  sImageList = SwatchList(this, "sImageList");
  sList = CatalogList(this, TabSheet3, "sList", 240, sImageList);
  GroupBox5 = MakeGroupBox(this, TabSheet3, "GroupBox5", "Option", 8, 256, 583, 274);
  // The services have nine rows, so the last one starts at 20 + 8 * 26 = 228, within the 274 of
  // GroupBox5.
  top = 20;
  Label9 = MakeRowLabel(this, GroupBox5, "Label9", "Name", 10, top, 280);
  sName = MakeEdit(this, GroupBox5, "sName", kFieldLeft, top, "", 270);
  top += kRow;
  Label10 = MakeRowLabel(this, GroupBox5, "Label10", "Color", 10, top, 280);
  sColor = PlainField(this, GroupBox5, "sColor", top, vtInteger);
  sColorImage = PlaceControl<TImage>(this, GroupBox5, "sColorImage", kFieldLeft + 106, top, 21, 21);
  sColorImage->Cursor = crHandPoint;
  top += kRow;
  Label11 = MakeRowLabel(this, GroupBox5, "Label11", "Price", 10, top, 280);
  sPrice = PlainField(this, GroupBox5, "sPrice", top, vtFloat);
  top += kRow;
  Label12 = MakeRowLabel(this, GroupBox5, "Label12", "Add price for each path", 10, top, 280);
  sEachPathCost = PlainField(this, GroupBox5, "sEachPathCost", top, vtFloat, 0, 10000);
  top += kRow;
  Label13 = MakeRowLabel(this, GroupBox5, "Label13", "Calculate service as", 10, top, 280);
  // sNameChange relies on Boundbox being item 0: that choice alone enables the two fields for the
  // added dimensions.
  sCalculateAs =
      MakeComboBox(this, GroupBox5, "sCalculateAs", kFieldLeft, top, 186, {"Boundbox", "Area", "Perimeter"}, 0);
  top += kRow;
  Label14 = MakeRowLabel(this, GroupBox5, "Label14", "Add to each dimension (width, height)", 10, top, 280);
  sAddToEachDimW = SizeField(this, GroupBox5, "sAddToEachDimW", kFieldLeft, top);
  sAddToEachDimH = SizeField(this, GroupBox5, "sAddToEachDimH", kFieldLeft + 96, top);
  top += kRow;
  Label15 = MakeRowLabel(this, GroupBox5, "Label15", "Take color from", 10, top, 280);
  sTakeColorFrom = MakeComboBox(this, GroupBox5, "sTakeColorFrom", kFieldLeft, top, 186, {"Fill", "Outline"}, 0);
  top += kRow;
  sTakeTime = MakeCheckBox(this, GroupBox5, "sTakeTime", "Take time into account", 10, top + 2, false, 280);
  top += kRow;
  Label16 = MakeRowLabel(this, GroupBox5, "Label16", "Price per hour", 10, top, 280);
  sTimeCost = PlainField(this, GroupBox5, "sTimeCost", top, vtFloat, 0, 10000);

  // Below the pages.
  GroupBox6 = MakeGroupBox(this, this, "GroupBox6", "Options", 8, 584, 607, 60);
  Label17 = MakeRowLabel(this, GroupBox6, "Label17", "Units", 10, 24, 60);
  // The position decides the unit: ecUnitsChange and the saving code treat 1 as inch and other
  // values as M.
  ecUnits = MakeComboBox(this, GroupBox6, "ecUnits", 74, 24, 100, {"M", "inch"}, 0);
  ButtonClose = MakeButton(this, GroupBox6, "ButtonClose", "Close", 520, 22);

  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  Add1 = Make<TMenuItem>();
  Add1->SetName("Add1");
  Add1->SetCaption("Add");
  PopupMenu1->Items().Add(Add1);
  Remove1 = Make<TMenuItem>();
  Remove1->SetName("Remove1");
  Remove1->SetCaption("Remove");
  PopupMenu1->Items().Add(Remove1);
  // Both lists share one menu, so Add1Click and Remove1Click look at the active page to learn
  // which list is meant.
  mList->PopupMenu = PopupMenu1;
  sList->PopupMenu = PopupMenu1;
  ColorDialog1 = Make<TColorDialog>();
  ColorDialog1->SetName("ColorDialog1");

  // Both lists use the same two handlers, which tell materials from services by the sender. The
  // selected flag of OnSelectItem is dropped, since mListChange reads ItemIndex itself.
  for (TListView* list : {mList, sList}) {
    list->OnData = [this](TObject* s, TListItem* item) { mListData(s, item); };
    list->OnSelectItem = [this](TObject* s, TListItem*, bool) { mListChange(s); };
  }
  // Every material field leads to the same handler, which saves the entry as a whole. A new field
  // must be added here, in mListChange, in mNameChange and in the destructor's list.
  for (TCustomEdit* field :
       std::initializer_list<TCustomEdit*>{mName, mColor, mPrice, mMarkIfBiggerW, mMarkIfBiggerH, mMinimumSizeW,
                                           mMinimumSizeH, mAddToEachDimW, mAddToEachDimH})
    field->OnChange = [this](TObject* s) { mNameChange(s); };
  for (TComboBox* box : {mTakeColorFrom, mCalculateAs}) box->OnChange = [this](TObject* s) { mNameChange(s); };
  // The service fields do the same through sNameChange; the check box below reports by OnClick
  // instead of OnChange.
  for (TCustomEdit* field : std::initializer_list<TCustomEdit*>{sName, sColor, sPrice, sEachPathCost, sAddToEachDimW,
                                                                sAddToEachDimH, sTimeCost})
    field->OnChange = [this](TObject* s) { sNameChange(s); };
  for (TComboBox* box : {sCalculateAs, sTakeColorFrom}) box->OnChange = [this](TObject* s) { sNameChange(s); };
  sTakeTime->OnClick = [this](TObject* s) { sNameChange(s); };
  mColorImage->OnClick = [this](TObject* s) { mColorImageClick(s); };
  sColorImage->OnClick = [this](TObject* s) { sColorImageClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Add1->OnClick = [this](TObject* s) { Add1Click(s); };
  Remove1->OnClick = [this](TObject* s) { Remove1Click(s); };
  ButtonClose->OnClick = [this](TObject*) { Close(); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // Set before DoCreate, so that FormCreate is already in place when the form goes through its
  // creation step.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

// Detaches the list, field and combo box handlers first, because they capture this and read other
// controls; a late change event during teardown would otherwise run into controls that are already
// gone.
TCost2019OptionsFm::~TCost2019OptionsFm() {
  // Handlers that reach into this form go before its controls.
  for (TListView* list : {mList, sList}) {
    list->OnData = nullptr;
    list->OnSelectItem = nullptr;
  }
  for (TCustomEdit* field : std::initializer_list<TCustomEdit*>{
           mName, mColor, mPrice, mMarkIfBiggerW, mMarkIfBiggerH, mMinimumSizeW, mMinimumSizeH, mAddToEachDimW,
           mAddToEachDimH, sName, sColor, sPrice, sEachPathCost, sAddToEachDimW, sAddToEachDimH, sTimeCost})
    field->OnChange = nullptr;
  for (TComboBox* box : {mTakeColorFrom, mCalculateAs, sCalculateAs, sTakeColorFrom, ecUnits}) box->OnChange = nullptr;
  sTakeTime->OnClick = nullptr;
  // Has to follow the detaching above, which still needs the controls.
  BeginDestroy();
}

// Sets the window style, the notes and the list columns. It runs before ShowCatalogOptions, which
// relies on both columns being there when it sets their captions and scales their widths.
void TCost2019OptionsFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  // The notes; the dialog's translation translates them with the rest.
  for (const char* line : {"You have to restart function before parameters will take effect.",
                           "Outline and Fill colors will be converted to RGB mode.",
                           "Time, area and perimeter calculation will take additional time.", "", ""})
    Memo4->Lines().Add(line);
  // Unscaled widths: 400 + 150 = 550 leaves room for a scroll bar in the 583 wide list.
  mList->AddColumn("Name", 400);
  mList->AddColumn("Cost", 150);
  sList->AddColumn("Name", 400);
  sList->AddColumn("Cost", 150);
}

void TCost2019OptionsFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. It closes like the Close button and discards nothing, since edits are already in
  // the catalogue and ShowCatalogOptions saves after any close.
  if (key == 27) Close();
}

// Draws the colour sample beside a colour field, as a filled rectangle with a black frame as large
// as the image control.
void TCost2019OptionsFm::PaintSwatch(TImage* image, int32_t color) {
  // The lower bound of 1 keeps the bitmap from having no pixels when the control has no size yet.
  auto b = std::make_shared<Bitmap>(std::max(1, image->Width()), std::max(1, image->Height()));
  Canvas c(*b);
  c.Brush = {SwatchColor(color), BrushStyle::Solid};
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Rectangle(0, 0, b->Width(), b->Height());
  // The image takes over the shared bitmap here, so b must not be used after this line.
  image->Picture = std::move(b);
  image->PictureChanged();
}

// Rebuilds both image lists from scratch, in catalogue order, so that image i belongs to row i as
// mListData assumes. It has to run after an entry is added, removed or recoloured, or rows would
// show a neighbour's colour.
void TCost2019OptionsFm::BuildCatalogColorImages() {
  if (!OptionsCatalog) return;
  auto swatch = [](int32_t color) {
    auto b = std::make_shared<Bitmap>(12, 12);
    // The bitmap is cleared first because the square drawn from 1 to 11 leaves a thin margin that
    // nothing else paints.
    b->Fill(0x00000000);
    Canvas c(*b);
    c.Brush = {SwatchColor(color), BrushStyle::Solid};
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Rectangle(1, 1, 11, 11);
    return b;
  };
  mImageList->Images.clear();
  for (int32_t i = 0; i < OptionsCatalog->MaterialCount(); ++i)
    mImageList->Images.push_back(swatch(OptionsCatalog->GetMaterial(i).mColor));
  sImageList->Images.clear();
  for (int32_t i = 0; i < OptionsCatalog->ServiceCount(); ++i)
    sImageList->Images.push_back(swatch(OptionsCatalog->GetService(i).sColor));
  // Redraws the existing rows with the new images. The range comes from the list's own count, so
  // callers that changed the number of entries set that count first.
  mList->UpdateItems(0, mList->ItemCount() - 1);
  sList->UpdateItems(0, sList->ItemCount() - 1);
}

// Supplies the text and image of one row when the list asks for it. The row number is used
// directly as the catalogue index, so the list's count must not exceed the number of entries.
void TCost2019OptionsFm::mListData(TObject* sender, TListItem* item) {
  if (!OptionsCatalog || !item) return;
  const int32_t i = item->Index();
  if (sender == mList) {
    const TMaterial m = OptionsCatalog->GetMaterial(i);
    item->SetCaption(m.mName);
    item->SubItems() = {FloatToStr(m.mPrice)};
  } else {
    const TService s = OptionsCatalog->GetService(i);
    item->SetCaption(s.sName);
    item->SubItems() = {FloatToStr(s.sPrice)};
  }
  item->SetImageIndex(i);
}

// Copies the selected entry into the fields of its page. It serves as selection handler for both
// lists and is also called by Remove1Click. Without a catalogue, a list as sender or a selected
// row it leaves the fields alone.
void TCost2019OptionsFm::mListChange(TObject* sender) {
  if (!OptionsCatalog) return;
  auto* list = As<TListView>(sender);
  if (!list || list->ItemIndex() < 0) return;
  const int32_t i = list->ItemIndex();
  // Holds the flag until the function ends. Without it, setting the name first could trigger
  // mNameChange while price and colour still belong to the previous row, and that mixture would be
  // written into the new one.
  numeric_field::FlagScope loading(CatalogControlsLoading);
  if (list == mList) {
    const TMaterial m = OptionsCatalog->GetMaterial(i);
    mName->SetText(m.mName);
    mPrice->SetValue(m.mPrice);
    mColor->SetValue(m.mColor);
    mTakeColorFrom->SetItemIndex(m.mTakeColorFrom);
    mCalculateAs->SetItemIndex(m.mCalculateAs);
    mMarkIfBiggerW->SetValue(m.mMarkIfBigger.W);
    mMarkIfBiggerH->SetValue(m.mMarkIfBigger.H);
    mMinimumSizeW->SetValue(m.mMinimumSize.W);
    mMinimumSizeH->SetValue(m.mMinimumSize.H);
    mAddToEachDimW->SetValue(m.mAddToEachDim.W);
    mAddToEachDimH->SetValue(m.mAddToEachDim.H);
    // The flag is still set, so this call saves nothing; it just repaints the colour sample for
    // the values loaded.
    mNameChange(this);
  } else {
    const TService s = OptionsCatalog->GetService(i);
    sName->SetText(s.sName);
    sPrice->SetValue(s.sPrice);
    sColor->SetValue(s.sColor);
    sTakeColorFrom->SetItemIndex(s.sTakeColorFrom);
    sCalculateAs->SetItemIndex(s.sCalculateAs);
    sAddToEachDimW->SetValue(s.sAddToEachDim.W);
    sAddToEachDimH->SetValue(s.sAddToEachDim.H);
    sTakeTime->SetChecked(s.sTakeTime);
    sTimeCost->SetValue(s.sTimeCost);
    sEachPathCost->SetValue(s.sEachPathCost);
    // Also saves nothing here, but besides the colour sample it brings the enabled state of the
    // added-dimension fields in line with the loaded calculation mode.
    sNameChange(this);
  }
}

// Writes the material fields back to the selected entry. It builds a new TMaterial instead of
// changing the old one, so a member that is not filled in here falls back to its default at the
// next edit.
void TCost2019OptionsFm::mNameChange(TObject* sender) {
  // Done before the early return, so that the sample also follows the colour while an entry is
  // being loaded.
  PaintSwatch(mColorImage, mColor->ValueInteger());
  if (CatalogControlsLoading || !OptionsCatalog || mList->ItemIndex() < 0) return;
  const int32_t i = mList->ItemIndex();
  TMaterial m;
  // No control shows mIndex, so it is carried over from the stored entry.
  m.mIndex = OptionsCatalog->GetMaterial(i).mIndex;
  m.mName = mName->Text();
  m.mPrice = mPrice->Value();
  m.mColor = mColor->ValueInteger();
  m.mTakeColorFrom = mTakeColorFrom->ItemIndex();
  m.mCalculateAs = mCalculateAs->ItemIndex();
  m.mMarkIfBigger = {mMarkIfBiggerW->Value(), mMarkIfBiggerH->Value()};
  m.mMinimumSize = {mMinimumSizeW->Value(), mMinimumSizeH->Value()};
  m.mAddToEachDim = {mAddToEachDimW->Value(), mAddToEachDimH->Value()};
  OptionsCatalog->SetMaterial(i, m);
  // The swatches depend on the colour alone, so edits to other fields skip the rebuild of both
  // image lists.
  if (sender == mColor) BuildCatalogColorImages();
  // Makes the list ask for this row again, as its name or price may have changed.
  mList->UpdateItems(i, i);
}

// Counterpart of mNameChange for services, with the same rule: each member has to be filled from a
// control or carried over.
void TCost2019OptionsFm::sNameChange(TObject* sender) {
  PaintSwatch(sColorImage, sColor->ValueInteger());
  // Added dimensions apply to the Boundbox mode alone. This stands before the early return because
  // loading an entry must update the fields too. Disabling them does not clear them: their values
  // are still saved below.
  const bool box = sCalculateAs->ItemIndex() == 0;
  sAddToEachDimW->SetEnabled(box);
  sAddToEachDimH->SetEnabled(box);
  if (CatalogControlsLoading || !OptionsCatalog || sList->ItemIndex() < 0) return;
  const int32_t i = sList->ItemIndex();
  TService s;
  s.sIndex = OptionsCatalog->GetService(i).sIndex;
  s.sName = sName->Text();
  s.sPrice = sPrice->Value();
  s.sColor = sColor->ValueInteger();
  s.sTakeColorFrom = sTakeColorFrom->ItemIndex();
  s.sCalculateAs = sCalculateAs->ItemIndex();
  s.sAddToEachDim = {sAddToEachDimW->Value(), sAddToEachDimH->Value()};
  s.sTakeTime = sTakeTime->Checked();
  s.sTimeCost = sTimeCost->Value();
  s.sEachPathCost = sEachPathCost->Value();
  OptionsCatalog->SetService(i, s);
  if (sender == sColor) BuildCatalogColorImages();
  sList->UpdateItems(i, i);
}

// Adds an entry to the catalogue behind the active page; a page other than the materials page
// counts as services.
void TCost2019OptionsFm::Add1Click(TObject*) {
  if (!OptionsCatalog) return;
  if (PageControl1->ActivePage() == TabSheet2) {
    TMaterial m;
    // The provisional name comes from the count before the addition: with 3 materials the new one
    // is called 4.
    m.mName = IntToStr(OptionsCatalog->MaterialCount() + 1);
    OptionsCatalog->AddMaterial(m);
    // The count is raised before BuildCatalogColorImages, whose refresh covers the rows the list
    // knows about.
    mList->SetItemsCount(OptionsCatalog->MaterialCount());
  } else {
    TService s;
    s.sName = IntToStr(OptionsCatalog->ServiceCount() + 1);
    // A new service starts with an hourly price of 1 in place of the default of TService.
    s.sTimeCost = 1.0;
    OptionsCatalog->AddService(s);
    sList->SetItemsCount(OptionsCatalog->ServiceCount());
  }
  BuildCatalogColorImages();
}

// Removes the selected entry of the active page, or does nothing when no row is selected. The
// order matters: catalogue first, then the row count, the images, and finally the fields.
void TCost2019OptionsFm::Remove1Click(TObject*) {
  if (!OptionsCatalog) return;
  TListView* list = PageControl1->ActivePage() == TabSheet2 ? mList : sList;
  const int32_t i = list->ItemIndex();
  if (i < 0) return;
  if (list == mList) {
    OptionsCatalog->RemoveMaterial(i);
    mList->SetItemsCount(OptionsCatalog->MaterialCount());
  } else {
    OptionsCatalog->RemoveService(i);
    sList->SetItemsCount(OptionsCatalog->ServiceCount());
  }
  // Entries behind the removed one move up by one, so their images have to move as well.
  BuildCatalogColorImages();
  // The row selected now shows another entry: the fields follow it, so
  // that the next edit does not write the removed entry's values over it.
  mListChange(list);
}

// Translates the box position into the unit code of SetSpinEditUnits: position 1 (inch) gives 2,
// anything else, including no selection, gives 1.
void TCost2019OptionsFm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex() == 1 ? 2 : 1, 0); }

// Lets the user pick the material colour. The result goes into the mColor field, not the
// catalogue, so that the usual change handler repaints the sample and saves the entry.
void TCost2019OptionsFm::mColorImageClick(TObject*) {
  ThisFormStyle = FormStyle();
  bool chosen = false;
  {
    // The inner block limits the normal window style to the time the colour dialog is open; chosen
    // is declared outside to outlive it.
    NormalStyleScope normal(this);
    // A negative value means no colour, which the dialog cannot show, so it starts at black.
    // Cancelling still leaves the negative value in the field.
    ColorDialog1->Color = mColor->ValueInteger() < 0 ? clBlack : mColor->ValueInteger();
    chosen = ColorDialog1->Execute();
  }
  if (chosen) mColor->SetValue(ColorDialog1->Color);
}

// Same steps as mColorImageClick, applied to the service colour.
void TCost2019OptionsFm::sColorImageClick(TObject*) {
  ThisFormStyle = FormStyle();
  bool chosen = false;
  {
    NormalStyleScope normal(this);
    ColorDialog1->Color = sColor->ValueInteger() < 0 ? clBlack : sColor->ValueInteger();
    chosen = ColorDialog1->Execute();
  }
  if (chosen) sColor->SetValue(ColorDialog1->Color);
}

// The form borrows the catalogue while this function owns it. Returning it moves ownership to the
// caller, so the object is still alive when the form is destroyed.
std::unique_ptr<TCatalog> ShowCatalogOptions() {
  auto form = std::make_unique<TCost2019OptionsFm>();
  PrepareDialog(*form, {}, {.restore = false});
  form->mList->Columns()[0].Caption = TranslateText("Name");
  form->mList->Columns()[1].Caption = TranslateText("Cost");
  form->sList->Columns()[0].Caption = TranslateText("Name");
  form->sList->Columns()[1].Caption = TranslateText("Cost");
  // The factor is a percentage: at 150 a column of 400 becomes 400 * 150 / 100 = 600.
  for (TListView* list : {form->mList, form->sList})
    for (TListColumn& col : list->Columns()) col.Width = MulDiv(col.Width, GetFormScaleFactor(), 100);

  auto catalog = std::make_unique<TCatalog>();
  try {
    catalog->LoadFromFile(kCostCatalogFolder);
  } catch (const std::exception&) {
    // The dialog edits what was loaded; a file that could not be read is
    // reported below and never replaced.
  }
  // A catalogue file that cannot be read is never replaced by the defaults
  // the dialog would show in its place.
  if (!catalog->UnreadableFiles().empty()) {
    // Names the first unreadable file, even if there are several. The return below skips both the
    // dialog and the saving.
    ReportUnableToProceed("Cannot read " + catalog->UnreadableFiles().front() + ".");
    return catalog;
  }
  // The pointer must be set before the next three calls: BuildCatalogColorImages returns at once
  // without it, and mListData would leave the rows empty.
  form->OptionsCatalog = catalog.get();
  form->BuildCatalogColorImages();
  form->mList->SetItemsCount(catalog->MaterialCount());
  form->sList->SetItemsCount(catalog->ServiceCount());

  const TCostListOptions options = ReadCostListOptions();
  // A stored value other than 1 counts as off. Index 0 is skipped because ShowColumn[0] holds no
  // check box.
  for (size_t k = 1; k < form->ShowColumn.size(); ++k) form->ShowColumn[k]->SetChecked(options.ShowColumn[k] == 1);
  // Overrides the stored values of the two locked boxes, which are therefore written back as 1.
  form->ShowColumn[1]->SetChecked(true);
  form->SortByName->SetChecked(true);
  form->ShowDuplicates->SetChecked(options.ShowDuplicates == 1);
  form->StartNewFunction->SetChecked(options.StartNewFunction == 1);
  form->ecUnits->SetItemIndex(options.ecUnits == 1 ? 1 : 0);
  // Called directly so that the unit is applied even if the box already stood at that position. It
  // comes before a row is selected, so the size fields have their unit when they are filled.
  form->ecUnitsChange(form.get());

  form->mList->SetItemIndex(0);
  form->sList->SetItemIndex(0);
  form->ShowModal();

  // However the dialog closed: the catalogue and every option are kept.
  try {
    catalog->SaveToFile(kCostCatalogFolder);
  } catch (const std::exception& e) {
    // A failed save is reported but does not end the function: the options below are still written
    // and the caller still gets the edited catalogue.
    ReportUnableToProceed(e.what());
  }
  // Starts from the options read earlier, so that members without a control here keep their
  // values.
  TCostListOptions out = options;
  for (size_t k = 1; k < form->ShowColumn.size(); ++k) out.ShowColumn[k] = form->ShowColumn[k]->Checked() ? 1 : 0;
  out.ecUnits = form->ecUnits->ItemIndex() == 1 ? 1 : 0;
  out.SortByName = form->SortByName->Checked() ? 1 : 0;
  out.ShowDuplicates = form->ShowDuplicates->Checked() ? 1 : 0;
  out.StartNewFunction = form->StartNewFunction->Checked() ? 1 : 0;
  WriteCostListOptions(out);
  return catalog;
}

}  // namespace zelk
