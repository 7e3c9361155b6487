// What the panel dialogs share: presets, method items, units, the
// selection's size and the write of their result.

#include "plugin/panels/PanelDialogs.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// Keeps a dialog's control values as named sections of an ini file and lets a preset list and its
// menu work on them, with helpers for field units, list drawing, measuring the selection and
// drawing the result. The menu changes the list with its change event held back, so a preset
// reaches the controls through an explicit load_ call and not as a side effect of refilling.
// Saving falls back on the list's text as the section name, so the list has to show the right name
// before a save without one. The document helpers turn host failures into an empty result or a
// reported false.
std::vector<std::string> TPanelPresets::Names() const { return IniFile::Load(file_).Sections(); }

bool TPanelPresets::Exists(const std::string& name) const { return IniFile::Load(file_).SectionExists(name); }

// The mode 0 lacks sfWrite, so the same walk over the controls that Save makes reads the section
// back into them.
void TPanelPresets::Load(const std::string& name) const {
  for (TWinControl* part : parts_) StoreFormControls(part, 0, file_, name);
}

bool TPanelPresets::Save(const std::string& name) const {
  for (TWinControl* part : parts_) {
    // The first part that cannot be written ends the save, so the user gets one report and not one
    // per part.
    if (!TryStoreFormControls(part, sfWrite, file_, name)) {
      ReportPanelSettingsUnwritten(file_);
      return false;
    }
  }
  return true;
}

bool TPanelPresets::Erase(const std::string& name) const {
  if (TryUpdateIni(file_, [&](IniFile& ini) { ini.EraseSection(name); })) return true;
  ReportPanelSettingsUnwritten(file_);
  return false;
}

void TPresetMenu::Fill() {
  std::vector<std::string> names = presets_.Names();
  if (sorted_) {
    // Comparing folded names puts "alpha" before "Beta", which a plain byte comparison would
    // reverse; names equal but for case keep the file's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return FoldCase(a) < FoldCase(b); });
  }
  QuietList quiet(list_);
  list_.Items().Assign(names);
  list_.SetItemIndex(-1);
}

// The spelling must match exactly here, unlike in Exists, and the first match wins. Without a
// match the index stays -1, which clears the choice.
void TPresetMenu::Select(const std::string& name) {
  QuietList quiet(list_);
  const TStrings& items = list_.Items();
  int index = -1;
  for (int i = 0; i < items.Count() && index < 0; ++i)
    if (items[i] == name) index = i;
  list_.SetItemIndex(index);
}

bool TPresetMenu::Save(const std::string& name) { return presets_.Save(name.empty() ? list_.Text() : name); }

void TPresetMenu::Add() {
  std::string name = list_.Text() + " (new)";
  if (!AskPresetName(form_, name)) return;
  {
    QuietList quiet(list_);
    list_.Items().Add(name);
  }
  if (sorted_) {
    // The new name takes its place among the others.
    std::vector<std::string> names;
    for (int i = 0; i < list_.Items().Count(); ++i) names.push_back(list_.Items()[i]);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return FoldCase(a) < FoldCase(b); });
    QuietList quiet(list_);
    list_.Items().Assign(names);
  }
  // The name has to be chosen before Save, which is called without a name and takes the section
  // from the list's text.
  Select(name);
  Save();
}

void TPresetMenu::Delete() {
  presets_.Erase(list_.Text());
  // Refilling from the file keeps the list true to what is stored, even when the erase failed.
  Fill();
  if (list_.Items().Count() > 0) {
    QuietList quiet(list_);
    list_.SetItemIndex(0);
  }
  // The choice above was made quietly, so the controls are loaded here by hand, also when the list
  // is now empty.
  load_();
}

void TPresetMenu::Edit() {
  const std::string old = list_.Text();
  if (old.empty()) return;
  std::string name = old;
  if (!AskPresetName(form_, name) || name == old) return;
  // Sections are found without regard to case: a name another preset has
  // would overwrite that preset.
  bool saved = false;
  // Changing "Door" to "DOOR" addresses one section twice, so the old one goes first; erasing it
  // after the save would remove the preset just written.
  if (SameText(name, old)) {
    // The same section under another spelling.
    if (!presets_.Erase(old)) return;
    saved = Save(name);
  } else if (presets_.Exists(name)) {
    return;
  } else if ((saved = Save(name))) {
    presets_.Erase(old);
  }
  Fill();
  Select(saved ? name : old);
  load_();
}

// On entry name is the suggested text, on return the answer; confirming an empty field counts as a
// cancel.
bool AskPresetName(TForm& form, std::string& name) {
  NormalStyleScope normal(&form);
  return InputQuery(kZelkCaption, TranslateText("Preset name"), name) && !name.empty();
}

void ReportPanelSettingsUnwritten(const char* file) {
  ZelkMessageBox(TranslateText("Unable to proceed.") + "\n" + TranslateText("The settings could not be saved:") +
                     " " + MapPath(file).string(),
                 MB_OK | MB_ICONERROR);
}

void SetPanelUnits(TWinControl* container, int unit) {
  static constexpr TZelkConvertType kUnits[] = {ctMM, ctM, ctInch, ctCM};
  // An index outside 0 to 3, such as the -1 of a list with nothing chosen, leaves the fields'
  // units alone.
  if (unit >= 0 && unit < 4) SetSpinEditUnits(container, kUnits[unit], 2);
}

void DrawPanelMethodItem(TComboBox& list, TImageList& pictures, int index, Bitmap& item, TOwnerDrawState state,
                         int pictureLeft, int pictureTop) {
  // The closed box of the list is drawn as selected too, but should not look highlighted.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  Canvas& c = FillListItem(item, chosen);
  if (index < 0 || index >= list.Items().Count()) return;
  // The item's room as the list gives it: the window system may have
  // shrunk the dialog to fit a small screen.
  const int itemHeight = item.Height();
  if (index < pictures.Count()) {
    const Bitmap& picture = *pictures.Images[static_cast<size_t>(index)];
    const int scale = GetFormScaleFactor();
    // Both sides are capped by the room below pictureTop, which also keeps the picture clear of
    // the text. A 64 pixel square at scale 150 wants 96; with an item height of 80 and a top of 4
    // it gets 76. The floor of 1 keeps the room positive in a very low item.
    const int room = std::max(itemHeight - pictureTop, 1);
    const int w = std::min(picture.Width() * scale / 100, room), h = std::min(picture.Height() * scale / 100, room);
    c.StretchDraw({pictureLeft, pictureTop, pictureLeft + w, pictureTop + h}, picture);
  }
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(list.Font(), true);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.TextOut(itemHeight + 10, 5, TranslateText("Method"));
  c.Font = CanvasFontOf(list.Font(), false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.TextOut(itemHeight + 10, itemHeight / 2, TranslateText(list.Items()[index]));
}

std::optional<std::pair<double, double>> SelectionSizeInMillimetres() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument || state.SelectionCount < 1) return std::nullopt;
  try {
    DocumentUnitScope mm(HostActiveDocument(HostApp));
    const HostShapeRef selection = HostSelectionShape(HostApp);
    const std::pair<double, double> size{HostGetSizeWidth(selection), HostGetSizeHeight(selection)};
    // Restoring inside the try means that a unit that cannot be put back also ends as no size.
    mm.Restore();
    return size;
  } catch (const std::exception&) {
    // The size is a convenience: a selection the host cannot measure
    // leaves the fields as they are.
    return std::nullopt;
  }
}

bool WritePanelShapes(const TZelkShapes& shapes) {
  return RunOrReport([&] {
    CommandGroupScope group(HostActiveDocument(HostApp), "Zelk signgbox", GroupEnd::UndoIfFailed);
    {
      OptimizationScope optimize(HostApp);
      // A false result becomes an exception so that it leaves the group before Close, which undoes
      // the step, and reaches RunOrReport with a text for the user.
      if (!shapes.CreateShapeInDocument()) throw std::runtime_error(TranslateText("The shapes could not be drawn."));
    }
    group.Close();
    HostRefreshView(HostActiveView(HostApp));
  });
}

}  // namespace zelk
