#pragma once
// CSS of SVG files: the declarations of a style attribute and the rules of
// <style> elements, matched against the elements of a pugixml tree.
// Selectors: type, universal, class, id, attribute presence and equality,
// :first-child, joined by descendant, child and sibling combinators, in
// comma lists. A rule with another selector (a pseudo-class such as :hover)
// never matches; at-rules (@media, @font-face, @import ...) are passed over.

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::svg {

struct Declaration {
  std::string Name;  // lower case
  std::string Value;
  bool Important = false;
};

// The declarations of a block ("fill:red; stroke : blue !important"),
// comments left out, in order.
std::vector<Declaration> ParseDeclarations(std::string_view block);

class StyleSheet {
 public:
  // The element's name without its SVG prefix (empty for other
  // namespaces).
  using LocalName = std::function<std::string(pugi::xml_node)>;

  // Appends the rules of a style sheet's text.
  void Add(std::string_view css);
  bool Empty() const { return rules_.empty(); }

  // The declarations of the rules that match the element, in cascade order
  // (lowest specificity first, later rules after earlier ones of the same
  // specificity).
  void Match(pugi::xml_node element, const LocalName& local, std::vector<Declaration>& out) const;

 private:
  struct Simple {
    std::string Type;  // empty: any
    std::string Id;
    std::vector<std::string> Classes;
    std::vector<std::pair<std::string, std::string>> Attributes;  // value "\x01": presence only
    bool FirstChild = false;
  };
  struct Selector {
    // Compounds from right to left; Combinators[i] joins Parts[i] to
    // Parts[i + 1] (' ', '>', '+', '~').
    std::vector<Simple> Parts;
    std::vector<char> Combinators;
    long Specificity = 0;
  };
  struct Rule {
    Selector Sel;
    size_t Order = 0;
    std::vector<Declaration> Declarations;
  };

  static bool ParseSelector(std::string_view text, Selector& out);
  static bool Matches(const Simple& s, pugi::xml_node n, const LocalName& local);
  static bool MatchesFrom(const Selector& sel, size_t part, pugi::xml_node n, const LocalName& local);

  std::vector<Rule> rules_;
};

}  // namespace zelk::svg
