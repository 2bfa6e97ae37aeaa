#!/usr/bin/env bash
# Kill test: the saves survive SIGKILL at any moment, and a second copy on the same data
# folder is refused.
#
#   tools/kill_test.sh [ROUNDS] [BINARY]      default 1000 rounds, build/release/forgeland
#
# Each round starts a save-heavy run (the bot plays and completes levels, two saves a
# level) on one data folder, starts a second copy on the same folder while the first
# runs, then kills the first with SIGKILL after a random 20-600 ms. After each round:
#   - the second copy exited 1 saying the folder is in use, and the first was running;
#   - once a save has happened, prefs.json exists and parses, and "p" parses as an object;
#   - no store was moved aside (prefs.json.corrupt*), no temporary file survives the
#     next start, and "gameCount" never goes down from one round to the next.
# Prints a summary line; exits 1 on the first failure, leaving the folder for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-1000}"
binary="${2:-build/release/forgeland}"
[[ -x "$binary" ]] || { echo "kill_test: no program at $binary (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
data="$work/data"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

check_store() {  # prints gameCount (0 before the first save); fails on a broken store
  python3 - "$data" <<'PY'
import json, os, sys
data = sys.argv[1]
path = os.path.join(data, "prefs.json")
aside = [n for n in os.listdir(data) if n.startswith("prefs.json.corrupt")] if os.path.isdir(data) else []
if aside:
    sys.exit("store moved aside: " + ", ".join(aside))
if not os.path.exists(path):
    print(0); sys.exit(0)
with open(path, "rb") as f:
    store = json.loads(f.read().decode("utf-8"))
if "p" not in store:
    print(0); sys.exit(0)
doc = json.loads(store["p"])
if not isinstance(doc, dict):
    sys.exit("\"p\" is not an object")
print(doc.get("gameCount", 0))
PY
}

last=0 kills=0 refused=0 saved_rounds=0
for ((i = 1; i <= rounds; i++)); do
  "$binary" --headless --autoplay --seconds 100000 --data-dir "$data" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  # The lock is taken before anything else, and its holder writes its pid into the lock
  # file: the second copy starts once the first holds the folder.
  for ((w = 0; w < 2000; w++)); do
    [[ "$(cat "$data/prefs.lock" 2>/dev/null)" == "$pid" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  if kill -0 "$pid" 2>/dev/null; then
    set +e
    "$binary" --headless --seconds 1 --data-dir "$data" >"$work/second-out.txt" 2>"$work/second-err.txt"
    code=$?
    set -e
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "kill_test: round $i: the first copy ended before it was killed" >&2; cat "$work/err.txt" >&2; exit 1
    fi
    if [[ $code -ne 1 ]] || ! grep -q "in use" "$work/second-err.txt"; then
      echo "kill_test: round $i: the second copy was not refused (exit $code)" >&2; cat "$work/second-err.txt" >&2; exit 1
    fi
    refused=$((refused + 1))
  fi
  sleep "0.$(printf '%03d' $((RANDOM % 580 + 20)))"
  kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1)) || true
  wait "$pid" 2>/dev/null || true

  if ! count="$(check_store)"; then
    echo "kill_test: round $i: broken store after the kill" >&2; ls -la "$data" >&2; exit 1
  fi
  if ((count < last)); then
    echo "kill_test: round $i: gameCount went down from $last to $count" >&2; exit 1
  fi
  ((count > 0)) && saved_rounds=$((saved_rounds + 1))
  last=$count
done

# The next start removes what the last kill left half-written.
"$binary" --headless --seconds 0.1 --data-dir "$data" >/dev/null 2>&1
if ls "$data" | grep -q '\.tmp'; then
  echo "kill_test: a temporary file survived the next start" >&2; ls -la "$data" >&2; exit 1
fi
count="$(check_store)"
echo "kill_test: $rounds rounds, $kills kills, $refused second copies refused, 0 lost, 0 unparsable, 0 regressed; gameCount $count"
rm -rf "$work"
