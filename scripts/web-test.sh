#!/usr/bin/env bash
# The web part of `make test`, after the native build and `make web`: the pipe program under node
# (the golden transcripts, a seeded cross check against the native program with both
# arithmetics), the page in headless Chromium and Firefox against the native program in a pty,
# with the zip's page opened from disk, the page's first screen against the widget's, and the page
# as it grows with its reader (zoom, forced colours, reduced motion, a narrow window, the 40-column
# control).
set -uo pipefail
cd "$(dirname "$0")/.."
native=build/geotime1
screen_tool=build/tests/web_native_screen
pipe=build-web/geotime1-pipe.js
for f in "$native" "$screen_tool" "$pipe" build-web/site/index.html; do
    [ -e "$f" ] || { echo "web tests: $f is missing (make build web)" >&2; exit 1; }
done
# The browser driver and the accessibility checker: development packages of platform/web, which
# `make web` leaves out.
for m in puppeteer-core axe-core; do
    [ -d platform/web/node_modules/$m ] || { (cd platform/web && npm ci --no-audit --no-fund) && break; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexec node "%s" "$@"\n' "$PWD/$pipe" > "$work/geotime1-pipe"
chmod +x "$work/geotime1-pipe"

failed=0
# The whole site, compressed file by file as a server would send it, stays small.
site_bytes=$(for f in build-web/site/*; do gzip -9 -c "$f" | wc -c; done | awk '{ s += $1 } END { print s }')
echo "site: $site_bytes bytes with gzip -9 (at most 256000)"
[ "$site_bytes" -le 256000 ] || failed=1
bash tests/scripts/pipe_transcripts_test.sh "$work/geotime1-pipe" . > "$work/transcripts" ||
    failed=1
grep -v '^ok' "$work/transcripts" || true
echo "pipe transcripts: $(grep -c '^ok' "$work/transcripts") passed, $(grep -c '^FAIL' "$work/transcripts") failed"
bash tests/web/pipe_cross_check.sh "$native" "$pipe" . || failed=1
# The command line under node, its usage speaking of node's streams.
bash tests/scripts/command_line_test.sh "$work/geotime1-pipe" . web > "$work/command_line" || failed=1
grep -v '^ok' "$work/command_line" || echo "pipe command line: $(grep -c '^ok' "$work/command_line") passed"
bash scripts/package-web.sh "$work/web.zip" > /dev/null &&
    (cd "$work" && cmake -E tar xf web.zip) || failed=1
node tests/web/page_test.js build-web/site "$native" "$screen_tool" "$work"/geotime1-*-web || failed=1
node tests/web/page_first_test.js build-web/site "$work"/geotime1-*-web || failed=1
node tests/web/page_fit_test.js build-web/site "$work"/geotime1-*-web || failed=1
exit $failed
