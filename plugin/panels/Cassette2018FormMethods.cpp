// The cassette methods: the builder of each entry of the method list.

#include <array>

#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormFacade.h"
#include "plugin/panels/Cassette2018FormWall.h"

namespace zelk {

TCassetteBuilder CassetteBuilderOf(int32_t method) {
  // Index = method; 16 and 17 are reachable only by code and build nothing.
  static constexpr std::array<TCassetteBuilder, 18> kBuilders = {
      BuildGridCassette,  // 0 Grid
      BuildClassicCassette,             // 1 Classic
      BuildHoleOnEdgeCassette,          // 2 Hole on edge
      BuildHoleOnEdgeNonAsymCassette,   // 3 Hole on edge (non asymmetric by X)
      BuildHoleOnEdgeV2Cassette,        // 4 Hole on edge V2
      BuildClassic3ToolsCassette,       // 5 Classic (3 tools)
      BuildFacadeOverlapClassicCassette,     // 6 Facade with overlap (classic)
      BuildFacadeOverlapHoleOnEdgeCassette,  // 7 Facade with overlap (hole on edge)
      BuildFacadeMountsCassette,             // 8 Facade with mounts
      BuildFacadeMounts2Cassette,            // 9 Facade with mounts 2
      BuildFacadeTriangleCassette,           // 10 Facade triangle
      BuildFacadeOverlap2Cassette,           // 11 Facade with overlap 2 (hole on edge)
      BuildFacadeOverlapDoubleCassette,      // 12 Facade with overlap double (hole on edge)
      BuildFacadeOverlap3Cassette,           // 13 Facade with overlap 3
      BuildFacadeTCornerCassette,            // 14 Facade T-corner
      BuildCustomShapeCassette,              // 15 Custom shape from document
      nullptr,            // 16
      nullptr,            // 17
  };
  if (method < 0 || method >= static_cast<int32_t>(kBuilders.size())) return nullptr;
  return kBuilders[static_cast<size_t>(method)];
}

}  // namespace zelk
