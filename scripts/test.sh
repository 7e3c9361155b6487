#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test, twice:
#   1. the normal build (GCC, warnings are errors) in build/;
#   2. the whole suite again built with clang under AddressSanitizer,
#      LeakSanitizer and UndefinedBehaviorSanitizer (float-to-integer casts
#      included) in build-san/;
# then runs the main job twice with scripts/demo.sh (the Release runner in
# build-release), the second run without building anything.
# Any failure in either ends the script with a non-zero status.
#
# ZELK_BUILD_DIR and ZELK_SAN_BUILD_DIR choose the build folders, ZELK_JOBS
# the number of parallel jobs (default: every core), ZELK_CMAKE_ARGS adds
# arguments to both configurations.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash scripts/setup.sh

jobs="${ZELK_JOBS:-$(nproc)}"
build="${ZELK_BUILD_DIR:-build}"
san="${ZELK_SAN_BUILD_DIR:-build-san}"

step() { echo "== $* ($(date +%T))"; }

step "build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON ${ZELK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
step "tests in $build"
(cd "$build" && ctest --output-on-failure -j "$jobs")

# The benchmarks are left out: they are not tests and only lengthen the build.
step "sanitizer build in $san"
cmake -S . -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON -DZELK_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELK_BUILD_BENCH=OFF ${ZELK_CMAKE_ARGS:-} >/dev/null
cmake --build "$san" -j "$jobs"
step "tests in $san"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
(cd "$san" && ctest --output-on-failure -j "$jobs")

# The README's main job as a new user runs it, twice: the second run must
# find the Release runner up to date and build nothing.
step "the main job twice (scripts/demo.sh)"
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
bash scripts/demo.sh "$demo"
runner="${ZELK_RELEASE_BUILD_DIR:-build-release}/apps/zelk/zelk"
built="$(stat -c %y "$runner")"
bash scripts/demo.sh "$demo" | tee "$demo/second.txt"
if [ "$(stat -c %y "$runner")" != "$built" ] || ! grep -q 'was up to date: nothing built' "$demo/second.txt"; then
  echo "the second run of scripts/demo.sh built the runner again" >&2
  exit 1
fi
step "all tests passed in $build and $san, and the main job ran"
