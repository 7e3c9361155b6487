#pragma once
// Corner features of the "Node extension" operation, on the shape model:
// lead-ins and lead-outs at the start node of closed paths, triangular loops
// outside outer corners, and the centres of the dog-bone and kerf circles
// at inner corners. Fillets of inner and outer corners are left to the host
// by the writing stage.
//
// Closed paths are expected oriented: outer paths clockwise and holes
// counter-clockwise (Y upwards), so that a positive turn marks an outer
// corner. Lengths are millimetres, angles of the parameters degrees.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

enum TCornerFeature : int32_t {
  kFeatureNodeExtension = 0,
  kFeatureSpecialCornerform = 1,
  kFeatureDogBone = 2,
  kFeatureKerf = 3,
  kFeatureFilletInner = 4,
  kFeatureFilletOuter = 5,
};

struct TNodeExtensionParams {
  int32_t Feature = kFeatureNodeExtension;
  bool LeaveOriginal = false;
  double Size = 1;            // extension size (0, 1) or radius (2 .. 5)
  int32_t ProcessNodes = 0;   // 0 "in+out", 1 "in", 2 "out"
  int32_t ExtensionType = 0;  // 0 "arc", 1 "line"
  double ExtensionAngle = 0;
  double MinAngle = 5;
  bool ReverseDirection = false;
  bool CloseLeaf = false;
};

// The turn of a path at a node: B the point the path arrives from (the end
// control point of the incoming segment), A the point it leaves towards
// (the start control point of the outgoing one). A handle drawn in onto its
// node says nothing of the direction: the segment's other control point,
// then its far node, stands in for it.
struct TNodeTurn {
  TNodeSimple B, M, A;
  double turn = 0;       // AngleBetween(B, M, A), positive at an outer corner
  double deviation = 0;  // degrees from a straight run
  double thetaIn = 0;    // arriving direction
  double thetaOut = 0;   // leaving direction
  double thetaBack = 0;  // from the node back along the arriving segment
};
TNodeTurn TurnAt(const TZelkOneSegment& In, const TZelkOneSegment& Out);

class TNodeExtensionEngine {
 public:
  TNodeExtensionParams Params;
  // The shapes read from the selection; the geometry may replace them.
  std::unique_ptr<TZelkShapes> Working = std::make_unique<TZelkShapes>();
  // Circle centres of the dog-bone and kerf features.
  std::vector<TNodeSimple> CornerPoints;
  // Told the progress in percent (60 .. 100 during the geometry).
  std::function<void(int32_t)> OnProgress;
  // Asked once per shape; true ends the geometry with failure.
  std::function<bool()> StopRequested;

  // Applies the chosen feature to every path of the working shapes; false
  // when a stop was requested.
  bool ApplyCornerFeature();

 private:
  void ExtendStartNode(TZelkOnePath& path);
  // The path with a loop after every qualifying corner; with CloseLeaf off
  // the pieces between the left-out loop tips instead.
  std::vector<std::unique_ptr<TZelkOnePath>> AddCornerLoops(const TZelkOnePath& path);
  void CollectCorners(const TZelkOnePath& path);
};

}  // namespace zelk
