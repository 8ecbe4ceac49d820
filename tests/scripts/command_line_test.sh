#!/usr/bin/env bash
# The command line as a shell sees it, without a terminal (each run in a new session): what goes
# to which stream, the exit status, that a refused command line does not run the dialogue (whose
# text would reach standard output even with input at its end), and that the usage speaks of the
# build's own host, as the host's folder says (platform/HOST/tests/usage_phrases.txt).
#   command_line_test.sh PROGRAM SOURCE_DIR [HOST]   (HOST: a folder of platform/, posix by default)
set -u
program=$1
source_dir=$2
host=${3:-posix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/check.sh"

# CR LF line ends (the Windows program's) are compared here as LF.
lines() {
    sed 's/\r$//' "$1"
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
a stray word;stray;2;;geotime1: unexpected argument 'stray'/Try 'geotime1 --help'./
an option after the end of the options;-- -h;2;;geotime1: unexpected argument '-h'/Try 'geotime1 --help'./
TABLE

# The usage: lines of at most 79 columns, every status of this host, and what is true of it (and
# nothing of another host), each phrase perhaps split over two lines.
setsid -w "$program" --help < /dev/null > "$work/usage" 2> /dev/null
check "usage: lines of at most 79 columns" 0 "$(lines "$work/usage" | awk 'length > 79' | wc -l)"
usage=$(lines "$work/usage" | tr '\n' ' ')
phrases=$source_dir/platform/$host/tests/usage_phrases.txt
check "the phrases of the usage on $host are there" 1 "$([ -s "$phrases" ] && echo 1 || echo 0)"
says=("0 normal end" "1 run-time error" "2 unknown option or argument" "130 break" "255 fatal error")
nots=()
while read -r word phrase; do
    case $word in
        says) says+=("$phrase") ;;
        not) nots+=("$phrase") ;;
    esac
done < <(grep -v '^#' "$phrases" 2> /dev/null)
for phrase in "${says[@]}"; do
    check "usage on $host names '$phrase'" 1 "$([[ $usage == *"$phrase"* ]] && echo 1 || echo 0)"
done
for phrase in ${nots[@]+"${nots[@]}"}; do
    check "usage on $host says nothing of '$phrase'" 0 "$([[ $usage == *"$phrase"* ]] && echo 1 || echo 0)"
done

exit $((failures > 0))
