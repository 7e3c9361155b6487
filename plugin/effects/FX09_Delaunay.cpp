// The Delaunay triangulator of the circle fill.

#include "plugin/effects/FX09_Delaunay.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Triangulates points by inserting them in ascending x into a mesh that starts as one large
// triangle. Mesh sorts the vertex table and hands it to BuildTriangulation, which asks
// CircumcircleTest which triangles each new point destroys and keeps the ones still worth testing
// in a TOpenSlots bit set. Live triangles fill slots 1 to t without gaps: a removed one is
// overwritten by the last, and its open bit has to move with it. Indices start at 1, which leaves
// 0 free to mark a cancelled edge. Draw paints the finished triangles through an off-screen page.
constexpr double kEps = 1e-6;
constexpr ColorValue kTeal = 0x808000;    // BGR
constexpr ColorValue kSilver = 0xC0C0C0;

// The triangles a walk still has to look at: one bit per slot, set while the
// triangle in it is not complete. Walking the set bits visits the slots in
// the order a walk over every slot would, without stepping over the
// complete ones one by one.
class TOpenSlots {
 public:
  // The extra word takes the remainder and also makes index slots itself readable: 128 slots get 3
  // words, so a walk that has stepped past slot 127 can still ask for 128.
  explicit TOpenSlots(size_t slots) : words_(slots / 64 + 1, 0) {}
  void Set(int32_t slot, bool open) {
    const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(slot) & 63u);
    uint64_t& w = words_[static_cast<size_t>(slot) >> 6];
    w = open ? (w | bit) : (w & ~bit);
  }
  bool Get(int32_t slot) const {
    return (words_[static_cast<size_t>(slot) >> 6] >> (static_cast<uint32_t>(slot) & 63u)) & 1u;
  }
  // The first open slot from slot on, up to last; last + 1 when none.
  int32_t Next(int32_t slot, int32_t last) const {
    size_t w = static_cast<size_t>(slot) >> 6;
    // The mask drops the bits below slot in the first word only. Next(70, 130) starts in word 1 at
    // bit 6; if nothing is set there, it goes on to word 2, where bit 1 means slot 129.
    uint64_t bits = words_[w] & (~uint64_t{0} << (static_cast<uint32_t>(slot) & 63u));
    const size_t lastWord = static_cast<size_t>(last) >> 6;
    while (bits == 0) {
      if (++w > lastWord) return last + 1;
      bits = words_[w];
    }
    const int32_t found = static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    return found <= last ? found : last + 1;
  }

 private:
  std::vector<uint64_t> words_;
};

// An edge is directed from p1 to p2. The direction matters, because two neighbouring triangles run
// along their common side in opposite ways.
struct TEdge {
  int32_t p1 = 0, p2 = 0;  // 0: cancelled
};

}  // namespace

TDelaunay::TDelaunay() : Vertex(1), Triangle(1) {}

void TDelaunay::AddPoint(int64_t x, int64_t y) {
  // The size is checked rather than simply appending, because after a triangulation the table is
  // longer than tPoints; a further point then overwrites the old super-triangle corners.
  if (static_cast<size_t>(tPoints) >= Vertex.size()) Vertex.resize(static_cast<size_t>(tPoints) + 1);
  Vertex[static_cast<size_t>(tPoints)] = {static_cast<double>(x), static_cast<double>(y)};
  ++tPoints;
}

void TDelaunay::QuickSort(std::vector<dVertex>& table, int32_t low, int32_t high) {
  // The larger part is sorted by the loop, the smaller one by the recursion,
  // so that the depth stays logarithmic; the partitions are the usual ones.
  while (low < high) {
    int32_t i = low, j = high;
    // The pivot is copied as a value, since the swaps may move the entry it came from.
    const double pivot = table[static_cast<size_t>((low + high) / 2)].x;
    do {
      while (table[static_cast<size_t>(i)].x < pivot) ++i;
      while (table[static_cast<size_t>(j)].x > pivot) --j;
      // Entries equal to the pivot are swapped too, and both indices move on, so runs of equal x
      // cannot stall the loop.
      if (i <= j) {
        std::swap(table[static_cast<size_t>(i)], table[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // For entries 1 to 10 split into 1..3 and 4..10, the call sorts 1..3 and the loop goes on with
    // 4..10.
    if (j - low < high - i) {
      if (low < j) QuickSort(table, low, j);
      low = i;
    } else {
      if (i < high) QuickSort(table, i, high);
      high = j;
    }
  }
}

void TDelaunay::Mesh() {
  const int32_t n = tPoints - 1;
  // The sort has to come first: BuildTriangulation closes triangles on the assumption that no
  // later point has a smaller x.
  if (n >= 1) QuickSort(Vertex, 1, n);
  if (tPoints > 3) HowMany = BuildTriangulation(n);
}

// Tells whether (xp, yp) lies in the circle of triangle j, rim included, and returns the centre
// and radius. The corners passed must be those of slot j, because the circle is stored there and
// reused without looking at them again.
bool TDelaunay::CircumcircleTest(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                                 double y3, double& xc, double& yc, double& r, int32_t j) {
  dTriangle& tr = Triangle[static_cast<size_t>(j)];
  if (tr.PreCalc == 1) {
    xc = tr.xc;
    yc = tr.yc;
    r = tr.r;
    return (xp - xc) * (xp - xc) + (yp - yc) * (yp - yc) <= r * r;
  }
  if (std::abs(y1 - y2) < kEps && std::abs(y2 - y3) < kEps) {
    if (!flatSeen_) {
      flatSeen_ = true;
      ZelkMessageBox("INCIRCUM - F - Points are coincident !!", MB_OK | MB_ICONERROR);
    }
    return false;
  }
  // These are the slopes of the perpendicular bisectors of sides 1-2 and 2-3. A horizontal side
  // has no finite slope here, so the first two branches below use only the other one. For (0,0),
  // (4,0), (0,3), xc is 2, m2 is 4/3, yc is 1.5 and r is 2.5.
  const double m1 = -(x2 - x1) / (y2 - y1), m2 = -(x3 - x2) / (y3 - y2);
  const double mx1 = (x1 + x2) / 2, my1 = (y1 + y2) / 2, mx2 = (x2 + x3) / 2, my2 = (y2 + y3) / 2;
  if (std::abs(y2 - y1) < kEps) {
    xc = (x1 + x2) / 2;
    yc = m2 * (xc - mx2) + my2;
  } else if (std::abs(y3 - y2) < kEps) {
    xc = (x2 + x3) / 2;
    yc = m1 * (xc - mx1) + my1;
  } else if (m1 - m2 != 0) {
    xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    yc = m1 * (xc - mx1) + my1;
  } else {
    // Equal slopes mean corners on one slanted line, whose bisectors do not meet; their average
    // serves as the centre.
    xc = (x1 + x2 + x3) / 3;
    yc = (y1 + y2 + y3) / 3;
  }
  const double rsqr = (x2 - xc) * (x2 - xc) + (y2 - yc) * (y2 - yc);
  r = std::sqrt(rsqr);
  tr.PreCalc = 1;
  tr.xc = xc;
  tr.yc = yc;
  tr.r = r;
  return (xp - xc) * (xp - xc) + (yp - yc) * (yp - yc) <= rsqr;
}

int32_t TDelaunay::BuildTriangulation(int32_t n) {
  flatSeen_ = false;
  if (n + 3 > MaxVertices) return 0;
  // Room for the super-triangle's corners and for every triangle a
  // triangulation of n + 3 points can hold at once.
  if (Vertex.size() < static_cast<size_t>(n) + 4) Vertex.resize(static_cast<size_t>(n) + 4);
  // For three points this is 2 * 6 + 2 = 14 triangles, plus the unused slot 0.
  const size_t slots = std::min<size_t>(2 * (static_cast<size_t>(n) + 3) + 2, MaxTriangles) + 1;
  if (Triangle.size() < slots) Triangle.resize(slots);
  TOpenSlots open(slots);
  std::vector<TEdge> edges;

  const auto V = [&](int32_t i) -> dVertex& { return Vertex[static_cast<size_t>(i)]; };
  double xmin = V(1).x, xmax = xmin, ymin = V(1).y, ymax = ymin;
  for (int32_t i = 2; i <= n; ++i) {
    xmin = std::min(xmin, V(i).x);
    xmax = std::max(xmax, V(i).x);
    ymin = std::min(ymin, V(i).y);
    ymax = std::max(ymax, V(i).y);
  }
  const double dx = xmax - xmin, dy = ymax - ymin;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = std::trunc((xmax + xmin) / 2), ymid = std::trunc((ymax + ymin) / 2);
  // Points spanning x 0 to 10 and y 0 to 4 give dmax 10 and the corners (-15, -8), (5, 22) and
  // (25, -8). Their indices lie above n, which is how the last pass recognises them.
  V(n + 1) = {xmid - 2 * dmax, ymid - dmax};
  V(n + 2) = {xmid, ymid + 2 * dmax};
  V(n + 3) = {xmid + 2 * dmax, ymid - dmax};
  Triangle[1] = {n + 1, n + 2, n + 3, 0, 0, 0, 0};
  open.Set(1, true);
  int32_t t = 1;

  for (int32_t i = 1; i <= n; ++i) {
    const double xp = V(i).x, yp = V(i).y;
    edges.clear();
    for (int32_t j = open.Next(1, t); j <= t; j = open.Next(j, t)) {
      dTriangle& tr = Triangle[static_cast<size_t>(j)];
      double xc = 0, yc = 0, r = 0;
      const dVertex a = V(tr.vv0), b = V(tr.vv1), c = V(tr.vv2);
      // Repeats the test's own condition for having no circle, since its false result alone does
      // not tell a flat triangle from a point outside.
      const bool flat = tr.PreCalc != 1 && std::abs(a.y - b.y) < kEps && std::abs(b.y - c.y) < kEps;
      const bool inside = CircumcircleTest(xp, yp, a.x, a.y, b.x, b.y, c.x, c.y, xc, yc, r, j);
      if (flat) {
        open.Set(j, false);  // no circle: it never takes a point
        ++j;
        continue;
      }
      // A circle with centre 10 and radius 4 ends at 14, so a point at x 15 and those after it
      // cannot fall inside. Closing the slot only hides it from the walk; the triangle remains in
      // the mesh.
      if (xc + r < xp) {
        open.Set(j, false);
        ++j;
        continue;
      }
      if (!inside) {
        ++j;
        continue;
      }
      if (edges.size() + 3 > static_cast<size_t>(MaxEdges)) return 0;
      // The sides are saved before slot j is overwritten, because tr refers to that slot.
      edges.push_back({tr.vv0, tr.vv1});
      edges.push_back({tr.vv1, tr.vv2});
      edges.push_back({tr.vv2, tr.vv0});
      Triangle[static_cast<size_t>(j)] = Triangle[static_cast<size_t>(t)];
      // With t 9 and j 4, triangle 9 moves to slot 4 with its bit and t becomes 8. When j equals
      // t, the clearing below closes the slot and the walk ends.
      open.Set(j, open.Get(t));
      Triangle[static_cast<size_t>(t)].PreCalc = 0;
      open.Set(t, false);
      --t;
      // slot j is tested again: it holds what was the last triangle
    }
    // A side shared by two removed triangles lies inside the hole and is struck out. Removing
    // (1,2,3) and (1,3,4) cancels 3-1 against 1-3 and leaves the border 1-2, 2-3, 3-4, 4-1, hence
    // four new triangles.
    for (size_t a = 0; a + 1 < edges.size(); ++a) {
      if (edges[a].p1 == 0 || edges[a].p2 == 0) continue;
      for (size_t b = a + 1; b < edges.size(); ++b) {
        if (edges[b].p1 == 0 || edges[b].p2 == 0) continue;
        if (edges[a].p1 == edges[b].p2 && edges[a].p2 == edges[b].p1) {
          edges[a] = {};
          edges[b] = {};
          break;
        }
      }
    }
    for (const TEdge& e : edges) {
      if (e.p1 == 0 || e.p2 == 0) continue;
      if (t + 1 >= static_cast<int32_t>(Triangle.size())) {
        if (t + 1 > MaxTriangles) return 0;
        // Repeated points can leave more triangles than a triangulation
        // holds: the tables grow up to their capacity.
        const size_t more = std::min<size_t>(Triangle.size() * 2, static_cast<size_t>(MaxTriangles) + 1);
        Triangle.resize(more);
        // The bit set has a fixed size, so a larger one takes over the bits of slots 1 to t before
        // replacing it.
        TOpenSlots grown(more);
        for (int32_t s = 1; s <= t; ++s) grown.Set(s, open.Get(s));
        open = std::move(grown);
      }
      ++t;
      // Keeping the border edge's direction makes neighbouring new triangles run opposite ways
      // along their common side, which the cancelling at later points relies on.
      Triangle[static_cast<size_t>(t)] = {e.p1, e.p2, i, 0, 0, 0, 0};
      open.Set(t, true);
    }
  }

  // Drops the triangles that use a super-triangle corner. After the last one is moved into slot s,
  // s stays put, because the newcomer has not been checked yet.
  for (int32_t s = 1; s < t;) {
    const dTriangle& tr = Triangle[static_cast<size_t>(s)];
    if (tr.vv0 > n || tr.vv1 > n || tr.vv2 > n) {
      dTriangle& slot = Triangle[static_cast<size_t>(s)];
      const dTriangle& last = Triangle[static_cast<size_t>(t)];
      slot.vv0 = last.vv0;
      slot.vv1 = last.vv1;
      slot.vv2 = last.vv2;
      --t;
    } else {
      ++s;
    }
  }
  // The scan stops when it meets the last slot; that one may still hold a
  // corner of the super-triangle.
  if (t >= 1) {
    const dTriangle& tr = Triangle[static_cast<size_t>(t)];
    if (tr.vv0 > n || tr.vv1 > n || tr.vv2 > n) --t;
  }
  return t;
}

void TDelaunay::ClearBackPage() {
  if (!TargetForm) return;
  // The page follows the target's current size, with at least one pixel each way.
  TempBuffer.SetSize(std::max(TargetForm->Width(), 1), std::max(TargetForm->Height(), 1));
  Canvas& c = TempBuffer.GetCanvas();
  c.Brush.Color = kSilver;
  c.FillRect({0, 0, TempBuffer.Width(), TempBuffer.Height()});
}

void TDelaunay::FlipBackPage() {
  if (!TargetForm) return;
  TargetForm->Picture = std::make_shared<Bitmap>(TempBuffer);
  TargetForm->PictureChanged();
}

// Vertex coordinates are cut to whole numbers and used directly as pixels, with no scaling to the
// target.
void TDelaunay::Draw() {
  if (!TargetForm) return;
  ClearBackPage();
  Canvas& c = TempBuffer.GetCanvas();
  c.Brush.Color = kTeal;
  c.Pen.Color = kTeal;
  for (int32_t t = 1; t <= HowMany; ++t) {
    const dTriangle& tr = Triangle[static_cast<size_t>(t)];
    const PixelPoint pts[3] = {
        {static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv0)].x),
         static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv0)].y)},
        {static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv1)].x),
         static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv1)].y)},
        {static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv2)].x),
         static_cast<int32_t>(Vertex[static_cast<size_t>(tr.vv2)].y)},
    };
    c.Polygon(pts);
  }
  FlipBackPage();
}

}  // namespace zelk
