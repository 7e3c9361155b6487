#pragma once
// Routines that work on the host document for many tools: the
// document-scale warning and the conversion of the selection to curves.

#include <cstdint>

namespace zelk {

// Warns when the active document is scaled (its scale is not 1:1).
void CheckDocumentScale();

}  // namespace zelk
