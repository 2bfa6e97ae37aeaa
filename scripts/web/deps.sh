#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages, once, into a
# cache folder outside the clone, and prints that folder's prefix (the last line of stdout).
#
#   scripts/web/deps.sh [--log FILE]
#
# The folder is ${FORGELAND_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/forgeland/web}/<key>,
# the key made of the source packages' versions and Emscripten's. A run finds a finished
# prefix by its stamp and builds nothing; a run that was cut short starts that key again.
# Emscripten's "ports" fetch from outside and are never used: everything comes from
# `apt-get source` (a deb-src entry for Debian's archive is added when there is none). The
# header-only libraries come from the Debian packages scripts/web.sh installs, copied by
# the build itself (cmake/Web.cmake).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/web/env.sh
source "$here/env.sh"

log=/dev/stderr
while [ $# -gt 0 ]; do
  case "$1" in
    --log) log="${2:?--log needs a file}"; shift ;;
    *) echo "web-deps: unknown option '$1' (use --log FILE)" >&2; exit 2 ;;
  esac
  shift
done

# The source packages, in build order (SDL_ttf needs FreeType; both SDL libraries need SDL).
sources=(libsdl2 freetype libsdl2-mixer libsdl2-ttf recastnavigation)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

ensure_deb_src() {
  # Any deb-src line or deb822 entry for the archive will do; ours is added only when none is.
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ ; then
    apt-cache showsrc libsdl2 >/dev/null 2>&1 && return 0
  fi
  local suite
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  $SUDO tee /etc/apt/sources.list.d/forgeland-web-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
}

source_version() {
  # The version `apt-get source` fetches: the newest one the archive offers.
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

ensure_deb_src
key="emscripten-$(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do
  v="$(source_version "$s")"
  [ -n "$v" ] || { echo "web-deps: no source package '$s' is known to apt" >&2; exit 1; }
  key="$key:$s-$v"
done
# Readable and short: the versions go in a file beside the prefix, the folder gets a digest.
digest="$(printf '%s\n' "$key" "$(sha256sum "$0" | cut -c1-16)" | sha256sum | cut -c1-16)"
root="$FORGELAND_WEB_CACHE_ROOT/$digest"
prefix="$root/prefix"

if [ -f "$root/done" ]; then
  echo "$prefix"
  exit 0
fi

echo "web-deps: building the wasm libraries into $root (once; later runs reuse it)" >&2
rm -rf "$root"
mkdir -p "$root/src" "$root/build" "$prefix/include" "$prefix/lib"
printf '%s\n' "$key" | tr ':' '\n' >"$root/versions.txt"
jobs="${WEB_JOBS:-$(nproc)}"

fetch() {
  (cd "$root/src" && apt-get source -qq "$1") >>"$log" 2>&1
  # The unpacked folder is the only directory named after the package.
  find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1
}

cmake_build() {  # name, source folder, cmake arguments...
  local name="$1" src="$2"
  shift 2
  echo "web-deps: $name" >&2
  emcmake cmake -S "$src" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1
  cmake --build "$root/build/$name" -j"$jobs" >>"$log" 2>&1
  cmake --install "$root/build/$name" >>"$log" 2>&1
}

src="$(fetch libsdl2)"
# No threads: the browser build runs every job on the main thread.
cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

src="$(fetch freetype)"
cmake_build freetype "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# Only WAVE: the game's sounds are all .wav files.
src="$(fetch libsdl2-mixer)"
cmake_build sdl2_mixer "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON

src="$(fetch libsdl2-ttf)"
cmake_build sdl2_ttf "$src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

src="$(fetch recastnavigation)"
cmake_build recast "$src" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

rm -rf "$root/src" "$root/build"
touch "$root/done"
echo "$prefix"
