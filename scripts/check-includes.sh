#!/usr/bin/env bash
# The include rule, by folder: each folder of the product is one layer and may include the
# headers of the folders named for it here, and of no other, whether the include is written with
# quotes or with angle brackets. A folder of platform/ that is not named as a layer is a host: it
# may include its own folder and the folders of its list below. A file in a new folder of the
# core fails until its layer is named. The host-free layers include only headers of the C++
# standard library besides their own list; the product includes nothing of tests/.
# Test sources (any file under a folder named tests, as platform/<host>/tests/) may include
# tests/ and any header of the product, and are not checked further.
#   bash scripts/check-includes.sh [ROOT]   (ROOT: the tree to check, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The folders of the product, and the top folders of the tree whose headers an include with angle
# brackets names as the project's own (and not a library's).
product="runtime console dialogue platform"
project_folders="runtime console dialogue platform tests fuzz bench tools"

declare -A may=(
    # the 80-bit arithmetic, its 128-bit integer and the single's layout: below everything
    [runtime/extended]=""
    # the runtime's leaf: the ends of the run, errors, messages, the arithmetic's flags as errors
    [runtime/support]="runtime/extended"
    # the seams between the core and a host, and the rules of the PC display and keyboard
    [platform]="runtime/support runtime/extended"
    # the number core: pure functions
    [console/numbers]="runtime/support runtime/extended"
    [console]="console/numbers platform runtime/support runtime/extended"
    [dialogue]="console console/numbers runtime/support runtime/extended"
    # the top of the run: start-up, the end-of-run sequence, the command line
    [runtime]="dialogue console console/numbers platform runtime/support runtime/extended"
    # what every VT-style host shares
    [platform/vt]="platform runtime/support runtime/extended"
    # the Windows console's key table, pure: built on every host
    [platform/windows/keys]="platform runtime/support runtime/extended"
    # the process rules of every POSIX host, apart from its terminal, and its program's main
    [platform/posix_process]="runtime platform runtime/support runtime/extended"
)
# What each host may include besides its own folder (and the folders inside it). Only a POSIX
# process includes platform/posix_process; a host not named here gets the shared list, and
# platform/posix_process with it where its CMakeLists.txt makes a POSIX process's program
# (geotime_program with POSIX_PROCESS), so that a new host needs no line here.
shared="runtime platform platform/vt runtime/support runtime/extended"
declare -A host_may=(
    [posix]="$shared platform/posix_process"
    [windows]="runtime platform runtime/support runtime/extended"
    [web]="$shared"
)
for folder in platform/*/; do
    host=${folder#platform/}
    host=${host%/}
    if [[ ! -v host_may[$host] && ! -v may[platform/$host] ]] &&
        grep -qE 'geotime_program\([^)]*POSIX_PROCESS' "$folder/CMakeLists.txt" 2>/dev/null; then
        host_may[$host]="$shared platform/posix_process"
    fi
done
# Layers whose code must build anywhere: of the headers that are not the project's, only the C++
# standard library's (C++20, the C headers in their <cname> form).
host_free="runtime/extended runtime/support platform console/numbers console dialogue runtime
           platform/vt platform/windows/keys"
declare -A standard
for header in algorithm any array atomic barrier bit bitset charconv chrono codecvt compare \
    complex concepts condition_variable coroutine deque exception execution filesystem format \
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream \
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric \
    optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex \
    source_location span sstream stack stdexcept stop_token streambuf string string_view \
    strstream syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map \
    unordered_set utility valarray variant vector version \
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg \
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype; do
    standard[$header]=1
done
declare -A is_host_free is_project_folder
for layer in $host_free; do is_host_free[$layer]=1; done
for folder in $project_folders; do is_project_folder[$folder]=1; done

failures=0
complain() {
    echo "include check: $1"
    failures=$((failures + 1))
}

# Every source file of the product, whatever its kind; the web host's node_modules is not ours.
mapfile -d '' files < <(find $product -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
    -o -name '*.cxx' -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
    -o -name '*.inc' -o -name '*.ipp' -o -name '*.tcc' \) -not -path '*/node_modules/*' \
    -print0 | sort -z)

# The layer of each file: a named folder, the host whose folder it lies in, or a test source.
declare -A layer_of own_of
for file in "${files[@]}"; do
    folder=${file%/*}
    if [[ /$folder/ == */tests/* ]]; then
        layer_of[$file]=tests
    elif [[ -v may[$folder] ]]; then
        layer_of[$file]=$folder
    elif [[ $folder == platform/* ]]; then
        host=${folder#platform/}
        host=${host%%/*}
        layer_of[$file]=platform/$host
        own_of[$file]=platform/$host
    else
        complain "$file: the folder $folder has no layer in scripts/check-includes.sh"
    fi
done

# The list of what a file's layer may include, as the messages name it.
allowed_of() {
    local file=$1 layer=${layer_of[$1]}
    if [ -n "${own_of[$file]:-}" ]; then
        local host=${layer#platform/}
        if [[ -v host_may[$host] ]]; then
            echo "the host $layer may include its own folder and: ${host_may[$host]}"
        else
            echo "the host $layer, not named in scripts/check-includes.sh, may include its own" \
                "folder and: $shared"
        fi
    else
        echo "the layer $layer may include: $layer${may[$layer]:+ ${may[$layer]}}"
    fi
}

# Whether a file may include a header of the project's folder dir.
may_include() {
    local file=$1 dir=$2 layer=${layer_of[$1]} own=${own_of[$1]:-} list a
    if [ -n "$own" ]; then
        [ "$dir" = "$own" ] || [[ $dir == "$own"/* ]] && return 0
        list=${host_may[${layer#platform/}]-$shared}
    else
        list="$layer ${may[$layer]}"
    fi
    for a in $list; do [ "$dir" = "$a" ] && return 0; done
    return 1
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include ]] || continue
    layer=${layer_of[$file]:-}
    [ -n "$layer" ] && [ "$layer" != tests ] || continue
    delimiter=${BASH_REMATCH[1]}
    header=${BASH_REMATCH[2]}
    top=${header%%/*}
    if [ "$delimiter" = '<' ] && { [ "$top" = "$header" ] || [[ ! -v is_project_folder[$top] ]]; }; then
        # A library's header: in a host-free layer, only the C++ standard library's.
        if [[ -v is_host_free[$layer] ]] && [[ ! -v standard[$header] ]]; then
            complain "$file:$line -> <$header> (not a header of the C++ standard library: the host-free layer $layer includes no other)"
        fi
        continue
    fi
    dir=.
    [[ $header == */* ]] && dir=${header%/*}
    shown=$header
    [ "$delimiter" = '<' ] && shown="<$header>"
    if [ "$top" = tests ]; then
        complain "$file:$line -> $shown (only test sources, in a folder named tests, include tests/)"
    elif ! may_include "$file" "$dir"; then
        complain "$file:$line -> $shown ($(allowed_of "$file"))"
    fi
done < <(((${#files[@]})) && grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" || true)

if [ "$failures" -eq 0 ]; then
    echo "include check: every folder includes only the layers below it, and the core no system header"
fi
exit $((failures > 0))
