#!/usr/bin/env bash
# Two builds of the same sources in two folders must give the same packages byte for byte: the
# .deb, the Windows zip and the web zip. The first packages come from this tree's builds (build/,
# build-windows/, build-web/: make build and make web first); the second from a copy of the
# sources in a temporary folder of another name and depth, built under another time zone and
# umask with only what the packages hold (the three builds in parallel). Both date everything by
# the same SOURCE_DATE_EPOCH. Where diffoscope is installed it shows what differs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-common.sh
jobs=${JOBS:-$(nproc)}
[ -x build/geotime1 ] && [ -f build-web/site/index.html ] ||
    { echo "build the program and the site first: make build web" >&2; exit 1; }
packages=("geotime1_${version}_$(dpkg --print-architecture).deb" "geotime1-$version-win64.zip"
          "geotime1-$version-web.zip")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/first"

# The first packages, as make package makes them.
bash scripts/package-deb.sh > /dev/null
bash scripts/package-windows.sh > /dev/null
bash scripts/package-web.sh > /dev/null
for p in "${packages[@]}"; do cp "build/$p" "$work/first/"; done

# The second tree: the files of this one that git knows or would add, and the widget's
# node_modules (which npm would fetch again) by a link.
tree=$work/second/elsewhere/geotime1-$version
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
ln -s "$PWD/platform/web/node_modules" "$tree/platform/web/node_modules"

# Each build's output goes to its log, shown when it fails.
second() {  # name command...
    local name=$1
    shift
    if ! (cd "$tree" && umask 0002 && TZ=America/St_Johns "$@") > "$work/$name.log" 2>&1; then
        echo "the second $name build failed:"
        tail -n 30 "$work/$name.log"
        return 1
    fi
}
deb() {
    cmake --preset program ${CMAKE_FLAGS:-} && cmake --build build -j "$jobs" && bash scripts/package-deb.sh
}
windows() {
    bash scripts/package-windows.sh
}
web() {  # only the page's program and its site; Emscripten's tools as scripts/web-build.sh runs them
    export NODE_PATH=/usr/share/nodejs
    emcmake cmake --preset web &&
        cmake --build build-web -j "$jobs" --target site && bash scripts/package-web.sh
}
export -f deb windows web
export jobs
pids=()
second deb bash -c deb & pids+=($!)
second windows bash -c windows & pids+=($!)
second web bash -c web & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || exit 1

differ=0
for p in "${packages[@]}"; do
    if cmp -s "$work/first/$p" "$tree/build/$p"; then
        echo "reproducible: $p"
    else
        echo "NOT reproducible: $p differs between $PWD and $tree"
        if command -v diffoscope > /dev/null; then
            diffoscope "$work/first/$p" "$tree/build/$p" | head -n 60 || true
        fi
        differ=1
    fi
done
exit "$differ"
