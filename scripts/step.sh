#!/usr/bin/env bash
# One step of `make test` as one line: its output goes to build/logs/NAME.log and is shown only
# when it fails (the end of it, with the log's name). The steps of one run are counted in
# build/logs/steps, so that the last line says what ran and how long it took.
#   step.sh --start            a new run: no step counted yet
#   step.sh NAME COMMAND...    runs COMMAND; its status is the step's
#   step.sh --summary          the closing lines: "make test: N steps in M min S s", then
#                              "steps: N passed, 0 failed" (the form a test runner's summary has)
set -u
cd "$(dirname "$0")/.."
logs=build/logs
state=$logs/steps
mkdir -p "$logs"

duration() {
    local s=$1
    if [ "$s" -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# A new run: the time of its start, no step counted yet.
reset() { echo "start=$(date +%s) passed=0" > "$state"; }

case ${1:-} in
--start)
    reset
    exit 0
    ;;
--summary)
    source "$state"
    echo "make test: $passed steps in $(duration $(($(date +%s) - start)))"
    echo "steps: $passed passed, 0 failed"
    exit 0
    ;;
esac

name=$1
shift
# A step run alone (make test's steps by hand) counts from its own start.
[ -f "$state" ] || reset
source "$state"
log=$logs/$name.log
begin=$(date +%s)
if "$@" > "$log" 2>&1; then
    passed=$((passed + 1))
    echo "start=$start passed=$passed" > "$state"
    printf 'ok   %-20s %s\n' "$name" "$(duration $(($(date +%s) - begin)))"
    exit 0
else
    status=$?
    printf 'FAIL %-20s %s, status %d; the end of %s:\n' "$name" \
        "$(duration $(($(date +%s) - begin)))" "$status" "$log"
    tail -n 150 "$log"
    echo "make test: $name failed, after $passed steps in $(duration $(($(date +%s) - start)))"
    echo "steps: $passed passed, 1 failed"
    exit "$status"
fi
