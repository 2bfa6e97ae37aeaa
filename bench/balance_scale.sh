#!/usr/bin/env bash
# The balance lab's scale figure: where one playthrough's time goes, then RUNS six-level
# playthroughs (three profiles taking turns) on a local Dask cluster over every core, with
# the load average before and after (the machine is shared: the figure needs it quiet).
#
#   bench/balance_scale.sh [RUNS] [BUILD_DIR]      (RUNS: 10000, BUILD_DIR: build/release)
#   OUT=FILE keeps the results (default: a temporary file, removed at the end)
#
# Needs Debian's python3-pandas, -matplotlib, -dask, -distributed and -tqdm (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-10000}
BUILD=${2:-build/release}
GAME="$BUILD/forgeland"
[[ -x "$GAME" ]] || { echo "balance_scale: no $GAME: build the release preset first" >&2; exit 2; }
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wall() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -n 1; }

echo "one playthrough, wall seconds (one core):"
mkdir "$work/d0"
echo "  start-up and exit, no frames:  $(wall "$GAME" --headless --seconds 0 --data-dir "$work/d0")"
for profile in novice casual expert; do
    mkdir "$work/$profile"
    t=$(wall "$GAME" --headless --autoplay --profile "$profile" --seed 1 --levels 6 --data-dir "$work/$profile" \
        --records "$work/$profile/r.jsonl")
    played=$(awk -F'"end":' '/"kind":"level"/ {split($2, a, ","); last = a[1]} END {print last}' "$work/$profile/r.jsonl")
    echo "  $profile, six levels with records: $t s for $played simulated s"
done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 -m tools.balance run --runs "$RUNS" --profiles novice,casual,expert --binary "$GAME" \
    --out "${OUT:-$work/results.csv}"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
