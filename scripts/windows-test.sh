#!/usr/bin/env bash
# The Windows program's tests under wine, with one wine server for all of them: the portable unit
# tests cross-built (the million-case checks left to the native build), the golden transcripts
# byte for byte with their statuses, the cross check against the native program, and the console
# runs. Builds build-windows first; the native build/geotime1 must exist.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-wine.sh
cmake --preset windows-tests ${CMAKE_FLAGS:-} > /dev/null
cmake --build build-windows -j "${JOBS:-$(nproc)}"

work=$(mktemp -d)
trap 'wine_down; rm -rf "$work"' EXIT
wine_up
failures=0

# GoogleTest's summary is read as well as the status: a program that wine cannot load ends with
# status 0 and prints nothing.
for test in build-windows/tests/*_test.exe build-windows/tests/windows/*_test.exe; do
    name=$(basename "$test" .exe)
    if timeout 300 "$wine" "$test" > "$work/$name.txt" 2>&1 && grep -q '^\[  PASSED  \]' "$work/$name.txt" &&
        ! grep -q '^\[  FAILED  \]' "$work/$name.txt"; then
        echo "ok   $name under wine ($(grep '^\[  PASSED  \]' "$work/$name.txt"))"
    else
        echo "FAIL $name under wine:"
        tail -n 30 "$work/$name.txt"
        failures=$((failures + 1))
    fi
done

# The golden transcripts, through the same script as the native ones.
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$PWD/build-windows/geotime1.exe" > "$work/geotime1"
chmod +x "$work/geotime1"
bash tests/scripts/pipe_transcripts_test.sh "$work/geotime1" "$PWD" | sed 's/^/wine /' ||
    failures=$((failures + 1))

# The command line, its usage speaking of the console; then its texts with CR LF line ends.
bash tests/scripts/command_line_test.sh "$work/geotime1" "$PWD" windows | sed 's/^/wine /' ||
    failures=$((failures + 1))
version=$(sed -n 's/^project(geotime1 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
set +e
setsid -w "$wine" build-windows/geotime1.exe --version < /dev/null > "$work/version.out"
version_status=$?
setsid -w "$wine" build-windows/geotime1.exe --bogus < /dev/null > "$work/bogus.out" 2> "$work/bogus.err"
bogus_status=$?
set -e
if [ "$version_status" = 0 ] && [ "$(cat "$work/version.out")" = "geotime1 $version"$'\r' ] &&
    [ "$bogus_status" = 2 ] && [ ! -s "$work/bogus.out" ] && grep -q -e $'--bogus.*\r$' "$work/bogus.err"; then
    echo "ok   command line under wine"
else
    echo "FAIL command line under wine: --version $version_status, --bogus $bogus_status"
    failures=$((failures + 1))
fi

# The zip unpacks to the program, its README with CR LF line ends, and the licence where there is
# one; the unpacked program gives the golden transcript.
zip=$(bash scripts/package-windows.sh 2> /dev/null | tail -n 1)
(cd "$work" && cmake -E tar xf "$zip")
unpacked=$work/$(basename "$zip" .zip)
if [ -f "$unpacked/geotime1.exe" ] && grep -q $'\r$' "$unpacked/README.txt" &&
    { [ ! -f LICENSE ] || [ -f "$unpacked/LICENSE.txt" ]; } &&
    setsid -w "$wine" "$unpacked/geotime1.exe" < tests/golden/standard_lf.in > "$work/zip.out" &&
    cmp -s tests/golden/standard_lf.out "$work/zip.out"; then
    echo "ok   $(basename "$zip") unpacks and runs"
else
    echo "FAIL $(basename "$zip")"
    failures=$((failures + 1))
fi

bash scripts/windows-cross-check.sh || failures=$((failures + 1))
bash tests/windows/console_runs.sh || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
    echo "windows tests: $failures groups failed"
    exit 1
fi
echo "windows tests: all passed under wine"
