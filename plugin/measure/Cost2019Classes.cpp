/*
 * Keeps a catalogue of materials and services in two lists, moves it to and from a pair of INI
 * files, and reads and writes the options of the cost list. Loading clears both lists, then fills
 * each from its own file or, where that file is absent, from an older name=price list; a list
 * still empty gets one default entry. The load also notes the files it found but could not read,
 * and saving from the same object refuses to overwrite those, so one object should serve both
 * steps.
 */
#include "plugin/measure/Cost2019Classes.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/core/Options.h"

namespace zelk {
namespace {

constexpr const char* kOldMaterials = "C:\\Zelk\\Zelk6\\ini\\TCost2014Fm\\material.ini";
constexpr const char* kOldServices = "C:\\Zelk\\Zelk6\\ini\\TCost2014Fm\\service.ini";

// A file of the catalogue folder, as a plug-in path or a native one.
std::string CatalogFile(const std::string& catalog, const char* name) {
  // A plug-in path is joined as text with a backslash, because MapPath turns it into a native path
  // later; a native folder gets the platform's own separator.
  if (IsZelkPath(catalog)) return catalog + "\\" + name;
  return (std::filesystem::path(catalog) / name).string();
}

std::string NativePath(const std::string& file) { return MapPath(file).string(); }

bool PathExists(const std::string& file) {
  // With an error code exists() reports a failure as false instead of throwing, so a path that
  // cannot be examined counts as missing.
  std::error_code ec;
  return std::filesystem::exists(MapPath(file), ec);
}

// The lines of a classic price list as (name, price) pairs: the name is the
// text before the first "=" (the whole line without one), the price that
// of the first line with that name, 0 when it is no number. Nothing when
// the list is missing or cannot be read.
std::vector<std::pair<std::string, double>> ReadOldPriceList(const char* file) {
  std::vector<std::pair<std::string, double>> out;
  if (!FileExists(file)) return out;
  const std::optional<std::string> text = ReadTextFile(NativePath(file));
  if (!text) return out;
  const std::vector<std::string> lines = SplitLines(*text);
  auto nameOf = [](const std::string& line) { return line.substr(0, line.find('=')); };
  for (const std::string& line : lines) {
    const std::string name = nameOf(line);
    double price = 0;
    // Lines without "=" are passed over in the search, and the first match ends it. "Acryl=5"
    // followed by "Acryl=7" gives two entries, both priced 5; a bare "Acryl" beside them is a
    // third entry, also at 5.
    for (const std::string& other : lines) {
      const size_t eq = other.find('=');
      if (eq == std::string::npos || !SameText(other.substr(0, eq), name)) continue;
      price = StrToFloatDef(other.substr(eq + 1), 0);
      break;
    }
    out.emplace_back(name, price);
  }
  return out;
}

// A size is stored under two keys, the given one with "W" and "H" appended: mMinimumSize becomes
// mMinimumSizeW and mMinimumSizeH. WriteSize must use the same endings. A missing half reads as 0.
TSizeSimple ReadSize(const IniFile& ini, const std::string& section, const std::string& key) {
  return {ini.ReadFloat(section, key + "W", 0), ini.ReadFloat(section, key + "H", 0)};
}

void WriteSize(IniFile& ini, const std::string& section, const std::string& key, const TSizeSimple& s) {
  ini.WriteFloat(section, key + "W", s.W);
  ini.WriteFloat(section, key + "H", s.H);
}

std::string MaterialsText(const std::vector<TMaterial>& list) {
  IniFile ini;
  for (size_t i = 0; i < list.size(); ++i) {
    const TMaterial& m = list[i];
    // The section is named after the position, so the first entry is [0]. Loading goes by the
    // order of the sections and not by these names.
    const std::string s = IntToStr(static_cast<int64_t>(i));
    // Written for the record: LoadFromFile does not read mIndex back but numbers the entries anew
    // through AddMaterial.
    ini.WriteInteger(s, "mIndex", m.mIndex);
    ini.WriteString(s, "mName", m.mName);
    ini.WriteFloat(s, "mPrice", m.mPrice);
    ini.WriteInteger(s, "mColor", m.mColor);
    ini.WriteInteger(s, "mTakeColorFrom", m.mTakeColorFrom);
    ini.WriteInteger(s, "mCalculateAs", m.mCalculateAs);
    WriteSize(ini, s, "mMarkIfBigger", m.mMarkIfBigger);
    WriteSize(ini, s, "mMinimumSize", m.mMinimumSize);
    WriteSize(ini, s, "mAddToEachDim", m.mAddToEachDim);
  }
  return ini.ToText();
}

// The key names must stay the same as those LoadFromFile asks for; a key renamed on one side would
// silently load as its default.
std::string ServicesText(const std::vector<TService>& list) {
  IniFile ini;
  for (size_t i = 0; i < list.size(); ++i) {
    const TService& v = list[i];
    const std::string s = IntToStr(static_cast<int64_t>(i));
    ini.WriteInteger(s, "sIndex", v.sIndex);
    ini.WriteString(s, "sName", v.sName);
    ini.WriteFloat(s, "sPrice", v.sPrice);
    ini.WriteInteger(s, "sColor", v.sColor);
    ini.WriteInteger(s, "sTakeColorFrom", v.sTakeColorFrom);
    ini.WriteInteger(s, "sCalculateAs", v.sCalculateAs);
    WriteSize(ini, s, "sAddToEachDim", v.sAddToEachDim);
    ini.WriteBool(s, "sTakeTime", v.sTakeTime);
    ini.WriteFloat(s, "sTimeCost", v.sTimeCost);
    ini.WriteFloat(s, "sEachPathCost", v.sEachPathCost);
  }
  return ini.ToText();
}

// Loads one catalogue file; an unreadable one is noted and gives nothing.
std::optional<IniFile> LoadCatalogFile(const std::string& file, std::vector<std::string>& unreadable) {
  if (!PathExists(file)) return std::nullopt;
  IniFile ini = IniFile::Load(file);
  // Something that exists but is no file, or does not load, is noted here. A missing file was let
  // go above without a note, so a later save may create it.
  if (!FileExists(file) || !ini.Loaded()) {
    unreadable.push_back(NativePath(file));
    return std::nullopt;
  }
  return ini;
}

void WriteCatalogFile(const std::string& file, const std::string& text, const std::vector<std::string>& unreadable) {
  const std::string native = NativePath(file);
  // Both texts come from NativePath, so the same catalogue folder gives equal strings and a plain
  // comparison is enough.
  for (const std::string& u : unreadable)
    if (u == native) throw std::runtime_error("Cannot write " + native + ": it could not be read.");
  std::string why;
  if (!WriteFileAtomic(native, text, &why)) throw std::runtime_error("Cannot write " + native + ": " + why + ".");
}

}  // namespace

TMaterial DefaultMaterial() {
  TMaterial m;
  m.mName = "default";
  m.mPrice = 1.0;
  // No colour. The record's own default of 0 would be black and would match black shapes in the
  // colour assignment.
  m.mColor = -1;
  return m;
}

TService DefaultService() {
  TService s;
  s.sName = "default";
  s.sPrice = 1.0;
  s.sColor = -1;
  // The hourly price has no effect until sTakeTime is switched on, which stays false here.
  s.sTimeCost = 1.0;
  return s;
}

TMaterial TCatalog::GetMaterial(int32_t index) const {
  if (FMaterials.empty()) return {};
  if (index < 0 || index >= MaterialCount()) index = 0;
  return FMaterials[static_cast<size_t>(index)];
}

TService TCatalog::GetService(int32_t index) const {
  if (FServices.empty()) return {};
  if (index < 0 || index >= ServiceCount()) index = 0;
  return FServices[static_cast<size_t>(index)];
}

void TCatalog::SetMaterial(int32_t index, const TMaterial& value) {
  if (index >= 0 && index < MaterialCount()) FMaterials[static_cast<size_t>(index)] = value;
}

void TCatalog::SetService(int32_t index, const TService& value) {
  if (index >= 0 && index < ServiceCount()) FServices[static_cast<size_t>(index)] = value;
}

void TCatalog::AddMaterial(const TMaterial& value) {
  FMaterials.push_back(value);
  // The count already includes the new entry, hence the minus one: the first entry added gets
  // index 0.
  FMaterials.back().mIndex = MaterialCount() - 1;
}

void TCatalog::AddService(const TService& value) {
  FServices.push_back(value);
  FServices.back().sIndex = ServiceCount() - 1;
}

void TCatalog::RemoveMaterial(int32_t index) {
  // Later entries move down one place, so a position held elsewhere changes its meaning: after
  // entry 1 is removed, position 2 is the former entry 3.
  if (index > 0 && index < MaterialCount()) FMaterials.erase(FMaterials.begin() + index);
}

void TCatalog::RemoveService(int32_t index) {
  if (index > 0 && index < ServiceCount()) FServices.erase(FServices.begin() + index);
}

void TCatalog::LoadFromFile(const std::string& catalog) {
  FMaterials.clear();
  FServices.clear();
  // The notes of an earlier load go too, so a file that has become readable since can be saved
  // again.
  FUnreadable.clear();
  const std::string materials = CatalogFile(catalog, "materials.ini");
  const std::string services = CatalogFile(catalog, "services.ini");

  // The classic price lists, once: they reach the catalogue files when the
  // catalogue is next saved.
  if (!PathExists(materials))
    for (const auto& [name, price] : ReadOldPriceList(kOldMaterials)) {
      // Only the name and price are imported; the other fields keep the record's defaults, such as
      // colour 0 and pricing by running metre.
      TMaterial m;
      m.mName = name;
      m.mPrice = price;
      AddMaterial(m);
    }
  if (!PathExists(services))
    for (const auto& [name, price] : ReadOldPriceList(kOldServices)) {
      TService s;
      s.sName = name;
      s.sPrice = price;
      AddService(s);
    }

  // Sections in file order, whatever their names; a key missing or not a
  // number of its kind gives its default.
  if (const std::optional<IniFile> ini = LoadCatalogFile(materials, FUnreadable)) {
    const std::vector<std::string> sections = ini->Sections();
    for (size_t i = 0; i < sections.size(); ++i) {
      const std::string& s = sections[i];
      TMaterial m;
      // A section without a name is called by its position: the third one becomes "2".
      m.mName = ini->ReadString(s, "mName", IntToStr(static_cast<int64_t>(i)));
      m.mPrice = ini->ReadFloat(s, "mPrice", 0);
      m.mColor = ini->ReadInteger(s, "mColor", -1);
      m.mTakeColorFrom = ini->ReadInteger(s, "mTakeColorFrom", 0);
      m.mCalculateAs = ini->ReadInteger(s, "mCalculateAs", 0);
      m.mMarkIfBigger = ReadSize(*ini, s, "mMarkIfBigger");
      m.mMinimumSize = ReadSize(*ini, s, "mMinimumSize");
      m.mAddToEachDim = ReadSize(*ini, s, "mAddToEachDim");
      AddMaterial(m);
    }
  }
  // Reached after both the import and the file, so an empty or unreadable materials.ini also ends
  // with one entry, and index 0 can be read after a completed load.
  if (FMaterials.empty()) AddMaterial(DefaultMaterial());

  if (const std::optional<IniFile> ini = LoadCatalogFile(services, FUnreadable)) {
    const std::vector<std::string> sections = ini->Sections();
    for (size_t i = 0; i < sections.size(); ++i) {
      const std::string& s = sections[i];
      TService v;
      v.sName = ini->ReadString(s, "sName", IntToStr(static_cast<int64_t>(i)));
      v.sPrice = ini->ReadFloat(s, "sPrice", 0);
      v.sColor = ini->ReadInteger(s, "sColor", -1);
      v.sTakeColorFrom = ini->ReadInteger(s, "sTakeColorFrom", 0);
      v.sCalculateAs = ini->ReadInteger(s, "sCalculateAs", 0);
      v.sAddToEachDim = ReadSize(*ini, s, "sAddToEachDim");
      v.sTakeTime = ini->ReadBool(s, "sTakeTime", false);
      // Without the key an hour costs 1, as in DefaultService, while the other prices fall back to
      // 0.
      v.sTimeCost = ini->ReadFloat(s, "sTimeCost", 1.0);
      v.sEachPathCost = ini->ReadFloat(s, "sEachPathCost", 0);
      AddService(v);
    }
  }
  if (FServices.empty()) AddService(DefaultService());
}

void TCatalog::SaveToFile(const std::string& catalog) const {
  const std::string materials = CatalogFile(catalog, "materials.ini");
  const std::string services = CatalogFile(catalog, "services.ini");
  if (!ForceDirectories(catalog)) throw std::runtime_error("Cannot make the folder " + NativePath(catalog) + ".");
  // Materials go first: when this write throws, services.ini is not touched.
  WriteCatalogFile(materials, MaterialsText(FMaterials), FUnreadable);
  WriteCatalogFile(services, ServicesText(FServices), FUnreadable);
}

std::string CostCatalogOptionsFile() { return FormSettingsFile("TCost2019Fm"); }
std::string ClassicCostOptionsFile() { return FormSettingsFile("TCost2014Fm"); }

TCostListOptions ReadCostListOptions() {
  TCostListOptions o;
  const IniFile ini = IniFile::Load(CostCatalogOptionsFile());
  for (size_t i = 0; i < o.ShowColumn.size(); ++i)
    o.ShowColumn[i] = ini.ReadInteger("Column", "ShowColumn" + IntToStr(static_cast<int64_t>(i)), 1);
  o.ecUnits = ini.ReadInteger("main", "ecUnits", 0);
  o.SortByName = ini.ReadInteger("main", "SortByName", 1);
  o.ShowDuplicates = ini.ReadInteger("main", "ShowDuplicates", 1);
  o.StartNewFunction = IniReadInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 1);
  return o;
}

void WriteCostListOptions(const TCostListOptions& o) {
  UpdateIni(CostCatalogOptionsFile(), [&](IniFile& ini) {
    // Starts at 1 because the number column is shown whatever its flag says; ShowColumn0 is read
    // but not written.
    for (size_t i = 1; i < o.ShowColumn.size(); ++i)
      ini.WriteInteger("Column", "ShowColumn" + IntToStr(static_cast<int64_t>(i)), o.ShowColumn[i]);
    ini.WriteInteger("main", "ecUnits", o.ecUnits);
    ini.WriteInteger("main", "SortByName", o.SortByName);
    ini.WriteInteger("main", "ShowDuplicates", o.ShowDuplicates);
  });
  // This option lives in the classic calculator's settings file, so it needs a write of its own,
  // matching the separate read in ReadCostListOptions.
  IniWriteInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", o.StartNewFunction);
}

}  // namespace zelk
