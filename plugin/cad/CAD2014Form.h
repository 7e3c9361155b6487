#pragma once
// The CAD palette: a small window beside the drawing with three tabs of
// buttons, one per CAD operation; a button runs the operation of its Tag.
// It is made once (RunCADTools with a negative argument) and kept; closing
// it only hides it.

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace zelk {

class TCAD2014Fm : public TForm {
  ZELK_COMPONENT(TCAD2014Fm, TForm)
 public:
  explicit TCAD2014Fm(TComponent* owner = nullptr);

  TImageList* CurveEditorImageList;
  TImageList* NodeEditorImageList;
  TImageList* ToolsImageList;
  TImageList* NodesImageList2;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Curves editor"
  TButton* C_ChangeDirection;
  TButton* C_CutFromCurve;
  TButton* C_BreakToParts;
  TButton* C_DeleteSegment;
  TButton* C_ExtractSegment;
  TButton* C_DuplicatePath;
  TButton* C_DeletePath;
  TButton* C_ExtractPath;
  TButton* C_ShowHoles;
  TButton* Button11;
  TTabSheet* TabSheet2;  // "Nodes editor"
  TBevel* Bevel1;
  TButton* N_MakeFirstPoint;
  TButton* N_TwoPoints;
  TButton* N_Tangent;
  TButton* N_Perpendicular;
  TButton* N_Bisector;
  TButton* N_Connect;
  TButton* N_Move;
  TButton* N_Extension;
  TTabSheet* TabSheet3;  // "Tools"
  TButton* T_IsoLeft;
  TButton* T_IsoTop;
  TButton* T_IsoRight;
  TBevel* Bevel2;
  TButton* T_PickAngle;
  TButton* T_Mirror;
  TButton* Button1;
  TBevel* Bevel3;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TButton* Button5;
  TBevel* Bevel4;
  TButton* Button6;
  TButton* Button7;
  TButton* Button8;
  TButton* Button9;
  TButton* Button10;
  TButton* Button12;
  TButton* ButtonClose;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  // Every operation button: runs the operation of the button's Tag.
  void C_CutFromCurveClick(TObject* sender);
  void ButtonCloseClick(TObject* sender);
};

// The palette's close handler clears the flag that RunCADTools keeps.
void CADPaletteClosed();

}  // namespace zelk
