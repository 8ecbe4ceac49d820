#!/usr/bin/env bash
# Builds the program for aarch64 (static, where only the software extended arithmetic exists) and
# checks that under qemu-aarch64 it writes the same bytes and exit status as the native build, for
# every golden transcript and every conversion input of the tests; the native build is also checked
# with NO87 set, which selects the software arithmetic there.
set -euo pipefail
cd "$(dirname "$0")/.."
native=build/geotime1
[ -x "$native" ] || { echo "build the native program first" >&2; exit 1; }
cmake --preset aarch64 ${CMAKE_FLAGS:-} >/dev/null
cmake --build --preset aarch64 -j "${JOBS:-$(nproc)}" --target geotime1
cross=build-aarch64/geotime1
qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source scripts/cross-inputs.sh
cross_inputs "$work"

failures=0
for input in "${inputs[@]}"; do
    set +e
    setsid -w "$native" < "$input" > "$work/native.out"; native_status=$?
    setsid -w env NO87= "$native" < "$input" > "$work/soft.out"; soft_status=$?
    setsid -w "$qemu" "$cross" < "$input" > "$work/cross.out"; cross_status=$?
    set -e
    if ! cmp -s "$work/native.out" "$work/cross.out" || [ $native_status != $cross_status ]; then
        echo "FAIL aarch64 differs for $(tr -d '\r' < "$input" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
    if ! cmp -s "$work/native.out" "$work/soft.out" || [ $native_status != $soft_status ]; then
        echo "FAIL NO87 differs for $(tr -d '\r' < "$input" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
done
echo "cross check: ${#inputs[@]} inputs, $failures differences"
[ $failures -eq 0 ] && echo "$(( ${#inputs[@]} * 2 )) passed, 0 failed"
exit $((failures > 0))
