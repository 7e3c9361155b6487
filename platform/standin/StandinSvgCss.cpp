/*
 * Reads CSS text into rules and finds the declarations that apply to one element of an XML tree.
 * StyleSheet::Add strips comments, cuts the text into rules, and passes each block to
 * ParseDeclarations and each selector of a comma list to ParseSelector; every accepted selector
 * becomes a rule of its own. Match tests the stored rules from their rightmost compound outwards
 * and appends the declarations of those that fit, weakest first, so a caller applying them in
 * order ends with the strongest. Sheets have to be added in document order, since the position in
 * rules_ settles ties.
 */
#include "platform/standin/StandinSvgCss.h"

#include <algorithm>
#include <cctype>

#include "platform/standin/StandinSvgParse.h"

namespace zelk::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Bytes from 0x80 up count as name characters, so a UTF-8 name is taken whole without decoding it.
// The cast matters because std::isalnum is undefined for a negative char.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80 ||
         c == '\\';
}

// The text without comments.
std::string WithoutComments(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      // A comment that is never closed swallows the rest of the text.
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
    } else {
      out += s[i++];
    }
  }
  return out;
}

// A name at i (identifier characters, with backslash escapes kept as the
// character they escape).
std::string Name(std::string_view s, size_t& i) {
  std::string out;
  while (i < s.size() && IsNameChar(s[i])) {
    // Steps over the backslash and takes the next character whatever it is, so a\:b gives a:b; a
    // backslash at the very end is kept itself.
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i++];
  }
  return out;
}

// Splits at commas outside brackets and quotes.
std::vector<std::string_view> SplitList(std::string_view s) {
  // The pieces are views into the caller's text, which has to outlive them. Empty text gives one
  // empty piece, which ParseSelector refuses.
  std::vector<std::string_view> out;
  int depth = 0;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

}  // namespace

std::vector<Declaration> ParseDeclarations(std::string_view block) {
  std::vector<Declaration> out;
  const std::string text = WithoutComments(block);
  // Split at semicolons outside quotes and brackets (a url may hold one).
  size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One step past the end acts as a semicolon, so the last declaration needs none, and a quote
    // or bracket left open there still yields its text as a declaration.
    const char c = i < text.size() ? text[i] : ';';
    if (quote) {
      if (c == quote) quote = 0;
      if (i < text.size()) continue;
    } else if (c == '"' || c == '\'') {
      quote = c;
      continue;
    } else if (c == '(') {
      ++depth;
      continue;
    } else if (c == ')' && depth > 0) {
      --depth;
      continue;
    }
    if (c != ';' || (depth > 0 && i < text.size())) continue;
    const std::string_view item = std::string_view(text).substr(start, i - start);
    start = i + 1;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    Declaration d;
    d.Name = Lower(Trim(item.substr(0, colon)));
    std::string value = Trim(item.substr(colon + 1));
    const std::string lower = Lower(value);
    const size_t bang = lower.rfind('!');
    // For "blue !important" the last ! is at 5 and the word after it matches, so the value becomes
    // "blue". The position is found in the lower-case copy but used on the original, which relies
    // on Lower keeping the length.
    if (bang != std::string::npos && Trim(std::string_view(lower).substr(bang + 1)) == "important") {
      d.Important = true;
      value = Trim(std::string_view(value).substr(0, bang));
    }
    d.Value = std::move(value);
    if (!d.Name.empty()) out.push_back(std::move(d));
  }
  return out;
}

bool StyleSheet::ParseSelector(std::string_view text, Selector& out) {
  const std::string s = Trim(text);
  if (s.empty()) return false;
  // Compounds gather in reading order and are turned round at the end, because matching starts at
  // the element itself. The result is written on success only.
  std::vector<Simple> parts;  // left to right
  std::vector<char> combinators;
  size_t i = 0;
  // The combinator seen since the last compound, 0 for none. A space gives way to a following >, +
  // or ~, and spaces after one of those leave it alone, so "a > b" is joined by > only.
  char pending = 0;
  long ids = 0, classes = 0, types = 0;
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (!pending) pending = ' ';
      continue;
    }
    if (s[i] == '>' || s[i] == '+' || s[i] == '~') {
      // Refuses a combinator with nothing before it, and two in a row such as "a > > b".
      if (parts.empty() || (pending && pending != ' ')) return false;
      pending = s[i++];
      continue;
    }
    Simple simple;
    bool any = false;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '>' && s[i] != '+' && s[i] != '~') {
      const char c = s[i];
      if (c == '*') {
        ++i;
        any = true;
      } else if (c == '#') {
        ++i;
        simple.Id = Name(s, i);
        if (simple.Id.empty()) return false;
        ++ids;
        any = true;
      } else if (c == '.') {
        ++i;
        std::string cls = Name(s, i);
        if (cls.empty()) return false;
        simple.Classes.push_back(std::move(cls));
        ++classes;
        any = true;
      } else if (c == '[') {
        const size_t close = s.find(']', i);
        if (close == std::string::npos) return false;
        const std::string inner = Trim(std::string_view(s).substr(i + 1, close - i - 1));
        i = close + 1;
        const size_t eq = inner.find('=');
        if (eq == std::string::npos) {
          simple.Attributes.emplace_back(inner, "\x01");
        } else {
          // Operators such as ~= and ^= are refused rather than read as plain equality, which
          // would test for the wrong attribute name.
          if (eq > 0 && std::string("~|^$*").find(inner[eq - 1]) != std::string::npos) return false;
          std::string value = Trim(std::string_view(inner).substr(eq + 1));
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
          simple.Attributes.emplace_back(Trim(std::string_view(inner).substr(0, eq)), value);
        }
        ++classes;
        any = true;
      } else if (c == ':') {
        ++i;
        if (i < s.size() && s[i] == ':') return false;  // pseudo-elements draw nothing here
        const std::string pseudo = Lower(Name(s, i));
        if (pseudo != "first-child") return false;  // states such as :hover never hold in a drawing
        simple.FirstChild = true;
        ++classes;
        any = true;
      } else if (IsNameChar(c)) {
        // A type name has to open its compound: after a class, an id or * a further bare name is
        // refused.
        if (any) return false;
        simple.Type = Name(s, i);
        ++types;
        any = true;
      } else {
        return false;
      }
    }
    if (!any) return false;
    if (!parts.empty()) combinators.push_back(pending ? pending : ' ');
    pending = 0;
    parts.push_back(std::move(simple));
  }
  if (parts.empty() || (pending && pending != ' ')) return false;
  // "a > b c" is stored as the parts c, b, a with the combinators space and >, so Combinators[0]
  // leads from c to b.
  out.Parts.assign(parts.rbegin(), parts.rend());
  out.Combinators.assign(combinators.rbegin(), combinators.rend());
  // "#a.b g" has one id, one class and one type: 1000000 + 1000 + 1 = 1001001. A single class
  // outranks the types only while there are fewer than 1000 of them, and likewise an id the
  // classes.
  out.Specificity = ids * 1000000 + classes * 1000 + types;
  return true;
}

void StyleSheet::Add(std::string_view css) {
  const std::string text = WithoutComments(css);
  size_t i = 0;
  const auto skipBlock = [&](size_t open) {
    // Passes over a block with nested blocks; returns the position after it.
    int depth = 0;
    for (size_t k = open; k < text.size(); ++k) {
      if (text[k] == '{') ++depth;
      if (text[k] == '}' && --depth == 0) return k + 1;
    }
    return text.size();
  };
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) break;
    if (text.compare(i, 4, "<!--") == 0) {
      i += 4;
      continue;
    }
    if (text.compare(i, 3, "-->") == 0) {
      i += 3;
      continue;
    }
    if (text[i] == '@') {
      const size_t semi = text.find(';', i), open = text.find('{', i);
      // A semicolon before any brace ends a statement such as @import; otherwise the at-rule owns
      // a block, which is skipped whole with the rules nested in it.
      if (open == std::string::npos || (semi != std::string::npos && semi < open)) {
        i = semi == std::string::npos ? text.size() : semi + 1;
      } else {
        i = skipBlock(open);
      }
      continue;
    }
    const size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const size_t close = text.find('}', open);
    const std::string_view selectors = std::string_view(text).substr(i, open - i);
    const std::string_view block =
        std::string_view(text).substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
    i = close == std::string::npos ? text.size() : close + 1;
    const std::vector<Declaration> declarations = ParseDeclarations(block);
    if (declarations.empty()) continue;
    for (std::string_view one : SplitList(selectors)) {
      Rule rule;
      // Only the refused selector is dropped: of "a:hover, b" the rule for b stays.
      if (!ParseSelector(one, rule.Sel)) continue;
      rule.Order = rules_.size();
      rule.Declarations = declarations;
      rules_.push_back(std::move(rule));
    }
  }
}

bool StyleSheet::Matches(const Simple& s, pugi::xml_node n, const LocalName& local) {
  if (n.type() != pugi::node_element) return false;
  if (!s.Type.empty() && local(n) != s.Type) return false;
  if (!s.Id.empty() && s.Id != n.attribute("id").value()) return false;
  if (!s.Classes.empty()) {
    const std::string_view cls = n.attribute("class").value();
    for (const std::string& want : s.Classes) {
      bool found = false;
      size_t k = 0;
      while (k < cls.size() && !found) {
        while (k < cls.size() && IsSpace(cls[k])) ++k;
        size_t e = k;
        while (e < cls.size() && !IsSpace(cls[e])) ++e;
        // Compares whole words, so the class list "ab c" does not satisfy .a. Trailing spaces give
        // an empty word, which matches nothing because ParseSelector refuses empty class names.
        found = cls.substr(k, e - k) == want;
        k = e;
      }
      if (!found) return false;
    }
  }
  for (const auto& [name, value] : s.Attributes) {
    const pugi::xml_attribute a = n.attribute(name.c_str());
    if (!a || (value != "\x01" && value != a.value())) return false;
  }
  if (s.FirstChild) {
    // Text and comments before the element do not count, only elements do.
    for (pugi::xml_node p = n.previous_sibling(); p; p = p.previous_sibling())
      if (p.type() == pugi::node_element) return false;
  }
  return true;
}

// Tests one compound against n, then walks outwards for the rest. It needs one combinator fewer
// than compounds, as ParseSelector leaves them; the check for the last part comes before
// Combinators is read and keeps the index in range.
bool StyleSheet::MatchesFrom(const Selector& sel, size_t part, pugi::xml_node n, const LocalName& local) {
  if (!Matches(sel.Parts[part], n, local)) return false;
  if (part + 1 == sel.Parts.size()) return true;
  const auto previousElement = [](pugi::xml_node x) {
    for (x = x.previous_sibling(); x; x = x.previous_sibling())
      if (x.type() == pugi::node_element) return x;
    return pugi::xml_node();
  };
  switch (sel.Combinators[part]) {
    // For the root element the parent is the document node, which Matches refuses because it is
    // not an element.
    case '>': return MatchesFrom(sel, part + 1, n.parent(), local);
    case '+': {
      const pugi::xml_node p = previousElement(n);
      return p && MatchesFrom(sel, part + 1, p, local);
    }
    // The nearest sibling or ancestor that matches the next compound
    // decides (no backtracking: the time stays linear in the depth).
    case '~':
      for (pugi::xml_node p = previousElement(n); p; p = previousElement(p))
        if (Matches(sel.Parts[part + 1], p, local)) return MatchesFrom(sel, part + 1, p, local);
      return false;
    default:
      for (pugi::xml_node p = n.parent(); p && p.type() == pugi::node_element; p = p.parent())
        if (Matches(sel.Parts[part + 1], p, local)) return MatchesFrom(sel, part + 1, p, local);
      return false;
  }
}

void StyleSheet::Match(pugi::xml_node element, const LocalName& local, std::vector<Declaration>& out) const {
  std::vector<const Rule*> hits;
  for (const Rule& r : rules_)
    if (MatchesFrom(r.Sel, 0, element, local)) hits.push_back(&r);
  std::stable_sort(hits.begin(), hits.end(), [](const Rule* a, const Rule* b) {
    return a->Sel.Specificity != b->Sel.Specificity ? a->Sel.Specificity < b->Sel.Specificity : a->Order < b->Order;
  });
  // Appends, so what the caller's list already held stays in front. The Important flag travels
  // with each declaration and plays no part in the order here.
  for (const Rule* r : hits) out.insert(out.end(), r->Declarations.begin(), r->Declarations.end());
}

}  // namespace zelk::svg
