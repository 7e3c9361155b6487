/*
 * Fills a shape collection behind a small modal window and tells the user how that went.
 * RunWaitForm sets the collection and the route before ShowModal; activation does the work in
 * place and keeps the text of a failure in the form, and the timer closes the window. The text is
 * read after ShowModal returns, so the form has to live until then.
 */
#include "plugin/core/ShapesClassForm.h"

#include <memory>
#include <string>

#include "plugin/core/HostRoutines.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TShapeClassFm::TShapeClassFm() {
  MakeWaitWindow(*this, "ShapeClassFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });

  // Both handlers are set before DoCreate, so the creation step finds them.
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TShapeClassFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, "Processing", false);
}

void TShapeClassFm::FormActivate(TObject*) {
  if (!Modal()) return;
  // Enabled before the work and outside the test for a collection, so the window also closes with
  // nothing to fill or after a failure.
  Timer1->SetEnabled(true);
  try {
    if (Shapes) {
      if (Route == TShapeClassRoute::Selection)
        Shapes->CollectDataFromSelection(LeaveConvertedToCurves);
      else
        Shapes->CollectDataFromCMX();
    }
  } catch (const std::exception& e) {
    // Told once this window has closed; the calling tool decides on
    // whatever the collection holds.
    Failure = e.what();
  }
  Repaint();
}

void TShapeClassFm::Timer1Timer(TObject*) { Close(); }

namespace {

void RunWaitForm(TZelkShapes& shapes, TShapeClassRoute route, bool leaveConverted) {
  auto form = std::make_unique<TShapeClassFm>();
  form->Shapes = &shapes;
  form->Route = route;
  form->LeaveConvertedToCurves = leaveConverted;
  form->ShowModal();
  if (!form->Failure.empty()) ReportUnableToProceed(form->Failure);
}

}  // namespace

void CollectShapesFromSelection(TZelkShapes& Shapes, bool LeaveConvertedToCurves) {
  RunWaitForm(Shapes, TShapeClassRoute::Selection, LeaveConvertedToCurves);
}

bool ReportCurveConversion(const TCurveConversion& conversion) {
  // Tested first, so leftovers outweigh successes: 5 converted and 2 not gives the message with 2
  // and false. With both counts 0 it returns true without a message.
  if (conversion.NotConverted > 0) {
    ReportFailure(TranslateText("Could not convert to curves shapes:") + " " + std::to_string(conversion.NotConverted) +
                  "\r" + TranslateText("Convert all shapes to curves before processing!"));
    return false;
  }
  if (conversion.Converted < 0) {
    ReportFailure(TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\r" +
                      TranslateText("Unable to proceed."),
                  conversion.Failure);
    return false;
  }
  if (conversion.Converted > 0)
    ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
  return true;
}

void CollectShapesFromCMX(TZelkShapes& Shapes) { RunWaitForm(Shapes, TShapeClassRoute::Cmx, false); }

void RecollectShapesFromCMX(TForm& Window, TFormStyle& SavedStyle, std::unique_ptr<TZelkShapes>& Shapes) {
  SavedStyle = Window.FormStyle();
  {
    NormalStyleScope normal(&Window);
    // The previous collection is freed here, so references into it end even if collecting then
    // fails.
    Shapes = std::make_unique<TZelkShapes>();
    CollectShapesFromCMX(*Shapes);
  }
  Window.SetFormStyle(SavedStyle);
}

}  // namespace zelk
