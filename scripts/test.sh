#!/usr/bin/env bash
# Sets up, builds (release) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
# The browser build's tests, in headless Chromium, when there is a browser build.
if [ -f build/web/forgeland.wasm ] && [ -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && node --test)
fi
