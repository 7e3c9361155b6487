/*
 * Starts the plug-in's tools, either directly for the host or from a tool bar, and holds the steps
 * to run at unload. PluginEntry is the way in: after the update check and the folders it runs the
 * requested tool or shows the bar. Buttons and tool menu items carry the tool number in their
 * tags, and their clicks meet the direct route in RunTool, which finds the tool's row in the
 * caller's table. Picking a menu item also hands its tag and picture to the button that owns the
 * menu.
 */
#include "plugin/core/ZelkMainForm.h"

#include <memory>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolPictures.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkAboutForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// A function-local static is built on first use, so a step can be registered even while other
// files' globals are still being initialized.
std::vector<std::function<void()>>& UnloadSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

std::string MainSettings() { return FormSettingsFile("TZelkMainFm"); }

}  // namespace

void ToolNotAvailable(const char* caption) {
  ZelkMessageBox(TranslateText(caption) + ": " + TranslateText("not available in this build."),
                 MB_OK | MB_ICONINFORMATION);
}

ToolCall DispatchOf(const ToolTable& tools, int32_t tool, int32_t arg) {
  ToolCall call;
  // Only the low byte selects the tool, and going through unsigned keeps the result between 0 and
  // 255 for negative numbers too: 287 becomes 31 and -1 becomes 255.
  call.tool = static_cast<int32_t>(static_cast<uint32_t>(tool) & 0xFF);
  call.runs = call.tool < kToolCount;
  // Leaves before the table is indexed with a number it has no row for.
  if (!call.runs) return call;
  const ToolRow& row = tools[static_cast<size_t>(call.tool)];
  // An argument of -1 means a plain start; a call that brings an argument of its own gets no
  // warning.
  call.warn = arg == -1 && row.warnsOnScale;
  call.passesArg = row.takesArg;
  return call;
}

void RunTool(const ToolTable& tools, int32_t tool, int32_t arg) {
  const ToolCall call = DispatchOf(tools, tool, arg);
  if (call.warn) CheckDocumentScale();
  if (!call.runs) return;
  const ToolRow& row = tools[static_cast<size_t>(call.tool)];
  // A tool that takes no argument is given -1 whatever the caller passed. A row without a launch
  // function ends in a message that names its caption.
  if (row.launch)
    row.launch(call.passesArg ? arg : -1);
  else
    ToolNotAvailable(row.caption);
}

// An exception leaving a noexcept function would end the host's process, so the whole body runs
// inside RunOrReport.
void PluginEntry(const ToolTable& tools, int32_t tool, int32_t arg) noexcept {
  RunOrReport([&] {
    // Runs to its end before the tool starts. Not being forced, it speaks to the user only when
    // the server's reply has text.
    CheckForUpdates(false);
    for (const char* dir : {"c:\\Zelk\\ini", "c:\\Zelk\\Zelk6\\ini", "c:\\Zelk\\temp"})
      if (!DirectoryExists(dir)) CreateDir(dir);
    if (tool >= 0) {
      RunTool(tools, tool, arg);
      return;
    }
    // A negative tool number asks for the bar. An existing one is shown again rather than doubled;
    // a new one is handed over to KeepToolWindow, and form only points to it.
    TZelkMainFm* form = FindToolWindow<TZelkMainFm>();
    if (!form) form = &KeepToolWindow(std::make_unique<TZelkMainFm>(tools));
    form->Show();
  });
}

TZelkMainFm* MainToolBar() { return FindToolWindow<TZelkMainFm>(); }
void FinalizeMainForm() {
  std::vector<std::function<void()>> steps;
  // Emptying the list before the steps run makes a second call harmless to them, and keeps a step
  // that registers another from changing the list being walked.
  steps.swap(UnloadSteps());
  // Last registered runs first, so a step can still rely on what was set up before it.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
}

void AtPluginUnload(std::function<void()> step) { UnloadSteps().push_back(std::move(step)); }

// --- the tool bar ---

namespace {

// The tag of an entry packs the tool, which is also its picture, into the low byte and an optional
// argument into the next: 543 is 2 * 256 + 31, tool 31 with argument 2. The caption "-" makes a
// separating line, whose tag is not used.
struct MenuEntry {
  const char* caption;
  int tag;
  bool newColumn = false;
};

}  // namespace

TZelkMainFm::TZelkMainFm(const ToolTable& tools) : tools_(tools) {
  // Placed where it was last closed (FormCreate), and never scaled by the
  // form-scale factor.
  SetDialogFrame(*this, {.name = "ZelkMainFm", .caption = kZelkCaption, .position = TPosition::poDesigned,
                         .scaled = true});
  TFont font;
  font.Name = "Tahoma";
  font.Height = -11;
  SetFont(font);

  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  FillToolPictures(*ImageList1);

  ToolBar1 = Make<TToolBar>();
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->ButtonWidth = 32;
  ToolBar1->ButtonHeight = 32;
  ToolBar1->SetHeight(34);
  ToolBar1->Wrapable = false;
  ToolBar1->Images = ImageList1;

  auto click = [this](TObject* s) { PopUpClick(s); };
  auto addItems = [&](TPopupMenu* menu, TMenuItem* parent, std::initializer_list<MenuEntry> entries) {
    for (const MenuEntry& e : entries) {
      auto* item = Make<TMenuItem>();
      item->SetCaption(e.caption);
      item->SetTag(e.tag);
      item->Break = e.newColumn;
      if (!item->IsLine()) {
        item->ImageIndex = e.tag % 256;
        item->OnClick = click;
      }
      (parent ? parent : &menu->Items())->Add(item);
    }
  };

  for (int i = 0; i < 8; ++i) {
    PopupMenus[i] = Make<TPopupMenu>();
    PopupMenus[i]->SetName("PopupMenu" + std::to_string(i + 1));
    if (i < 7) PopupMenus[i]->Images = ImageList1;
  }
  addItems(PopupMenus[0], nullptr, {{"Nesting", 0}, {"Rectangle nesting", 10}, {"Multiply", 7}});
  addItems(PopupMenus[1], nullptr,
           {{"Cut/plot", 1}, {"Weeding lines", 6}, {"Separate curve", 34}, {"Show intersection", 20},
            {"Find duplicates", 21}, {"Remove duplicate edges", 35}, {"Create contour cutting", 33, true},
            {"Create simple cropmarks", 27}});
  addItems(PopupMenus[2], nullptr,
           {{"Perimeter", 2}, {"Area", 3}, {"Cost calculator", 4}, {"Time calculator", 5}, {"Volume calculator", 55}});
  addItems(PopupMenus[3], nullptr, {{"LED", 11}, {"Neon", 12}, {"Variables", 50}, {"Edge roll", 32}, {"Eyelets", 37}});
  {
    auto* effects = Make<TMenuItem>();
    effects->SetCaption("Effects");
    effects->SetTag(31);
    effects->ImageIndex = 31;
    PopupMenus[4]->Items().Add(effects);
    // All of these start tool 31. "All effects" carries no argument, while the others carry 1 to
    // 10, from 287 for "Shadow wall" to 2591 for "Create puzzle".
    addItems(PopupMenus[4], effects,
             {{"All effects", 31}, {"-", 0}, {"Fill with circles", 2335}, {"Create puzzle", 2591},
              {"Shadow wall", 287}, {"Shadow floor", 543}, {"Extrude", 799}, {"Contour", 1055},
              {"Magic trim", 1311}, {"Slice", 1567}, {"Process corners", 1823}, {"Random copy", 2079}});
    for (int i = 0; i < effects->Count(); ++i)
      if (!effects->Items(i)->IsLine()) effects->Items(i)->ImageIndex = 31;
    addItems(PopupMenus[4], nullptr, {{"Create lines", 25}, {"Create grid", 26}, {"Create draft", 13}});
  }
  addItems(PopupMenus[5], nullptr,
           {{"Create cassette", 24}, {"Smart divider", 15}, {"Create carrier", 38}, {"Slice shape", 36},
            {"Make center line", 14}, {"Connect open paths", 17}, {"Reduce nodes", 28}, {"Fillet curve", 18},
            {"CAD tools", 43, true}, {"DXF export", 46}, {"Create links", 49}, {"Reference scale", 48},
            {"Hotwire cutting", 51}, {"Route optimizer", 52}, {"Finger joint box", 53},
            {"Finger joint shape", 54}, {"Door panels", 56}});
  addItems(PopupMenus[6], nullptr, {{"Align", 39}, {"Search", 30}, {"Set size", 41}, {"Replace", 47}});
  {
    auto* scale = Make<TMenuItem>();
    scale->SetCaption("Form scale");
    PopupMenus[7]->Items().Add(scale);
    TMenuItem** items[] = {&FormScale100, &FormScale125, &FormScale150, &FormScale200};
    const char* names[] = {"FormScale100", "FormScale125", "FormScale150", "FormScale200"};
    const char* captions[] = {"100%", "125%", "150%", "200%"};
    for (int i = 0; i < 4; ++i) {
      auto* item = Make<TMenuItem>();
      item->SetName(names[i]);
      item->SetCaption(captions[i]);
      // Here the tag is an index into the factors of FormScale100Click, not a tool number, so both
      // lists must keep the same order.
      item->SetTag(i);
      item->OnClick = [this](TObject* s) { FormScale100Click(s); };
      scale->Add(item);
      *items[i] = item;
    }
    PopupMenus[7]->OnPopup = [this](TObject* s) { PopupMenu8Popup(s); };
  }

  // The first seven buttons start with the tool that heads their menu; the eighth starts with tool
  // 8, the About box.
  const int initial[8] = {0, 1, 2, 11, 31, 24, 39, 8};
  for (int i = 0; i < 8; ++i) {
    auto* b = Make<TToolButton>();
    b->SetName("ToolButton" + std::to_string(i + 1));
    b->SetParent(ToolBar1);
    b->Style = TToolButtonStyle::tbsDropDown;
    b->SetBounds(i * 45, 0, 45, 32);
    b->SetTag(initial[i]);
    b->SetImageIndex(initial[i]);
    b->DropdownMenu = PopupMenus[i];
    // The eighth button's menu holds no item of its own picture to name it.
    if (i == 7) b->SetHint("About");
    // All eight buttons share this handler. It reads the tag at the moment of the click, so a tool
    // picked from the menu takes effect at once.
    b->OnClick = [this](TObject* s) { ToolButton8Click(s); };
    ToolButtons[i] = b;
  }

  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes after the handlers are assigned, because OnCreate is fired from here.
  DoCreate();
}

void TZelkMainFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  TranslateForm(this, "", false);
  SetClientHeight(ToolBar1->Height());
  SetClientWidth(400);
  // A missing entry reads as -1, which the check below treats as having no stored place.
  const int left = IniReadInteger(MainSettings(), "Position", "Left", -1);
  const int top = IniReadInteger(MainSettings(), "Position", "Top", -1);
  SetBounds(left, top, Width(), Height());
  // The whole bar must fit on the screen. A Left of 1800 saved on a wider screen is dropped on one
  // 1920 wide, as the bar's width of at least 400 would end beyond 2200.
  if (left < 0 || left + Width() > TScreen::Width() || top < 0 || top + Height() > TScreen::Height()) {
    // Docked at the top left corner of the host's drawing, where the host
    // shows one, so that it covers none of the drawing's middle.
    int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
    if (TScreen::DrawingArea(areaLeft, areaTop, areaWidth, areaHeight))
      SetBounds(areaLeft, areaTop, Width(), Height());
    else
      CenterOnScreen();
  }
}

void TZelkMainFm::FormClose(TObject*, TCloseAction&) {
  IniWriteInteger(MainSettings(), "Position", "Left", Left());
  IniWriteInteger(MainSettings(), "Position", "Top", Top());
}

void TZelkMainFm::FormKeyPress(TObject*, char32_t& key) {
  // Esc stays with the tool bar: pressed to end a tool's click in the
  // drawing or to drop the selection, it must not hide the bar (which its
  // close box and the host's Tools menu do).
  if (key == 27) key = 0;
}

void TZelkMainFm::ToolButton8Click(TObject* sender) {
  if (auto* b = As<TControl>(sender)) RunOrReport([&] { RunTool(tools_, static_cast<int32_t>(b->Tag()), -1); });
}

void TZelkMainFm::PopUpClick(TObject* sender) {
  // The exact class name is checked because the cast below does no check of its own.
  if (!sender || sender->ClassName() != "TMenuItem") return;
  auto* item = static_cast<TMenuItem*>(sender);
  const intptr_t tag = item->Tag();
  TMenu* menu = item->GetParentMenu();
  // The owning button is found by the menu's name, so the names PopupMenu1 to PopupMenu8 must stay
  // distinct.
  for (TToolButton* b : ToolButtons)
    if (menu && b->DropdownMenu && b->DropdownMenu->Name() == menu->Name()) {
      b->SetTag(tag);
      b->SetImageIndex(static_cast<int>(tag % 256));
      break;
    }
  // 1055 gives 1055 / 256 = 4, while a tag up to 255 has no argument and gives -1.
  const int32_t arg = tag > 255 ? static_cast<int32_t>((tag / 256) % 256) : -1;
  RunOrReport([&] { RunTool(tools_, static_cast<int32_t>(tag % 256), arg); });
}

void TZelkMainFm::PopupMenu8Popup(TObject*) {
  const int32_t factor = GetFormScaleFactor();
  TMenuItem* items[] = {FormScale100, FormScale125, FormScale150, FormScale200};
  // Covers 100, 125 and 150; 200 breaks the step of 25 and is compared separately. Any other
  // factor leaves all four unchecked.
  for (int i = 0; i < 3; ++i) items[i]->Checked = factor == 100 + 25 * i;
  items[3]->Checked = factor == 200;
}

void TZelkMainFm::FormScale100Click(TObject* sender) {
  auto* item = As<TMenuItem>(sender);
  if (!item) return;
  constexpr int32_t factors[] = {100, 125, 150, 200};
  // The range is tested before the tag is used as an index.
  if (item->Tag() >= 0 && item->Tag() <= 3) SetFormScaleFactor(factors[item->Tag()]);
}

}  // namespace zelk
