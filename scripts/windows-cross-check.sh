#!/usr/bin/env bash
# The Windows program under wine writes the same bytes and exit status as the native Linux one,
# for every golden transcript and every conversion input of the tests, with NO87 unset (the
# hardware arithmetic on both) and set (the software one). Expects the wine server up
# (scripts/windows-wine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-wine.sh
native=build/geotime1
exe=build-windows/geotime1.exe
[ -x "$native" ] && [ -f "$exe" ] || { echo "build the native and the Windows program first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source scripts/cross-inputs.sh
cross_inputs "$work"

failures=0
compare() {  # label, input, env arguments...
    local label=$1 input=$2
    shift 2
    set +e
    setsid -w env "$@" "$native" < "$input" > "$work/native.out"; local native_status=$?
    setsid -w env "$@" "$wine" "$exe" < "$input" > "$work/wine.out" 2> "$work/wine.err"
    local wine_status=$?
    # Seldom, under load, wine ends a run with status 1 before the program wrote anything (seen
    # twice in some thousand runs; the program writes its title before any other end): such a
    # run is tried once more, and only its second outcome counts.
    if [ $wine_status != 0 ] && [ ! -s "$work/wine.out" ] && [ -s "$work/native.out" ]; then
        echo "note: wine wrote nothing for $(tr -d '\r' < "$input" | tr '\n' ' ')(status $wine_status); again"
        setsid -w env "$@" "$wine" "$exe" < "$input" > "$work/wine.out" 2> "$work/wine.err"
        wine_status=$?
    fi
    set -e
    if ! cmp -s "$work/native.out" "$work/wine.out" || [ $native_status != $wine_status ]; then
        echo "FAIL $label differs for $(tr -d '\r' < "$input" | tr '\n' ' ')" \
            "(status $native_status native, $wine_status under wine)"
        diff <(od -c "$work/native.out") <(od -c "$work/wine.out") | head -n 10
        head -c 2000 "$work/wine.err"
        failures=$((failures + 1))
    fi
}
for input in "${inputs[@]}"; do
    compare "wine" "$input" -u NO87
    compare "wine with NO87" "$input" NO87=
done
echo "windows cross check: ${#inputs[@]} inputs twice, $failures differences"
exit $((failures > 0))
