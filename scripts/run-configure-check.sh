#!/usr/bin/env bash
# make run works with nothing but a compiler, CMake and make: the configure it does (the program
# preset, here in a folder of its own) adds none of tests/, bench/ and tools/, and looks for none
# of GoogleTest, Google Benchmark, fast_float and libvterm, so that its cache holds no entry of
# theirs. And a bare configure where GoogleTest is missing (find_package pointed at nothing)
# builds the program all the same, saying in one line that the tests are off.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cmake --preset program -B "$folder" >/dev/null
failures=0
for sub in tests bench tools fuzz; do
    if [ -e "$folder/$sub" ]; then
        echo "make run's configure adds $sub/"
        failures=$((failures + 1))
    fi
done
# The names of the cache's entries, without its comments.
entries=$(grep -v -e '^#' -e '^//' -e '^$' "$folder/CMakeCache.txt" | cut -d: -f1)
if found=$(grep -i -E 'gtest|googletest|benchmark|fast_float|vterm' <<<"$entries"); then
    echo "make run's configure looks for a test or benchmark library: $(tr '\n' ' ' <<<"$found")"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "make run's configure: the program alone"

bare=$(mktemp -d)
trap 'rm -rf "$folder" "$bare"' EXIT
if ! cmake -S . -B "$bare" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$bare/configure.log" 2>&1; then
    echo "a bare configure without GoogleTest fails:"
    cat "$bare/configure.log"
    failures=$((failures + 1))
elif [ "$(grep -c -i 'tests are off' "$bare/configure.log")" != 1 ]; then
    echo "a bare configure without GoogleTest does not say once that the tests are off"
    failures=$((failures + 1))
elif ! cmake --build "$bare" -j "${JOBS:-2}" > "$bare/build.log" 2>&1 ||
    ! "$bare/geotime1" --version > /dev/null; then
    echo "a bare configure without GoogleTest does not build the program:"
    tail -n 30 "$bare/build.log"
    failures=$((failures + 1))
else
    echo "a bare configure without GoogleTest: the program built, the tests off"
fi
exit $((failures > 0))
