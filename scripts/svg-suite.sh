#!/usr/bin/env bash
# Reads the drawings of resvg's SVG test suite with the stand-in host, saves
# them, draws the saved drawings with rsvg-convert and compares them with the
# suite's reference renderings (build/bench/svg_suite). A tool for
# developers, not part of the tests; nothing of the suite is kept.
#
#   scripts/svg-suite.sh RESVG [REPORT]
#
# RESVG is a checkout of resvg: a work tree, or a bare git folder (its
# newest commit is read). REPORT (default build/svg-suite-report.txt) gets
# the table, the refusals with their reasons, the drawings that are not
# faithful although rsvg-convert draws the original faithfully, and what
# was approximated in each drawing. ZELK_JOBS sets the build's parallel jobs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: scripts/svg-suite.sh RESVG [REPORT]" >&2; exit 2; }
src="$1"
report="${2:-$here/build/svg-suite-report.txt}"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert (librsvg2-bin) is needed" >&2; exit 2; }

cd "$here"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${ZELK_JOBS:-$(nproc)}" --target svg_suite

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -d "$src/crates/resvg/tests" ]; then
  cp -r "$src/crates/resvg/tests" "$work/suite"
elif git --git-dir="$src" rev-parse --verify -q HEAD >/dev/null; then
  git --git-dir="$src" archive HEAD crates/resvg/tests | tar -x -C "$work"
  mv "$work/crates/resvg/tests" "$work/suite"
else
  echo "$src is no resvg checkout (crates/resvg/tests not found)" >&2
  exit 2
fi
mkdir -p "$(dirname "$report")"
build/bench/svg_suite --report "$report" "$work/suite/tests"
