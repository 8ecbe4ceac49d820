#!/usr/bin/env bash
# The include rule, by folder: each folder of the product is one layer and may include the
# headers of the folders named for it here, and of no other. A folder of platform/ that is not
# named is a host: it may include the top of the run and everything below it, and its own
# folder, but no other host. A file in a new folder of the core fails until its layer is named.
# The core and the shared layers include no header of an operating system either.
#   bash scripts/check-includes.sh [ROOT]   (ROOT: the tree to check, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

declare -A may=(
    # the runtime's leaf: the ends of the run, errors, messages, the extended arithmetic
    [runtime/support]=""
    # the seams between the core and a host, and the rules of the PC display and keyboard
    [platform]="runtime/support"
    # the number core: pure functions
    [console/numbers]="runtime/support"
    [console]="console/numbers platform runtime/support"
    [dialogue]="console console/numbers platform runtime/support"
    # the top of the run: start-up, the end-of-run sequence, the command line
    [runtime]="dialogue console console/numbers platform runtime/support"
    # what every VT-style host shares
    [platform/vt]="platform runtime/support"
    # the Windows console's key table, pure: built on every host
    [platform/windows/keys]="platform runtime/support"
    # the process rules of every POSIX host, apart from its terminal, and its program's main
    [platform/posix_process]="runtime platform runtime/support"
)
# What a host may include besides its own folder (and the folders inside it).
host_may="runtime platform platform/vt platform/posix_process runtime/support"
# Layers whose code must build anywhere: no header of an operating system.
host_free="runtime/support platform console/numbers console dialogue runtime platform/vt
           platform/windows/keys"
system_headers='(unistd|termios|poll|fcntl|langinfo|pthread|signal|windows|emscripten|term|curses)\.h|sys/'

failures=0
complain() {
    echo "include check: $1"
    failures=$((failures + 1))
}

# The layer of a folder: its own entry, or that of the host it lies in.
layer_of() {
    local folder=$1
    if [[ -v may[$folder] ]]; then
        echo "$folder"
    elif [[ $folder == platform/* ]]; then
        local host=${folder#platform/}
        echo "platform/${host%%/*}"
    else
        echo ""
    fi
}

while IFS= read -r -d '' file; do
    folder=$(dirname "$file")
    layer=$(layer_of "$folder")
    if [ -z "$layer" ]; then
        complain "$file: the folder $folder has no layer in scripts/check-includes.sh"
        continue
    fi
    if [[ -v may[$layer] ]]; then
        allowed="$layer ${may[$layer]}"
        own=""
    else
        allowed="$host_may"
        own=$layer
    fi
    while IFS= read -r line; do
        header=${line#*\"}
        header=${header%%\"*}
        dir=$(dirname "$header")
        ok=0
        if [ -n "$own" ] && { [ "$dir" = "$own" ] || [[ $dir == "$own"/* ]]; }; then ok=1; fi
        for a in $allowed; do [ "$dir" = "$a" ] && ok=1; done
        [ "$ok" -eq 1 ] || complain "$file -> $header (the layer $layer may include: ${own:+$own and }$allowed)"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    if [ -z "$own" ] && [[ " $(echo $host_free) " == *" $layer "* ]]; then
        while IFS= read -r hit; do complain "$file: a system header in a host-free layer: $hit"; done < <(
            grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($system_headers)" "$file" || true)
    fi
done < <(find runtime console dialogue platform -type f \( -name '*.cpp' -o -name '*.h' \) \
             -not -path '*/node_modules/*' -not -path '*/tests/*' -print0 | sort -z)

if [ "$failures" -eq 0 ]; then
    echo "include check: every folder includes only the layers below it, and the core no system header"
fi
exit $((failures > 0))
