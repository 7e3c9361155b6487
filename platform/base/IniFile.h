#pragma once
// An ini file held in memory: sections and keys keep their order and are
// matched without regard to case. Files are UTF-8 (a byte-order mark is
// accepted and kept; UTF-16 files are read too), read whole and written
// back whole as they were understood: lines that are no values stay as
// they stand, and names are stored as a file gives them back (section
// names trimmed, without line breaks).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelk {

class IniFile {
 public:
  IniFile() = default;

  // Loads a file given as a plug-in path (C:\Zelk\... or native). A missing
  // or unreadable file gives an empty object; Loaded() tells which.
  static IniFile Load(std::string_view path) noexcept;
  static IniFile FromText(std::string_view text);

  // Writes the whole object to path; the folder must exist. False on
  // failure; reason, when given, then says why in a few words.
  bool Save(std::string_view path, std::string* reason = nullptr) const;
  std::string ToText() const;

  bool Loaded() const { return loaded_; }
  bool HasBom() const { return bom_; }
  void SetBom(bool bom) { bom_ = bom; }

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  bool ValueExists(std::string_view section, std::string_view key) const { return Value(section, key).has_value(); }
  bool SectionExists(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Numbers fall back to def when the key is missing or its text is not a
  // number of the right kind. Floats use the locale's decimal separator.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  // Integers: 0 is false, any other number true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  std::vector<std::string> Sections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // keys in order
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  struct Entry {
    std::string key;     // empty for a line without "=" (kept as text)
    std::string folded;  // key folded for matching
    std::string value;   // the value, or the whole line when key is empty
  };
  struct Section {
    std::string name;
    std::string folded;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;  // folded key -> entry
    Entry* Find(const std::string& folded);
    void Put(std::string key, std::string folded, std::string value);
    void Reindex();
  };
  static std::string SectionName(std::string_view name);
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  Section& AddSection(std::string_view name);

  std::vector<Section> sections_;
  bool loaded_ = false;
  bool bom_ = false;
};

}  // namespace zelk
