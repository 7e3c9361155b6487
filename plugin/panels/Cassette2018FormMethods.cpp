// The cassette methods: the builder of each entry of the method list.

#include <array>

#include "plugin/panels/Cassette2018Form.h"

namespace zelk {

TCassetteBuilder CassetteBuilderOf(int32_t method) {
  // Index = method; 16 and 17 are reachable only by code and build nothing.
  static constexpr std::array<TCassetteBuilder, 18> kBuilders = {};
  if (method < 0 || method >= static_cast<int32_t>(kBuilders.size())) return nullptr;
  return kBuilders[static_cast<size_t>(method)];
}

}  // namespace zelk
