#!/usr/bin/env bash
# The console runs under wine: wine gives a program a real console only inside a terminal, so the
# driver runs in a private tmux server, once at 80 and once at 40 columns. Expects the wine
# server up (scripts/windows-wine.sh); prints the driver's report.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows-wine.sh
driver=build-windows/tests/windows/console_driver.exe
program=build-windows/geotime1.exe
work=$(mktemp -d)
socket=geotime-windows-$$
trap 'tmux -L "$socket" kill-server 2> /dev/null || true; rm -rf "$work"' EXIT

failures=0
for columns in 80 40; do
    rm -f "$work/status"
    tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y 25 \
        "'$wine' '$driver' '$program' tests/data/screens 2> '$work/report'; echo \$? > '$work/status'"
    # Every case has its own time limits inside the driver; this one only guards against a hang.
    for _ in $(seq 1 600); do
        [ -s "$work/status" ] && break
        sleep 0.1
    done
    tmux -L "$socket" kill-server 2> /dev/null || true
    cat "$work/report" 2> /dev/null || true
    if [ "$(cat "$work/status" 2> /dev/null)" != 0 ]; then
        echo "FAIL console runs at $columns columns"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
