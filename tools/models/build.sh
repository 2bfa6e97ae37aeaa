#!/usr/bin/env bash
# Regenerates every model: runs each family script under Blender (headless) into
# assets/models/ (or the folder given with --out), then checks the files against the
# engine's contract and the budgets (check_models.py), printing each with its triangles.
#
#   tools/models/build.sh [--out DIR] [--jobs N] [SCRIPT...]
#
# SCRIPT names family scripts (items, characters, ...); all of them by default. The same
# scripts give the same bytes on every run (see docs/art.md, "Byte-stable").
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/models"
jobs=4
scripts=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) scripts+=("$1"); shift ;;
  esac
done
if [[ ${#scripts[@]} -eq 0 ]]; then
  scripts=(items characters facilities props structures buildings)
fi

blender="${BLENDER:-blender}"
if ! command -v "$blender" >/dev/null 2>&1; then
  echo "build.sh: Blender was not found (looked for '$blender'; set BLENDER to its path)." >&2
  echo "build.sh: install it with 'apt-get install blender'; the committed assets/models/*.glb" >&2
  echo "build.sh: stay as they are, and nothing else in the build needs Blender." >&2
  exit 2
fi
python="${PYTHON3:-}"
if [[ -z "$python" ]]; then
  for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null 2>&1; then python="$p"; break; fi
  done
fi

mkdir -p "$out"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# One Blender per family script, a few at a time; each builds its models in clean scenes.
# --python-exit-code makes a script's exception fail the run instead of being printed.
run_one() {
  local s="$1"
  if "$blender" -b --factory-startup --python-exit-code 1 --python "$here/$s.py" -- "$out" \
      >"$logs/$s.log" 2>&1; then
    grep '^MODEL ' "$logs/$s.log" | sed 's/^MODEL /  built /' || true
  else
    echo "build.sh: $s.py failed:" >&2
    grep -v '^$' "$logs/$s.log" | tail -20 >&2
    return 1
  fi
}
export -f run_one
export blender here out logs
printf '%s\n' "${scripts[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}

if [[ -z "$python" ]]; then
  echo "build.sh: python3 was not found, so the models were built but not checked." >&2
  exit 1
fi
"$python" "$here/check_models.py" --models "$out"
