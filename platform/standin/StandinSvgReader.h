#pragma once
// Reading a parsed SVG file into a stand-in document (see StandinSvg.h for
// what is read and how the host's own attributes come back).

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "platform/standin/StandinDocument.h"

namespace zelk::svg {

// Builds the document; throws BadFile. Pictures given by a relative path
// are looked up in baseFolder (to learn their size). What could only be
// approximated is set as the document's ReadApproximations.
std::shared_ptr<StandinDocument> ReadDocument(const pugi::xml_document& xml, const std::string& baseFolder);

}  // namespace zelk::svg
