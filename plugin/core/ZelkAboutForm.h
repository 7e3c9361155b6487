#pragma once
// The About box with the settings common to the whole plug-in (the form
// scale of every dialog and the user-interface language), and the update
// check that runs at most about once a week and on demand.
//
// The update server is configured in the About box's settings file,
// C:\Zelk\Zelk6\ini\TZelkAboutFm\config.ini, section "Updates":
//   Server=          host name or IP address of the update server; empty or
//                    missing: no check is ever made and nothing is contacted
//                    (the user who asks is told that no server is set)
//   Port=80          its HTTP port
//   ProbeTimeout=500 milliseconds the probe (and the request) may take to
//                    connect, name resolution included
//   RequestTimeout=10000  milliseconds the whole update request may take
// The same section holds CheckDay, the day of the last automatic check.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkAboutFm : public TForm {
  ZELK_COMPONENT(TZelkAboutFm, TForm)
 public:
  TZelkAboutFm();

  TImage* Image1;
  TLabel* VersionLabel;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TComboBox* FormScaleFactorCB;
  TLabel* Label2;
  TComboBox* LanguageNamesCB;
  TButton* UpdatesButton;
  TLabel* Label4;
  TLabel* Label5;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Label4Click(TObject* sender);
  void Label5Click(TObject* sender);
  // While its check runs, UpdatesButton reads "Stop" and stops it; closing
  // the box stops it too.
  void UpdatesButtonClick(TObject* sender);

  bool UpdateCheckRunning = false;
  bool UpdateCheckStopped = false;
};

// Tool 8: shows the About box and applies its settings when it closes.
void RunAbout();
// The About box scaled and filled, ready to be shown.
std::unique_ptr<TZelkAboutFm> CreateAboutForm();
// Stores the chosen form scale and makes the chosen language file the
// active one (telling the user to restart the host).
void ApplyAboutSettings(const TZelkAboutFm& form);

// The update check: automatic (force off, runs when six days have passed
// since the stored check day) or asked for by the user (force on). While it
// waits for the server, window messages are processed (the windows stay
// responsive) and goOn is asked whether to go on; a check stopped so ends
// without a word.
void CheckForUpdates(bool force, const std::function<bool()>& goOn = {});

// Asks the update server about a newer version of software; the server's
// answer, or an empty text when there is none or the request failed.
std::string RequestUpdateInfo(std::string_view software, std::string_view version);

// The plug-in library's file version, "major.minor.release.build": of the
// library in C:\Zelk\Zelk6\DLL\ (each number -1 when that file carries no
// version), or, when it is not there, the version this build carries.
std::string PluginVersionString();

// A server's reply as it is shown to the user: plain text of at most
// kMaxReplyChars characters, without control characters other than line
// breaks and tabs.
constexpr size_t kMaxReplyChars = 1000;
std::string PlainReplyText(std::string_view reply);

}  // namespace zelk
