// The simulation window of the DXF and HPGL export.

#include "plugin/cutting/DXFSimForm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

constexpr double kDegrees = 180 / std::numbers::pi;
constexpr int32_t kGreen = 0x00FF00;  // R + 256 G + 65536 B
constexpr int32_t kRed = 0x0000FF;

TDNode Node(const TNodeD& n) { return {n.x, n.y}; }

}  // namespace

// Turns a colour with red in the low byte into opaque ARGB with red in the high one, and caps each
// component at 160 to keep it dark on the white ground: 0x0000FF becomes 0xFFA00000.
Argb SimPenColor(int32_t rgb) {
  const uint32_t r = static_cast<uint32_t>(std::min(rgb & 0xFF, 160));
  const uint32_t g = static_cast<uint32_t>(std::min((rgb >> 8) & 0xFF, 160));
  const uint32_t b = static_cast<uint32_t>(std::min((rgb >> 16) & 0xFF, 160));
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TDXFSimFm::TDXFSimFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "DXFSimFm", .caption = kZelkCaption, .clientWidth = 800, .clientHeight = 600});
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, 800, 600);
  Panel1->SetAlign(TAlign::alClient);
  Image1 = PlaceControl<TImage>(this, Panel1, "Image1", 0, 0, 800, 583);
  Image1->SetAlign(TAlign::alClient);
  ProgressBar1 = PlaceControl<TProgressBar>(this, Panel1, "ProgressBar1", 0, 583, 800, 17);
  ProgressBar1->SetAlign(TAlign::alBottom);
  // Timer1Timer scales its position to this maximum; the two must change together.
  ProgressBar1->Max = 1000;
  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  // Stays off until Start has built the steps.
  Timer1->SetEnabled(false);

  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Image1->OnClick = [this](TObject* s) { Image1Click(s); };
  Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, when the controls and handlers are in place.
  DoCreate();
}

void TDXFSimFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TDXFSimFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// Creates the bitmap at the first call, in the size Image1 has then, and returns the same one
// afterwards. The pieces drawn tick by tick add up on it.
Bitmap& TDXFSimFm::ImageCanvas() {
  if (!Image1->Picture)
    Image1->Picture = std::make_shared<Bitmap>(std::max(Image1->Width(), 2), std::max(Image1->Height(), 2));
  return *Image1->Picture;
}

// Builds the steps, sets the timer and draws the source curves; each tick then adds one fitted
// piece on top. The data must be built first, since the interval and the scale depend on it.
void TDXFSimFm::Start(const TData& data) {
  BuildSimulationData(data);
  // Spreads a run over about 3 seconds: 100 pieces give 30 ms each, and more than 3000 would give
  // 0, which is raised to 1. Without pieces the timer stays off.
  Timer1->SetInterval(static_cast<uint32_t>(std::max<int32_t>(1, StepsTotal > 0 ? 3000 / StepsTotal : 1)));
  Timer1->SetEnabled(StepsTotal > 0);
  DrawSimulation(ImageCanvas(), false);
  Image1->PictureChanged();
}

void TDXFSimFm::BuildSimulationData(const TData& data) {
  Sim = {};
  constexpr double big = std::numeric_limits<double>::max();
  // Starts inverted, so that the first node sets both corners. Without any node it stays so, and
  // DrawSimulation falls back to a size of 1.
  Sim.Rect = {{big, big}, {-big, -big}};
  StepsTotal = 0;
  for (const TShape& shape : data.Shape)
    for (const TSubPath& sp : shape.Sbp) {
      for (const TPline& pl : sp.Pline)
        for (const TNodeD& n : pl.Node) {
          Sim.Rect.lb = {std::min(Sim.Rect.lb.x, n.x), std::min(Sim.Rect.lb.y, n.y)};
          Sim.Rect.rt = {std::max(Sim.Rect.rt.x, n.x), std::max(Sim.Rect.rt.y, n.y)};
        }
      if (sp.PieceCount() == 0) continue;  // not written, nothing to show
      // Bez and Arcs grow together, one entry per written sub-path, because DrawSimulation reads
      // both with the same index.
      TDBezier& bez = Sim.Bez.emplace_back();
      for (const TSegment& s : sp.Seg) bez.Seg.push_back({{s.p1.x, s.p1.y}, Node(s.p2), Node(s.p3), {s.p4.x, s.p4.y}});
      TDArcs& arcs = Sim.Arcs.emplace_back();
      for (const TArcLines& pieces : sp.ArcLine)
        for (const TOneArcLine& piece : pieces.Item) {
          TDARC& a = arcs.arc.emplace_back();
          if (piece.b != 0) {
            const TNodeD centre{piece.c.x, piece.c.y};
            const double r = std::hypot(piece.p1.x - centre.x, piece.p1.y - centre.y);
            // For an arc, p1 is the centre, p2 holds the radius twice and a holds the start angle
            // and the sweep in degrees. With centre 0, 0, start 10, 0 and da = pi / 2, a is 0, 90.
            a.t = 1;
            a.p1 = Node(centre);
            a.p2 = {r, r};
            a.a = {VectorAngle2Pi(centre, piece.p1) * kDegrees, piece.da * kDegrees};
          } else {
            // For a line, p1 and p2 are its ends and a is not used.
            a.t = 0;
            a.p1 = Node(piece.p1);
            a.p2 = Node(piece.p2);
          }
        }
      StepsTotal += arcs.count();
    }
  StepsLeft = StepsTotal;
  CurrentSbp = CurrentPiece = 0;
}

// Maps drawing units to pixels with a margin of 10. It relies on the scale and offsets of the last
// DrawSimulation, which must therefore run before any piece is drawn.
double TDXFSimFm::X(double x) const { return 10 + offX_ + (x - Sim.Rect.lb.x) * scale_; }
// Flips the axis, as pixels count downwards. offY_ is zero or negative when the drawing fits, and
// lifts it to the middle.
double TDXFSimFm::Y(double y) const { return height_ + offY_ - (y - Sim.Rect.lb.y) * scale_ - 10; }

void TDXFSimFm::DrawPiece(Graphics& g, const TDARC& piece) const {
  const GraphicsPen pen(SimPenColor(kGreen), 2);
  auto whole = [](double v) { return static_cast<double>(Trunc(v)); };
  if (piece.t == 1) {
    const double r = piece.p2.x;
    const double left = whole(X(piece.p1.x - r)), top = whole(Y(piece.p1.y + r));
    const double right = whole(X(piece.p1.x + r)), bottom = whole(Y(piece.p1.y - r));
    // The flipped axis reverses the sense of rotation, so both angles change sign: start 0 with
    // sweep 90 becomes 0 and -90.
    g.DrawArc(pen, {left, top, right - left, bottom - top}, whole(-piece.a.x), whole(-piece.a.y));
  } else {
    g.DrawLine(pen, {whole(X(piece.p1.x)), whole(Y(piece.p1.y))}, {whole(X(piece.p2.x)), whole(Y(piece.p2.y))});
  }
}

void TDXFSimFm::DrawSimulation(Bitmap& canvas, bool withPieces) {
  const int32_t W = canvas.Width() - 1, H = canvas.Height() - 1;
  Graphics g(canvas);
  g.FillRectangle(0xFFFFFFFF, {0, 0, static_cast<double>(W), static_cast<double>(H)});
  g.DrawRectangle(GraphicsPen(0xFF000000, 1), {0, 0, static_cast<double>(W), static_cast<double>(H)});
  // At least 1, so that a purely vertical or horizontal drawing does not divide by zero below.
  const double dw = std::max(Sim.Rect.rt.x - Sim.Rect.lb.x, 1.0);
  const double dh = std::max(Sim.Rect.rt.y - Sim.Rect.lb.y, 1.0);
  // The smaller ratio fits both directions without distortion. On an 800 by 583 bitmap, a 100 by
  // 50 drawing gets min(779 / 100, 562 / 50) = 7.79, so offX_ is 0 and offY_ is -86.25.
  scale_ = std::min((W - 20) / dw, (H - 20) / dh);
  offX_ = (W - 20 - dw * scale_) / 2;
  offY_ = -(H - 20 - dh * scale_) / 2;
  height_ = H;
  const GraphicsPen source(SimPenColor(kRed), 1);
  for (int32_t i = 0; i < Sim.count(); ++i) {
    if (withPieces)
      for (const TDARC& piece : Sim.Arcs[static_cast<size_t>(i)].arc) DrawPiece(g, piece);
    for (const TDSeg& s : Sim.Bez[static_cast<size_t>(i)].Seg)
      g.DrawBezier(source, {X(s.p1.x), Y(s.p1.y)}, {X(s.p2.x), Y(s.p2.y)}, {X(s.p3.x), Y(s.p3.y)},
                   {X(s.p4.x), Y(s.p4.y)});
  }
  // The next step begins at the first piece again. StepsLeft is not touched here; the callers keep
  // it in line.
  CurrentSbp = CurrentPiece = 0;
}

void TDXFSimFm::DrawSimulationStep(Bitmap& canvas) {
  --StepsLeft;
  // One extra tick follows the last piece and clears the picture for the next round: with 3 pieces
  // StepsLeft goes 2, 1, 0, and the fourth tick restores 3 and draws no piece.
  if (StepsLeft < 0) {
    StepsLeft = StepsTotal;
    DrawSimulation(canvas, false);
    return;
  }
  while (CurrentSbp < Sim.count() && Sim.Arcs[static_cast<size_t>(CurrentSbp)].count() == 0) ++CurrentSbp;
  if (CurrentSbp >= Sim.count()) return;
  const TDArcs& arcs = Sim.Arcs[static_cast<size_t>(CurrentSbp)];
  Graphics g(canvas);
  // Drawn over what is already there, without clearing.
  DrawPiece(g, arcs.arc[static_cast<size_t>(CurrentPiece)]);
  if (++CurrentPiece >= arcs.count()) {
    ++CurrentSbp;
    CurrentPiece = 0;
  }
}

void TDXFSimFm::Timer1Timer(TObject*) {
  // The messages let through below may bring the next tick already.
  if (ticking_) return;
  ticking_ = true;
  // The destructor lowers the flag on every way out, also by an exception; otherwise the animation
  // would stop for good.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{ticking_};
  DrawSimulationStep(ImageCanvas());
  Image1->PictureChanged();
  Image1->Invalidate();
  // A click can start the timer even when there are no pieces, and the division needs at least
  // one.
  if (StepsTotal > 0)
    ProgressBar1->SetPosition(static_cast<int>(Trunc(1000.0 * (StepsTotal - StepsLeft) / StepsTotal)));
  // The flag is still up here, so a tick arriving during this call returns at once instead of
  // drawing a second piece.
  ProcessMessages();
}

// Pauses or resumes; the position in the run is kept.
void TDXFSimFm::Image1Click(TObject*) { Timer1->SetEnabled(!Timer1->Enabled()); }

void TDXFSimFm::Image1DblClick(TObject*) {
  // Switched off rather than toggled, so the full picture stays whatever state single clicks left.
  Timer1->SetEnabled(false);
  DrawSimulation(ImageCanvas(), true);
  Image1->PictureChanged();
  Image1->Invalidate();
  // If a click resumes the timer, the next tick takes this to -1 and so starts a fresh round from
  // the bare source curves.
  StepsLeft = 0;
}

}  // namespace zelk
