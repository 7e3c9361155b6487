#!/usr/bin/env bash
# The main job in one command, on a fresh machine too: installs the packages
# (scripts/setup.sh, as the tests do), builds the runner in Release when it
# is missing or stale, cuts the sample sign (examples/sign.svg, every shape
# selected) through the "FILE" queue to ROOT/sign.plt, and prints where the
# job went and what was cut.
#
#   scripts/demo.sh [ROOT]        ROOT: the Zelk folder of the run (default /tmp/zelk-demo)
#
# The runner is built in its own folder, build-release (ZELK_RELEASE_BUILD_DIR
# chooses another), configured there once. Stale means what ninja decides: a
# source or header changed since the runner was built; a changed
# CMakeLists.txt, or a source file added or removed, makes ninja run CMake
# again first. An up-to-date runner is neither configured nor built again.
# ZELK_JOBS sets the parallel build jobs (default: every core).
#
# Any failure (packages, build, the job) ends with one line saying what to do
# and a non-zero status.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

fail() {
  echo "demo.sh: $*" >&2
  exit 1
}

build="${ZELK_RELEASE_BUILD_DIR:-build-release}"
jobs="${ZELK_JOBS:-$(nproc)}"
root="${1:-/tmp/zelk-demo}"
runner="$build/apps/zelk/zelk"

# The packages, as for the tests; setup.sh says what is missing when it fails.
bash scripts/setup.sh || exit 1

# Configured once; -O2 as in the tested build (GCC 12 warns falsely about
# string copies at -O3).
if [ ! -f "$build/build.ninja" ]; then
  echo "demo.sh: configuring the Release build in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF >/dev/null ||
    fail "configuring $build failed (CMake names above what it did not find); install that, then run scripts/demo.sh again"
fi
# Ninja builds what is stale and says "no work to do" otherwise.
echo "demo.sh: bringing the runner up to date in $build"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
cmake --build "$build" -j "$jobs" --target zelk | tee "$log" ||
  fail "building the runner in $build failed (errors above); run scripts/demo.sh again once they are mended ('rm -rf $build' builds afresh)"
if grep -q '^ninja: no work to do' "$log"; then
  echo "demo.sh: the runner $runner was up to date: nothing built"
else
  echo "demo.sh: the runner $runner is built"
fi

mkdir -p "$root" || fail "cannot make the folder $root; name another: scripts/demo.sh ROOT"
root="$(cd "$root" && pwd)"
# The job goes to ROOT/sign.plt: the example's script with the input box
# answered with that file.
script="$(mktemp)"
trap 'rm -f "$log" "$script"' EXIT
while IFS= read -r line; do
  case "$line" in input\ *) line="input $root/sign.plt" ;; esac
  printf '%s\n' "$line"
done <examples/cut-sign.txt >"$script"

echo "demo.sh: cutting examples/sign.svg (tool 1, every shape selected) to $root/sign.plt"
"$runner" --headless --root "$root" --script "$script" --select all examples/sign.svg 1 ||
  fail "the cut job failed (see above); remove $root or name another folder (scripts/demo.sh ROOT) and run again"
[ -s "$root/sign.plt" ] || fail "the cut job wrote no $root/sign.plt; remove $root and run scripts/demo.sh again"
echo "demo.sh: the HPGL job is $root/sign.plt (and $root/temp/temp.plt)"
