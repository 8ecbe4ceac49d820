#!/usr/bin/env bash
# The rate of the console input fuzzer, as the campaigns build it (clang, libFuzzer, ASan and
# UBSan): grows a corpus from nothing with a fixed seed, then runs a fixed number of inputs
# with a fixed seed on that corpus and prints the executions per second, the median of three.
#
# Usage: bench/fuzz_rate.sh [fuzzer...]
#   With no fuzzer, builds console_input_fuzz with the fuzz preset and measures it. With several
#   (say an older build beside this one), they run in turns on the same corpus, grown by the
#   first, so that a loaded machine slows each alike. With TRIAL_SECONDS, each also grows a
#   corpus of its own for that long and the first fuzzer replays every such corpus: the edges
#   and features each build reaches in equal time, counted by one and the same binary.
# Environment: GROW_RUNS (200000) inputs to grow the corpus; CORPUS, a corpus to take instead;
#   RUNS (200000) inputs per measure; REPEATS (3); TRIAL_SECONDS (0: no trial); MAX_LEN (512,
#   as scripts/fuzz-pass.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
growRuns=${GROW_RUNS:-200000}
runs=${RUNS:-200000}
repeats=${REPEATS:-3}
trialSeconds=${TRIAL_SECONDS:-0}
maxLen=${MAX_LEN:-512}

fuzzers=()
if [ $# -eq 0 ]; then
    cmake --preset fuzz ${CMAKE_FLAGS:-} >/dev/null
    cmake --build --preset fuzz -j "${JOBS:-4}" --target console_input_fuzz >/dev/null
    fuzzers=("$PWD/build-fuzz/fuzz/console_input_fuzz")
else
    for f in "$@"; do fuzzers+=("$(realpath "$f")"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The edges and features of the last status line of a log.
coverage() { grep -o 'cov: [0-9]* ft: [0-9]*' "$1" | tail -1; }

if [ -n "${CORPUS:-}" ]; then
    corpus=$(realpath "$CORPUS")
else
    corpus="$work/corpus"
    mkdir "$corpus"
    "${fuzzers[0]}" -seed=1 -runs="$growRuns" -max_len="$maxLen" "$corpus" >"$work/grow.log" 2>&1
    echo "corpus: $(ls "$corpus" | wc -l) inputs after $growRuns runs, $(coverage "$work/grow.log")"
fi

# Appends the executions per second of one measure to $work/rate.<index>, and the executions
# per second of processor time (user and system) to $work/cpu.<index>: the second moves less
# when other work shares the machine.
measure() {
    local index=$1 out="$work/out"
    rm -rf "$out"
    mkdir "$out"
    local TIMEFORMAT='%R %U %S'
    { time "${fuzzers[$index]}" -seed=1 -runs="$runs" -max_len="$maxLen" "$out" "$corpus" \
        >"$work/measure.log" 2>&1; } 2>"$work/time"
    grep -q "^Done $runs runs" "$work/measure.log" || { tail -20 "$work/measure.log"; exit 1; }
    awk -v runs="$runs" '{ printf "%.0f\n", runs / $1 }' "$work/time" >>"$work/rate.$index"
    awk -v runs="$runs" '{ printf "%.0f\n", runs / ($2 + $3) }' "$work/time" >>"$work/cpu.$index"
}

for ((r = 0; r < repeats; r++)); do
    for i in "${!fuzzers[@]}"; do measure "$i"; done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
all() { sort -n "$1" | paste -sd' '; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
first=$(median "$work/rate.0")
firstCpu=$(median "$work/cpu.0")
for i in "${!fuzzers[@]}"; do
    rate=$(median "$work/rate.$i")
    cpu=$(median "$work/cpu.$i")
    echo "${fuzzers[$i]}:"
    echo "  $rate executions/s ($(all "$work/rate.$i"))$([ "$i" -gt 0 ] && echo ", $(ratio "$rate" "$first") x the first")"
    echo "  $cpu executions per processor second ($(all "$work/cpu.$i"))$([ "$i" -gt 0 ] && echo ", $(ratio "$cpu" "$firstCpu") x the first")"
done

if [ "$trialSeconds" -gt 0 ]; then
    for i in "${!fuzzers[@]}"; do
        mkdir "$work/trial.$i"
        "${fuzzers[$i]}" -seed=1 -max_total_time="$trialSeconds" -max_len="$maxLen" \
            "$work/trial.$i" >"$work/trial.$i.log" 2>&1
        "${fuzzers[0]}" -runs=0 -max_len="$maxLen" "$work/trial.$i" >"$work/replay.$i.log" 2>&1
        echo "${fuzzers[$i]}: $trialSeconds s from nothing: $(grep -o '^Done [0-9]* runs' "$work/trial.$i.log" | tail -1 | cut -d' ' -f2) runs," \
            "$(coverage "$work/trial.$i.log") by itself; $(coverage "$work/replay.$i.log") replayed by the first"
    done
fi
