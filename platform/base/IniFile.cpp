/*
 * Parses ini text into an ordered list of sections, each with its ordered entries and an index
 * from folded key to position, and writes the same structure back as text. Reads and writes by
 * name go through FindSection and then the section's Find or Put, so names are folded in the same
 * way everywhere. Lines that are not values are entries with an empty key, which the index leaves
 * out. Code that removes or moves entries must rebuild that index.
 */
#include "platform/base/IniFile.h"

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"

namespace zelk {

IniFile IniFile::Load(std::string_view path) noexcept {
  try {
    const std::string native = MapPath(path).string();
    auto raw = ReadBinaryFile(native);
    if (!raw) return IniFile{};
    // The mark is looked for in the raw bytes, before decoding. A UTF-16 file does not begin with
    // it, so bom_ stays false there.
    const bool bom = raw->size() >= 3 && raw->compare(0, 3, "\xEF\xBB\xBF") == 0;
    IniFile ini = FromText(DecodeTextBytes(*raw));
    ini.loaded_ = true;
    ini.bom_ = bom;
    return ini;
  } catch (...) {
    return IniFile{};  // a path that cannot be resolved reads as missing
  }
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  Section* current = nullptr;
  for (const std::string& rawLine : SplitLines(text)) {
    std::string line = Trim(rawLine);
    if (line.empty()) continue;
    // A line that passes has at least two characters, since its first and last differ, so the
    // substr length below cannot wrap around.
    if (line.front() == '[' && line.back() == ']') {
      std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
      // A section named twice is continued, not doubled. AddSection may move the whole vector, so
      // current is set anew at each header and no older Section pointer may be kept across it.
      current = ini.FindSection(name);
      if (!current) current = &ini.AddSection(name);
      continue;
    }
    if (!current) continue;  // lines before the first section are not part of any value
    // A line without a key ("=value") is kept as text too: written back
    // without its "=" it would read as a key it never was.
    auto eq = line.find('=');
    // Comments and lines without a key are stored whole in value, in their place among the keys.
    if (eq == std::string::npos || eq == 0 || line.front() == ';') {
      current->entries.push_back({"", "", line});
      continue;
    }
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". The line is already
    // trimmed, leaving only the blanks around the "=" to remove.
    std::string key = TrimRight(std::string_view(line).substr(0, eq));
    std::string value = TrimLeft(std::string_view(line).substr(eq + 1));
    // A repeated key: the last one counts.
    current->Put(key, FoldCase(key), value);
  }
  return ini;
}

std::string IniFile::ToText() const {
  std::string out;
  if (bom_) out += "\xEF\xBB\xBF";
  for (size_t i = 0; i < sections_.size(); ++i) {
    // Blank lines are dropped on reading and put back here between sections, so they do not pile
    // up over repeated saves.
    if (i > 0) out += "\r\n";
    out += "[" + sections_[i].name + "]\r\n";
    for (const Entry& e : sections_[i].entries) {
      if (e.key.empty())
        out += e.value;
      else
        out += e.key + "=" + e.value;
      out += "\r\n";
    }
  }
  // Values may hold zero bytes (the file had them); with the line ends
  // written as CR LF they can fall on one side of the code units, and the
  // file would read back as UTF-16. The UTF-8 mark keeps it UTF-8.
  if (!bom_ && ReadsAsUtf16WithoutMark(out)) out.insert(0, "\xEF\xBB\xBF");
  return out;
}

bool IniFile::Save(std::string_view path, std::string* reason) const {
  return WriteFileAtomic(MapPath(path).string(), ToText(), reason);
}

// The pointer holds only until entries grows or shrinks.
IniFile::Entry* IniFile::Section::Find(const std::string& f) {
  auto it = index.find(f);
  return it == index.end() ? nullptr : &entries[it->second];
}

// An existing key keeps its place and its first spelling; only the value changes.
void IniFile::Section::Put(std::string key, std::string f, std::string value) {
  if (Entry* e = Find(f)) {
    e->value = std::move(value);
    return;
  }
  // The size before push_back is the position the new entry will get, and f must be copied into
  // the index before it is moved from below.
  index.emplace(f, entries.size());
  entries.push_back({std::move(key), std::move(f), std::move(value)});
}

void IniFile::Section::Reindex() {
  index.clear();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].key.empty()) index.emplace(entries[i].folded, i);
}

std::string IniFile::SectionName(std::string_view name) {
  // As a "[...]" line is read back: without line breaks, trimmed.
  std::string n(name);
  for (char& c : n)
    if (c == '\r' || c == '\n') c = ' ';
  return Trim(n);
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  const std::string f = FoldCase(SectionName(name));
  for (Section& s : sections_)
    if (s.folded == f) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  // The cast is sound because the other overload changes nothing.
  return const_cast<IniFile*>(this)->FindSection(name);
}

// Does not look for a section of the same name, so callers try FindSection first. The reference
// holds until the next section is added or erased.
IniFile::Section& IniFile::AddSection(std::string_view name) {
  const std::string n = SectionName(name);
  sections_.push_back({n, FoldCase(n), {}});
  return sections_.back();
}

// None means that the section or key is missing; a key with nothing after its "=" gives an empty
// string.
std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  const Entry* e = const_cast<Section*>(s)->Find(FoldCase(Trim(key)));
  if (!e) return std::nullopt;
  return e->value;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Value(section, key);
  return v ? *v : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Value(section, key);
  return v ? StrToIntDef(*v, def) : def;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  auto v = Value(section, key);
  return v ? StrToFloatDef(*v, def) : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // The default passes through as 1 or 0, so text that is not an integer, such as "yes", gives def
  // and not false.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Creates the section and the key at the end when they are missing. The key is trimmed as FromText
// and Value trim it, so it is found again.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (!s) s = &AddSection(section);
  const std::string k = Trim(key);
  // Line breaks cannot be stored in an ini line; they become blanks.
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  s->Put(k, FoldCase(k), std::move(v));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, IntToStr(value));
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) out.push_back(s.name);
  return out;
}

// Entries with an empty key are kept text lines and are left out, here and in ReadSectionValues.
std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.key.empty()) out.push_back(e.key);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.key.empty()) out.emplace_back(e.key, e.value);
  return out;
}

void IniFile::EraseSection(std::string_view section) {
  const std::string f = FoldCase(SectionName(section));
  std::erase_if(sections_, [&](const Section& s) { return s.folded == f; });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSection(section)) {
    const std::string f = FoldCase(Trim(key));
    // Kept text lines have an empty folded key, so without the first test deleting an empty key
    // would remove them all.
    std::erase_if(s->entries, [&](const Entry& e) { return !e.key.empty() && e.folded == f; });
    // Erasing shifts the later entries down, and the index would still hold their old positions.
    s->Reindex();
  }
}

}  // namespace zelk
