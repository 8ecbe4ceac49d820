#!/usr/bin/env bash
# Makes the Debian package from build/ (make build first) with CPack and prints its path as the
# last line. As dpkg-buildpackage does, it packs under umask 022 (the members of the .deb take
# their permissions from it) and dates every entry by SOURCE_DATE_EPOCH.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-common.sh
[ -f build/CPackConfig.cmake ] || { echo "configure build/ first: make build" >&2; exit 1; }
umask 022
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd build && cpack -G DEB > "$log" 2>&1) || { cat "$log" >&2; exit 1; }
echo "build/geotime1_${version}_$(dpkg --print-architecture).deb"
