// The search window, "Set master-shape" and the launcher of the search
// tool. The searches themselves are in Search2018WaitForm.cpp.

#include "plugin/measure/Search2015Form.h"

#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Left edge and width shared by the search buttons of all three pages; 8 + 168 = 176 keeps them
// inside the 192 wide page control.
constexpr int kButtonLeft = 8, kButtonWidth = 168;

}  // namespace

TSearch2015Fm::TSearch2015Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Search2015Fm", .caption = kZelkCaption, .clientWidth = 208, .clientHeight = 399});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Search shapes", 8, 6, 192, 52);
  ButtonImageAssign = MakeButton(this, GroupBox1, "ButtonImageAssign", "Set master-shape", 8, 18, 176);

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 64, 192, 296);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Quick");
  TButton** quick[] = {&Button1, &Button2, &Button3, &Button4};
  const char* captions[] = {"Search same fill", "Search same outline", "Search same size", "Search inside"};
  // The Tag set here is the search kind that Button1Click passes on, so the order of the captions
  // must follow the kinds: "Search inside" has i = 3 and runs kind 3. The buttons start disabled
  // because all four compare against a master.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Button" + std::to_string(i + 1);
    *quick[i] = MakeButton(this, TabSheet1, name.c_str(), captions[i], kButtonLeft, 10 + 34 * i, kButtonWidth);
    (*quick[i])->SetTag(i);
    (*quick[i])->SetEnabled(false);
  }

  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Adv.");
  // The box member is a reference to the form's own pointer, so filling the table row by row also
  // sets the fields of the window.
  struct Criterion {
    TCheckBox*& box;
    const char* name;
    const char* caption;
    bool checked;
  };
  const Criterion criteria[] = {
      {FShapeType, "FShapeType", "Shape type", false},
      {FFillColor, "FFillColor", "Fill color", true},
      {FOutlineColor, "FOutlineColor", "Outline color", true},
      {FOutlineWidth, "FOutlineWidth", "Outline width", false},
      {FCurveNodeCount, "FCurveNodeCount", "Curve node count", false},
      {FCurvePathCount, "FCurvePathCount", "Curve path count", false},
      {FShapeSize, "FShapeSize", "Shape size", false},
      {FInsideGroups, "FInsideGroups", "Inside groups", false},
      {FActiveLayerOnly, "FActiveLayerOnly", "Active layer only", false},
  };
  int top = 8;
  for (const Criterion& c : criteria) {
    c.box = MakeCheckBox(this, TabSheet2, c.name, c.caption, 10, top, c.checked, 164);
    top += 24;
  }
  // Nine rows of 24 starting at 8 end at 224, so a top of 232 clears the last check box. This
  // button stays enabled without a master; Button1Click checks for one instead.
  Button5 = MakeButton(this, TabSheet2, "Button5", "Advanced search", kButtonLeft, 232, kButtonWidth);
  Button5->SetTag(4);

  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Size");
  struct Limit {
    TLabel*& label;
    const char* labelName;
    const char* caption;
    TZelkSpinEdit*& edit;
    const char* name;
    double value;
  };
  const Limit limits[] = {
      {Label1, "Label1", "Min width", MinW, "MinW", 0},
      {Label2, "Label2", "Max width", MaxW, "MaxW", 1000},
      {Label3, "Label3", "Min height", MinH, "MinH", 0},
      {Label4, "Label4", "Max height", MaxH, "MaxH", 1000},
  };
  top = 10;
  for (const Limit& l : limits) {
    l.label = MakeRowLabel(this, TabSheet3, l.labelName, l.caption, 8, top, 82);
    l.edit = MakeSpinEdit(this, TabSheet3, l.name, 92, top, vtFloat, 2, 0, 10000, l.value, true, 84);
    top += 30;
  }
  // After four rows of 30 from 10, top is 130: the units take the fifth row and the button below
  // lands at 170.
  Label5 = MakeRowLabel(this, TabSheet3, "Label5", "Units", 8, top, 82);
  ecUnits = MakeComboBox(this, TabSheet3, "ecUnits", 92, top, 84, {"mm", "M", "inch"}, 0);
  Button6 = MakeButton(this, TabSheet3, "Button6", "Search by size", kButtonLeft, top + 40, kButtonWidth);
  // Kind 5 compares sizes with the limits only, so it needs no master and the button is never
  // disabled here.
  Button6->SetTag(5);
  PageControl1->SetActivePageIndex(0);

  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 125, 368);

  ButtonImageAssign->OnClick = [this](TObject* s) { ButtonImageAssignClick(s); };
  for (TButton* b : {Button1, Button2, Button3, Button4, Button5, Button6})
    b->OnClick = [this](TObject* s) { Button1Click(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, so that the controls exist and the handlers are set before FormCreate works on
  // them.
  DoCreate();
}

void TSearch2015Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  TranslateForm(this, "Search", false);
}

void TSearch2015Fm::FormClose(TObject*, TCloseAction&) {
  StoreFormControls(this, sfWrite);
  // RunSearch reads this value back under the same file, section and key; change them together.
  IniWriteInteger(FormSettingsFile(ClassName()), "Main", "PageControl", PageControl1->ActivePageIndex());
}

void TSearch2015Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TSearch2015Fm::ButtonCloseClick(TObject*) { Close(); }

// RunSearch also calls this directly while preparing the window, so the size fields follow the
// unit in the box before the user changes it.
void TSearch2015Fm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 2); }

void TSearch2015Fm::DisableQuickSearchButtons() {
  for (TButton* b : {Button1, Button2, Button3, Button4}) b->SetEnabled(false);
}

// The searches read only Search.Settings, never the controls, so this must run before
// RunSearchCommand. A shape must meet both ends of a limit: with MinW 50 and MaxW 20 the size
// search matches nothing.
void TSearch2015Fm::ReadSearchSettings() {
  TSearchSettings& s = Search.Settings;
  s.FillColor = FFillColor->Checked();
  s.OutlineColor = FOutlineColor->Checked();
  s.OutlineWidth = FOutlineWidth->Checked();
  s.ShapeSize = FShapeSize->Checked();
  s.ShapeType = FShapeType->Checked();
  s.CurveNodeCount = FCurveNodeCount->Checked();
  s.CurvePathCount = FCurvePathCount->Checked();
  s.InsideGroups = FInsideGroups->Checked();
  s.ActiveLayerOnly = FActiveLayerOnly->Checked();
  s.MinW = MinW->Value();
  s.MaxW = MaxW->Value();
  s.MinH = MinH->Value();
  s.MaxH = MaxH->Value();
}

// The old master is cleared only after the selection check has passed. A refused selection
// therefore leaves it in place for the advanced search, while the quick buttons stay disabled.
void TSearch2015Fm::ButtonImageAssignClick(TObject*) {
  DisableQuickSearchButtons();
  {
    // The message in front of the window, which stays on top otherwise.
    NormalStyleScope normal(this);
    if (!CheckSelection(SelectionNeed::One)) return;
  }
  // Each part is read on its own; one that the shape has not (a group has
  // no fill of its own, a text no size yet) stays empty, and the searches
  // that need it stay disabled.
  Search.ClearMaster();
  HostShapeRef& master = Search.SearchMasterShape;
  try {
    // Host collections count from 1, so this is the first and only selected shape.
    master = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
  } catch (const HostError&) {
  }
  try {
    Search.SearchMasterFill = HostFillObject24(HostShapeFill(master));
  } catch (const HostError&) {
  }
  try {
    Search.SearchMasterOutline = HostOutlineCopyObject(HostShapeOutline(master));
  } catch (const HostError&) {
  }
  try {
    DocumentUnitScope mm(HostActiveDocument(HostApp));
    // Both sizes are read before either is stored: if the height fails, both members keep the 0
    // from ClearMaster and no half-read size is searched for.
    const double width = HostGetSizeWidth(master), height = HostGetSizeHeight(master);
    mm.Restore();
    Search.SearchMasterWidth = width;
    Search.SearchMasterHeight = height;
  } catch (const HostError&) {
  }
  Button1->SetEnabled(Search.SearchMasterFill != nullptr);
  Button2->SetEnabled(Search.SearchMasterOutline != nullptr);
  // The sum lets a flat line count, for example 40 by 0; only 0 by 0 disables the button.
  // SearchByProperty applies the same rule.
  Button3->SetEnabled(Search.SearchMasterWidth + Search.SearchMasterHeight > 0);
  try {
    Button4->SetEnabled(HostShapeType(master) == HostShapeKind::Curve);
  } catch (const HostError&) {
    // No master at all: "Search inside" stays as it was.
  }
}

void TSearch2015Fm::Button1Click(TObject* sender) {
  const auto* button = As<TButton>(sender);
  const auto kind = static_cast<int32_t>(button ? button->Tag() : 0);
  NormalStyleScope normal(this);
  // Only the advanced search needs this check: the buttons of kinds 0 to 3 are enabled by setting
  // a master, and kind 5 uses none.
  if (kind == 4) {
    THostState state;
    GetHostState(state);
    if (state.HasDocument) {
      bool proved = false;
      try {
        // A single selected shape replaces the earlier master. With none or several selected the
        // earlier one is kept, and several selected shapes become the candidates.
        if (state.SelectionCount == 1) ButtonImageAssignClick(sender);
        if (Search.SearchMasterShape) {
          // The name itself is not used; reading it makes a deleted shape raise a HostError, which
          // leaves proved false.
          HostGetShapeName(Search.SearchMasterShape);
          proved = true;
        }
      } catch (const HostError&) {
        // No master, or one deleted since: the user is asked to set one.
      }
      if (!proved) {
        ZelkMessageBox(TranslateText("Set master-shape first."), MB_OK | MB_ICONWARNING);
        return;
      }
    }
  }
  ReadSearchSettings();
  RunSearchCommand(Search, kind);
}

TSearch2015Fm* SearchWindow() { return FindToolWindow<TSearch2015Fm>(); }

void RunSearch(int32_t arg) {
  TSearch2015Fm& form = KeptToolWindow<TSearch2015Fm>([](TSearch2015Fm& f) {
    // FormCreate has already translated the window, so translation is turned off here.
    PrepareDialog(f, {}, {.translate = false});
    f.ecUnitsChange(&f);
    const int page = IniReadInteger(FormSettingsFile(f.ClassName()), "Main", "PageControl", 0);
    // The stored index may not fit the pages; one outside 0 to PageCount - 1 leaves the first
    // page, chosen in the constructor.
    if (page >= 0 && page < f.PageControl1->PageCount()) f.PageControl1->SetActivePageIndex(page);
  });
  // Runs on every launch, so a kept master does not bring the quick buttons back; setting the
  // master again does.
  form.DisableQuickSearchButtons();
  if (arg == -1) {
    form.Show();
  } else if (arg == 0) {
    form.ButtonImageAssignClick(&form);
  } else if (arg >= 1 && arg <= 5) {
    form.ReadSearchSettings();
    NormalStyleScope normal(&form);
    // Argument 1 becomes kind 0 and 5 becomes kind 4, so the size search, kind 5, is reached only
    // through its button. No message asks for a master on this path: the searches return by
    // themselves when the part they need is empty.
    RunSearchCommand(form.Search, arg - 1);
  }
}

}  // namespace zelk
