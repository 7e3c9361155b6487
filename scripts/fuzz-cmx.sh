#!/usr/bin/env bash
# Fuzzes the CMX exchange reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time, from seeds that the
# stand-in host exports and the CMX files of a real host among the test
# fixtures. A tool for developers, not part of the tests: a crash leaves
# its input in the build folder (crash-*, timeout-*, oom-*); turn it into
# a fixture test.
#
#   scripts/fuzz-cmx.sh [SECONDS]      (default 60)
#
# ZELK_FUZZ_BUILD_DIR chooses the build folder (default build-fuzz).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

seconds="${1:-60}"
build="${ZELK_FUZZ_BUILD_DIR:-build-fuzz}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target cmx_fuzz cmx_fuzz_seeds

corpus="$build/fuzz/cmx-corpus"
mkdir -p "$corpus"
"$build/fuzz/cmx_fuzz_seeds" "$corpus" tests/plugin/core/cmx/fixtures/drawing.svg examples/sign.svg \
  tests/plugin/core/cmx/fixtures/real/*.cmx

"$build/fuzz/cmx_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz/" "$corpus"
