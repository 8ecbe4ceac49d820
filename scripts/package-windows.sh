#!/usr/bin/env bash
# Makes build/geotime1-VERSION-win64.zip: the Windows program (stripped), a README.txt and the
# licence, both with CR LF line ends, in a folder of the zip's name. Builds build-windows first.
# Prints the zip's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-common.sh
[ -f build-windows/Makefile ] || cmake --preset windows ${CMAKE_FLAGS:-} > /dev/null
cmake --build build-windows -j "${JOBS:-$(nproc)}" --target geotime1 > /dev/null
name=geotime1-$version-win64
mkdir -p build
zip=$PWD/build/$name.zip
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/geotime1.exe" build-windows/geotime1.exe
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }
crlf platform/windows/README.txt "$stage/$name/README.txt"
if [ -f LICENSE ]; then
    crlf LICENSE "$stage/$name/LICENSE.txt"
else
    echo "package-windows: no LICENSE file, the zip goes without it" >&2
fi
(cd "$stage" && package_zip "$zip" "$name")
echo "$zip"
