#include "plugin/cutting/PlotCMXLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <tuple>
#include <utility>
#include <vector>

namespace zelk {
namespace {

constexpr double kUnitsPerMm = 10000.0;

void WidenRect(TCMXRect& r, const TCMXPoint& p) {
  r.Left = std::min(r.Left, p.X);
  r.Right = std::max(r.Right, p.X);
  r.Bottom = std::min(r.Bottom, p.Y);
  r.Top = std::max(r.Top, p.Y);
}

void AppendRecord(TCMXRecords& job, TCMXOneRecord rec) {
  rec.NodeCount = static_cast<int32_t>(rec.Node.size());
  rec.PointCount = static_cast<int32_t>(rec.Point.size());
  job.Sbp.push_back(std::move(rec));
  job.SbpCount = static_cast<int32_t>(job.Sbp.size()) - 1;
}

// Colour table entry, or 0 for an index outside the table.
int32_t TableColor(std::span<const int32_t> table, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return 0;
  return table[static_cast<size_t>(index)];
}

uint16_t StyleBits(const TCMXCommandStyle& s) {
  uint16_t attr = 0;
  if (s.MaskFill) attr |= cmxAttrFill;
  if (s.FillIndex >= 0) attr |= cmxAttrFillColor;
  if (s.MaskOutline) attr |= cmxAttrOutline;
  if (s.OutlineAccepted) attr |= cmxAttrOutlineColor;
  return attr;
}

// Integer half of a sum, rounded toward zero; the sum is taken wide so that
// coordinates near the 32-bit limits do not overflow.
int32_t Half(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2); }
TCMXPoint Mid(const TCMXPoint& a, const TCMXPoint& b) { return {Half(a.X, b.X), Half(a.Y, b.Y)}; }

// The flattening's working state: one reused buffer and its running box.
struct Flattener {
  int32_t maxDepth = 4;
  double toleranceSq = 0;
  std::vector<TCMXPoint> buffer;
  TCMXRect box = kEmptyCmxRect;

  void Add(const TCMXPoint& p) {
    buffer.push_back(p);
    WidenRect(box, p);
  }

  void Subdivide(const TCMXPoint& p0, const TCMXPoint& p1, const TCMXPoint& p2, const TCMXPoint& p3, int32_t d) {
    const TCMXPoint p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
    const TCMXPoint p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    const TCMXPoint m = Mid(p012, p123);
    if (d > maxDepth) {
      Add(m);
      return;
    }
    if (d > 0) {
      const double x0 = p0.X / kUnitsPerMm, y0 = p0.Y / kUnitsPerMm;
      const double x1 = p1.X / kUnitsPerMm, y1 = p1.Y / kUnitsPerMm;
      const double x2 = p2.X / kUnitsPerMm, y2 = p2.Y / kUnitsPerMm;
      const double x3 = p3.X / kUnitsPerMm, y3 = p3.Y / kUnitsPerMm;
      const double dx = x3 - x0, dy = y3 - y0;
      const double j = std::fabs((x1 - x3) * dy - (y1 - y3) * dx);
      const double k = std::fabs((x2 - x3) * dy - (y2 - y3) * dx);
      constexpr double e = 1e-20;
      const double c = (dx * dx + dy * dy) * toleranceSq;
      if (j > e && k > e) {
        if ((j + k) * (j + k) <= c) {
          Add(m);
          return;
        }
      } else if (j > e) {
        if (j * j <= c) {
          Add(m);
          return;
        }
      } else if (k > e) {
        if (k * k <= c) {
          Add(m);
          return;
        }
      } else {
        if (d > 5) return;
        // Controls on the chord: compare the curve's middle with the chord's,
        // in file units.
        const TCMXPoint chordMid = Mid(p0, p3);
        const double rx = static_cast<double>(m.X) - chordMid.X, ry = static_cast<double>(m.Y) - chordMid.Y;
        if (rx * rx + ry * ry <= toleranceSq) {
          Add(m);
          return;
        }
      }
    }
    Subdivide(p0, p01, p012, m, d + 1);
    Subdivide(m, p123, p23, p3, d + 1);
  }

  void Flatten(TCMXOneRecord& rec, bool withLength) {
    buffer.clear();
    box = kEmptyCmxRect;
    if (!rec.Node.empty()) Add(rec.Node[0]);
    const size_t segments = rec.Node.size() / 3;
    for (size_t s = 0; s < segments; ++s) {
      if (3 * s + 3 >= rec.Node.size()) break;  // a node list cut short ends here
      const TCMXPoint& p0 = rec.Node[3 * s];
      const TCMXPoint& p1 = rec.Node[3 * s + 1];
      const TCMXPoint& p2 = rec.Node[3 * s + 2];
      const TCMXPoint& p3 = rec.Node[3 * s + 3];
      if (p1 != p0 || p2 != p3) Subdivide(p0, p1, p2, p3, 0);
      Add(p3);
    }
    rec.Point.assign(buffer.begin(), buffer.end());
    rec.PointCount = static_cast<int32_t>(rec.Point.size());
    rec.BoundBox = box;
    rec.Length = 0;
    if (withLength) {
      double length = 0;
      for (size_t i = 1; i < rec.Point.size(); ++i) {
        const double dx = (static_cast<double>(rec.Point[i].X) - rec.Point[i - 1].X) / kUnitsPerMm;
        const double dy = (static_cast<double>(rec.Point[i].Y) - rec.Point[i - 1].Y) / kUnitsPerMm;
        length += std::sqrt(dx * dx + dy * dy);
      }
      rec.Length = length;
    }
  }
};

// Squared distance in mm² of q from the line through a and b, or from a
// when a and b coincide.
double LineDistSq(const TCMXPoint& q, const TCMXPoint& a, const TCMXPoint& b) {
  const double qx = q.X / kUnitsPerMm, qy = q.Y / kUnitsPerMm;
  const double ax = a.X / kUnitsPerMm, ay = a.Y / kUnitsPerMm;
  const double bx = b.X / kUnitsPerMm, by = b.Y / kUnitsPerMm;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  if (a == b || len2 == 0) return (qx - ax) * (qx - ax) + (qy - ay) * (qy - ay);
  const double cross = (qx - ax) * dy - (qy - ay) * dx;
  return cross * cross / len2;
}

double PointDistSq(const TCMXPoint& a, const TCMXPoint& b) {
  const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y;
  return dx * dx + dy * dy;
}

bool ValidIndex(const TCMXRecords& job, int32_t index) {
  return index >= 1 && index <= job.SbpCount && static_cast<size_t>(index) < job.Sbp.size();
}

}  // namespace

void ResetCmxJob(TCMXRecords& job) {
  job.SbpCount = 0;
  job.Sbp.assign(1, TCMXOneRecord{});
}


namespace {

// The node list of a sub-path from point `from` on: the start, then per
// segment (first control, second control, end); a straight segment has
// its controls on its ends. Stops before the next sub-path's start and
// returns where it stopped.
size_t AppendSubPathNodes(std::span<const TCMXPoint> Points, std::span<const uint8_t> Types, size_t from,
                          std::vector<TCMXPoint>& node) {
  const size_t n = std::min(Points.size(), Types.size());
  node.push_back(Points[from]);
  size_t i = from + 1;
  for (; i < n; ++i) {
    const uint8_t role = Types[i] & 0xC0;
    if (role == 0x00) break;
    if (role == 0x40) {
      const TCMXPoint& before = Points[i - 1];
      node.insert(node.end(), {before, Points[i], Points[i]});
    } else if (role == 0x80) {
      const TCMXPoint& twoBefore = Points[i >= 2 ? i - 2 : 0];
      node.insert(node.end(), {twoBefore, Points[i - 1], Points[i]});
    }
  }
  return i;
}

}  // namespace

int32_t AppendCmxPolyCurveRecords(TCMXRecords& job, std::span<const TCMXPoint> Points,
                                  std::span<const uint8_t> Types, int32_t X1, int32_t Y1, int32_t X2,
                                  int32_t Y2, const TCMXCommandStyle& Style,
                                  std::span<const int32_t> ColorTable) {
  const size_t n = std::min(Points.size(), Types.size());
  const uint16_t attr = StyleBits(Style);
  int32_t colorFill = 0;
  if (Style.MaskFill && Style.FillIndex > 0) colorFill = std::max(TableColor(ColorTable, Style.FillIndex), 1);
  int32_t colorOut = 0, widthOut = 0;
  if (Style.MaskOutline && Style.OutlineColor > 0) colorOut = Style.OutlineColor;
  if (Style.MaskOutline && Style.OutlineWidth > 0) widthOut = Style.OutlineWidth;

  int32_t appended = 0;
  size_t i = 0;
  while (i < n && (Types[i] & 0xC0) != 0x00) ++i;  // points before the first sub-path start
  while (i < n) {
    TCMXOneRecord rec;
    i = AppendSubPathNodes(Points, Types, i, rec.Node);
    if (rec.Node.size() <= 1) continue;  // a start point without segments
    rec.BoundBox = TCMXRect{X1, X2, Y2, Y1};
    rec.Attr = static_cast<uint16_t>(attr | (appended > 0 ? cmxAttrNotFirst : 0));
    rec.ColorFill = colorFill;
    rec.ColorOut = colorOut;
    rec.WidthOut = widthOut;
    rec.PointRect = TCMXRect{};
    AppendRecord(job, std::move(rec));
    ++appended;
  }
  return appended;
}

void AppendCmxRectangleRecord(TCMXRecords& job, std::span<const TCMXPoint> Points, std::span<const uint8_t> Types,
                              int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool AttributesRead,
                              const TCMXCommandStyle& Style, std::span<const int32_t> ColorTable) {
  const size_t n = std::min(Points.size(), Types.size());
  if (n == 0) return;
  TCMXOneRecord rec;
  AppendSubPathNodes(Points, Types, 0, rec.Node);
  rec.BoundBox = TCMXRect{X1, X2, Y2, Y1};
  if (AttributesRead) {
    rec.Attr = StyleBits(Style);
    if (Style.FillIndex >= 0) rec.ColorFill = std::max(TableColor(ColorTable, Style.FillIndex), 1);
    if (Style.OutlineColor >= 0) rec.ColorOut = Style.OutlineColor;
    if (Style.OutlineWidth >= 0) rec.WidthOut = Style.OutlineWidth;
  }
  AppendRecord(job, std::move(rec));
}

bool FlattenCmxRecords(TCMXRecords& job, int32_t MaxDepth, bool WithLength, int32_t Index, double ToleranceSq) noexcept {
  if (Index >= 0 && !ValidIndex(job, Index)) return false;
  try {
    Flattener f;
    f.maxDepth = MaxDepth;
    f.toleranceSq = ToleranceSq;
    f.buffer.reserve(1000);
    const int32_t first = Index < 0 ? 1 : Index;
    const int32_t last = Index < 0 ? job.SbpCount : Index;
    for (int32_t i = first; i <= last; ++i) f.Flatten(job.Sbp[static_cast<size_t>(i)], WithLength);
    return true;
  } catch (const std::exception&) {
    return false;  // a job that cannot be flattened (too large to hold): the caller says so
  }
}


void SimplifyCmxRecord(TCMXRecords& job, int32_t Index, double X) {
  if (!ValidIndex(job, Index)) return;
  TCMXOneRecord& rec = job.Sbp[static_cast<size_t>(Index)];
  const int64_t n = static_cast<int64_t>(rec.Point.size());
  std::vector<TTempPoint> pts(rec.Point.size());
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = {rec.Point[i].X, rec.Point[i].Y, true};
  const double t = X * X / 4;
  auto at = [&](int64_t i) { return rec.Point[static_cast<size_t>(i)]; };
  auto drop = [&](int64_t from, int64_t to) {
    for (int64_t k = from; k <= to; ++k) pts[static_cast<size_t>(k)].B = false;
  };

  int64_t s = 0;
  while (s < n - 2) {
    const TCMXPoint a = at(s), b = at(s + 1);
    int64_t next = n;  // every pass below ends with an anchor
    for (int64_t e = s + 1; e < n - 1;) {
      const TCMXPoint c = at(e + 1);
      if (LineDistSq(c, a, b) > t) {
        drop(s + 1, e - 1);
        next = e;
        break;
      }
      bool ended = false;
      for (int64_t k = s + 1; k <= e; ++k) {
        if (LineDistSq(at(k), a, c) > t || e == n - 2) {
          drop(s + 1, e - 1);
          next = e;
          ended = true;
          break;
        }
      }
      if (ended) break;
      ++e;
    }
    s = next;
  }

  std::vector<TCMXPoint> kept;
  kept.reserve(pts.size());
  for (const TTempPoint& p : pts)
    if (p.B) kept.push_back({p.X, p.Y});
  rec.Point = std::move(kept);
  rec.PointCount = static_cast<int32_t>(rec.Point.size());
}


bool MarkCmxDuplicates(TCMXRecords& job, bool Enabled) {
  const int32_t count = std::min<int32_t>(job.SbpCount, static_cast<int32_t>(job.Sbp.size()) - 1);
  if (!Enabled) {
    for (int32_t i = 1; i <= count; ++i) job.Sbp[static_cast<size_t>(i)].SbpIsDuplicate = false;
    return false;
  }
  constexpr double kNear = 999999.0;  // squared file units: just under 0.1 mm
  // Two records are equal when their start points lie within 999 units of
  // each other in X and in Y, so only records whose starts fall into the
  // same or a neighbouring cell of 1000 units are compared. The candidates
  // (records with points and no mark yet) are sorted by cell and, within a
  // cell, by index.
  constexpr int64_t kCell = 1000;
  auto cellOf = [](const TCMXPoint& p) {
    const auto floorDiv = [](int64_t v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); };
    return std::pair<int64_t, int64_t>{floorDiv(p.X), floorDiv(p.Y)};
  };
  struct Candidate {
    int64_t cx, cy;
    int32_t index;
    bool operator<(const Candidate& o) const { return std::tie(cx, cy, index) < std::tie(o.cx, o.cy, o.index); }
  };
  std::vector<Candidate> candidates;
  candidates.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 1; i <= count; ++i) {
    const TCMXOneRecord& r = job.Sbp[static_cast<size_t>(i)];
    if (r.SbpIsDuplicate || r.Point.empty()) continue;
    const auto [cx, cy] = cellOf(r.Point[0]);
    candidates.push_back({cx, cy, i});
  }
  std::sort(candidates.begin(), candidates.end());

  auto same = [&](const TCMXOneRecord& ri, const TCMXOneRecord& rj) {
    if (PointDistSq(ri.Point[0], rj.Point[0]) >= kNear) return false;
    const int64_t boxDiff = std::llabs(static_cast<int64_t>(ri.BoundBox.Left) - rj.BoundBox.Left) +
                            std::llabs(static_cast<int64_t>(ri.BoundBox.Right) - rj.BoundBox.Right) +
                            std::llabs(static_cast<int64_t>(ri.BoundBox.Bottom) - rj.BoundBox.Bottom) +
                            std::llabs(static_cast<int64_t>(ri.BoundBox.Top) - rj.BoundBox.Top);
    if (boxDiff >= 4 * 999) return false;
    if (ri.Node.size() != rj.Node.size()) return false;
    for (size_t k = 0; k < ri.Node.size(); ++k)
      if (PointDistSq(ri.Node[k], rj.Node[k]) > kNear) return false;
    return true;
  };

  // Marks are only ever set on the record being looked at, and every record
  // is looked at after all records before it, so a record's partners are
  // judged by the marks they had on entry: the earlier record of every pair
  // of equal sub-paths is marked, whatever the order the later ones are
  // compared in.
  bool any = false;
  for (int32_t i = 1; i < count; ++i) {
    TCMXOneRecord& ri = job.Sbp[static_cast<size_t>(i)];
    if (ri.SbpIsDuplicate || ri.Point.empty()) continue;
    const auto [cx, cy] = cellOf(ri.Point[0]);
    bool found = false;
    for (int64_t y = cy - 1; y <= cy + 1 && !found; ++y) {
      for (int64_t x = cx - 1; x <= cx + 1 && !found; ++x) {
        // The cell's records after i.
        auto it = std::upper_bound(candidates.begin(), candidates.end(), Candidate{x, y, i});
        for (; it != candidates.end() && it->cx == x && it->cy == y; ++it) {
          if (same(ri, job.Sbp[static_cast<size_t>(it->index)])) {
            found = true;
            break;
          }
        }
      }
    }
    if (found) {
      // The earlier record of the pair is the duplicate; a later, merely
      // similar record must not take the mark back.
      ri.SbpIsDuplicate = true;
      any = true;
    }
  }
  return any;
}


void GroupCmxByColor(const TCMXRecords& job, TCMXColorOrder& order) {
  order = TCMXColorOrder{};
  const int32_t count = std::min<int32_t>(job.SbpCount, static_cast<int32_t>(job.Sbp.size()) - 1);
  for (int32_t i = 1; i <= count; ++i) {
    const TCMXOneRecord& rec = job.Sbp[static_cast<size_t>(i)];
    const int32_t key = rec.ColorFill != 0 ? rec.ColorFill : rec.ColorOut;
    auto it = std::find_if(order.Item.begin() + 1, order.Item.end(),
                           [key](const TCMXColorOneRec& g) { return g.Color == key; });
    if (it == order.Item.end()) {
      TCMXColorOneRec g;
      g.Color = key;
      order.Item.push_back(std::move(g));
      order.Count = static_cast<int32_t>(order.Item.size()) - 1;
      it = order.Item.end() - 1;
    }
    it->Shape.push_back(i);
    it->ShapeCount = static_cast<int32_t>(it->Shape.size()) - 1;
  }
  for (size_t g = 1; g < order.Item.size(); ++g) {
    TCMXColorOneRec& group = order.Item[g];
    for (size_t m = 1; m < group.Shape.size(); ++m) {
      const TCMXRect& r = job.Sbp[static_cast<size_t>(group.Shape[m])].PointRect;
      group.Rect.Left = std::min(group.Rect.Left, r.Left);
      group.Rect.Bottom = std::min(group.Rect.Bottom, r.Bottom);
      group.Rect.Right = std::max(group.Rect.Right, r.Right);
      group.Rect.Top = std::max(group.Rect.Top, r.Top);
    }
  }
}


void UpdateCmxPointRects(TCMXRecords& job) noexcept {
  for (size_t i = 1; i < job.Sbp.size(); ++i) {
    TCMXOneRecord& rec = job.Sbp[i];
    rec.PointRect = kEmptyCmxRect;
    for (const TCMXPoint& p : rec.Point) WidenRect(rec.PointRect, p);
  }
}


}  // namespace zelk
