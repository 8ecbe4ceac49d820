#!/usr/bin/env bash
# The core (console/, dialogue/, runtime/) talks to a host only through the seams in platform/:
# it includes no host header and no header of a host folder, and the layers include one way only.
set -euo pipefail
cd "$(dirname "$0")/.."
host_headers='(unistd|termios|poll|fcntl|langinfo|pthread|windows|emscripten|term|curses)\.h|sys/'
failures=0
complain() {
    echo "include check: $1"
    failures=$((failures + 1))
}
while IFS= read -r hit; do complain "host header in the core: $hit"; done < <(
    grep -nE "#include[[:space:]]*[<\"]($host_headers)" console dialogue runtime -r || true)
# folder: the folders whose headers it must not include
rules=(
    "runtime/program_end.h runtime/run_state.h:console dialogue platform"
    "console:dialogue runtime/startup runtime/run_end runtime/command_line platform/posix platform/windows platform/web platform/ansi_display platform/key_ platform/cp437 platform/terminal_traits"
    "dialogue:runtime/startup runtime/run_end runtime/command_line platform/"
    "platform/ansi_display platform/key_ platform/cp437 platform/terminal_traits platform/terminal_replies:console dialogue runtime/run_state runtime/startup runtime/run_end platform/posix platform/windows platform/web"
)
leaf=(error_codes fault_report extended extended_hardware extended_software float_exceptions message_table runtime_error)
for f in "${leaf[@]}"; do rules+=("runtime/$f:console dialogue platform runtime/startup runtime/run_end runtime/command_line"); done
rules+=("runtime/startup runtime/run_end runtime/command_line:platform/posix platform/windows platform/web platform/ansi_display platform/key_ platform/cp437 platform/terminal_traits")
for rule in "${rules[@]}"; do
    sources=${rule%%:*}
    forbidden=${rule#*:}
    for src in $sources; do
        files=$(ls -d "$src" "$src".* "$src"*.cpp "$src"*.h 2>/dev/null | sort -u || true)
        [ -d "$src" ] && files=$(find "$src" -name '*.cpp' -o -name '*.h')
        for file in $files; do
            for bad in $forbidden; do
                if grep -qE "#include[[:space:]]*\"$bad" "$file"; then
                    complain "$file includes $(grep -oE "#include[[:space:]]*\"$bad[^\"]*\"" "$file" | head -n 1)"
                fi
            done
        done
    done
done
if [ "$failures" -eq 0 ]; then echo "include check: the core is host-free and the layers include one way"; fi
exit $((failures > 0))
