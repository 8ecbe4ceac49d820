# Sourced by the shell checks: check NAME EXPECTED ACTUAL prints the outcome and counts failures.
failures=0
check() {
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}
