#!/usr/bin/env bash
# A short pass of every fuzz target (clang, libFuzzer, AddressSanitizer and UBSan), so that a
# target that no longer builds or an invariant that breaks shows in the test run. Each target
# runs FUZZ_SECONDS (5 by default) from an empty corpus; a failing input is kept in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(console_input_fuzz key_decoder_fuzz number_parser_fuzz)
# The longest input worth trying. A console input of 512 bytes holds a whole line typed past its
# 255 bytes with keys to spare, or more prompts than the tallest screen has rows; longer ones
# reached no new edge in a trial and only slow every run (libFuzzer's default is 4096).
declare -A maxLen=([console_input_fuzz]=512)
cmake --preset fuzz ${CMAKE_FLAGS:-} >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    if ! build-fuzz/fuzz/$target -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 \
            -max_len="${maxLen[$target]:-4096}" \
            -artifact_prefix=build-fuzz/$target- "$work/$target" > "$work/$target.log" 2>&1; then
        tail -40 "$work/$target.log"
        echo "FAIL $target"
        exit 1
    fi
    echo "ok   $target: $(grep -o 'Done [0-9]* runs' "$work/$target.log" || echo done)"
done
