#!/usr/bin/env bash
# Builds the web page (build-web/site/, with build-web/site-file/geotime1.js for the zip) and the
# pipe program for node (build-web/geotime1-pipe.js) with Debian's Emscripten. What it needs and
# misses it installs: the Debian packages as root with apt-get (otherwise it prints the one line to
# run), and the terminal widget into platform/web/node_modules from the lock file, without the
# test driver (make web-test adds that).
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
for tool in cmake:cmake emcmake:emscripten node:nodejs npm:npm rsvg-convert:librsvg2-bin; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
source scripts/apt-install.sh
install_packages ${need[@]+"${need[@]}"}
[ -d platform/web/node_modules/@xterm/xterm ] ||
    (cd platform/web && npm ci --omit=dev --no-audit --no-fund)
# Debian's Emscripten runs its JavaScript tools with the system's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"
