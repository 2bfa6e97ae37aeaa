# Sourced by the web scripts: what Debian's Emscripten needs to run, and where the cache is.
# Debian's emcc finds acorn (its JavaScript optimiser's parser) through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# The compiler's system libraries (libc, libc++ and the rest) come prebuilt in Debian's
# frozen cache, so nothing of Emscripten's own is ever built here.
FORGELAND_WEB_CACHE_ROOT="${FORGELAND_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/forgeland/web}"
export FORGELAND_WEB_CACHE_ROOT
