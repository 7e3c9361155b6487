#pragma once
// The fixture of the Qt tests of a tool's windows over a stand-in drawing.

#include <memory>
#include <string>

#include "QtTestSupport.h"
#include "platform/standin/StandinHost.h"
#include "support/TempRoot.h"

namespace zelk::test {

// Tests of a tool's windows over a stand-in drawing: a temporary Zelk
// folder, the translation, a document read from the drawing's SVG with its
// first shape selected and the stand-in host installed; the main form, the
// translation, the host connection and the host go again afterwards.
class QtToolFixture : public QtFixture {
 protected:
  explicit QtToolFixture(const std::string& drawing);
  ~QtToolFixture() override;
  TempRoot root;
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc;
};

}  // namespace zelk::test
