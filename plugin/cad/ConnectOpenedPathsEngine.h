#pragma once
// Which open sub-paths of one curve join into chains, worked out from their
// end points alone, before the host is asked to build them.
//
// Sub-paths are taken in order; a free one starts a chain, and passes over
// the free ones attach every sub-path that has an end nearer than the
// tolerance to either end of the chain: the first in order within a pass
// (not the nearest), the chain's ends moving on after each, and a pass that
// attached something is followed by another. ChainOpenPaths finds the next
// sub-path through a grid of the ends, so that thousands of sub-paths cost
// no more than their neighbourhoods; ChainOpenPathsPlain tries every
// sub-path in every pass and gives the same chains.

#include <functional>
#include <vector>

namespace zelk::connect_paths {

// The first and the last node of a sub-path.
struct TStartEnd {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// How a sub-path meets the chain:
//   1 its start at the chain's start: put before it, first segment first
//   2 its end at the chain's start: put before it, last segment first
//   3 its start at the chain's end: put after it, first segment first
//   4 its end at the chain's end: put after it, last segment first
// The end that meets the chain is dropped: the chain's own node stands
// for it.
struct TAttachment {
  int Index = 0;  // the sub-path, from 0
  int Case = 0;
};

struct TChain {
  int First = 0;                      // the sub-path that starts the chain, from 0
  std::vector<TAttachment> Attached;  // in the order they were attached
};

// The case of attaching ends to a chain with start (sx, sy) and end
// (ex, ey): the one of the smallest squared distance, the later case on a
// tie; 0 when none is below tol2.
int AttachCase(double sx, double sy, double ex, double ey, const TStartEnd& ends, double tol2);

// The chains of the sub-paths marked free (closed ones are not), in the
// order of their first sub-path. chainStart is told the first sub-path of
// each chain (from 0) as its chain begins.
std::vector<TChain> ChainOpenPaths(const std::vector<TStartEnd>& ends, const std::vector<bool>& free, double tolerance,
                                   const std::function<void(int)>& chainStart = {});
std::vector<TChain> ChainOpenPathsPlain(const std::vector<TStartEnd>& ends, const std::vector<bool>& free,
                                        double tolerance);

}  // namespace zelk::connect_paths
