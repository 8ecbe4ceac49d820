#!/usr/bin/env bash
# make run works with nothing but a compiler, CMake and make: the configure it does (the program
# preset, here in a folder of its own) adds none of tests/, bench/ and tools/, and looks for none
# of GoogleTest, Google Benchmark, fast_float and libvterm, so that its cache holds no entry of
# theirs.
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
exit $((failures > 0))
