#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time. A tool for developers, not
# part of the tests.
#
#   scripts/fuzz.sh TARGET [SECONDS [LIBFUZZER-OPTION...]]     (default 60 seconds)
#
# TARGET is one of
#   cmx     the CMX exchange reader, whole files
#   svg     the stand-in host's SVG files: what loads must save in a form
#           that loads again, and saving that must give the same text
#   ini     ini files: load, save and load again keep every value
#   cutjob  the cut job path: CMX exchange file to the HPGL job text (an
#           8-byte header before the CMX file picks the run's settings)
#
# Seeds come from the repository (sample drawings, the tool cases, fixtures,
# fuzz/seeds/TARGET) and the corpus grows in BUILD/fuzz/TARGET-corpus. An
# input that crashes, hangs or exhausts memory is left in
# BUILD/fuzz/TARGET-findings/ (crash-*, timeout-*, oom-*) and the script
# ends with a non-zero status; keep it under fuzz/findings/ and turn it into
# a fixture test. Options after SECONDS go to libFuzzer, e.g. "-fork=4
# -ignore_crashes=1" to go on after a finding. ZELK_FUZZ_BUILD_DIR chooses BUILD (default build-fuzz),
# ZELK_JOBS the number of parallel build jobs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

usage() { echo "usage: scripts/fuzz.sh cmx|svg|ini|cutjob [SECONDS [LIBFUZZER-OPTION...]]" >&2; exit 2; }
[ $# -ge 1 ] || usage
target="$1"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
case "$target" in cmx|svg|ini|cutjob) ;; *) usage ;; esac
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
build="${ZELK_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${ZELK_JOBS:-$(nproc)}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF >/dev/null
targets=("${target}_fuzz")
case "$target" in cmx|cutjob) targets+=(cmx_fuzz_seeds) ;; esac
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

corpus="$build/fuzz/$target-corpus"
findings="$build/fuzz/$target-findings"
mkdir -p "$corpus" "$findings"
seeds="$(mktemp -d)"
trap 'rm -rf "$seeds"' EXIT

drawings=(examples/sign.svg tests/plugin/core/cmx/fixtures/drawing.svg)
case "$target" in
  cmx)
    "$build/fuzz/cmx_fuzz_seeds" "$seeds" "${drawings[@]}" tests/plugin/core/cmx/fixtures/real/*.cmx
    ;;
  cutjob)
    # Each CMX seed after a few headers: all defaults; blocks with
    # optimisation, start points by angle, overcut, knife offset, mirror and
    # scale compensation; the crop-mark mode with one command per curve.
    mkdir "$seeds/cmx"
    "$build/fuzz/cmx_fuzz_seeds" "$seeds/cmx" "${drawings[@]}" >/dev/null
    for f in "$seeds"/cmx/*.cmx; do
      name="$(basename "$f" .cmx)"
      { printf '\0\0\0\0\0\0\0\0'; cat "$f"; } >"$seeds/$name-plain"
      { printf '\x0b\x84\x14\xb2\x01\x78\x5a\x1e'; cat "$f"; } >"$seeds/$name-sorted"
      { printf '\x02\x01\x00\x00\x12\x32\x32\x40'; cat "$f"; } >"$seeds/$name-cropmarks"
    done
    rm -r "$seeds/cmx"
    ;;
  svg)
    find examples tests fuzz/seeds/svg -name '*.svg' -exec cp --backup=numbered -t "$seeds" {} +
    ;;
  ini)
    find tests -name '*.ini' -exec cp --backup=numbered -t "$seeds" {} +
    cp fuzz/seeds/ini/* "$seeds"
    ;;
esac
dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")

# The first folder takes the new inputs; the seeds only feed it.
"$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" "${dict[@]}" "$@" "$corpus" "$seeds"
