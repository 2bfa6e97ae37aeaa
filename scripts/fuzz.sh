#!/usr/bin/env bash
# Fuzzes the loaders of outside input: builds the libFuzzer targets with clang, ASan and
# UBSan in build/fuzz, then runs each for a bounded time from the repository root (asset
# paths in scene inputs resolve against assets/).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...] [-- libFuzzer flags...]
#
#   SECONDS  time per target, default 60
#   TARGET   scene (scene_loader_fuzz), replay (replay_fuzz), store (store_fuzz, prefs.json
#            and the player document "p"), model (model_fuzz, .glb and .gltf); default all four
#
# Seeds come from fuzz/corpus (scene files from assets/ and tests/data), fuzz/corpus_replay,
# fuzz/corpus_store and fuzz/corpus_model (small models the model tests make); inputs a target finds go to build/fuzz/corpus-<target>. A crash,
# leak or sanitizer report stops the run with a non-zero exit code and leaves the input as
# build/fuzz/<target>-crash-* (replay it: build/fuzz/fuzz/<target>_fuzz FILE). The last
# line of each run ("Done N runs in S second(s)") gives the execution count.
#
# Inputs may be up to 256 KB, room for a document nested 60,000 levels deep (the shape
# that once crashed the store at every start, past a 16 KB cap). The seeds nest 1,000
# levels, four times the readers' limit, and stay small, so runs stay fast.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
targets=()
while [[ $# -gt 0 && "$1" != "--" ]]; do targets+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
[[ ${#targets[@]} -eq 0 ]] && targets=(scene replay store model)

declare -A binary=([scene]=scene_loader_fuzz [replay]=replay_fuzz [store]=store_fuzz [model]=model_fuzz)
declare -A seeds=([scene]=fuzz/corpus [replay]=fuzz/corpus_replay [store]=fuzz/corpus_store [model]=fuzz/corpus_model)
declare -A dict=([scene]=fuzz/scene_format.dict [replay]=fuzz/replay_format.dict [store]=fuzz/store_format.dict
                 [model]=fuzz/model_format.dict)
for t in "${targets[@]}"; do
  [[ -n "${binary[$t]:-}" ]] || { echo "fuzz.sh: unknown target '$t' (scene, replay, store, model)" >&2; exit 2; }
done

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFORGELAND_FUZZ=ON -DFORGELAND_TESTS=OFF -DFORGELAND_BENCH=OFF >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("${binary[$t]}"); done
cmake --build build/fuzz -j"${FUZZ_JOBS:-6}" --target "${build_targets[@]}"

for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus-$t"
  echo "== $t: ${seconds} s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/fuzz/${binary[$t]}" -max_total_time="$seconds" -max_len=262144 -timeout=10 \
    -dict="${dict[$t]}" -artifact_prefix="build/fuzz/$t-" -print_final_stats=1 "$@" \
    "build/fuzz/corpus-$t" "${seeds[$t]}"
done
