#!/usr/bin/env bash
# Whole-program figures of redirected runs without a terminal, each against a yardstick measured
# in the same run:
#   1. the standard run, start to exit, against a minimal C program writing the same bytes at once;
#   2. 10^5 refused lines of three kinds (abc; 255 digits, each an Overflow first; 255 x's),
#      output to /dev/null, against the same-work floor (bench/same_work_floor.cpp: the same input
#      split into lines and parsed with fast_float, the program's output written in 64 KiB
#      writes) and against cat moving the same output;
#   3. instructions (valgrind's callgrind): of the standard run and of its writer, and a line's of
#      each kind, from the difference of runs over 2000 and 1000 lines, of the program and of the
#      floor;
#   4. the peak memory (resident, /usr/bin/time) of the standard run and of 10^5 lines of abc.
# Times are medians of hyperfine's runs, taken in rounds of every command; judge them as ratios,
# the machine's speed changes from second to second. With a baseline program (an earlier build)
# its figures are measured in the same run, on the same inputs, which must give the same bytes.
# Usage: bench/whole_program.sh [program] [runs] [baseline]; needs hyperfine, valgrind, cc and
# the floor (cmake --build build --target geotime1-floor, beside the program in bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/geotime1}")
runs=${2:-30}
baseline=${3:+$(realpath "$3")}
floor=$(dirname "$program")/bench/geotime1-floor
for tool in hyperfine valgrind cc setsid /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "whole_program.sh needs $tool" >&2; exit 1; }
done
[ -x "$floor" ] || { echo "no $floor: cmake --build build --target geotime1-floor" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=("$program")
[ -z "$baseline" ] || programs+=("$baseline")
label() { [ "$1" = "$program" ] && echo "program" || echo "baseline"; }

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

kinds=(abc digits x)
describe() {
    case $1 in
    abc) echo "abc" ;;
    digits) echo "255 digits" ;;
    x) echo "255 x's" ;;
    esac
}
lines() {  # kind count: count lines of the kind
    awk -v kind="$1" -v n="$2" 'BEGIN {
        if (kind == "abc") s = "abc"
        else { c = kind == "digits" ? "9" : "x"; s = ""; for (i = 0; i < 255; i++) s = s c }
        for (i = 0; i < n; i++) print s
    }'
}
for kind in "${kinds[@]}"; do
    for n in 100000 2000 1000; do
        lines "$kind" "$n" > "$work/$kind.$n.in"
        run "$program" < "$work/$kind.$n.in" > "$work/$kind.$n.out" || true
    done
done
if [ -n "$baseline" ]; then  # the same bytes, or the comparison means nothing
    for input in "$work"/standard.in "$work"/*.1000.in; do
        cmp -s <(run "$baseline" < "$input" || true) "${input%.in}.out" ||
            { echo "the baseline's output for $(basename "$input") differs" >&2; exit 1; }
    done
fi

# medians name count command...: each command's median in seconds of count runs, one a line. The
# runs go in five rounds, each of every command in turn, so that a change of the machine's speed
# falls on all of them.
medians() {
    local name=$1 count=$2 rounds=5 round
    shift 2
    for ((round = 0; round < rounds; round++)); do
        hyperfine --ignore-failure --runs $(((count + rounds - 1) / rounds)) --warmup 1 \
            --style none --export-json "$work/$name.$round.json" "$@" &>"$work/$name.log" ||
            { cat "$work/$name.log" >&2; exit 1; }
    done
    awk 'FNR == 1 { command = 0 }
         /"times": \[/ { inside = 1; next }
         inside && /\]/ { inside = 0; command++; next }
         inside { gsub(/[ ,]/, ""); print command, $0 }' "$work/$name".*.json > "$work/$name.times"
    for ((i = 0; i < $#; i++)); do
        awk -v i="$i" '$1 == i { print $2 }' "$work/$name.times" | sort -g |
            awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
    done
}
ms() { awk -v s="$1" 'BEGIN { printf "%.2fms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
instructions() {  # input command...: the instructions of one run
    setsid -w valgrind --tool=callgrind --callgrind-out-file=/dev/null "${@:2}" \
        < "$1" > /dev/null 2> "$work/callgrind.log" || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log"
}
perLine() {  # kind command...: a line's instructions, without the start and the end
    local more fewer
    more=$(instructions "$work/$1.2000.in" "${@:2}")
    fewer=$(instructions "$work/$1.1000.in" "${@:2}")
    echo $(((more - fewer) / 1000))
}
floorPerLine() {  # kind: the floor's, each run with the output of its input
    local more fewer
    more=$(instructions "$work/$1.2000.in" "$floor" "$work/$1.2000.out")
    fewer=$(instructions "$work/$1.1000.in" "$floor" "$work/$1.1000.out")
    echo $(((more - fewer) / 1000))
}
thousands() { printf "%'d" "$1"; }

echo "times: medians of $((runs * 10)) runs (the standard run), $runs (the lines)"
printf '%-34s %-9s %10s %10s %7s %10s %7s\n' what who time floor ratio cat ratio
commands=()
for p in "${programs[@]}"; do commands+=("setsid -w '$p' < '$work/standard.in' > /dev/null"); done
mapfile -t t < <(medians standard $((runs * 10)) "${commands[@]}" "setsid -w '$work/writer' > /dev/null")
writer=${t[-1]}
for i in "${!programs[@]}"; do
    printf '%-34s %-9s %10s %10s %7s\n' "standard run vs minimal C writer" \
        "$(label "${programs[i]}")" "$(ms "${t[i]}")" "$(ms "$writer")" "$(ratio "${t[i]}" "$writer")"
done
for kind in "${kinds[@]}"; do
    input=$work/$kind.100000.in
    commands=()
    for p in "${programs[@]}"; do commands+=("setsid -w '$p' < '$input' > /dev/null"); done
    mapfile -t t < <(medians "$kind" "$runs" "${commands[@]}" \
        "setsid -w '$floor' '${input%.in}.out' < '$input' > /dev/null" \
        "setsid -w cat '${input%.in}.out' > /dev/null")
    floorTime=${t[-2]}
    catTime=${t[-1]}
    for i in "${!programs[@]}"; do
        printf '%-34s %-9s %10s %10s %7s %10s %7s\n' "10^5 lines of $(describe "$kind")" \
            "$(label "${programs[i]}")" "$(ms "${t[i]}")" "$(ms "$floorTime")" \
            "$(ratio "${t[i]}" "$floorTime")" "$(ms "$catTime")" "$(ratio "${t[i]}" "$catTime")"
    done
done

echo
echo "instructions (callgrind)"
printf '%-34s %-9s %12s %12s %7s\n' what who program yardstick ratio
yardstick=$(instructions /dev/null "$work/writer")
for p in "${programs[@]}"; do
    count=$(instructions "$work/standard.in" "$p")
    printf '%-34s %-9s %12s %12s %7s\n' "standard run vs minimal C writer" "$(label "$p")" \
        "$(thousands "$count")" "$(thousands "$yardstick")" "$(ratio "$count" "$yardstick")"
done
for kind in "${kinds[@]}"; do
    floorLine=$(floorPerLine "$kind")
    for p in "${programs[@]}"; do
        count=$(perLine "$kind" "$p")
        printf '%-34s %-9s %12s %12s %7s\n' "a line of $(describe "$kind") vs the floor" \
            "$(label "$p")" "$(thousands "$count")" "$(thousands "$floorLine")" \
            "$(ratio "$count" "$floorLine")"
    done
done

echo
echo "peak memory (resident)"
for p in "${programs[@]}"; do
    for input in standard.in abc.100000.in; do
        kb=$( (run /usr/bin/time -f %M "$p" < "$work/$input" 2>&1 >/dev/null || true) | tail -n 1)
        printf '%-34s %-9s %9s KB\n' "${input%.in}" "$(label "$p")" "$kb"
    done
done
