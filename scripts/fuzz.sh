#!/usr/bin/env bash
# Fuzzes the scene loader: builds fuzz/scene_loader_fuzz with clang, libFuzzer, ASan and
# UBSan in build/fuzz, then runs it for a bounded time from the repository root (asset
# paths in the inputs resolve against assets/).
#
#   scripts/fuzz.sh [SECONDS] [libFuzzer flags...]     default 60 seconds
#
# Seeds come from fuzz/corpus (copied from assets/ and tests/data); inputs the fuzzer finds
# go to build/fuzz/corpus. A crash, leak or sanitizer report stops the run with a non-zero
# exit code and leaves the input as build/fuzz/crash-* (replay: build/fuzz/fuzz/scene_loader_fuzz FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFORGELAND_FUZZ=ON -DFORGELAND_TESTS=OFF -DFORGELAND_BENCH=OFF >/dev/null
cmake --build build/fuzz --target scene_loader_fuzz

mkdir -p build/fuzz/corpus
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/fuzz/fuzz/scene_loader_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -dict=fuzz/scene_format.dict -artifact_prefix=build/fuzz/ "$@" build/fuzz/corpus fuzz/corpus
