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
# The input is read in blocks: 3000 refused lines first put the end in the third one. The LF of a
# CR LF line end goes with its CR, even where the CR ends a block (after 1021 refused lines, 4085
# bytes, the last answer's CR is the 4096th byte); a CR alone leaves what follows it.
awk 'BEGIN { for (i = 0; i < 3000; i++) print "x" }' > "$work/refused"
awk 'BEGIN { printf "xxx\r\n"; for (i = 0; i < 1020; i++) printf "xx\r\n" }' > "$work/block"
for case in "normal end|15\n0\n0\n\nrest\n" "break|15\n\003rest\n" "refused line|x\n15\n0\n0\n\nrest\n" \
    "CR LF line ends|15\r\n0\r\n0\r\n\r\nrest\r\n|rest\r" "CR line ends|15\r0\r0\r\rrest\n" \
    "CR LF line end across a block|15\r\n0\r\n0\r\n\r\nrest\n||block" \
    "break after 3000 refused lines|\003rest\n||refused"; do
    IFS='|' read -r name bytes rest before <<< "$case"
    { if [ -n "$before" ]; then cat "$work/$before"; fi; printf "$bytes"; } > "$work/answers"
    { setsid -w "$program" > /dev/null 2>&1; cat; } < "$work/answers" > "$work/rest"
    check "the rest of the input after a $name" "$(printf "${rest:-rest}")" "$(cat "$work/rest")"
done

# Redirected output is gathered, but a program talking to this one through pipes sees each prompt
# before it must answer it.
await() {  # text: reads the dialogue's output until it ends with text; false after 10 s of silence
    local c
    while [[ $seen != *"$1" ]]; do
        IFS= read -r -d '' -n 1 -t 10 c <&"$from" || return 1
        seen+=$c
    done
}
seen=
coproc dialogue { setsid -w "$program" 2> /dev/null; }
exec {from}<&"${dialogue[0]}" {to}>&"${dialogue[1]}"  # the coprocess's own go with it
pid=$dialogue_PID
answered=0
for step in "Gradi ..... |15" "Minuti .... |0" "Secondi ... |0" "press ENTER to finish|"; do
    IFS='|' read -r prompt answer <<< "$step"
    await "$prompt" || break
    printf '%s\n' "$answer" >&"$to"
    answered=$((answered + 1))
done
await "$(tail -c 20 "$golden/standard_lf.out")"
exec {to}>&-  # a run still waiting for an answer ends at the end of its input
wait "$pid"
check "prompt by prompt through pipes: status" 0 $?
exec {from}<&-
check "prompt by prompt through pipes: prompts answered" 4 "$answered"
check "prompt by prompt through pipes: the whole output" "$(cat "$golden/standard_lf.out")" "$seen"

# A signal that ends the run while it is busy and its output gathered loses no byte of it: the
# output is what the lines the run took give (one "Redo from start" per refused line, the last one
# perhaps not yet), and the input is given back just after them. SIGFPE's report comes after it.
report_length=$(printf '\r\nDivision by zero in module GEOTIME1 at address 1F3A:0000\r\n' | wc -c)
awk 'BEGIN { for (i = 0; i < 4000000; i++) print "x" }' > "$work/many"
for case in "TERM 143" "HUP 129" "INT 130" "QUIT 131" "USR1 138" "ALRM 142" "RTMIN 0" "ABRT 134" "FPE 1"; do
    read -r signal want <<< "$case"
    [ "$want" == 0 ] && want=$((128 + $(kill -l "$signal")))
    exec {input}< "$work/many"
    # Emptied first: the wait below must see this run's output, or the signal could reach the
    # shell's child before it is the program, which would run this script's exit trap.
    : > "$work/out"
    env --default-signal=INT,QUIT setsid "$program" <&$input > "$work/out" 2> /dev/null &
    pid=$!
    for _ in $(seq 500); do
        [ -s "$work/out" ] && break  # the first 64 KiB are written: the run is well under way
        sleep 0.01
    done
    kill -s "$signal" "$pid"
    { wait "$pid"; } 2> /dev/null
    check "gathered, SIG$signal: status" "$want" $?
    taken=$(($(wc -c < "$work/many") - $(cat <&$input | wc -c)))
    exec {input}<&-
    if [ "$signal" == FPE ]; then
        tail -c "$report_length" "$work/out" | grep -q $'^\r\nDivision by zero in module GEOTIME1 at address 1F3A:[0-9A-F]\{4\}\r$'
        check "gathered, SIGFPE: the report at the end" 0 $?
        head -c -"$report_length" "$work/out" > "$work/before" && mv "$work/before" "$work/out"
    fi
    lines=$(head -c "$taken" "$work/many" | wc -l)
    refused=$(grep -c "Redo from start" "$work/out")
    check "gathered, SIG$signal: the output of the lines taken" 1 \
        "$(((refused == lines || refused == lines - 1) && lines > 0))"
    head -n $((lines + 1)) "$work/many" | setsid -w "$program" > "$work/whole" 2> /dev/null
    cmp -s -n "$(wc -c < "$work/out")" "$work/out" "$work/whole"
    check "gathered, SIG$signal: the bytes as written at once" 0 $?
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
