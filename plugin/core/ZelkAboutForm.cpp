#include "plugin/core/ZelkAboutForm.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "platform/base/DateTime.h"
#include "platform/base/FileVersion.h"
#include "platform/base/OpenDocument.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/FormBuilders.h"
#include "platform/ui/Forms.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolPictures.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

// The file name of this build of the library in C:\Zelk\Zelk6\DLL\ (one per
// host version and processor).
#ifndef ZELK_LIBRARY_FILE
#define ZELK_LIBRARY_FILE "Zelk18r6.dll"
#endif
// The project's version, given by the build.
#ifndef ZELK_VERSION_MAJOR
#define ZELK_VERSION_MAJOR 0
#define ZELK_VERSION_MINOR 0
#define ZELK_VERSION_PATCH 0
#define ZELK_VERSION_TWEAK 0
#endif

namespace zelk {
namespace {

// The version this build carries, as the window system lays out the
// version resource of a program file: its bytes are in the library (and in
// every program the plug-in is linked into), so the file's version reads as
// any such file's does.
struct VersionRecord {
  uint16_t length = 0x2F4, valueLength = 52, type = 0;
  char16_t key[16] = u"VS_VERSION_INFO";
  uint16_t padding = 0;
  uint32_t signature = 0xFEEF04BD, structVersion = 0x10000;
  uint32_t fileVersionMS = (ZELK_VERSION_MAJOR << 16) | ZELK_VERSION_MINOR;
  uint32_t fileVersionLS = (ZELK_VERSION_PATCH << 16) | ZELK_VERSION_TWEAK;
  uint32_t productVersionMS = fileVersionMS, productVersionLS = fileVersionLS;
  uint32_t flagsMask = 0, flags = 0, os = 4, fileType = 2, fileSubtype = 0, dateMS = 0, dateLS = 0;
};
static_assert(sizeof(VersionRecord) == 92);
#if defined(__GNUC__)
[[gnu::used]]
#endif
const VersionRecord kVersionRecord;

std::optional<FileVersionNumbers> BuiltVersion() {
  return FindFileVersion(std::string_view(reinterpret_cast<const char*>(&kVersionRecord), sizeof kVersionRecord));
}

constexpr std::array<int32_t, 4> kFormScales = {100, 125, 150, 200};

struct LanguageEntry {
  const char* name;
  const char* file;
};
// The languages after "Select to set.", in the order of the combo box.
constexpr LanguageEntry kLanguages[] = {
    {"Русский", "LanguageRUS.ini"}, {"English", "LanguageENG.ini"}, {"German", "LanguageDEU.ini"},
    {"Italian", "LanguageITA.ini"}, {"Chinese", "LanguageCN.ini"},  {"French", "LanguageFRA.ini"},
    {"Turkish", "LanguageTUR.ini"}, {"Spanish", "LanguageSPA.ini"}, {"Custom", "LanguageOWN.ini"},
};

// The maker's contact address and web sites behind the two links.
constexpr const char* kContactMail = "support@zelk.example";
constexpr const char* kMainSite = "https://zelk.example/";
constexpr const char* kEnglishSite = "https://zelk.example/en/";

constexpr const char* kSoftware = "ZL6";
constexpr const char* kUpdatePage = "/zelk/updates.php";
constexpr const char* kFirstCheckDay = "01.01.2014";
// At most this much of a reply is read from the server.
constexpr size_t kMaxReplyBytes = 16 * 1024;

std::string MainSettings() { return FormSettingsFile("TZelkMainFm"); }
std::string AboutSettings() { return FormSettingsFile("TZelkAboutFm"); }

void Inform(const std::string& text, unsigned icon) { ZelkMessageBox(text, MB_OK | icon); }

struct UpdateServer {
  std::string host;
  int32_t port = 80;
  int32_t probeTimeoutMs = 500;
  int32_t requestTimeoutMs = 10000;
};

UpdateServer ReadUpdateServer() {
  const std::string file = AboutSettings();
  UpdateServer s;
  s.host = Trim(IniReadString(file, "Updates", "Server", ""));
  s.port = IniReadInteger(file, "Updates", "Port", 80);
  s.probeTimeoutMs = std::clamp(IniReadInteger(file, "Updates", "ProbeTimeout", 500), 1, 60000);
  s.requestTimeoutMs = std::clamp(IniReadInteger(file, "Updates", "RequestTimeout", 10000), 1, 600000);
  return s;
}

// The update request; none when it failed, an empty text when the server
// has nothing to say.
std::optional<std::string> QueryUpdateServer(const UpdateServer& server, std::string_view software,
                                             std::string_view version, const NetWait& wait = {}) {
  if (server.host.empty()) return std::nullopt;
  HttpFormPost post;
  post.host = server.host;
  post.port = server.port;
  post.path = kUpdatePage;
  post.fields = {{"sft", std::string(software)}, {"ver", std::string(version)}};
  post.connectTimeoutMs = server.probeTimeoutMs;
  post.timeoutMs = server.requestTimeoutMs;
  post.maxBody = kMaxReplyBytes;
  post.wait = wait;
  auto reply = HttpPostForm(post);
  if (!reply) return std::nullopt;
  return PlainReplyText(reply->body);
}

std::string LanguageFolder() { return "C:\\Zelk\\Zelk6\\ini\\Lang\\"; }

// Makes the language file of combo index `choice` the active one.
void ApplyLanguageChoice(int choice) {
  if (choice < 1 || choice > static_cast<int>(std::size(kLanguages))) return;
  const std::string source = LanguageFolder() + kLanguages[choice - 1].file;
  if (!FileExists(source)) return;
  // Read whole and written beside the target, then renamed over it: a failed
  // copy leaves the current language file as it was.
  auto bytes = ReadBinaryFile(MapPath(source).string());
  if (bytes && WriteFileAtomic(MapPath(LanguageFileName()).string(), *bytes)) {
    Inform(TranslateText("Restart CorelDRAW to set language."), MB_ICONINFORMATION);
  } else {
    Inform(TranslateText("Unable to proceed."), MB_ICONERROR);
  }
}

}  // namespace

// --- the form ---

TZelkAboutFm::TZelkAboutFm() {
  SetDialogFrame(*this, {.name = "ZelkAboutFm", .caption = kZelkCaption});
  TFont font;
  font.Name = "Tahoma";
  font.Height = -11;
  SetFont(font);
  SetClientWidth(500);
  SetClientHeight(285);

  Image1 = PlaceControl<TImage>(this, this, "Image1", 0, 0, 500, 150);
  Image1->SetAlign(TAlign::alTop);
  Image1->Proportional = true;
  Image1->Stretch = true;

  VersionLabel = MakeLabel(this, this, "VersionLabel", "Version:", 8, 156, 200);
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Common plugin settings", 8, 174, 484, 72);

  // The two rows of common settings: a label and an owner-drawn list.
  auto rowCombo = [&](const char* name, int top) {
    auto* cb = PlaceControl<TComboBox>(this, GroupBox1, name, 200, top, 180, 22);
    cb->Style = TComboBoxStyle::csOwnerDrawFixed;
    cb->ItemHeight = 16;
    cb->TabStop = true;
    return cb;
  };
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Form scale", 12, 16, 180);
  FormScaleFactorCB = rowCombo("FormScaleFactorCB", 16);
  for (const char* s : {"100%", "125%", "150%", "200%"}) FormScaleFactorCB->Items().Add(s);
  FormScaleFactorCB->SetItemIndex(0);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "User interface language", 12, 42, 180);
  LanguageNamesCB = rowCombo("LanguageNamesCB", 42);
  LanguageNamesCB->Items().Add("Select to set.");
  LanguageNamesCB->SetItemIndex(0);

  UpdatesButton = MakeButton(this, this, "UpdatesButton", "Check for updates", 8, 254, 121);
  UpdatesButton->TabStop = true;
  UpdatesButton->OnClick = [this](TObject* s) { UpdatesButtonClick(s); };

  auto link = [&](const char* name, const std::string& caption, int left) {
    auto* l = MakeLabel(this, this, name, caption, left, 260, 130);
    l->ParentFont = false;
    TFont f = Font();
    f.Color = clBlue;
    f.Style = fsUnderline;
    l->SetFont(f);
    l->Cursor = crHandPoint;
    return l;
  };
  Label4 = link("Label4", kContactMail, 144);
  Label4->OnClick = [this](TObject* s) { Label4Click(s); };
  Label5 = link("Label5", "zelk.example", 290);
  Label5->OnClick = [this](TObject* s) { Label5Click(s); };

  Button1 = MakeButton(this, this, "Button1", "OK", 417, 254);
  Button1->ModalResult = mrOk;
  Button1->TabStop = true;

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TZelkAboutFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, "About", false);
}

void TZelkAboutFm::FormActivate(TObject*) {
  VersionLabel->SetCaption(TranslateText("Version:") + " " + PluginVersionString());
}

void TZelkAboutFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TZelkAboutFm::Label4Click(TObject*) { OpenDocument(std::string("mailto:") + kContactMail); }

void TZelkAboutFm::Label5Click(TObject*) {
  // A translated interface gets the main site, an English one the English site.
  OpenDocument(TranslateText("Nesting") != "Nesting" ? kMainSite : kEnglishSite);
}

void TZelkAboutFm::UpdatesButtonClick(TObject*) {
  // The same button stops a check under way.
  if (UpdateCheckRunning) {
    UpdateCheckStopped = true;
    return;
  }
  UpdateCheckRunning = true;
  UpdateCheckStopped = false;
  const std::string caption = UpdatesButton->Caption();
  UpdatesButton->SetCaption(TranslateText("Stop"));
  try {
    CheckForUpdates(true, [this] { return !UpdateCheckStopped && ModalResult() == mrNone; });
  } catch (const std::exception&) {
    // The check tells what it could find; its other errors are passed over
    // by design (the box stays usable).
  }
  UpdatesButton->SetCaption(caption);
  UpdateCheckRunning = false;
}

std::unique_ptr<TZelkAboutFm> CreateAboutForm() {
  auto form = std::make_unique<TZelkAboutFm>();
  // Translated when created; its values are the common settings.
  PrepareDialog(*form, {}, {.translate = false, .restore = false});
  SetScaledHeight(form.get(), 285);
  form->CenterOnScreen();
  const int32_t stored = IniReadInteger(MainSettings(), "Position", "FormScaleFactor", 100);
  for (size_t i = 0; i < kFormScales.size(); ++i)
    if (kFormScales[i] == stored) {
      form->FormScaleFactorCB->SetItemIndex(static_cast<int>(i));
      break;
    }
  for (const LanguageEntry& l : kLanguages) form->LanguageNamesCB->Items().Add(l.name);
  // The artwork, drawn at the size the picture has at the form's scale.
  try {
    form->Image1->Picture = PictureBitmap("about-box", form->Image1->Width(), form->Image1->Height());
    form->Image1->PictureChanged();
  } catch (const std::exception&) {
    // The box works without its picture.
  }
  return form;
}

void ApplyAboutSettings(const TZelkAboutFm& form) {
  // The new factor applies from the next start of the plug-in; dialogs of
  // this session keep the current one.
  const int scale = form.FormScaleFactorCB->ItemIndex();
  if (scale >= 0 && scale < static_cast<int>(kFormScales.size()))
    IniWriteInteger(MainSettings(), "Position", "FormScaleFactor", kFormScales[static_cast<size_t>(scale)]);
  ApplyLanguageChoice(form.LanguageNamesCB->ItemIndex());
}

void RunAbout() {
  std::unique_ptr<TZelkAboutFm> form = CreateAboutForm();
  form->ShowModal();
  ApplyAboutSettings(*form);  // however the box was closed
}

// --- the update check ---

std::string PluginVersionString() {
  // The library installed in the plug-in's folder tells its own version (a
  // file without one gives -1 for each number); without it there (the
  // runner, a library loaded from elsewhere), the version this build
  // carries.
  std::optional<FileVersionNumbers> v;
  try {
    const std::string file = std::string("C:\\Zelk\\Zelk6\\DLL\\") + ZELK_LIBRARY_FILE;
    v = FileExists(file) ? ReadFileVersion(MapPath(file).string()) : BuiltVersion();
  } catch (const std::exception&) {
    v = BuiltVersion();
  }
  std::string out;
  for (size_t i = 0; i < 4; ++i) {
    if (i) out += '.';
    out += v ? std::to_string((*v)[i]) : "-1";
  }
  return out;
}

std::string PlainReplyText(std::string_view reply) {
  std::u32string text;
  size_t count = 0;
  const std::u32string chars = Utf8ToUtf32(reply);
  for (size_t i = 0; i < chars.size() && count < kMaxReplyChars; ++i) {
    char32_t c = chars[i];
    if (c == '\r') {
      if (i + 1 < chars.size() && chars[i + 1] == '\n') continue;
      c = '\n';
    }
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (control && c != '\n' && c != '\t') continue;
    text += c;
    ++count;
  }
  return Trim(Utf32ToUtf8(text));
}

std::string RequestUpdateInfo(std::string_view software, std::string_view version) {
  try {
    return QueryUpdateServer(ReadUpdateServer(), software, version).value_or("");
  } catch (const std::exception&) {
    return {};  // by design any failure of the request is no answer
  }
}

void CheckForUpdates(bool force, const std::function<bool()>& goOn) {
  // An unreadable or missing day counts as the earliest date.
  TDateTime last = 0;
  try {
    const std::string file = AboutSettings();
    std::string stored = IniReadString(file, "Updates", "CheckDay", "");
    if (stored.empty()) stored = kFirstCheckDay;
    last = TryStrToDate(stored).value_or(0);
    // The day is stored before the check, so the automatic check runs once
    // in six days whatever its outcome.
    if (DaysBetween(Now(), last) > 5) IniWriteString(file, "Updates", "CheckDay", DateToStr(Today()));
  } catch (const std::exception&) {
    // By design settings that cannot be read or written leave the check to
    // run again next time.
  }
  const int64_t days = DaysBetween(Now(), last);
  if (!force && days < 6) return;

  try {
    // Waiting for the server, the windows stay responsive; a stopped check
    // says nothing.
    bool stopped = false;
    const NetWait wait = [&] {
      ProcessMessages();
      stopped = stopped || (goOn && !goOn());
      return !stopped;
    };
    const UpdateServer server = ReadUpdateServer();
    if (server.host.empty()) {
      // Nothing to ask: the user who asked learns why.
      if (force) Inform(TranslateText("No update server is set."), MB_ICONINFORMATION);
      return;
    }
    const bool connected = TcpProbe(server.host, server.port, server.probeTimeoutMs, wait);
    if (stopped) return;
    if (!connected) {
      if (force) Inform(TranslateText("Bad internet connection. Can not connect to server."), MB_ICONERROR);
      return;
    }
    const std::optional<std::string> reply = QueryUpdateServer(server, kSoftware, PluginVersionString(), wait);
    if (stopped) return;
    if (!reply) {
      // The server took the connection but gave no answer.
      if (force) Inform(TranslateText("Bad internet connection. Can not connect to server."), MB_ICONERROR);
    } else if (!reply->empty()) {
      Inform(TranslateText("New version is available!") + "\n" + *reply + "\n" +
                 TranslateText("To update Zelk, download latest version from site and install."),
             MB_ICONINFORMATION);
    } else if (force) {
      Inform(TranslateText("No updates."), MB_ICONINFORMATION);
    }
  } catch (const std::exception&) {
    // By design the check is silent about its failures beyond the ones told
    // above: the automatic check must never stop a tool.
  }
}

}  // namespace zelk
