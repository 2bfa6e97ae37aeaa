#!/usr/bin/env bash
# Sets up, builds and runs the game: a window when there is a display, otherwise a
# headless autoplay run that prints its progress and writes a screenshot.
#
# One line per step; what the package manager, CMake and the compiler print goes to
# build/play.log, which is named (with its last lines) when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log="$PWD/build/play.log"
: >"$log"

failed() {
  echo "play: $1 failed; the full log is $log" >&2
  tail -n 15 "$log" | sed 's/^/  /' >&2
  exit 1
}

bash scripts/setup.sh --quiet --log "$log" || exit 1

echo "play: configuring"
cmake --preset release >>"$log" 2>&1 || failed "configuring"

# Ninja numbers its steps "[k/n]": on a terminal the count runs in place.
progress() {
  local line count=""
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    # [0/n] is CMake re-checking its globs, not a build step.
    if [[ $line =~ ^\[([1-9][0-9]*)/([0-9]+)\] ]]; then
      count="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
      [ -t 1 ] && printf '\rplay: building [%s]' "$count"
    fi
  done
  if [ -z "$count" ]; then
    echo "play: building: up to date"
  elif [ -t 1 ]; then
    printf '\n'
  else
    echo "play: building [$count]"
  fi
}
[ -t 1 ] || echo "play: building"
cmake --build --preset release --target forgeland 2>&1 | progress || failed "building"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: starting the game"
  exec ./build/release/forgeland "$@"
else
  echo "play: starting the game: no display, so the bot plays for 120 s and leaves forgeland.png"
  export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
  exec ./build/release/forgeland --headless --autoplay --seconds 120 --screenshot forgeland.png "$@"
fi
