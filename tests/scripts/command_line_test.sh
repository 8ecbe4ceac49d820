#!/usr/bin/env bash
# The command line as a shell sees it, without a terminal (each run in a new session): what goes
# to which stream, the exit status, that a refused command line does not run the dialogue (whose
# text would reach standard output even with input at its end), and that the usage speaks of the
# build's own host.
#   command_line_test.sh PROGRAM SOURCE_DIR [HOST]   (HOST: posix, the default, windows or node)
set -u
program=$1
host=${3:-posix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/check.sh"

# The Windows program writes CR LF line ends, which are compared here as LF.
lines() {
    if [ "$host" = windows ]; then tr -d '\r' < "$1"; else cat "$1"; fi
}

# name, arguments, status, first line of standard output, standard error
while IFS=';' read -r name arguments status out err; do
    # shellcheck disable=SC2086 # the arguments are split on purpose; none has a blank
    setsid -w "$program" $arguments < /dev/null > "$work/out" 2> "$work/err"
    check "$name: status" "$status" $?
    if [ -n "$out" ]; then
        check "$name: standard output" "$out" "$(lines "$work/out" | head -n 1)"
    else
        check "$name: nothing on standard output" 0 "$(wc -c < "$work/out")"
    fi
    check "$name: standard error" "$err" "$(lines "$work/err" | tr '\n' '/')"
done <<'TABLE'
-h;-h;0;Usage: geotime1 [-h | --help | -V | --version];
--help;--help;0;Usage: geotime1 [-h | --help | -V | --version];
-V;-V;0;geotime1 1.0.0;
--version;--version;0;geotime1 1.0.0;
unknown long option;--frobnicate;2;;geotime1: unknown option '--frobnicate'/Try 'geotime1 --help'./
unknown short option;-x;2;;geotime1: unknown option '-x'/Try 'geotime1 --help'./
a stray word;15;2;;geotime1: unknown option '15'/Try 'geotime1 --help'./
TABLE

# The usage: lines of at most 79 columns, every status of this host, and what is true of it (and
# nothing of another host), each phrase perhaps split over two lines.
setsid -w "$program" --help < /dev/null > "$work/usage" 2> /dev/null
check "usage: lines of at most 79 columns" 0 "$(lines "$work/usage" | awk 'length > 79' | wc -l)"
usage=$(lines "$work/usage" | tr '\n' ' ')
common="0 normal end|1 run-time error|2 unknown option|130 break|255 fatal error"
case $host in
    posix) own="SIGTERM|SIGHUP|SIGINT|puts the terminal back"; others="Ctrl-Break|node" ;;
    windows) own="129 console closed|Ctrl-Break|put the console back"; others="SIGTERM|node" ;;
    node) own="Under node|the process's streams|no screen"; others="SIGTERM|Ctrl-Break" ;;
esac
IFS='|' read -r -a phrases <<< "$common|$own"
for phrase in "${phrases[@]}"; do
    check "usage on $host names '$phrase'" 1 "$([[ $usage == *"$phrase"* ]] && echo 1 || echo 0)"
done
IFS='|' read -r -a phrases <<< "$others"
for phrase in "${phrases[@]}"; do
    check "usage on $host says nothing of '$phrase'" 0 "$([[ $usage == *"$phrase"* ]] && echo 1 || echo 0)"
done

exit $((failures > 0))
