/*
 * Sets up translation, document and host in that order, and removes the host last.
 */
#include "QtToolFixture.h"

#include "platform/standin/StandinSvg.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"

namespace zelk::test {

QtToolFixture::QtToolFixture(const std::string& drawing) {
  InitializeTranslate();
  doc = ParseSvgDocument(drawing, "drawing.svg");
  app->AddDocument(doc);
  // front() needs at least one top-level shape, so the drawing must not be empty.
  doc->Select(doc->TopLevelShapes().front());
  InstallStandinHost(app);
}

QtToolFixture::~QtToolFixture() {
  FinalizeMainForm();
  FinalizeTranslate();
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
}

}  // namespace zelk::test
