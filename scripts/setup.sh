#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again.
#
#   scripts/setup.sh                     apt-get's own output
#   scripts/setup.sh --quiet [--log F]   one line; apt-get's output goes to F (default
#                                        build/setup.log), which is named when it fails
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  python3-glad libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  librecast-dev nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev libtinygltf-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  xvfb libxtst-dev
  libimgui-dev
  desktop-file-utils
  python3-pandas python3-matplotlib python3-dask python3-distributed python3-tqdm python3-pytest
)

quiet=0
log=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quiet) quiet=1 ;;
    --log) log="${2:?--log needs a file}"; shift ;;
    *) echo "setup: unknown option '$1' (use --quiet, --log FILE)" >&2; exit 2 ;;
  esac
  shift
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
install_missing() {
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

if [ $quiet -eq 0 ]; then
  install_missing
  echo "setup: all packages present"
  exit 0
fi

if [ -z "$log" ]; then
  mkdir -p "$(dirname "$0")/../build"
  log="$(cd "$(dirname "$0")/.." && pwd)/build/setup.log"
fi
noun=packages; [ ${#missing[@]} -eq 1 ] && noun=package
echo "setup: installing ${#missing[@]} $noun"
if ! install_missing >>"$log" 2>&1; then
  echo "setup: installing packages failed; the full log is $log" >&2
  tail -n 5 "$log" | sed 's/^/  /' >&2
  exit 1
fi
