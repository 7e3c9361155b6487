#pragma once
// The pictures of the cassette dialog: one per method for the method list,
// and the sketches its value fields sit on. Drawn in code.

#include <memory>

#include "platform/canvas/Bitmap.h"

namespace zelk {

// The side of a method picture, in designed pixels.
inline constexpr int kCassetteMethodPictureSide = 64;

std::shared_ptr<Bitmap> CassetteMethodPicture(int method);

// What a sketch shows of the flat blank.
enum class CassetteSketch {
  Face,         // the face with its width and height
  FirstPass,    // the walls round the face, each side named
  SecondPass,   // the flanges round the walls
  Ears,         // the four corner ears
  WallMounts,   // the slots of the wall mounts along the side walls
  FacadeMounts, // the facade mounts along the side flanges
  CustomMount,  // the custom mount's profile
  CustomSize,   // the custom mount's top and bottom sizes
};
// A white picture of width x height with the sketch drawn in its top
// part; the value fields and their captions go on it.
std::shared_ptr<Bitmap> CassetteSketchPicture(CassetteSketch sketch, int width, int height);

// A field's caption written on a picture, left of the field at (x, y).
void WriteFieldCaption(Bitmap& picture, int x, int y, const char* caption);

}  // namespace zelk
