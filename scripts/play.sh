#!/usr/bin/env bash
# Sets up, builds and runs the game: a window when there is a display, otherwise a
# headless autoplay run that prints its progress and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target forgeland
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/forgeland "$@"
else
  export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
  exec ./build/release/forgeland --headless --autoplay --seconds 120 --screenshot forgeland.png "$@"
fi
