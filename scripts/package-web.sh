#!/usr/bin/env bash
# build/geotime1-VERSION-web.zip: the files of build-web/site/ (and the licence) in a folder
# geotime1-VERSION-web/, ready for any static file server.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-common.sh
[ -f build-web/site/index.html ] || { echo "build the site first: make web" >&2; exit 1; }
version=$(sed -n 's/^project(geotime1 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=geotime1-$version-web
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/$name" build
cp build-web/site/* "$work/$name/"
[ -f LICENSE ] && cp LICENSE "$work/$name/"
(cd "$work" && package_zip "$OLDPWD/build/$name.zip" "$name")
echo "build/$name.zip"
