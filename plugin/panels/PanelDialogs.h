#pragma once
// What the panel dialogs (the cassette, the door panels and the classic
// cassette) share: presets kept as sections of one file, the method list's
// items, the four display units of their fields, the size of the selection
// and the write of their result into the document.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

// The presets of a dialog: one section of the file per preset, each holding
// the values of the given controls and of everything below them, stored and
// restored in that order.
class TPanelPresets {
 public:
  TPanelPresets(const char* file, std::vector<TWinControl*> parts) : file_(file), parts_(std::move(parts)) {}
  const char* File() const { return file_; }
  // The presets in the file's order.
  std::vector<std::string> Names() const;
  // Whether a preset of that name exists (names match without case).
  bool Exists(const std::string& name) const;
  void Load(const std::string& name) const;
  // Save and Erase say so, naming the file, when it could not be written:
  // false.
  bool Save(const std::string& name) const;
  bool Erase(const std::string& name) const;

 private:
  const char* file_;
  std::vector<TWinControl*> parts_;
};

// The preset list of a panel dialog and its menu ("Save", "Add",
// "Delete", "Edit"). The list shows the file's presets (sorted by name for
// a sorted list); its change event is held back while the menu changes the
// list, and load is what the dialog does when another preset is chosen.
class TPresetMenu {
 public:
  TPresetMenu(TForm& form, TComboBox& list, TPanelPresets presets, std::function<void()> load, bool sorted = false)
      : form_(form), list_(list), presets_(std::move(presets)), load_(std::move(load)), sorted_(sorted) {}
  const TPanelPresets& Presets() const { return presets_; }
  // The list from the file, nothing chosen.
  void Fill();
  // Chooses the preset of that name (none when the list lacks it).
  void Select(const std::string& name);
  // The controls under the chosen preset, or under name.
  bool Save(const std::string& name = {});
  // Asks for a name (the chosen one and " (new)"), lists it, chooses it and
  // stores the controls under it; the controls are not loaded again.
  void Add();
  // Erases the chosen preset without asking and loads the first one left.
  void Delete();
  // Renames the chosen preset, storing the controls under the new name. A
  // name another preset has (names match without case) changes nothing.
  void Edit();

 private:
  // The list's change event, held back while the menu works on the list.
  class QuietList {
   public:
    explicit QuietList(TComboBox& list) : list_(list), event_(std::move(list.OnChange)) { list.OnChange = nullptr; }
    ~QuietList() { list_.OnChange = std::move(event_); }
    QuietList(const QuietList&) = delete;
    QuietList& operator=(const QuietList&) = delete;

   private:
    TComboBox& list_;
    TNotifyEvent event_;
  };

  TForm& form_;
  TComboBox& list_;
  TPanelPresets presets_;
  std::function<void()> load_;
  bool sorted_;
};

// Asks for a preset's name ("Preset name") with the dialog off the top
// meanwhile, so that the question shows above it. False when cancelled or
// answered with nothing.
bool AskPresetName(TForm& form, std::string& name);

// Says once that a settings file of a panel tool could not be written.
void ReportPanelSettingsUnwritten(const char* file);

// The display unit of every length field in the container: index 0 mm,
// 1 M, 2 inch, 3 CM, with 2 decimals for millimetres.
void SetPanelUnits(TWinControl* container, int unit);

// An item of a method list: the picture from (left, top) at the form
// scale, within the item's height; the bold "Method" and the item's name
// beside it.
void DrawPanelMethodItem(TComboBox& list, TImageList& pictures, int index, Bitmap& item, TOwnerDrawState state,
                         int pictureLeft, int pictureTop);

// The width and height of the selection in millimetres, whatever the
// document's unit ("Get from document"); none without a document or a
// selection, or when the host cannot measure it.
std::optional<std::pair<double, double>> SelectionSizeInMillimetres();

// The result of a panel dialog into the active document: one undo step
// "Zelk signgbox" with the host's optimisation on, then the view redrawn.
// A failure is reported ("Unable to proceed." and why) and taken back:
// false.
bool WritePanelShapes(const TZelkShapes& shapes);

}  // namespace zelk
