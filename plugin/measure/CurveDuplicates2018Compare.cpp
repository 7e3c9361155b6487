// The comparison of tool 21: when two items are the same curve, and the
// marking of the later copies, by every pair or through a list sorted by
// the left side of the boxes.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "plugin/measure/CurveDuplicates2018Form.h"

namespace zelk::curve_duplicates {

namespace {

bool Within(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// A little more than the tolerance, so that a window of sorted values found
// with it holds every value that Within accepts despite the rounding of
// v - tolerance and v + tolerance.
double Widened(double value, double tolerance) { return tolerance + 1e-12 * (std::abs(value) + tolerance + 1); }

}  // namespace

bool DuplicateNodesMatch(const std::vector<TNodeSimple>& a, const std::vector<TNodeSimple>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  std::vector<TNodeSimple> sorted = b;
  std::sort(sorted.begin(), sorted.end(), [](const TNodeSimple& p, const TNodeSimple& q) { return p.X < q.X; });
  std::vector<bool> used(sorted.size(), false);
  for (const TNodeSimple& n : a) {
    const double reach = Widened(n.X, tolerance);
    auto it = std::lower_bound(sorted.begin(), sorted.end(), n.X - reach,
                               [](const TNodeSimple& p, double x) { return p.X < x; });
    bool paired = false;
    for (; it != sorted.end() && it->X <= n.X + reach; ++it) {
      const size_t k = static_cast<size_t>(it - sorted.begin());
      if (used[k] || !Within(it->X, n.X, tolerance) || !Within(it->Y, n.Y, tolerance)) continue;
      used[k] = true;
      paired = true;
      break;
    }
    // Nodes closer to each other than the tolerance may pair off in another
    // way than the one tried; such curves are kept, which loses nothing.
    if (!paired) return false;
  }
  return true;
}

bool DuplicatesEqual(const TDuplicateMeasure& a, const TDuplicateMeasure& b, double tolerance) {
  return Within(a.Length, b.Length, tolerance) && Within(a.Size.Left, b.Size.Left, tolerance) &&
         Within(a.Size.Right, b.Size.Right, tolerance) && Within(a.Size.Top, b.Size.Top, tolerance) &&
         Within(a.Size.Bottom, b.Size.Bottom, tolerance) && DuplicateNodesMatch(a.Nodes, b.Nodes, tolerance);
}

int32_t MarkDuplicatesAllPairs(std::span<TDuplicateMeasure* const> items, double tolerance, bool markedCompared,
                               const std::function<void(size_t)>& before) {
  int32_t count = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (before) before(i);
    if (!markedCompared && items[i]->Delete) continue;
    for (size_t k = i + 1; k < items.size(); ++k) {
      if (items[k]->Delete || !DuplicatesEqual(*items[i], *items[k], tolerance)) continue;
      items[k]->Delete = true;
      ++count;
    }
  }
  return count;
}

// An item is marked when an earlier item equals it (one not marked itself,
// unless markedCompared). Going through the items in list order, whether an
// earlier item is marked is known when a later one asks, so the marks are
// those of the pairwise loop; only the earlier items whose Left lies within
// the tolerance can be equal.
int32_t MarkDuplicatesSorted(std::span<TDuplicateMeasure* const> items, double tolerance, bool markedCompared,
                             const std::function<void(size_t)>& before) {
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t p, size_t q) { return items[p]->Size.Left < items[q]->Size.Left; });
  std::vector<double> lefts(items.size());
  for (size_t s = 0; s < order.size(); ++s) lefts[s] = items[order[s]]->Size.Left;

  int32_t count = 0;
  for (size_t q = 0; q < items.size(); ++q) {
    if (before) before(q);
    TDuplicateMeasure& later = *items[q];
    if (later.Delete) continue;
    const double left = later.Size.Left, reach = Widened(left, tolerance);
    const auto first = std::lower_bound(lefts.begin(), lefts.end(), left - reach);
    const auto last = std::upper_bound(first, lefts.end(), left + reach);
    for (auto it = first; it != last; ++it) {
      const size_t p = order[static_cast<size_t>(it - lefts.begin())];
      if (p >= q) continue;
      const TDuplicateMeasure& earlier = *items[p];
      if ((!markedCompared && earlier.Delete) || !DuplicatesEqual(earlier, later, tolerance)) continue;
      later.Delete = true;
      ++count;
      break;
    }
  }
  return count;
}

}  // namespace zelk::curve_duplicates
