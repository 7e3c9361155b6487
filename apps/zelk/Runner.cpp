#include "apps/zelk/Runner.h"

#include "apps/zelk/CmxDocument.h"

#include <QAbstractScrollArea>
#include <QMainWindow>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/TextFont.h"
#include "platform/standin/StandinHost.h"
#include "platform/qt/QtDocumentWindow.h"
#include "platform/qt/QtPresenter.h"
#include "platform/standin/StandinShape.h"
#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/ProgramOptions.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/library/Exports.h"

namespace zelk {

const char* const kZelkUsage =
    "usage: zelk [--root DIR] [--headless [--script FILE]] [--select all|none|NAME,...] [--out FILE.svg]\n"
    "            [--seed N] DOCUMENT.svg|DOCUMENT.cmx TOOL [ARG]\n";

namespace {

struct Options {
  UiProgramOptions ui;
  std::string select = "none", out, document;
  int32_t tool = 0, arg = -1;
  bool hasArg = false;
  std::optional<uint64_t> seed;
};

uint64_t ParseSeed(const std::string& text) {
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw UsageError("--seed needs a whole number from 0, not '" + text + "'");
  return v;
}

// The plug-in's random generator starts from the seed for the run (the
// search of the nesting tool draws its orders from it), instead of from
// the clock.
struct SeedScope {
  explicit SeedScope(const std::optional<uint64_t>& seed) : fixed(seed.has_value()) {
    if (fixed) FixRandomSeed(*seed);
  }
  ~SeedScope() {
    if (fixed) ReleaseRandomSeed();
  }
  SeedScope(const SeedScope&) = delete;
  SeedScope& operator=(const SeedScope&) = delete;
  bool fixed;
};

Options Parse(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (TakeUiProgramOption(args, i, o.ui)) continue;
    if (a == "--select") o.select = value();
    else if (a == "--out") o.out = value();
    else if (a == "--seed") o.seed = ParseSeed(value());
    else if (a.size() > 2 && a.rfind("--", 0) == 0) throw UsageError("unknown option " + a);
    else positional.push_back(a);
  }
  if (positional.size() < 2 || positional.size() > 3) throw UsageError("expected DOCUMENT.svg TOOL [ARG]");
  CheckUiProgramOptions(o.ui);
  if (IsCmxDocumentPath(o.out)) throw UsageError("--out names the SVG file to write, not a CMX file");
  o.document = positional[0];
  auto tool = TryStrToInt(positional[1]);
  if (!tool) throw UsageError("TOOL must be an integer, not '" + positional[1] + "'");
  o.tool = *tool;
  if (positional.size() == 3) {
    auto arg = TryStrToInt(positional[2]);
    if (!arg) throw UsageError("ARG must be an integer, not '" + positional[2] + "'");
    o.arg = *arg;
    o.hasArg = true;
  }
  return o;
}

void PrintMenu(std::ostream& out, TMenuItem& item, int depth) {
  for (int i = 0; i < item.Count(); ++i) {
    TMenuItem* m = item.Items(i);
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << m->Caption();
    if (!m->IsLine() && m->OnClick) out << "  [" << m->Tag() << "]";
    out << "\n";
    PrintMenu(out, *m, depth + 1);
  }
}

void PrintToolBar(std::ostream& out, TZelkMainFm& bar) {
  out << bar.Caption() << "\n";
  for (TToolButton* b : bar.ToolButtons) {
    out << "  " << b->Name() << "  [" << b->Tag() << "]\n";
    if (b->DropdownMenu) PrintMenu(out, b->DropdownMenu->Items(), 2);
  }
}

// Shapes with this name on the active page, members of groups included.
void FindByName(const std::vector<StandinShapePtr>& shapes, const std::string& name,
                std::vector<StandinShapePtr>& found) {
  for (const StandinShapePtr& s : shapes) {
    if (s->Name() == name) found.push_back(s);
    FindByName(s->State().Members, name, found);
  }
}

void Select(StandinDocument& doc, const std::string& spec) {
  doc.ClearSelection();
  doc.SetTextSelection(nullptr, 0, 0);
  if (SameText(spec, "none")) return;
  if (SameText(spec, "all")) {
    doc.SetSelection(doc.TopLevelShapes());
    return;
  }
  size_t start = 0;
  while (start <= spec.size()) {
    size_t comma = spec.find(',', start);
    std::string name = Trim(spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      std::vector<StandinShapePtr> shapes;
      FindByName(doc.TopLevelShapes(), name, shapes);
      if (shapes.empty()) throw UsageError("no shape named '" + name + "' in the document");
      for (auto& s : shapes) doc.Select(s);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// Selects the text shape and characters start up to end of its text, as a
// user editing the text does.
void SelectText(StandinDocument& doc, const std::string& name, int start, int end) {
  std::vector<StandinShapePtr> shapes;
  FindByName(doc.TopLevelShapes(), name, shapes);
  if (shapes.size() != 1 || shapes[0]->Type() != HostShapeKind::Text)
    throw UsageError("no single text shape named '" + name + "' in the document");
  const int length = static_cast<int>(Utf8ToUtf32(shapes[0]->State().Text).size());
  if (start < 0 || start > end || end > length)
    throw UsageError("characters " + std::to_string(start) + " to " + std::to_string(end) + " are not in '" + name +
                     "' (" + std::to_string(length) + " characters)");
  doc.ClearSelection();
  doc.Select(shapes[0]);
  doc.SetTextSelection(shapes[0], start, end);
}

// Makes nodes (counted through the curve from 1) the selected nodes of the
// curve shape, as a user editing its nodes does.
void SelectNodes(StandinDocument& doc, const std::string& name, const std::vector<int>& nodes) {
  std::vector<StandinShapePtr> shapes;
  FindByName(doc.TopLevelShapes(), name, shapes);
  if (shapes.size() != 1 || shapes[0]->Type() != HostShapeKind::Curve)
    throw UsageError("no single curve named '" + name + "' in the document");
  std::vector<size_t> from0;
  for (int k : nodes) from0.push_back(static_cast<size_t>(k - 1));
  try {
    shapes[0]->SetSelectedNodes(from0);
  } catch (const HostError& e) {
    throw UsageError(std::string(e.what()) + " ('" + name + "')");
  }
}

// A changed drawing read from CMX is saved beside it as NAME.svg; a file
// already there is replaced only when the script answers yes to the
// question (its default is no).
bool AgreedToReplaceBeside(const Options& o, const StandinDocument& doc, HeadlessPresenter& ui) {
  if (!o.out.empty() || !doc.Modified() || !IsCmxDocumentPath(o.document)) return true;
  const std::string svg = ChangeFileExt(o.document, ".svg");
  std::error_code ec;
  if (!std::filesystem::exists(svg, ec)) return true;
  return ui.MessageBox(ExtractFileName(svg) + " already exists. Replace it with the changed drawing?", kZelkCaption,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

int RunZelk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    err << "zelk: " << e.what() << "\n" << kZelkUsage;
    return 2;
  }
  HeadlessPresenter ui;
  ui.Echo = &err;
  try {
    StartUiProgram(o.ui, ui);
  } catch (const std::runtime_error& e) {
    err << "zelk: " << e.what() << "\n";
    return 2;
  }

  auto app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc;
  try {
    if (IsCmxDocumentPath(o.document)) {
      doc = ReadCmxDocument(o.document);
      app->AddDocument(doc);
    } else {
      doc = app->OpenDocument(o.document);
    }
    Select(*doc, o.select);
  } catch (const UsageError& e) {
    err << "zelk: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "zelk: " << e.what() << "\n";
    return 1;
  }

  // The windows: real ones, or the script's answers.
  static int qtArgc = 1;
  static char qtName[] = "zelk";
  static char* qtArgv[] = {qtName, nullptr};
  std::unique_ptr<QtPresenter> windows;
  std::unique_ptr<QtDocumentWindow> docWindow;
  if (!o.ui.headless) {
    windows = std::make_unique<QtPresenter>(qtArgc, qtArgv);
    // The drawing on screen: the user selects in it, sees what the tools
    // change and clicks where they ask.
    docWindow = std::make_unique<QtDocumentWindow>(app);
    docWindow->OpenOther = [](const std::string& path) -> std::shared_ptr<StandinDocument> {
      return IsCmxDocumentPath(path) ? ReadCmxDocument(path) : nullptr;
    };
    docWindow->ShowToolBar = [] { ZelkR6(-1); };
    windows->OnPickInDocument = [w = docWindow.get()](bool area) { return w->Pick(area); };
    // The plug-in's windows belong to the drawing's window, as to a host's.
    windows->SetHostWindow(docWindow->Window(), docWindow->Canvas());
  }
  if (windows) SetPresenter(windows.get());
  else SetPresenter(&ui);
  // The drawing is shown first: what is said about it comes up over it.
  if (docWindow) docWindow->Show();
  // What the drawing's file held that the host could only approximate is
  // said once, before the tool runs (and outside the script's answers).
  if (const std::string& note = doc->ReadApproximations(); !note.empty()) {
    if (windows) {
      std::string text = note;
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      windows->MessageBox(text + ".", kZelkCaption, MB_OK | MB_ICONWARNING);
    } else {
      err << kZelkCaption << ": " << note << "\n";
    }
  }
  InstallStandinHost(app);
  // The user's clicks and areas in the document come from the presenter:
  // the script's point, drag and esc, or the document window.
  app->SetPickSource([](bool area) {
    const DocumentPick p = CurrentPresenter().PickInDocument(area);
    StandinPick pick;
    pick.Result = p.cancelled ? 1 : 0;
    pick.X1 = p.x1;
    pick.Y1 = p.y1;
    pick.X2 = p.x2;
    pick.Y2 = p.y2;
    return pick;
  });
  ui.OnSelect = [&app](const std::string& names) { Select(*app->ActiveStandinDocument(), names); };
  ui.OnSelectText = [&app](const std::string& name, int start, int end) {
    SelectText(*app->ActiveStandinDocument(), name, start, end);
  };
  ui.OnSelectNodes = [&app](const std::string& name, const std::vector<int>& nodes) {
    SelectNodes(*app->ActiveStandinDocument(), name, nodes);
  };
  // The script's print actions write to standard output.
  ui.Out = &out;
  // In stacking order, whatever order they were selected in.
  ui.OnPrintSelection = [&app] {
    std::vector<std::string> names;
    for (const StandinShapePtr& s : app->ActiveStandinDocument()->SelectionInStackingOrder())
      names.push_back(s->Name());
    return names;
  };
  InitializeTranslate();
  // What each job did is printed as soon as it is done: a dialog that
  // stays open may send several.
  SetToolSummaryListener([&out](const std::string& summary) {
    // On its way at once, also when standard output is a file or a pipe.
    if (!summary.empty()) out << summary << std::endl;
  });
  int status = 0;
  const SeedScope seed(o.seed);
  bool keepBeside = false;  // the file beside a CMX drawing stays as it is
  try {
    if (o.hasArg) ZelkR6Pro(o.tool, o.arg);
    else ZelkR6(o.tool);
    if (windows) {
      // The tool bar and other windows that stay open are worked with
      // until the user closes the document window.
      docWindow->RunUntilClosed();
    } else {
      ui.RunScript();
      keepBeside = !AgreedToReplaceBeside(o, *doc, ui);
    }
    // The tool stopped on a failure it has reported (an export or a file
    // that could not be written).
    if (!TakeToolFailure().empty()) status = 1;
    if (!windows) {
      if (o.tool < 0)
        if (TZelkMainFm* bar = MainToolBar()) PrintToolBar(out, *bar);
      for (const std::string& line : ui.UnusedActions()) err << "zelk: script action not used: " << line << "\n";
    }
  } catch (const ScriptError& e) {
    err << "zelk: " << e.what() << "\n";
    status = 2;
  }
  // The tool bar keeps its place for the next run, as when it is closed.
  if (TZelkMainFm* bar = MainToolBar(); windows && bar && bar->Visible()) bar->Close();
  FinalizeMainForm();
  SetToolSummaryListener(nullptr);
  FinalizeTranslate();
  FinalizeHostConnection();
  app->SetPickSource(nullptr);
  ui.OnSelect = nullptr;
  ui.OnSelectText = nullptr;
  ui.OnSelectNodes = nullptr;
  InstallStandinHost(nullptr);
  ui.OnPrintSelection = nullptr;
  if (windows) {
    windows->OnPickInDocument = nullptr;
    windows->SetHostWindow(nullptr);
  }
  docWindow.reset();
  SetPresenter(nullptr);
  windows.reset();
  // The font caches of drawn texts (previews) go with the windows.
  ReleaseFontCaches();

  // The document window may have opened another drawing; the user saved
  // what was shown there, or chose not to.
  if (app->ActiveStandinDocument()) doc = app->ActiveStandinDocument();
  try {
    if (!o.out.empty()) {
      app->SaveDocument(doc, o.out);
    } else if (o.ui.headless && doc->Modified()) {
      // A drawing read from CMX is saved as SVG beside it; the CMX file
      // itself is never written.
      if (IsCmxDocumentPath(o.document)) {
        const std::string svg = ChangeFileExt(o.document, ".svg");
        if (keepBeside) {
          err << "zelk: the changed drawing is not saved: " << svg << " is kept as it was\n";
          return 1;
        }
        app->SaveDocument(doc, svg);
        err << "zelk: the changed drawing is saved as " << svg << "\n";
      } else {
        app->SaveDocument(doc, o.document);
      }
    }
  } catch (const std::exception& e) {
    err << "zelk: " << e.what() << "\n";
    return 1;
  }
  return status;
}

}  // namespace zelk
