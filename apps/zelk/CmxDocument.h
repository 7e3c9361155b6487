#pragma once
// Opening a CMX file of another program as a stand-in document: the
// plug-in's own CMX reader gives the pages, curves, rectangles, fills and
// outlines; each page takes the size the file gives it (or one that holds
// what it draws), and the shapes, stored from the page's centre, land on
// it. Fills are uniform, fountains (conical ones as linear, square ones as
// radial) or patterns (shown in their foreground colour, the file's tile
// not read); colours are as other programs show them (CmxColors.h).
// Bitmaps, texts and what lies inside clipping regions are not read. The
// document keeps the CMX file's name; it is saved as SVG only, and the CMX
// file is never written.

#include <memory>
#include <string>

#include "platform/standin/StandinDocument.h"

namespace zelk {

// True for a file name that ends in ".cmx" (any case).
bool IsCmxDocumentPath(const std::string& path);

// Reads the file into a new document; a file that cannot be read, or is
// damaged, throws StandinFileError naming the file and the reason.
std::shared_ptr<StandinDocument> ReadCmxDocument(const std::string& path);

}  // namespace zelk
