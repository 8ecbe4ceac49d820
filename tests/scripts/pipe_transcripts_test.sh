#!/usr/bin/env bash
# Golden transcripts: each tests/golden/NAME.in is fed to the program through a pipe, in a new
# session with no controlling terminal; standard output must equal NAME.out byte for byte and the
# exit status must equal NAME.status.
set -u
program=$1
source_dir=$2
source "$(dirname "$0")/transcript.sh"
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for input in "$source_dir"/tests/golden/*.in; do
    name=$(basename "$input" .in)
    expected="$source_dir/tests/golden/$name.out"
    run_transcript "$program" "$source_dir/tests/golden" "$name" "$work/$name.out" "$work/$name.err"
    status=$?
    want_status=$(cat "$source_dir/tests/golden/$name.status")
    if ! cmp -s "$expected" "$work/$name.out"; then
        echo "FAIL $name: output differs"
        diff <(od -c "$expected") <(od -c "$work/$name.out") | head -20
        failures=$((failures + 1))
    elif [ "$status" != "$want_status" ]; then
        echo "FAIL $name: status $status, expected $want_status"
        failures=$((failures + 1))
    elif [ -s "$work/$name.err" ]; then
        echo "FAIL $name: wrote to standard error:"; head -5 "$work/$name.err"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done
exit $((failures > 0))
