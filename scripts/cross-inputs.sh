# Sourced by the cross checks: cross_inputs DIR fills the array `inputs` with every golden
# transcript's input and, written into DIR, the answers of every conversion row of the tests
# (the edge cases and the precision cases).
cross_inputs() {
    inputs=(tests/golden/*.in)
    local n=0 d m s
    while read -r d m s; do
        [ -n "$d" ] || continue
        n=$((n + 1))
        printf '%s\r\n%s\r\n%s\r\n\r\n' "$d" "$m" "$s" > "$1/row$n.in"
        inputs+=("$1/row$n.in")
    done < <(cat tests/data/conversion_inputs.txt
             awk -F'\t' 'NR > 1 { print $3, $4, $5 }' tests/data/precision_cases.tsv)
}
