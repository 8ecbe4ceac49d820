#!/usr/bin/env bash
# The ends of the run as a shell sees them, without a terminal (each run in a new session): exit
# statuses, a pipe closed early, a full disk, NO87 unset, signals from outside.
set -u
program=$1
source_dir=$2
golden=$source_dir/tests/golden
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -c 0  # SIGQUIT and SIGFPE leave no core file behind

source "$(dirname "$0")/check.sh"

# NO87 unset: the usual transcript, the hardware arithmetic (where there is one) giving the same.
env -u NO87 setsid -w "$program" < "$golden/typical_lf.in" > "$work/out" 2> "$work/err"
check "NO87 unset: status" 0 $?
cmp -s "$golden/typical_lf.out" "$work/out"
check "NO87 unset: output" 0 $?

# A reader that stops after 10 bytes: the writes after it fail, which the run ignores. The input
# comes late, so that most of the output is written after the reader has gone.
status=$( (sleep 0.3; cat "$golden/typical_lf.in") |
    { setsid -w "$program" 2> "$work/err"; echo $? > "$work/status"; } | head -c 10 > "$work/out"
    cat "$work/status")
check "head -c 10: status" 0 "$status"
check "head -c 10: bytes" 10 "$(wc -c < "$work/out")"
check "head -c 10: nothing on standard error" 0 "$(wc -c < "$work/err")"

# A full disk: every write fails, the run goes on to its normal end.
setsid -w "$program" < "$golden/typical_lf.in" > /dev/full 2> "$work/err"
check "/dev/full: status" 0 $?
check "/dev/full: nothing on standard error" 0 "$(wc -c < "$work/err")"

# Input the run did not use stays in a file for the next reader, whichever way the run ends.
for case in "normal end|15\n0\n0\n\nrest\n" "break|15\n\003rest\n" "refused line|x\n15\n0\n0\n\nrest\n"; do
    IFS='|' read -r name bytes <<< "$case"
    printf "$bytes" > "$work/answers"
    { setsid -w "$program" > /dev/null 2>&1; cat; } < "$work/answers" > "$work/rest"
    check "the rest of the input after a $name" "rest" "$(cat "$work/rest")"
done

# The statuses of the ends that redirected input can reach.
for case in "standard_lf 0" "eof_degrees 1" "eof_closing 1" "break_byte 130"; do
    read -r name want <<< "$case"
    setsid -w "$program" < "$golden/$name.in" > /dev/null 2>&1
    check "status of $name" "$want" $?
done

# Signals from another process while the program waits for its input: killed by the signal, so
# that a shell shows 128 + its number. A SIGFPE that no fault caused is reported as error 11 of
# the statement in progress. Signals are taken as the program would find them in a foreground job.
mkfifo "$work/input"
for case in "TERM 143" "HUP 129" "QUIT 131" "INT 130" "FPE 1"; do
    read -r signal want <<< "$case"
    exec 3<> "$work/input"  # keeps the input open: the program waits at the degrees prompt
    : > "$work/out"  # emptied first: the last case's prompt must not count as this one's
    env --default-signal=INT,QUIT setsid "$program" <&3 > "$work/out" 2> "$work/err" &
    pid=$!
    for _ in $(seq 100); do
        grep -q "Gradi" "$work/out" 2> /dev/null && break
        sleep 0.05
    done
    kill -s "$signal" "$pid"
    { wait "$pid"; } 2> /dev/null  # the shell's own note of the signal is not wanted here
    check "SIG$signal: status" "$want" $?
    exec 3>&-
done
printf '\r\nDivision by zero in module GEOTIME1 at address 1F3A:00AE\r\n' > "$work/report"
tail -c "$(wc -c < "$work/report")" "$work/out" | cmp -s - "$work/report"
check "SIGFPE: the report ends the output" 0 $?

exit $((failures > 0))
