#pragma once
// The fillet curve tool's run over the selection: the settings, the test that
// tells outer contours from holes, and each selected curve read into records,
// rounded and written back into the same shape.

#include <string>

#include "platform/host/HostSubPath.h"

namespace zelk {

// The dialog's settings as the run reads them, section "Form" of
// TFillet2014Fm's settings file. nnThreshAngle and nnTubeRoundFactor are
// shown by no control; saving the dialog keeps them.
struct FilletSettings {
  int ThreshAngle = 170;  // a node is a corner when its interior angle is below it (degrees)
  double Radius = 20;     // nnTubeRoundD, millimetres
  int Method = 0;         // nnTubeRoundV
  bool Force = false;     // nnTubeRoundForce
  int Factor = 3;         // nnTubeRoundFactor

  // The turn beyond which a node is a corner: |180 - ThreshAngle| degrees in
  // radians, at least 0.26.
  double Threshold() const;
};

// The settings file of the dialog.
std::string FilletSettingsFile();
// A missing file or key gives the default.
FilletSettings ReadFilletSettings();

// 1 for an open path or an outer contour, 0 for a hole: which side of the
// path's start the material of the whole curve lies on.
int SubPathOrientation(const HostSubPathRef& subPath);

// Rounds the corners of every selected curve in one undo step, "Smooth Node".
// A selection that is empty, holds a group or a shape that is not a curve is
// refused with a message and left alone. A host failure takes the whole step
// back and says "Unable to proceed." with the reason.
void FilletSelection();

// Rounds the corners of the one selected shape when it is a curve; runs inside
// an open command group with the document in millimetres. Throws the host's
// error.
void FilletShape();

}  // namespace zelk
