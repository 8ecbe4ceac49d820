#!/usr/bin/env bash
# Whole-program timings as ratios against yardsticks timed in the same run (hyperfine, medians):
#   1. the piped standard run, start to exit, against a minimal C program writing the same bytes;
#   2. 10^5 refused lines, output to /dev/null, against cat moving the same output;
#   3. 10^5 refused lines of 255 characters, likewise.
# Usage: bench/whole_program.sh [program] [runs]; needs hyperfine and cc.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/geotime1}")
runs=${2:-30}
for tool in hyperfine cc setsid; do
    command -v "$tool" >/dev/null || { echo "whole_program.sh needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The runs have no controlling terminal, so that the program draws no screen anywhere.
run() { setsid -w "$@"; }

cp tests/golden/standard_lf.in "$work/standard.in"
run "$program" < "$work/standard.in" > "$work/standard.out"
# The yardstick: the same bytes from one array, written at once.
{
    echo '#include <unistd.h>'
    echo 'static const unsigned char bytes[] = {'
    od -An -v -tx1 "$work/standard.out" | sed 's/\([0-9a-f][0-9a-f]\)/0x\1,/g'
    echo '};'
    echo 'int main(void) { return write(1, bytes, sizeof bytes) == (long)sizeof bytes ? 0 : 1; }'
} > "$work/writer.c"
cc -O2 -o "$work/writer" "$work/writer.c"
cmp -s <("$work/writer") "$work/standard.out" || { echo "the writer's bytes differ" >&2; exit 1; }

awk 'BEGIN { for (i = 0; i < 100000; i++) print "x" }' > "$work/refused.in"
awk 'BEGIN { s = ""; for (i = 0; i < 255; i++) s = s "x"; for (i = 0; i < 100000; i++) print s }' \
    > "$work/long.in"
run "$program" < "$work/refused.in" > "$work/refused.out" || true
run "$program" < "$work/long.in" > "$work/long.out" || true

median() {  # name command...: the median in seconds of the named command's runs
    hyperfine --ignore-failure --runs "$runs" --warmup 3 --style none --export-json "$work/$1.json" "$2" &>"$work/$1.log"
    sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$work/$1.json" | head -n 1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

standard=$(median standard "setsid -w '$program' < '$work/standard.in' > /dev/null")
writer=$(median writer "setsid -w '$work/writer' > /dev/null")
refused=$(median refused "setsid -w '$program' < '$work/refused.in' > /dev/null")
refused_cat=$(median refused_cat "setsid -w cat '$work/refused.out' > /dev/null")
long=$(median long "setsid -w '$program' < '$work/long.in' > /dev/null")
long_cat=$(median long_cat "setsid -w cat '$work/long.out' > /dev/null")

printf '%-40s %10s %10s %7s\n' "what" "program" "yardstick" "ratio"
printf '%-40s %9.2fms %9.2fms %6sx\n' "piped standard run" "$(awk -v s="$standard" 'BEGIN{print s*1000}')" \
    "$(awk -v s="$writer" 'BEGIN{print s*1000}')" "$(ratio "$standard" "$writer")"
printf '%-40s %9.2fms %9.2fms %6sx\n' "10^5 refused lines to /dev/null" \
    "$(awk -v s="$refused" 'BEGIN{print s*1000}')" "$(awk -v s="$refused_cat" 'BEGIN{print s*1000}')" \
    "$(ratio "$refused" "$refused_cat")"
printf '%-40s %9.2fms %9.2fms %6sx\n' "10^5 lines of 255 characters" \
    "$(awk -v s="$long" 'BEGIN{print s*1000}')" "$(awk -v s="$long_cat" 'BEGIN{print s*1000}')" \
    "$(ratio "$long" "$long_cat")"
