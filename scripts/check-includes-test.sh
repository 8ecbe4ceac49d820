#!/usr/bin/env bash
# The include check judged on planted files: in a scratch copy of the product, one file at a time
# is added, and the check must fail with its message, or pass. The check's output on each is shown
# with -v.
#   bash scripts/check-includes-test.sh [-v]
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
[ "${1:-}" = -v ] && verbose=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -cf - --exclude=node_modules runtime console dialogue platform scripts/check-includes.sh |
    tar -xf - -C "$scratch"
# A new host whose program is a POSIX process, known by its CMakeLists.txt alone.
mkdir -p "$scratch/platform/planted_window"
echo 'geotime_program(geotime1 POSIX_PROCESS SOURCES main.cpp)' >"$scratch/platform/planted_window/CMakeLists.txt"

# name | planted file | its includes (\n between two) | the check's expected line, or "pass"
cases=(
    "a quoted include of a higher layer|console/numbers/planted.cpp|#include \"console/text_screen.h\"|console/numbers/planted.cpp:1 -> console/text_screen.h (the layer console/numbers may include: console/numbers runtime/support runtime/extended)"
    "an angled include of a higher layer|runtime/extended/planted.h|#include <runtime/support/run_state.h>|runtime/extended/planted.h:1 -> <runtime/support/run_state.h> (the layer runtime/extended may include: runtime/extended)"
    "the seams in the dialogue|dialogue/planted.h|#include \"platform/display.h\"|dialogue/planted.h:1 -> platform/display.h (the layer dialogue may include: dialogue console console/numbers runtime/support runtime/extended)"
    "a system header in the core|console/planted.inc|#  include <time.h>|console/planted.inc:1 -> <time.h> (not a header of the C++ standard library: the host-free layer console includes no other)"
    "a cross-host include|platform/windows/planted.c|#include \"platform/posix_process/signals.h\"|platform/windows/planted.c:1 -> platform/posix_process/signals.h (the host platform/windows may include its own folder and: runtime platform runtime/support runtime/extended)"
    "test support in the product|platform/posix/planted.cpp|#include \"tests/fakes/memory_display.h\"|platform/posix/planted.cpp:1 -> tests/fakes/memory_display.h (only test sources, in a folder named tests, include tests/)"
    "a new host of a POSIX process|platform/planted_window/main.cpp|#include \"platform/posix_process/program.h\"\n#include \"platform/vt/sequences.h\"|pass"
    "a new host of no POSIX process|platform/planted_page/main.cpp|#include \"platform/posix_process/program.h\"|platform/planted_page/main.cpp:1 -> platform/posix_process/program.h (the host platform/planted_page, not named in scripts/check-includes.sh, may include its own folder and: runtime platform platform/vt runtime/support runtime/extended)"
    "a host test using tests/|platform/posix/tests/planted_test.cpp|#include <unistd.h>\\n#include \"platform/posix/terminal.h\"\\n#include \"tests/fakes/memory_display.h\"|pass"
)

failures=0
if ! output=$(bash "$scratch/scripts/check-includes.sh" "$scratch" 2>&1); then
    echo "include check self-test: the check fails on the copy of the tree:"
    echo "$output"
    exit 1
fi
for entry in "${cases[@]}"; do
    IFS='|' read -r name file include expected <<<"$entry"
    mkdir -p "$scratch/${file%/*}"
    printf '%b\n' "$include" >"$scratch/$file"
    status=0
    output=$(bash "$scratch/scripts/check-includes.sh" "$scratch" 2>&1) || status=$?
    rm -f "$scratch/$file"
    if [ "$verbose" -eq 1 ]; then
        echo "--- $name: $file"
        echo "$output (status $status)"
    fi
    if [ "$expected" = pass ]; then
        [ "$status" -eq 0 ] && continue
    elif [ "$status" -eq 1 ] && [ "$output" = "include check: $expected" ]; then
        continue
    fi
    echo "include check self-test: $name ($file): expected ${expected/#pass/success}, got (status $status):"
    echo "$output"
    failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || exit 1
echo "include check self-test: each planted file fails with its message, and a host's test passes"
