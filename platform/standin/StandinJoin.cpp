// The selection joined into one curve in the order its shapes were
// selected, and a sub-path turned round, as the panel generators use them
// to build their mounts and holes from circles, rectangles and lines.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

HostShapeRef StandinSelectionShape::JoinSelectionInOrder() {
  auto d = Document();
  // The host lists the shape selected last first.
  std::vector<StandinShapePtr> members = Members();
  if (members.empty()) throw HostError("Nothing is selected.");
  std::reverse(members.begin(), members.end());
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : members) range->Add(s);
  const HostShapeRef joined = range->Combine();
  d->SetSelection({StandinShapeOf(joined)});
  return joined;
}

}  // namespace zelk
