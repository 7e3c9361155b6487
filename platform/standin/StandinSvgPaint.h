#pragma once
// The <defs> of a drawing being written: what the shapes' fountain and
// pattern fills refer to. A fountain fill becomes a gradient of its own; a
// pattern fill keeps the elements its file had (under their ids) with a
// pattern of this host's in front of them that places the tile where the
// shape now is. Ids never clash with those the file gives its shapes, and
// identical gradients are written once.

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinPaint.h"

namespace zelk::svg {

// The text of a document (or of one element) as pugixml writes it. When
// the memory runs out it throws std::bad_alloc: the text is never cut short
// (a stream would only set its bad bit and keep what it had).
std::string XmlText(const pugi::xml_document& document, const char* indent, unsigned flags);
std::string XmlText(const pugi::xml_node& node, const char* indent, unsigned flags);

// Whether the text is an id by XML's rules (a name without a colon: a
// letter, an underscore or a character beyond ASCII, then those, digits,
// hyphens and full stops).
bool IsXmlId(std::string_view text);

class PaintDefinitions {
 public:
  // The <defs> element goes first into svg; zelk is the prefix of this
  // host's namespace.
  PaintDefinitions(pugi::xml_node svg, std::string zelk);

  // Ids the file gives other elements (shapes named by their ids).
  void Reserve(const std::string& id) { reserved_.insert(id); }
  bool Reserved(const std::string& id) const { return reserved_.count(id) > 0; }
  // The ids of the elements that a pattern fill keeps; call for every
  // pattern fill before any fill is written. False when they clash with
  // those of another pattern fill's elements (that fill is then written
  // as its colour). The value must stay until the fills are written.
  bool Keep(const StandinPatternValue& p);
  // The same for elements kept as a file had them (each with an id at the
  // top, ids inside them reserved too); WriteElements writes them once.
  bool KeepElements(const std::string& definitions);
  void WriteElements(const std::string& definitions);

  // The paint (url(#id)) of a fill on an element whose own coordinates
  // `written` maps onto the page; box: the element's box in those
  // coordinates. Empty when the fill cannot be written as such.
  std::string Fountain(const StandinFountainValue& f, const standin::Affine& written, const standin::Box& box);
  std::string Pattern(const StandinPatternValue& p, const standin::Affine& written);

  // Leaves the <defs> out when nothing went into it.
  void Finish();

 private:
  std::string NewId();
  // The map from the coordinates a fill was given in to the element's;
  // false when they are the same (nothing to map).
  static bool Mapping(const standin::Affine& space, const standin::Affine& written, standin::Affine& out);

  pugi::xml_node svg_, defs_;
  std::string z_;
  std::set<std::string> reserved_;
  std::map<std::string, std::string> keptIds_;    // id of a kept element -> its text
  std::set<const StandinPatternValue*> kept_;     // the pattern fills whose elements are kept
  std::set<std::string> written_;                 // ids of the kept elements written
  std::map<std::string, std::string> gradients_;  // a gradient's text (without its id) -> its id
  int next_ = 0;
};

}  // namespace zelk::svg
