/*
 * Freezes a selection into a fixed list of shapes; copying, selecting and duplicating work from
 * that list, while grouping, combining and joining bypass the selection shape's versions.
 */
#include "platform/standin/StandinShapeSet.h"

#include <utility>

namespace zelk {

HostShapeRef StandinSelectionShape::CopyRef() {
  std::vector<StandinShapePtr> members = Members();
  if (members.empty()) throw HostError("Nothing is selected.");
  return std::make_shared<StandinShapeSet>(Document(), std::move(members));
}

StandinShapeSet::StandinShapeSet(std::weak_ptr<StandinDocument> document, std::vector<StandinShapePtr> members)
    : StandinSelectionShape(std::move(document)), members_(std::move(members)) {}

// The returned function owns its own copy of the list, so it doesn't depend on this set's
// lifetime. Liveness is tested at each call: of A, B, C with B deleted, it gives A, C.
std::function<std::vector<StandinShapePtr>()> StandinShapeSet::MemberSource() const {
  return [members = members_] {
    std::vector<StandinShapePtr> live;
    for (const auto& s : members)
      if (s->IsLive()) live.push_back(s);
    return live;
  };
}

void StandinShapeSet::AddToSelection() {
  auto d = Document();
  // Held as a local list, so the Select calls below can't change what is being iterated.
  const std::vector<StandinShapePtr> members = Members();
  // The shape selected last is listed first: select from the last one.
  for (auto s = members.rbegin(); s != members.rend(); ++s) d->Select(*s);
}

HostShapeRef StandinShapeSet::Duplicate(double dx, double dy) {
  // Must run first: the new set is built from the selection this call leaves behind.
  StandinSelectionShape::Duplicate(dx, dy);
  return std::make_shared<StandinShapeSet>(Document(), Document()->Selection());
}

// The qualified call skips the override in StandinSelectionShape and runs the interface's own
// version.
HostShapeRef StandinShapeSet::GroupSelection() { return IHostShape::GroupSelection(); }

HostShapeRef StandinShapeSet::CombineSelection() { return IHostShape::CombineSelection(); }
HostShapeRef StandinShapeSet::JoinSelectionInOrder() { return IHostShape::JoinSelectionInOrder(); }

}  // namespace zelk
