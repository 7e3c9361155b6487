#pragma once
// One shape standing for several: the shapes that were selected when the
// selection shape was asked for it. Later changes of the selection leave it
// alone; the shapes it holds are read, styled, moved and selected together.

#include <functional>
#include <memory>
#include <vector>

#include "platform/standin/StandinShape.h"

namespace zelk {

class StandinShapeSet : public StandinSelectionShape {
 public:
  StandinShapeSet(std::weak_ptr<StandinDocument> document, std::vector<StandinShapePtr> members);

  // Selects its shapes, listed as they were listed when it was made.
  void AddToSelection() override;
  // Copies of its shapes (which become the selection) as a new set.
  HostShapeRef Duplicate(double dx, double dy) override;
  // Grouping and combining work on the selection itself only.
  HostShapeRef GroupSelection() override;
  HostShapeRef CombineSelection() override;
  // Deletes its shapes (one undo step).
  void Delete() override;

 protected:
  std::function<std::vector<StandinShapePtr>()> MemberSource() const override;

 private:
  std::vector<StandinShapePtr> members_;
};

}  // namespace zelk
