#!/usr/bin/env bash
# Counts the writes and the bytes that the program sends to its terminal during the standard run
# (15, 0, 0 and the closing Enter) typed key by key in tmux, each key after the last one's echo.
# Usage: bench/pty_writes.sh [program]; needs tmux and strace.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/geotime1}")
for tool in tmux strace; do
    command -v "$tool" >/dev/null || { echo "pty_writes.sh needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
socket="geotime1-writes-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "TERM=xterm-256color strace -qq -e trace=write -e signal=none -o '$work/trace' '$program'; \
     echo \$? > '$work/status'; sleep 30"
screen() { tmux -L "$socket" capture-pane -p; }
# Waits (at most 5 s) until the screen shows the text.
await() {
    for _ in $(seq 500); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.01
    done
    echo "pty_writes.sh: the screen never showed '$1'" >&2
    screen >&2
    exit 1
}
await "Gradi ....."
typed=""
for key in 1 5 Enter 0 Enter 0 Enter Enter; do
    if [ "$key" = Enter ]; then
        tmux -L "$socket" send-keys Enter
    else
        tmux -L "$socket" send-keys -l "$key"
    fi
    typed="$typed$key"
    case "$typed" in
        1) await "Gradi ..... 1" ;;
        15) await "Gradi ..... 15" ;;
        15Enter) await "Minuti ...." ;;
        15Enter0) await "Minuti .... 0" ;;
        15Enter0Enter) await "Secondi ..." ;;
        15Enter0Enter0) await "Secondi ... 0" ;;
        15Enter0Enter0Enter) await "press ENTER to finish" ;;
    esac
done
for _ in $(seq 500); do [ -s "$work/status" ] && break; sleep 0.01; done
[ -s "$work/status" ] || { echo "pty_writes.sh: the run did not end" >&2; exit 1; }
# Writes to standard output and standard error would be the stream's, not the terminal's.
awk '/^write\(/ { fd = substr($0, 7) + 0; n = $NF + 0; if (fd > 2 && n > 0) { w++; b += n } }
     END { printf "standard run typed key by key: %d writes, %d bytes to the terminal\n", w, b }' \
    "$work/trace"
