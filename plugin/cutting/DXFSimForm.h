#pragma once
// The simulation of a DXF or HPGL export: the source Bezier curves in red,
// over which the written pieces appear one by one in green, in about three
// seconds and again until the window closes. A click pauses and resumes; a
// double click shows the whole result at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/ColorValue.h"
#include "platform/ui/Forms.h"
#include "plugin/cutting/DXFForm.h"

namespace zelk {

class Bitmap;
class Graphics;

struct TDNode {
  double x = 0, y = 0;
};
struct TDRect {
  TDNode lb, rt;  // lower left, upper right
};
// A source segment: start, both control points, end.
struct TDSeg {
  TDNode p1, p2, p3, p4;
};
// A written piece. t = 1 (arc): p1 the centre, p2.x = p2.y the radius, a.x
// the start angle and a.y the sweep in degrees. t = 0 (line): p1 to p2.
struct TDARC {
  TDNode p1, p2, a;
  int32_t t = 0;
};
struct TDBezier {
  std::vector<TDSeg> Seg;
  int32_t count() const { return static_cast<int32_t>(Seg.size()); }
};
struct TDArcs {
  std::vector<TDARC> arc;
  int32_t count() const { return static_cast<int32_t>(arc.size()); }
};
// One entry per written sub-path.
struct DData {
  std::vector<TDBezier> Bez;
  std::vector<TDArcs> Arcs;
  TDRect Rect;  // the box of all polyline nodes
  int32_t count() const { return static_cast<int32_t>(Bez.size()); }
};

// An opaque pen colour from R + 256 G + 65536 B, each component capped at 160.
Argb SimPenColor(int32_t rgb);

class TDXFSimFm : public TForm {
  ZELK_COMPONENT(TDXFSimFm, TForm)
 public:
  explicit TDXFSimFm(TComponent* owner = nullptr);

  TPanel* Panel1;
  TImage* Image1;  // the drawing surface
  TProgressBar* ProgressBar1;
  TTimer* Timer1;

  DData Sim;
  int32_t StepsTotal = 0;
  int32_t StepsLeft = 0;
  int32_t CurrentSbp = 0;    // sub-path of the next piece
  int32_t CurrentPiece = 0;  // its piece

  // The simulation of an export's geometry: the data, the timer's interval
  // (the animation lasts about three seconds), the source curves drawn, the
  // timer running.
  void Start(const TData& data);

  void BuildSimulationData(const TData& data);
  void DrawSimulation(Bitmap& canvas, bool withPieces);
  void DrawSimulationStep(Bitmap& canvas);
  // The picture of Image1, made at the image's size.
  Bitmap& ImageCanvas();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Timer1Timer(TObject* sender);
  void Image1Click(TObject* sender);
  void Image1DblClick(TObject* sender);

 private:
  void DrawPiece(Graphics& g, const TDARC& piece) const;
  double X(double x) const;
  double Y(double y) const;
  // The mapping of the last DrawSimulation.
  double scale_ = 1, offX_ = 0, offY_ = 0;
  int32_t height_ = 0;
  bool ticking_ = false;  // a tick runs: the messages it lets through start no other
};

}  // namespace zelk
