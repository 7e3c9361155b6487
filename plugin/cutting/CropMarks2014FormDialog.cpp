// The crop-mark tool: its dialog, the pictures of its method list and its
// launcher.

#include "plugin/cutting/CropMarks2014FormDialog.h"

#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/CropMarks2014Form.h"

namespace zelk {
namespace {

// Runs the crop-mark tool from the pictures of its method list to the drawing of the marks. The
// launcher checks the selection, builds the dialog, brings its enabled fields in line with their
// values and shows it; OK passes the fields to DrawCropMarks inside nested document scopes. One
// number ties the parts together: the position in the method list is also the cm constant, the
// picture's index and the value handed to DrawCropMarks. Names, pictures and constants must
// therefore keep the same order.
constexpr int kPictureSide = 24;
// The low byte is red, so this is red 0xA8, green 0xC8 and blue 0xE0; written the other way round
// it would come out as a tan.
constexpr ColorValue kArtwork = 0xE0C8A8;  // the framed shapes, light blue

// A picture of each method, in list order: the framed shapes as a light
// box from 7 to 17 pixels and the marks around it, in black.
std::shared_ptr<Bitmap> MethodPicture(int method) {
  auto picture = std::make_shared<Bitmap>(kPictureSide, kPictureSide);
  Canvas& c = picture->GetCanvas();
  c.Brush = {kArtwork, BrushStyle::Solid};
  c.FillRect({7, 7, 17, 17});
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorBlack, BrushStyle::Solid};
  // The end pixel is set separately, so a mark covers (x2, y2) whether or not LineTo paints its
  // last point. A leg from 6 to 2 is thus five pixels long.
  auto line = [&](int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.SetPixel(x2, y2, ColorBlack);
  };
  // (x, y) runs over the frame corners; (dx, dy) points away from the box.
  const struct { int x, y, dx, dy; } corners[] = {{6, 17, -1, 1}, {6, 6, -1, -1}, {17, 6, 1, -1}, {17, 17, 1, 1}};
  // The corners lie one pixel outside the box, whose pixels run from 7 to 16, so 6 and 17 mirror
  // each other in the 24-pixel picture. The direction signs let one formula per method serve all
  // four corners.
  for (const auto& k : corners) {
    switch (method) {
      case cmStandard:
        // Both legs run away from the box: at corner (6, 6) one goes up to (6, 2) and the other
        // left to (2, 6).
        line(k.x, k.y, k.x, k.y + 4 * k.dy);
        line(k.x, k.y, k.x + 4 * k.dx, k.y);
        break;
      case cmRoland:
        // The offsets differ by side because the right and bottom bounds are exclusive: at x = 6
        // the circle spans 1 to 6, at x = 17 it spans 18 to 23, five pixels each.
        c.Ellipse(k.x + (k.dx < 0 ? -5 : 1), k.y + (k.dy < 0 ? -5 : 1), k.x + (k.dx < 0 ? 0 : 6),
                  k.y + (k.dy < 0 ? 0 : 6));
        break;
      case cmMimaki:
        // Same scheme as the circles with four-pixel squares: x = 6 gives 2 to 6 and x = 17 gives
        // 18 to 22.
        c.FillRect(
            {k.x + (k.dx < 0 ? -4 : 1), k.y + (k.dy < 0 ? -4 : 1), k.x + (k.dx < 0 ? 0 : 5), k.y + (k.dy < 0 ? 0 : 5)});
        break;
      case cmStandardCutting:
        // The minus signs turn the legs inwards, so they hug the box: from (6, 6) they run to (6,
        // 10) and (10, 6).
        line(k.x, k.y, k.x, k.y - 4 * k.dy);
        line(k.x, k.y, k.x - 4 * k.dx, k.y);
        break;
      case cmPrint: {
        // The target's centre is three pixels out on the diagonal, (3, 3) for corner (6, 6). With
        // arms of two pixels it spans 1 to 5 and stays inside the picture.
        const int tx = k.x + 3 * k.dx, ty = k.y + 3 * k.dy;
        line(tx - 2, ty, tx + 2, ty);
        line(tx, ty - 2, tx, ty + 2);
        // A clear brush leaves only the ring, so the cross drawn before it stays visible. The
        // solid brush has to come back because later fills share this canvas.
        c.Brush.Style = BrushStyle::Clear;
        c.Ellipse(tx - 2, ty - 2, tx + 3, ty + 3);
        c.Brush.Style = BrushStyle::Solid;
        break;
      }
      case cmVersa:
        // Here the horizontal offsets point inwards and the vertical ones outwards, so the circles
        // stand above and below the box: 7 to 12 on the left, 13 to 18 on the right.
        c.Ellipse(k.x + (k.dx < 0 ? 1 : -4), k.y + (k.dy < 0 ? -5 : 1), k.x + (k.dx < 0 ? 6 : 1),
                  k.y + (k.dy < 0 ? 0 : 6));
        break;
      case cmSimple1: {
        const int tx = k.x + 2 * k.dx, ty = k.y + 2 * k.dy;
        c.Brush.Style = BrushStyle::Clear;
        c.Ellipse(tx - 2, ty - 2, tx + 3, ty + 3);
        c.Brush.Style = BrushStyle::Solid;
        c.SetPixel(tx, ty, ColorBlack);
        break;
      }
      // cmFotoba ends up here for each corner, since its marks belong to the sides and are drawn
      // once after the loop.
      default: break;
    }
  }
  // Each side gets a two-pixel bar outside and a one-pixel bar next to the box. The far sides
  // mirror the near ones: 1 to 3 and 4 to 5 become 21 to 23 and 19 to 20.
  if (method == cmFotoba) {
    c.FillRect({7, 1, 17, 3});
    c.FillRect({7, 4, 17, 5});
    c.FillRect({7, 19, 17, 20});
    c.FillRect({7, 21, 17, 23});
    c.FillRect({1, 7, 3, 17});
    c.FillRect({4, 7, 5, 17});
    c.FillRect({19, 7, 20, 17});
    c.FillRect({21, 7, 23, 17});
  } else if (method == cmVersa) {
    c.FillRect({10, 19, 14, 21});  // the bar between the lower circles
  }
  return picture;
}

}  // namespace

TCropMarks2014Fm::TCropMarks2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "CropMarks2014Fm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 402});

  MethodImages = Make<TImageList>();
  MethodImages->SetName("MethodImages");
  MethodImages->Width = MethodImages->Height = kPictureSide;
  // Pictures are pushed in the order of the constants, because MethodDrawItem looks them up by
  // list index. A new method needs its constant, its picture and its name at the same position.
  for (int m = cmStandard; m <= cmSimple1; ++m) MethodImages->Images.push_back(MethodPicture(m));

  Method = MakeComboBox(
      this, this, "Method", 8, 8, 284,
      {"Standard", "Roland", "Mimaki (Suma)", "Standard for c/cutting", "Fotoba", "Print", "Versa", "Simple 1"}, 0);
  Method->Style = TComboBoxStyle::csOwnerDrawFixed;
  Method->ItemHeight = 34;
  Method->SetHeight(40);
  Method->Images = MethodImages;
  Method->DropDownCount = 8;

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 56, 284, 300);
  constexpr int kField = 170;
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Gap", 8, 20, 155);
  Gap = MakeSpinEdit(this, GroupBox1, "Gap", kField, 20, vtFloat, 1, 0, 1000, 0, true, 100);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Cropmark size", 8, 50, 155);
  Size = MakeSpinEdit(this, GroupBox1, "Size", kField, 50, vtFloat, 1, 0.1, 1000, 10, true, 100);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Outline width", 8, 80, 155);
  OutlineWidth = MakeSpinEdit(this, GroupBox1, "OutlineWidth", kField, 80, vtFloat, 1, 0.001, 2, 0.5, true, 100);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Type", 8, 110, 155);
  MarkShape =
      MakeComboBox(this, GroupBox1, "MarkShape", kField, 110, 100, {"Rectangle", "Circle", "Circle additional"}, 0);
  MarkShape->Style = TComboBoxStyle::csDropDownList;
  Label5 = MakeRowLabel(this, GroupBox1, "Label5", "Add if distance bigger then", 8, 140, 155);
  MinDistance = MakeSpinEdit(this, GroupBox1, "MinDistance", kField, 140, vtFloat, 1, 0, 10000, 0, true, 100);
  Origin = MakeCheckBox(this, GroupBox1, "Origin", "Show origin", 8, 176, false, 260);
  MarkWithFilename = MakeCheckBox(this, GroupBox1, "MarkWithFilename", "Add filename", 8, 202, false, 260);
  MarkWithTime = MakeCheckBox(this, GroupBox1, "MarkWithTime", "Add time", 8, 228, false, 260);
  Label6 = MakeRowLabel(this, GroupBox1, "Label6", "Units", 8, 262, 155);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kField, 262, 100, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  for (TZelkSpinEdit* e : {Gap, Size, OutlineWidth, MinDistance}) e->Increment = 1;

  MakeButtonRow(this, this, 217, 368, {{Button1, "Button1", "OK", mrOk}});
  Button1->Default = true;

  // Handlers are attached once all the controls exist, so none of them can run against a pointer
  // that is not yet set.
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    MethodDrawItem(c, i, item, st);
  };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  MarkWithFilename->OnClick = [this](TObject* s) { MarkWithFilenameClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, after OnCreate is assigned, so that FormCreate finds the finished form.
  DoCreate();
}

void TCropMarks2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TCropMarks2014Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape key.
  if (key == 27) Close();
}

void TCropMarks2014Fm::ecUnitsChange(TObject*) {
  // The list position is passed on as the unit code, so the order mm, M, inch must match those
  // codes. An index of -1, with nothing chosen, changes nothing.
  const int unit = ecUnits->ItemIndex();
  if (unit >= 0) SetSpinEditUnits(this, unit, 1);
}

// Greys out the options by method. This leaves their values alone: Button1Click reads each field
// whether it is enabled or not.
void TCropMarks2014Fm::MethodChange(TObject*) {
  const int m = Method->ItemIndex();
  Size->SetEnabled(m == cmStandard || m == cmMimaki || m == cmPrint || m == cmSimple1);
  MarkShape->SetEnabled(m == cmMimaki);
  // A range test that depends on the order of the constants: it takes in Standard, Roland, Mimaki
  // and Standard for c/cutting.
  const bool labelled = m >= cmStandard && m <= cmStandardCutting;
  Origin->SetEnabled(labelled);
  MarkWithTime->SetEnabled(labelled);
  MarkWithFilename->SetEnabled(labelled);
  MinDistance->SetEnabled(m == cmRoland || m == cmMimaki);
}

void TCropMarks2014Fm::MarkWithFilenameClick(TObject*) {
  // The time can be ticked only together with a file name. The Enabled test also counts, since a
  // method without labels disables the file name while its tick may remain.
  MarkWithTime->SetEnabled(MarkWithFilename->Checked() && MarkWithFilename->Enabled());
}

void TCropMarks2014Fm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  Canvas& c = FillListItem(item, chosen);
  if (index >= 0 && index < MethodImages->Count()) {
    // The scale factor is a percentage: at 150 the 24-pixel picture is drawn 36 pixels wide.
    const int32_t side = kPictureSide * GetFormScaleFactor() / 100;
    c.StretchDraw({2, 0, 2 + side, side}, *MethodImages->Images[static_cast<size_t>(index)]);
  }
  // The name starts halfway down the text's room below the caption's top.
  DrawCaptionOverName(item, Method->Font(), chosen, Method->ItemHeight + 10, 2 + (item.Height() - 2) / 2,
                      TranslateText("Method"), Method->Items()[index]);
}

void TCropMarks2014Fm::Button1Click(TObject*) {
  // A host failure takes back what was drawn and is reported; the dialog
  // closes either way.
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    // Opened after the unit and reference point scopes. An exception before Close makes the group
    // take back the marks already drawn.
    CommandGroupScope group(doc, "CropMark", GroupEnd::UndoIfFailed);
    DrawCropMarks(HostSelectionRange(HostApp), Method->ItemIndex(), Origin->Checked(), Gap->Value(), Size->Value(),
                  MarkWithFilename->Checked(), MarkShape->ItemIndex(), MinDistance->Value(), OutlineWidth->Value(),
                  MarkWithTime->Checked(), "");
    // The scopes end in the reverse order of their opening. Closing the group first marks the
    // drawing as successful, so it is kept as one undo step.
    group.Close();
    corner.Restore();
    mm.Restore();
  });
}

void RunCreateSimpleCropmarks() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TCropMarks2014Fm>();
  PrepareDialog(*form, "Create simple cropmarks");
  // The handlers are run by hand so that the fields match the values the dialog opens with.
  // MethodChange must precede MarkWithFilenameClick, which reads the enabled state it sets and has
  // the last word on MarkWithTime.
  form->MethodChange(form.get());
  form->ecUnitsChange(form.get());
  form->MarkWithFilenameClick(form.get());
  form->ShowModal();
  // Runs after the dialog ends whatever its result, so values are also stored when it was left
  // with Escape.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
