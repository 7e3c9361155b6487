#pragma once
// The stand-in host's document window, for the runner's real-window mode:
// the drawing as it looks (see StandinDrawing), its pages as tabs, zoom and
// panning, selection as a host user expects it (click, Shift+click, a
// rubber band, Ctrl+A, Esc) with a box and handles, undo and redo of whole
// command groups, saving and opening drawings, and the clicks and areas a
// tool asks for (Pick). It is a viewer with selection, not a drawing
// program: the plug-in's tools make every change.
//
// The window follows the application's active document: a timer notices
// every change (a tool's, undo's, the user's), and the host's view
// refresh (HostRefreshView) draws it at once; it reports what it shows as
// the view's area (HostViewGetArea).

#include <functional>
#include <memory>
#include <string>

#include "platform/standin/StandinDrawing.h"
#include "platform/ui/Presenter.h"

class QAbstractScrollArea;
class QMainWindow;
class QWidget;

namespace zelk {

class StandinApplication;
class StandinDocument;

class QtDocumentWindow {
 public:
  // Needs a running Qt application (the Qt presenter's). Becomes the
  // application's view window until it is destroyed.
  explicit QtDocumentWindow(std::shared_ptr<StandinApplication> app);
  ~QtDocumentWindow();
  QtDocumentWindow(const QtDocumentWindow&) = delete;
  QtDocumentWindow& operator=(const QtDocumentWindow&) = delete;

  // Shows the window; back once the window system shows it (at most two
  // seconds later).
  void Show();
  // Shown and not closed by the user.
  bool IsOpen() const;
  // Runs the message loop until the user closes the window.
  void RunUntilClosed();

  // Asks the user for a click (area false) or a dragged rectangle in the
  // drawing, in the document's unit with Y upwards: the cursor becomes a
  // cross until the user clicks (drags) with the left button or presses
  // Esc; other windows stay usable meanwhile, modal ones included. A newer
  // request ends an older one as Esc does; a closed window answers Esc.
  DocumentPick Pick(bool area);
  // Whether a request waits for the user.
  bool Picking() const;

  // Reads a drawing the stand-in host cannot read itself (null: not such
  // a file); the runner's CMX reader.
  std::function<std::shared_ptr<StandinDocument>(const std::string& path)> OpenOther;
  // Shows the plug-in's tool bar (the Tools menu offers it when set).
  std::function<void()> ShowToolBar;

  // The view: pixels per millimetre and the page's origin in the drawing
  // area (whole pixels).
  StandinViewport View() const;
  // Shows the page at scale pixels per millimetre with its origin at
  // (originX, originY) of the drawing area (rounded to whole pixels).
  void SetView(double scale, double originX, double originY);
  void ZoomToPage();
  void ZoomToSelection();
  // Zooms by factor about a point of the drawing area.
  void ZoomAbout(double factor, double x, double y);

  QMainWindow* Window() const;
  // The drawing area (its viewport takes the mouse).
  QAbstractScrollArea* Canvas() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelk
