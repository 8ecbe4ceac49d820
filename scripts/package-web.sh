#!/usr/bin/env bash
# build/geotime1-VERSION-web.zip (or the zip named as the first argument): the site in a folder
# geotime1-VERSION-web/, ready for any static file server and for a double-click on index.html:
# its program is the single-file one (the wasm inside the JS), which a page opened from disk can
# run, with a service worker for its own files, a README.txt and the licence.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-common.sh
for f in build-web/site/index.html build-web/site-file/geotime1.js; do
    [ -f "$f" ] || { echo "build the site first: make web" >&2; exit 1; }
done
name=geotime1-$version-web
zip=${1:-build/$name.zip}
mkdir -p "$(dirname "$zip")"
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/$name"
cp build-web/site/* "$work/$name/"
rm "$work/$name/geotime1.wasm" "$work/$name/sw.js"
cp build-web/site-file/geotime1.js "$work/$name/"
# No preload of the wasm it does not have, and no manifest link: a page opened from disk cannot
# fetch a manifest (the browser logs an error), and cannot be installed anyway.
sed -i -e '/rel="preload" href="geotime1.wasm"/d' -e '/rel="manifest"/d' "$work/$name/index.html"
cp platform/web/README.txt "$work/$name/"
[ -f LICENSE ] && cp LICENSE "$work/$name/"
cmake -DSITE="$work/$name" -DTEMPLATE=platform/web/service_worker.js -P platform/web/service_worker.cmake
(cd "$work" && package_zip "$zip" "$name")
echo "$zip"
