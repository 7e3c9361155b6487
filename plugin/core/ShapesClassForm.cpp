#include "plugin/core/ShapesClassForm.h"

#include <memory>

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TShapeClassFm::TShapeClassFm() {
  SetDialogFrame(*this, {.name = "ShapeClassFm", .caption = kZelkCaption, .clientWidth = 200, .clientHeight = 50});

  Label1 = Make<TLabel>();
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetAlign(TAlign::alClient);
  Label1->AutoSize = false;
  Label1->Alignment = TAlignment::taCenter;
  Label1->Layout = TTextLayout::tlCenter;
  Label1->SetCaption("Wait...");

  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(10);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TShapeClassFm::FormCreate(TObject*) {
  ToolWindowStyle = true;
  SetClientHeight(ClientHeight() + 1);
  KeyPreview = true;
  TranslateForm(this, "Processing", false);
}

void TShapeClassFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  try {
    if (Shapes) {
      if (Route == TShapeClassRoute::Selection)
        Shapes->CollectDataFromSelection(LeaveConvertedToCurves);
      else
        Shapes->CollectDataFromCMX();
    }
  } catch (...) {
    // The calling tool decides on whatever the collection holds.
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
}

}  // namespace

void CollectShapesFromSelection(TZelkShapes& Shapes, bool LeaveConvertedToCurves) {
  RunWaitForm(Shapes, TShapeClassRoute::Selection, LeaveConvertedToCurves);
}

void CollectShapesFromCMX(TZelkShapes& Shapes) { RunWaitForm(Shapes, TShapeClassRoute::Cmx, false); }

}  // namespace zelk
