#!/usr/bin/env bash
# Builds the game for the browser and serves it: installs what it needs (Debian's Emscripten,
# Chromium for the tests, the header-only libraries), builds the wasm libraries once into a
# cache folder (scripts/web/deps.sh), builds build/web/ and serves it on this machine.
#
#   scripts/web.sh [--no-serve] [--port N]
#
# HOST=0.0.0.0 serves the local network too (docs/web.md: a phone on the same network).
# Safe to run again: the libraries are reused, the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    *) echo "web: unknown option '$1' (use --no-serve, --port N)" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p build
log="$PWD/build/web.log"
: >"$log"
failed() {
  echo "web: $1 failed; the full log is $log" >&2
  tail -n 15 "$log" | sed 's/^/  /' >&2
  exit 1
}

packages=(emscripten node-acorn chromium libfast-float-dev dpkg-dev cmake ninja-build python3-glad
          nlohmann-json3-dev libglm-dev libcli11-dev libstb-dev libtinygltf-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node and npm may come from elsewhere than Debian (their own packages); any will do.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  { $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
      "${missing[@]}"; } >>"$log" 2>&1 || failed "installing packages"
fi

source scripts/web/env.sh
echo "web: the wasm libraries (built once into $FORGELAND_WEB_CACHE_ROOT)"
prefix="$(bash scripts/web/deps.sh --log "$log" | tail -n 1)" || failed "building the wasm libraries"
export FORGELAND_WEB_PREFIX="$prefix"

echo "web: configuring"
cmake --preset web -DFORGELAND_WEB_PREFIX="$prefix" >>"$log" 2>&1 || failed "configuring"
echo "web: building"
cmake --build --preset web -j"${WEB_JOBS:-$(nproc)}" >>"$log" 2>&1 || failed "building"
echo "web: built build/web/ (index.html, forgeland.js, .wasm, .data, manifest, icons, sw.js)"

# The browser tests' one package, from the npm registry.
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund) >>"$log" 2>&1 || failed "installing the browser tests' packages"
fi

[ $serve -eq 1 ] || exit 0
exec node scripts/web/serve.mjs build/web "$port"
