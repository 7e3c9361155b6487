// What the variable-data window starts beyond its own work: the document
// commands in the "Wait..." window, the code previews and swatches, the
// code texts and the two Create buttons.

#include "plugin/nesting/VariableCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/Variable2014WaitForm.h"
#include "plugin/nesting/VariableApply.h"
#include "plugin/nesting/VariableCodes.h"

namespace zelk {

// --- the document commands ---

void RunVariablesCommand(TVariable2014Fm& form, int mode) {
  auto wait = std::make_unique<TVariable2014WaitFm>();
  wait->Command = [&form, mode](TVariable2014WaitFm& self) {
    switch (mode) {
      case vcApply:
        ApplyVariableData(form.State, form.Barcode,
                          [&self](int64_t made, int64_t total) { return self.Progress.Report(made, total); });
        break;
      case vcNumberPages: NumberPages(); break;
      case vcFindReplace: ReplaceTextInDocument(&self); break;
      default: break;
    }
  };
  wait->ShowModal();
}

// --- previews ---

void RefreshQRPreview(TVariable2014Fm& form) {
  std::string text;
  for (int i = 0; i < form.QRCMemo->Lines().Count(); ++i) text += (i > 0 ? "\r\n" : "") + form.QRCMemo->Lines()[i];
  const std::optional<TQRMatrix> m = EncodeQRCode(text, form.QRCErrorCorrection->ItemIndex(),
                                                  form.QRCEncoding->ItemIndex(), form.QRCQuiet->ItemIndex());
  form.QRPreviewPicture = m ? QRCodeBitmap(*m, form.QRCLight->SwatchColor, form.QRCDark->SwatchColor) : Bitmap();
  if (!form.QRCPaintBox->OnPaintPicture) {
    // The picture stretched from the top-left corner to the box's shorter
    // side, module by module.
    form.QRCPaintBox->OnPaintPicture = [&form](Bitmap& target) {
      const Bitmap& picture = form.QRPreviewPicture;
      if (picture.Empty()) return;
      const double f = target.Width() < target.Height() ? static_cast<double>(target.Width()) / picture.Width()
                                                        : static_cast<double>(target.Height()) / picture.Height();
      target.GetCanvas().StretchDraw({0, 0, static_cast<int32_t>(std::trunc(f * picture.Width())),
                                      static_cast<int32_t>(std::trunc(f * picture.Height()))},
                                     picture);
    };
  }
  form.QRCPaintBox->Invalidate();
}

void RefreshBarcodePreview(TVariable2014Fm& form) {
  form.ReadVariableDialog();
  // The text under the bars only with the narrowest module.
  form.BarShowText->SetEnabled(form.BarModule->ValueInteger() == 1);
  form.BarPreviewPicture = Bitmap();
  try {
    const TVariableParams& p = form.VariableParams();
    TBarcode& b = form.Barcode;
    b.ColorBar = form.BCCDark->SwatchColor;
    b.Color = form.BCCLight->SwatchColor;
    b.Checksum = p.BarChecksum;
    b.Angle = 0;
    b.Top = b.Left = p.BarQuietZone;
    b.Height = 30;
    b.Multiplyer = 1;
    b.Modul = p.BarModule;
    b.Typ = p.BarSymbology;
    b.Text = p.BarText;
    // The preview shows the text whether or not the box is checked.
    b.ShowText = b.Width() >= 1 ? TBarcodeShowText::bcoCode : TBarcodeShowText::bcoNone;
    const int32_t w = b.Width() + 2 * p.BarQuietZone, h = 30 + 2 * p.BarQuietZone + 13;
    if (w <= Bitmap::MaxSide) {
      Bitmap picture(w + 1, h + 1);
      Canvas& c = picture.GetCanvas();
      b.DrawBarcode(c);
      c.Brush = {ColorBlack, BrushStyle::Solid};
      c.FrameRect({1, 1, w, h});
      form.BarPreviewPicture = std::move(picture);
    }
  } catch (const std::exception&) {
    // The preview stays white.
  }
  if (!form.BarPaintBox->OnPaintPicture)
    form.BarPaintBox->OnPaintPicture = [&form](Bitmap& target) {
      // Pixels of a larger form scale are as many times larger.
      const Bitmap& picture = form.BarPreviewPicture;
      const int32_t k = std::max(GetFormScaleFactor() / 100, 1);
      if (!picture.Empty()) target.GetCanvas().StretchDraw({0, 0, picture.Width() * k, picture.Height() * k}, picture);
    };
  form.BarPaintBox->Invalidate();
}

// --- texts and colours ---

void EditQRText(TVariable2014Fm& form) {
  std::string text = form.QRCMemo->Text();
  {
    NormalStyleScope normal(&form);
    if (!InputQuery(kZelkCaption, TranslateText("String"), text)) return;
  }
  // "\r" in either case starts a new line.
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'R')) {
      lines += "\r\n";
      ++i;
    } else {
      lines += text[i];
    }
  }
  form.QRCMemo->SetText(lines);
  RefreshQRPreview(form);
}

void EditBarcodeText(TVariable2014Fm& form) {
  std::string text = form.BarText->Text();
  {
    NormalStyleScope normal(&form);
    if (!InputQuery(kZelkCaption, TranslateText("String"), text)) return;
  }
  form.BarText->SetText(text);
  RefreshBarcodePreview(form);
}

void PickSwatchColor(TVariable2014Fm& form, TVariableSwatch& swatch) {
  TColorDialog dialog(nullptr);
  dialog.Color = swatch.SwatchColor;
  {
    NormalStyleScope normal(&form);
    if (!dialog.Execute()) return;
  }
  swatch.SwatchColor = dialog.Color;
  for (TVariableSwatch* s : {form.QRCLight, form.QRCDark, form.BCCLight, form.BCCDark}) s->Invalidate();
  RefreshQRPreview(form);
  RefreshBarcodePreview(form);
}

// --- Create QR shape, Create Barcode ---

namespace {

// One code in the middle of the visible area: a QR code a third of its
// shorter side square, a barcode twice as wide. A host failure places
// nothing and says nothing.
void CreateCodeInView(TVariable2014Fm& form, bool qr) {
  try {
    THostState host;
    GetHostState(host);
    if (!host.HasDocument) return;
    form.ReadVariableDialog();
    const TVariableParams& p = form.VariableParams();
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope group(doc, kZelkCaption);
    OptimizationScope optimize(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope centre(doc, HostRefPoint::Center);
    double x = 0, y = 0, w = 0, h = 0;
    HostViewGetArea(HostViewActiveWindow32(HostActiveView(HostApp)), x, y, w, h);
    const double s = std::min(w, h);
    const HostShapeRef shape = qr ? CreateQRCodeShape(p, p.QRText, p.QRErrorCorrection, true)
                                  : CreateBarcodeShape(p, form.Barcode, p.BarText, true);
    if (shape) {
      HostSetSize(shape, qr ? s / 3 : 2 * s / 3, s / 3);
      HostSetPosition(shape, x + w / 2, y + h / 2);
    }
    group.Close();
    optimize.Restore();
    HostRefreshView(HostActiveView(HostApp));
    mm.Restore();
    centre.Restore();
  } catch (const std::exception&) {
  }
}

}  // namespace

void CreateQRShapeCommand(TVariable2014Fm& form) { CreateCodeInView(form, true); }
void CreateBarcodeCommand(TVariable2014Fm& form) { CreateCodeInView(form, false); }

}  // namespace zelk
