#!/usr/bin/env bash
# The command line as a shell sees it, without a terminal (each run in a new session): what goes
# to which stream, the exit status, and that a refused command line does not run the dialogue
# (whose text would reach standard output even with input at its end).
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/check.sh"

# name, arguments, status, first line of standard output, standard error
while IFS=';' read -r name arguments status out err; do
    # shellcheck disable=SC2086 # the arguments are split on purpose; none has a blank
    setsid -w "$program" $arguments < /dev/null > "$work/out" 2> "$work/err"
    check "$name: status" "$status" $?
    if [ -n "$out" ]; then
        check "$name: standard output" "$out" "$(head -n 1 "$work/out")"
    else
        check "$name: nothing on standard output" 0 "$(wc -c < "$work/out")"
    fi
    check "$name: standard error" "$err" "$(tr '\n' '/' < "$work/err")"
done <<'TABLE'
-h;-h;0;Usage: geotime1 [-h | --help | -V | --version];
--help;--help;0;Usage: geotime1 [-h | --help | -V | --version];
-V;-V;0;geotime1 1.0.0;
--version;--version;0;geotime1 1.0.0;
unknown long option;--frobnicate;2;;geotime1: unknown option '--frobnicate'/Try 'geotime1 --help'./
unknown short option;-x;2;;geotime1: unknown option '-x'/Try 'geotime1 --help'./
a stray word;15;2;;geotime1: unknown option '15'/Try 'geotime1 --help'./
TABLE

exit $((failures > 0))
