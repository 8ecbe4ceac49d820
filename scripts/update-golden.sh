#!/usr/bin/env bash
# Writes the golden transcripts and the expected screens again from the program, to be read as a
# diff in review (git diff tests/golden tests/data/screens):
#  - each tests/golden/NAME.in run through a pipe as the transcript test runs it gives NAME.out
#    and NAME.status (the inputs and the .env files are the tests' own and stay);
#  - each screen of tests/data/screens, its typed lines run through the dialogue on the in-memory
#    display, gives its rows, attributes and cursor (its comments, size and lines stay); one that
#    types nothing is the first prompt's, which the web build puts into the page;
#  - doc/screen.svg, the README's picture, and doc/icon.svg, the icon drawn from the same screen,
#    are drawn again as `make screenshot` draws them;
#  - the examples of README.md, the manual page and packaging/README are drawn again from the
#    transcripts and screens just written (tests/scripts/doc_examples.sh).
# doc/web.png and its rows' text doc/web.txt need Emscripten and a browser: `make web-screenshot`
# draws them, and the docs test says when they are due. The program's texts that the documents
# quote in their prose are checked by the same test and edited by hand.
# Needs the release build (make build; `make golden` does both). A run on an unchanged program
# changes nothing. Fails when a transcript writes to standard error, which the test refuses.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
program=$build/geotime1
writer=$build/tests/screen_writer
if [ ! -x "$program" ] || [ ! -x "$writer" ]; then
    echo "update-golden: $program or $writer is missing: run make build first" >&2
    exit 1
fi
source tests/scripts/transcript.sh
source tests/scripts/doc_examples.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for input in tests/golden/*.in; do
    name=$(basename "$input" .in)
    status=0
    run_transcript "$program" tests/golden "$name" "$work/out" "$work/err" || status=$?
    if [ -s "$work/err" ]; then
        echo "update-golden: $name wrote to standard error:" >&2
        head -5 "$work/err" >&2
        failures=$((failures + 1))
        continue
    fi
    # Only what changed is written, so that an unchanged transcript keeps its file as it is.
    cmp -s "$work/out" "tests/golden/$name.out" || cp "$work/out" "tests/golden/$name.out"
    [ "$(cat "tests/golden/$name.status" 2> /dev/null)" = "$status" ] ||
        echo "$status" > "tests/golden/$name.status"
done
"$writer" tests/data/screens > /dev/null || failures=$((failures + 1))
# The README's picture and the icon, drawn from the pseudo-terminal run (the tool is built where
# libvterm is).
if [ -x "$build/tools/screen_svg" ]; then
    "$build/tools/screen_svg" "$program" doc/screen.svg || failures=$((failures + 1))
    "$build/tools/screen_svg" --icon "$program" doc/icon.svg || failures=$((failures + 1))
fi

documents=(README.md doc/geotime1.1 packaging/README)
for doc in "${documents[@]}"; do
    if doc_examples "$doc" > "$work/doc"; then
        cmp -s "$work/doc" "$doc" || cp "$work/doc" "$doc"
    else
        failures=$((failures + 1))
    fi
done

git status --short -- tests/golden tests/data/screens doc/screen.svg doc/icon.svg "${documents[@]}"
exit $((failures > 0))
