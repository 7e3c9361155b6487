#pragma once
// The LED preview: a window beside the drawing that shows the LEDs an LED
// operation computed, over the outlines of the selected shapes, without
// touching the document. It is made on first use and kept; every preview
// shows in the same window.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "platform/ui/StatusBar.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

class TZelkPreviewImage;
class TZelkShapes;

class TLED2014PreviewFm : public TForm {
  ZELK_COMPONENT(TLED2014PreviewFm, TForm)
 public:
  TLED2014PreviewFm();
  ~TLED2014PreviewFm() override;

  TZelkPreviewImage* PreviewImage;
  TStatusBar* StatusBar1;  // "LEDs: " and the count

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
};

// The preview window, made (scaled and translated) when there is none yet.
TLED2014PreviewFm& LEDPreviewWindow();
// Makes the window when needed and empties its preview.
void ClearLEDPreview();
// Appends one preview shape holding a filled circle per LED (its centre,
// the smaller of its sizes as diameter, its diode colour) and redraws;
// fit zooms the preview to all it holds first.
void AddLEDsToPreview(const TOneLEDArr& LEDs, bool fit);
// Appends one preview shape per shape of the collection, one path per path
// in the shape's fill colour (black without a fill), and redraws; fit as
// above.
void AddShapesToLEDPreview(TZelkShapes& shapes, bool fit);
// Shows the window and "LEDs: " with the number of LED circles it holds.
void ShowLEDPreview();

}  // namespace zelk
