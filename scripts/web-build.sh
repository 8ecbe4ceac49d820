#!/usr/bin/env bash
# Builds the web page (build-web/site/) and the pipe program for node (build-web/geotime1-pipe.js)
# with Debian's Emscripten; the terminal widget comes from platform/web/node_modules, installed
# from the lock file when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d platform/web/node_modules ] || (cd platform/web && npm ci --no-audit --no-fund)
# Debian's Emscripten runs its JavaScript tools with the system's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"
