#!/usr/bin/env bash
# The user's documents against what the program shows:
#  - every example of README.md, the manual page and packaging/README equals what `make golden`
#    draws from the golden transcripts and the expected screens (tests/scripts/doc_examples.sh);
#  - doc/web.txt, the rows of the page in doc/web.png, equals its expected screen;
#  - each of the program's texts that the documents quote in their prose (the table below) is in
#    the document and in the program's output: a golden transcript, an expected screen or the
#    table of messages.
# Trailing blanks count nowhere.
#   docs_test.sh PROGRAM SOURCE_DIR   (the program is not run: the goldens stand for it)
set -u
cd "$2" || exit 1
source tests/scripts/check.sh
source tests/scripts/doc_examples.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for doc in README.md doc/geotime1.1 packaging/README; do
    sed 's/[[:blank:]]*$//' "$doc" > "$work/doc"
    if ! doc_examples "$doc" > "$work/drawn"; then
        check "$doc: its examples can be drawn" drawn failed
    elif diff -u "$work/doc" "$work/drawn" > "$work/diff"; then
        check "$doc: the examples are what the program shows" same same
    else
        cat "$work/diff"
        check "$doc: the examples are what the program shows (make golden draws them)" same differ
    fi
done

doc_screen_rows fraction_of_a_second 1 999 > "$work/screen"
if sed 's/[[:blank:]]*$//' doc/web.txt | diff -u "$work/screen" - > "$work/diff"; then
    check "doc/web.txt: the page's rows are the expected screen" same same
else
    cat "$work/diff"
    check "doc/web.txt: the page's rows are the expected screen (make web-screenshot)" same differ
fi

# What the program shows, one line each: the transcripts without CR, the screens' rows, the
# messages without their quotes.
{
    cat tests/golden/*.out | tr -d '\r'
    grep -h '^|' tests/data/screens/*.txt | cut -c2-
    cut -f2 tests/data/messages.tsv | sed 's/^"//; s/"$//'
} > "$work/shown"
# A document as one line of plain text: roff escapes and Markdown's backticks undone, each line
# break with the next line's indentation one blank.
plain() {
    doc_roff_plain < "$1" | tr -d '\r`' | sed 's/^[[:blank:]]*//' | tr '\n' ' '
}
while IFS=$'\t' read -r doc text; do
    [[ -z $doc || $doc == "#"* ]] && continue
    plain "$doc" | grep -qF -e "$text"
    check "$doc quotes '$text' (else edit the table)" yes "$([ $? -eq 0 ] && echo yes || echo no)"
    grep -qF -e "$text" "$work/shown"
    check "$doc: the program shows '$text'" yes "$([ $? -eq 0 ] && echo yes || echo no)"
done << 'EOF'
# document	the program's text as the document quotes it
README.md	Gradi .....
README.md	Minuti ....
README.md	Secondi ...
README.md	press ENTER to finish
README.md	Redo from start
README.md	Input past end of file in module GEOTIME1 at address 1F3A:00AE
README.md	Gradi ..... *Break*
README.md	Hit any key to return to system
README.md	26 Ore    39 Min.   59.997 Sec.
README.md	0 Ore    1 Min.   180 Sec.
README.md	-1 Ore    56 Min.   0 Sec.
doc/geotime1.1	Ore
doc/geotime1.1	Min.
doc/geotime1.1	Sec.
doc/geotime1.1	press ENTER to finish
doc/geotime1.1	Input past end of file in module GEOTIME1 at address
doc/geotime1.1	26 Ore    39 Min.   59.997 Sec.
doc/geotime1.1	0 Ore    1 Min.   180 Sec.
doc/geotime1.1	-1 Ore    56 Min.   0 Sec.
doc/geotime1.1	Hit any key to return to system
packaging/README	Ore
packaging/README	Min.
packaging/README	Sec.
packaging/README	press ENTER to finish
packaging/README	Redo from start
packaging/README	Input past end of file
packaging/README	Hit any key to return to system
platform/windows/README.txt	Input past end of file
platform/windows/README.txt	1 Ore    0 Min.   0 Sec.
EOF
exit $((failures > 0))
