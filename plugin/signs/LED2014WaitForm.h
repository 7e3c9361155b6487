#pragma once
// The LED tool's operations on the document and the records they share:
// the options of one LED run, the LEDs a placement computes, the runs of a
// path, and the document tools that work on LED shapes already placed
// (recognised by their names, LEDShapeName): select all, select those of
// one module, remove overlapping ones, select those near or inside the
// selected outlines, and count them per module for the cost list.
//
// Host failures are not caught here: they propagate to the caller, which
// reports them. Lengths are millimetres.

#include <cstdint>
#include <vector>

#include "platform/host/HostTypes.h"

namespace zelk {

// One placed LED.
struct TOneLED {
  int32_t ID = 0;           // 0 from every placement
  int32_t Index = -1;       // catalogue index of the module, -1 for the custom shape
  double W = 0;             // size along its path
  double H = 0;             // size across its path
  double X = 0, Y = 0;      // centre
  double Offset = 0;        // length along its path where it was placed
  double Angle = 0;         // degrees, counter-clockwise
  int32_t CustomColor = 0;  // colour of its diodes (red in the low byte)
  bool Enabled = false;     // work flag of the overlap removal
};
using TOneLEDArr = std::vector<TOneLED>;

// One run of a path: its first and last segment (1-based).
struct TSegmentsOrderOne {
  int32_t StartSegment = 0;
  int32_t EndSegment = 0;
};
struct TSegmentsOrder {
  std::vector<TSegmentsOrderOne> Item;
  int32_t Count() const { return static_cast<int32_t>(Item.size()); }
};

// The options of one LED run, filled by the LED dialog before every run.
struct TFilterLEDs {
  bool LEDSelected = false;  // a catalogue module or the custom shape is chosen
  int32_t LEDIndex = -1;     // catalogue index of the module, -1 for the custom shape
  double LEDWidth = 0.1;     // module size used for spacing, never below 0.1
  double LEDHeight = 0.1;
  bool DrawDiodes = true;        // rectangle modules are drawn with their diodes
  bool FixIntersections = true;  // overlapping LEDs are removed before output
  bool UseDiodeColor = true;     // false: diodes take the artwork's colour (fills)
  HostShapeRef DiodeShape;       // the custom shape
  bool UseDiode = true;          // a catalogue module; false: the custom shape
  bool OnlyPreview = false;      // results go to the LED preview, not the document
  uint8_t Rotate = 0;            // 0 along curve, 1 across, 2 none, 3 random
  bool BetweenCenters = false;   // distances between centres; false: between edges
};
extern TFilterLEDs LEDOptions;
// The LEDs the last LED operation computed.
extern TOneLEDArr PlacedLEDs;

// Selects every LED shape of the active page; nothing without a document
// or without LED shapes.
void SelectAllLEDs();
// Selects every LED shape named as the one selected shape, that is every
// shape of its module. Warns "Select one shape." unless exactly one shape
// is selected, "Select LED in document." when it is no LED shape.
void SelectSameLEDs();
// Of the selected LED shapes (in selection order), deletes each one that
// comes nearer to a kept one before it than half the larger side of each
// plus distance, in one undo step; nothing unless more than one shape is
// selected.
void FixLEDIntersections(double distance);
// Selects the LED shapes of catalogue modules whose centre lies nearer to
// the outline of a selected shape than half the module's larger side
// (byOutline), or inside a selected shape. Nothing when the selection
// gives no shapes.
void SelectLEDsUnder(bool byOutline);
// Counts the selected LED shapes per module into LEDCostList (rows by
// module number, ascending, with the catalogue's price and power); an
// empty list when nothing is selected.
void CountLEDs();

}  // namespace zelk
