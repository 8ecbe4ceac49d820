#!/usr/bin/env bash
# The pipe program under node against the native program, on the conversion inputs of the tests
# and on seeded random ones (integers, fractions, signs, exponents, overflows, refused lines), with
# NO87 unset and set: the same bytes and the same exit status. The native program uses the
# processor's 80-bit arithmetic without NO87 and the software one with it; the WebAssembly build
# has only the software one.
#   pipe_cross_check.sh NATIVE PIPE_JS SOURCE_DIR [COUNT [SEED]]
set -u
native=$1
pipe=$2
source_dir=$3
count=${4:-60}
seed=${5:-1987}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One "degrees minutes seconds" line per run.
{
    cat "$source_dir/tests/data/conversion_inputs.txt"
    awk -v n="$count" -v seed="$seed" 'BEGIN {
        srand(seed)
        for (i = 0; i < n; ++i) {
            line = ""
            for (f = 0; f < 3; ++f) {
                k = int(rand() * 8)
                if (k <= 2) v = int(rand() * 360)
                else if (k == 3) v = sprintf("%.*f", 1 + int(rand() * 7), rand() * 400)
                else if (k == 4) v = "-" int(rand() * 1000) "." int(rand() * 1000)
                else if (k == 5) v = sprintf("%d.%dE%d", int(rand() * 10), int(rand() * 1000), int(rand() * 80) - 40)
                else if (k == 6) v = sprintf("%.9g", rand() * 1e7)
                else v = int(rand() * 60) substr("  %&!#", 1 + int(rand() * 6), 1)
                line = line (f ? " " : "") v
            }
            print line
        }
    }'
} > "$work/inputs"

failures=0
runs=0
while read -r d m s; do
    [ -n "$d" ] || continue
    printf '%s\r\n%s\r\n%s\r\n\r\n' "$d" "$m" "$s" > "$work/in"
    for setting in "-u NO87" "NO87="; do
        # shellcheck disable=SC2086
        env $setting setsid -w "$native" < "$work/in" > "$work/native.out" 2>/dev/null
        native_status=$?
        # shellcheck disable=SC2086
        env $setting node "$pipe" < "$work/in" > "$work/web.out" 2> "$work/web.err"
        web_status=$?
        runs=$((runs + 1))
        if ! cmp -s "$work/native.out" "$work/web.out" || [ $native_status != $web_status ] ||
            [ -s "$work/web.err" ]; then
            echo "FAIL ($setting) $d $m $s: status $web_status, native $native_status"
            diff <(tr -d '\r' < "$work/native.out") <(tr -d '\r' < "$work/web.out") | head -6
            failures=$((failures + 1))
        fi
    done
done < "$work/inputs"
echo "pipe cross check (seed $seed): $runs runs, $failures differences"
exit $((failures > 0))
