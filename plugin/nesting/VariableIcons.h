#pragma once
// The pictures of the variable-data tool's windows: the column type icons
// of the grid and the column list, the editor's tool bar, the entries of
// the lists drawn with a picture each, and the icon buttons.

#include <cstdint>
#include <memory>

namespace zelk {

class Bitmap;
class TImageList;

// The type icons (16 x 16), in the order the grid and the column list use
// them, and the marker of a column with an assigned shape.
enum : int { viString, viImage, viQRCode, viBarcode, viURL, viLink, viAssigned };
// The icon of a type word's base type; -1 for a base type without one.
int VariableTypeIcon(int32_t type);

void FillTypeImages(TImageList& list);
// Add, rename and delete a column, delete a row, assign an image (16 x 16
// at 100 per cent, drawn larger for an enlarged tool bar).
void FillEditorToolImages(TImageList& list, int percent = 100);
// The pictures of the list entries (44 x 28): the generator's four modes,
// the four fill directions, the seven origins and the two crop-mark types.
void FillGeneratorImages(TImageList& list);
void FillDirectionImages(TImageList& list);
void FillOriginImages(TImageList& list);
void FillCropMarkTypeImages(TImageList& list);

// The pictures of the icon buttons (18 x 18).
enum class VariableGlyph { Undo, Expand, Collapse, FindReplace, PageNumbers, AddPreset, DeletePreset };
std::shared_ptr<Bitmap> VariableButtonGlyph(VariableGlyph glyph);

}  // namespace zelk
