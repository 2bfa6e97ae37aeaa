#!/usr/bin/env bash
# The performance table's rows that a build's command line can show, each the median of
# RUNS runs with the spread (min..max), for one build folder. Run it for the old build and
# the new one in the same sitting: the machine's load moves every figure.
#
#   bench/measure.sh BUILD_DIR [RUNS]      (RUNS: 5 unless given)
#
# Rows:
#   replay     the committed recording of the first two levels, headless, no bot
#   autoplay   headless, the bot playing
#   idle       headless, no input, 600 simulated seconds
#              (each: simulated seconds / wall seconds of the whole run, start-up included)
#   first frame  a headless 0.1 s run that leaves a screenshot minus the same run without
#              one: the window, the context and the first render (and the build's own
#              --timings lines, when it has the flag)
#   memory     peak resident memory of a windowed run with the bot, MEM_SECONDS (60) of
#              wall time on the offscreen driver with software GL
#   game_bench the frame figures of BUILD_DIR/bench/game_bench (or GAME_BENCH), if built
#   tween      the tween benchmark's ratio, if built
#   instructions  callgrind's count over the replay, once: the figure that load does not move
# Needs: bash, awk, /usr/bin/time, valgrind (for the last row; skipped without it).
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1/forgeland" ]]; then
    echo "usage: $0 BUILD_DIR [RUNS]   (BUILD_DIR holds the forgeland program)" >&2
    exit 2
fi
BUILD=$(cd "$1" && pwd)
RUNS=${2:-5}
MEM_SECONDS=${MEM_SECONDS:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
GAME="$BUILD/forgeland"
RECORDING="$HERE/data/levels12.json"
GAME_BENCH=${GAME_BENCH:-$BUILD/bench/game_bench}
# The replay and the bot's run stop inside the second level: the same length for both.
PLAY_SECONDS=150
IDLE_SECONDS=600

export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

# "median (min..max)" of the numbers on standard input, with $1 decimals.
stats() {
    sort -g | awk -v d="${1:-1}" '{ v[NR] = $1 }
        END {
            if (NR == 0) { print "n/a"; exit }
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            f = "%." d "f (%." d "f..%." d "f)"
            printf f "\n", m, v[1], v[NR]
        }'
}

# Runs the game with a fresh data folder; prints its wall seconds. Output goes to $SCRATCH/out.
timed() {
    local data
    data=$(mktemp -d -p "$SCRATCH")
    local start=$EPOCHREALTIME
    if ! "$GAME" "$@" --data-dir "$data" >"$SCRATCH/out" 2>&1; then
        echo "measure.sh: forgeland $* failed:" >&2
        tail -5 "$SCRATCH/out" >&2
        exit 1
    fi
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

ratio_row() {
    local label=$1 simulated=$2
    shift 2
    local values=()
    for ((i = 0; i < RUNS; ++i)); do
        local wall
        wall=$(timed "$@")
        values+=("$(awk -v s="$simulated" -v w="$wall" 'BEGIN { printf "%.1f\n", s / w }')")
    done
    printf '%-44s %s x real time\n' "$label" "$(printf '%s\n' "${values[@]}" | stats 0)"
}

echo "build: $BUILD ($RUNS runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"

ratio_row "headless replay of levels 1-2 (no bot)" "$PLAY_SECONDS" \
    --headless --replay "$RECORDING" --seconds "$PLAY_SECONDS"
ratio_row "headless --autoplay" "$PLAY_SECONDS" --headless --autoplay --seconds "$PLAY_SECONDS"
ratio_row "idle headless (--seconds $IDLE_SECONDS, no input)" "$IDLE_SECONDS" --headless --seconds "$IDLE_SECONDS"

# Start to first frame, as the difference of two otherwise equal short runs.
firsts=()
for ((i = 0; i < RUNS; ++i)); do
    with=$(timed --headless --seconds 0.1 --screenshot "$SCRATCH/first.png")
    without=$(timed --headless --seconds 0.1)
    firsts+=("$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1f\n", (a - b) * 1000 }')")
done
printf '%-44s %s ms\n' "start to first frame (screenshot run - plain)" "$(printf '%s\n' "${firsts[@]}" | stats 0)"
if "$GAME" --help 2>&1 | grep -q -- '--timings'; then
    timed --headless --seconds 0.1 --screenshot "$SCRATCH/first.png" --timings >/dev/null
    echo "  --timings of one such run:"
    sed 's/^/    /' "$SCRATCH/out"
fi

# Peak memory of a windowed run.
rss=()
for ((i = 0; i < RUNS; ++i)); do
    data=$(mktemp -d -p "$SCRATCH")
    if ! /usr/bin/time -v "$GAME" --autoplay --seconds "$MEM_SECONDS" --data-dir "$data" >"$SCRATCH/out" 2>&1; then
        echo "measure.sh: the windowed run failed:" >&2
        tail -5 "$SCRATCH/out" >&2
        exit 1
    fi
    rss+=("$(awk '/Maximum resident set size/ { printf "%.1f\n", $NF / 1024 }' "$SCRATCH/out")")
done
printf '%-44s %s MB\n' "window, ${MEM_SECONDS} s of play, peak RSS" "$(printf '%s\n' "${rss[@]}" | stats 0)"

# The frame figures, from the game's own benchmark.
if [[ -x "$GAME_BENCH" ]]; then
    for ((i = 0; i < RUNS; ++i)); do "$GAME_BENCH" >"$SCRATCH/bench.$i" 2>&1 || true; done
    # $1: the run, $2: a pattern picking a line, $3: the field (by number) to take.
    figure() {
        for ((i = 0; i < RUNS; ++i)); do
            awk -v run="== $1:" -v pat="$2" -v f="$3" '
                index($0, "== ") == 1 { on = index($0, run) == 1 }
                on && $0 ~ pat { gsub(/[(),]/, " "); split($0, w, " "); print w[f]; exit }' "$SCRATCH/bench.$i"
        done
    }
    for run in replay idle autoplay; do
        echo "game_bench, $run:"
        printf '  %-42s %s\n' "simulated s per wall s (frames only)" "$(figure $run 'per wall s' 6 | stats 0)"
        printf '  %-42s %s ms\n' "frame cost, mean" "$(figure $run 'frame cost' 4 | stats 4)"
        printf '  %-42s %s ms\n' "frame cost, p99" "$(figure $run 'frame cost' 7 | stats 4)"
        printf '  %-42s %s ms\n' "heaviest switch frame" "$(figure $run 'heaviest' 5 | stats 2)"
        printf '  %-42s %s\n' "allocations per steady frame, mean" "$(figure $run 'per steady frame' 9 | stats 2)"
        printf '  %-42s %s\n' "allocations per steady frame, max" "$(figure $run 'per steady frame' 11 | stats 0)"
    done
    echo "  (switch frames, one run:)"
    grep -E '^== |switch at' "$SCRATCH/bench.0" | sed 's/^/    /'
else
    echo "game_bench: not built in this build folder (GAME_BENCH=... names one built elsewhere)"
fi

# The tween service against its plain loop (the benchmark prints its own ratio).
if [[ -x "$BUILD/bench/tween_bench" ]]; then
    ratios=()
    for ((i = 0; i < RUNS; ++i)); do
        ratios+=("$("$BUILD/bench/tween_bench" 2>&1 | sed -n 's/.*ratio \([0-9.]*\).*/\1/p' | tail -1)")
    done
    printf '%-44s %s\n' "tween benchmark ratio" "$(printf '%s\n' "${ratios[@]}" | stats 2)"
fi

if command -v valgrind >/dev/null; then
    data=$(mktemp -d -p "$SCRATCH")
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$GAME" --headless --replay "$RECORDING" \
        --seconds "$PLAY_SECONDS" --data-dir "$data" >/dev/null 2>"$SCRATCH/callgrind"
    count=$(awk '/Collected :/ { print $NF }' "$SCRATCH/callgrind")
    printf '%-44s %s\n' "instructions, replay (callgrind, one run)" \
        "$(awk -v n="$count" 'BEGIN { printf "%.3f G\n", n / 1e9 }')"
else
    echo "instructions: valgrind is not installed"
fi
