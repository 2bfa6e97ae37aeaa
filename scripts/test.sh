#!/usr/bin/env bash
# Sets up, builds (release) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
# The browser build's tests, in headless Chromium, when there is a browser build
# (scripts/web.sh makes one); it is brought up to date first, so no old build is tested.
if [ -f build/web/CMakeCache.txt ] && [ -d tests/web/node_modules/puppeteer-core ]; then
  source scripts/web/env.sh
  cmake --build --preset web
  (cd tests/web && node --test)
fi
