/*
 * Builds a whole plotter dialog in the constructor, with sample entries in its lists and a small
 * drawing in its preview. Add makes almost every control, so parents have to be made before the
 * controls they hold, and the flag given to the constructor decides whether positions are used.
 * The event handlers are connected last and append to Log, so the values set while building leave
 * no entries there.
 */
#include "PlotTestForm.h"

namespace zelk::test {

// Makes a control owned by the form and places it in its parent. T cannot be deduced from the
// arguments, so each call names it. The body can stay in this source file because the calls are
// here too.
template <class T>
T* TPlotTestFm::Add(TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                    int height) {
  T* c = Make<T>();
  c->SetName(name);
  c->SetParent(parent);
  // Null keeps the control's own caption, as for combo boxes and edits; an empty string, as for
  // ErrorLabel, is still set.
  if (caption) c->SetCaption(caption);
  // Without a design only the position is dropped. The size is kept, so a layout still knows how
  // much room the control wants.
  if (designed_) c->SetBounds(left, top, width, height);
  else c->SetBounds(0, 0, width, height);
  return c;
}

// The flag is set in the initialiser list because the first Add in the body already reads it.
TPlotTestFm::TPlotTestFm(bool designed) : designed_(designed) {
  SetName("PlotTestFm");
  SetCaption("Zelk 6 - Cut/plot");
  BorderStyle = TBorderStyle::bsSingle;
  BorderIcons = biSystemMenu;
  TFont font;
  font.Name = "Tahoma";
  // A negative height is the character height in pixels, without the extra leading of the line.
  font.Height = -11;
  SetFont(font);
  // The page control ends at 8 + 504 = 512, which leaves the same margin of 8 on the right as on
  // the left.
  SetClientWidth(520);
  SetClientHeight(412);
  Position = TPosition::poScreenCenter;

  PageControl1 = Add<TPageControl>(this, "PageControl1", nullptr, 8, 8, 504, 330);
  // Sheets do not go through Add: they join the page control with SetPageControl and take no
  // bounds of their own. The order of the calls below is the order of the tabs.
  auto sheet = [&](const char* name, const char* caption) {
    auto* t = Make<TTabSheet>();
    t->SetName(name);
    t->SetCaption(caption);
    t->SetPageControl(PageControl1);
    return t;
  };
  MainSheet = sheet("MainSheet", "Main");
  PrepressSheet = sheet("PrepressSheet", "Prepress");
  OptionsSheet = sheet("OptionsSheet", "Options");
  LayoutSheet = sheet("LayoutSheet", "Layout");

  // Main: the plotter and the service commands.
  PlotterBox = Add<TGroupBox>(MainSheet, "PlotterBox", "Plotter", 8, 6, 480, 112);
  PrinterLabel = Add<TLabel>(PlotterBox, "PrinterLabel", "Printer", 12, 26, 60, 13);
  PrinterName = Add<TComboBox>(PlotterBox, "PrinterName", nullptr, 100, 22, 250, 21);
  PrinterName->Style = TComboBoxStyle::csDropDownList;
  // The entries go in before the index is set, since index 0 means nothing in an empty list. The
  // other lists below keep to the same order.
  for (const char* s : {"Cutter-1200", "Vinyl-60", "FILE"}) PrinterName->Items().Add(s);
  PrinterName->SetItemIndex(0);
  ButtonPrinterParameters = Add<TButton>(PlotterBox, "ButtonPrinterParameters", "Parameters", 360, 20, 105, 25);
  SaveToFile = Add<TCheckBox>(PlotterBox, "SaveToFile", "Print to file", 100, 52, 150, 17);
  PresetLabel = Add<TLabel>(PlotterBox, "PresetLabel", "Preset", 12, 82, 60, 13);
  ProfileName = Add<TComboBox>(PlotterBox, "ProfileName", nullptr, 100, 78, 250, 21);
  for (const char* s : {"Default", "Thin film", "Reflective"}) ProfileName->Items().Add(s);
  ProfileName->SetItemIndex(0);

  CommandsBox = Add<TGroupBox>(MainSheet, "CommandsBox", "Commands", 8, 126, 480, 58);
  ButtonRollDown = Add<TButton>(CommandsBox, "ButtonRollDown", "Roll down", 12, 20, 90, 25);
  RollDownValue = Add<TZelkSpinEdit>(CommandsBox, "RollDownValue", nullptr, 110, 22, 70, 21);
  // The limit is set before the value, so that 100 is not held against a default limit.
  RollDownValue->MaxValue = 25000;
  RollDownValue->SetValue(100);
  RollDownUnit = Add<TLabel>(CommandsBox, "RollDownUnit", "mm", 186, 26, 20, 13);
  ButtonGoToOrigin = Add<TButton>(CommandsBox, "ButtonGoToOrigin", "Go to origin", 240, 20, 105, 25);

  ColorList = Add<TListBox>(MainSheet, "ColorList", nullptr, 8, 192, 480, 100);
  for (const char* s : {"Black  120 x 80 mm", "Red  40 x 25 mm", "Contour  130 x 90 mm"}) ColorList->Items().Add(s);

  // Prepress: the preset's options.
  QualityLabel = Add<TLabel>(PrepressSheet, "QualityLabel", "Curve quality", 12, 16, 90, 13);
  CurveQualityCombo = Add<TComboBox>(PrepressSheet, "CurveQualityCombo", nullptr, 140, 12, 160, 21);
  CurveQualityCombo->Style = TComboBoxStyle::csDropDownList;
  for (const char* s : {"high", "good", "normal", "bad", "draft"}) CurveQualityCombo->Items().Add(s);
  CurveQualityCombo->SetItemIndex(1);
  SortLabel = Add<TLabel>(PrepressSheet, "SortLabel", "Sort", 12, 46, 90, 13);
  SortCombo = Add<TComboBox>(PrepressSheet, "SortCombo", nullptr, 140, 42, 160, 21);
  SortCombo->Style = TComboBoxStyle::csDropDownList;
  for (const char* s : {"no", "block", "block with optimization"}) SortCombo->Items().Add(s);
  SortCombo->SetItemIndex(0);
  BlockLabel = Add<TLabel>(PrepressSheet, "BlockLabel", "Block height", 12, 76, 90, 13);
  SortBlockHeight = Add<TZelkSpinEdit>(PrepressSheet, "SortBlockHeight", nullptr, 140, 72, 70, 21);
  SortBlockHeight->ValueType = vtFloat;
  SortBlockHeight->MaxValue = 1000;
  SortBlockHeight->SetValue(100);
  CloseCurve = Add<TCheckBox>(PrepressSheet, "CloseCurve", "Close open curves", 12, 106, 200, 17);
  MarkPlot = Add<TCheckBox>(PrepressSheet, "MarkPlot", "Mark plotted", 12, 130, 200, 17);
  SpeedBar = Add<TTrackBar>(PrepressSheet, "SpeedBar", nullptr, 12, 160, 200, 32);
  // The range comes first here too; position 5 of 10 puts the slider in the middle.
  SpeedBar->SetMax(10);
  SpeedBar->SetPosition(5);

  // Options.
  epUnits = Add<TRadioGroup>(OptionsSheet, "epUnits", "Units", 8, 6, 300, 48);
  epUnits->Columns = 3;
  for (const char* s : {"mm", "M", "inch"}) epUnits->Items().Add(s);
  epUnits->SetItemIndex(0);
  WriteLOGS = Add<TCheckBox>(OptionsSheet, "WriteLOGS", "Write logs", 8, 64, 200, 17);
  OriginAbsolute = Add<TRadioButton>(OptionsSheet, "OriginAbsolute", "Origin at the media corner", 8, 88, 200, 17);
  OriginRelative = Add<TRadioButton>(OptionsSheet, "OriginRelative", "Origin at the knife", 8, 108, 200, 17);
  // Both radio buttons sit on the same sheet and so form one group, in which checking one clears
  // the other.
  OriginAbsolute->SetChecked(true);
  NotesMemo = Add<TMemo>(OptionsSheet, "NotesMemo", nullptr, 8, 132, 300, 80);
  NotesMemo->Lines().Add("Job notes");

  // Layout: where the job goes on the media.
  PreviewLabel = Add<TLabel>(LayoutSheet, "PreviewLabel", "Drag to pan, wheel to zoom", 8, 8, 200, 13);
  Preview = Add<TZelkPreviewImage>(LayoutSheet, "Preview", nullptr, 8, 28, 300, 180);
  {
    // One sample shape made of two paths: a 120 x 80 frame and a red circle in its middle, at (60,
    // 40).
    TZelkPreviewShape shape;
    shape.Index = 0;
    TZelkPreviewPath frame;
    frame.Enabled = true;
    frame.Color = 0x000000;
    frame.PenWidth = 1;
    // The fifth point repeats the first, so segment i can run from point i to point i + 1 and the
    // fourth one closes the frame.
    const double pts[5][2] = {{0, 0}, {120, 0}, {120, 80}, {0, 80}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      TZelkPrevireSegment seg;
      seg.StartNodeX = pts[i][0];
      seg.StartNodeY = pts[i][1];
      seg.EndNodeX = pts[i + 1][0];
      seg.EndNodeY = pts[i + 1][1];
      frame.Segment.push_back(seg);
    }
    // The counts are kept beside the vectors and have to agree with them: four segments here, two
    // paths and one shape below.
    frame.SegmentsCount = 4;
    TZelkPreviewPath dot;
    dot.Enabled = true;
    dot.type_ = 1;
    dot.CircleX = 60;
    dot.CircleY = 40;
    dot.CircleD = 30;
    dot.Color = 0x0000FF;
    shape.Path = {frame, dot};
    shape.PathCount = 2;
    Preview->Shapes.Shape.push_back(shape);
    Preview->Shapes.Count = 1;
  }

  // The bottom row.
  ErrorLabel = Add<TLabel>(this, "ErrorLabel", "", 8, 346, 300, 13);
  {
    // Starts from the form's font, so the label keeps its face and size and differs only in colour
    // and weight.
    TFont f = Font();
    f.Color = clRed;
    f.Style = fsBold;
    ErrorLabel->SetFont(f);
  }
  ProgressBar1 = Add<TProgressBar>(this, "ProgressBar1", nullptr, 8, 364, 250, 17);
  CloseAfterPrint = Add<TCheckBox>(this, "CloseAfterPrint", "Close after cutting", 8, 388, 160, 17);
  CloseAfterPrint->SetChecked(true);
  ButtonPLOT = Add<TButton>(this, "ButtonPLOT", "Cut/Plot", 340, 380, 84, 25);
  // A click on a button with a modal result ends ShowModal with that result. Default ties this
  // button to Enter, and Cancel ties the next one to Esc.
  ButtonPLOT->ModalResult = mrOk;
  ButtonPLOT->Default = true;
  ButtonClose = Add<TButton>(this, "ButtonClose", "Close", 430, 380, 82, 25);
  ButtonClose->ModalResult = mrCancel;
  ButtonClose->Cancel = true;

  // Numbers the form's own focusable controls 0 to 3. Controls on the sheets are not part of this
  // order.
  int order = 0;
  for (TWinControl* w : std::initializer_list<TWinControl*>{PageControl1, CloseAfterPrint, ButtonPLOT, ButtonClose})
    w->TabOrder = order++;

  // The preview is drawn when the form is shown, not while it is being built, and its constants
  // are recalculated just before.
  OnShow = [this](TObject*) {
    Log.push_back("show");
    Preview->ReCalculateConst();
    Preview->DrawShapes();
  };
  OnActivate = [this](TObject*) { Log.push_back("activate"); };
  OnCloseQuery = [this](TObject*, bool&) { Log.push_back("closequery"); };
  OnClose = [this](TObject*, TCloseAction&) { Log.push_back("close"); };
  // The handlers read the control at the time of the event, so the log holds the new value and not
  // the one from building.
  RollDownValue->OnChange = [this](TObject*) { Log.push_back("change:" + RollDownValue->Text()); };
  PrinterName->OnChange = [this](TObject*) { Log.push_back("printer:" + PrinterName->Text()); };
  SaveToFile->OnClick = [this](TObject*) { Log.push_back(std::string("savetofile:") + (SaveToFile->Checked() ? "1" : "0")); };
  epUnits->OnClick = [this](TObject*) { Log.push_back("units:" + std::to_string(epUnits->ItemIndex())); };
  PageControl1->OnChange = [this](TObject*) { Log.push_back("page:" + std::to_string(PageControl1->ActivePageIndex())); };
  ColorList->OnClick = [this](TObject*) { Log.push_back("color:" + std::to_string(ColorList->ItemIndex())); };
}

}  // namespace zelk::test
