# Sourced by the transcript test and scripts/update-golden.sh: one golden transcript's run.
#   run_transcript PROGRAM GOLDEN_DIR NAME OUT ERR
# feeds GOLDEN_DIR/NAME.in to PROGRAM through a pipe, in a new session with no controlling
# terminal and with the variables of NAME.env where there is one; standard output goes to OUT,
# standard error to ERR, and the program's exit status is the function's.
run_transcript() {
    local program=$1 golden=$2 name=$3 out=$4 err=$5
    local env_args=()
    [ -f "$golden/$name.env" ] && mapfile -t env_args < "$golden/$name.env"
    setsid -w env "${env_args[@]}" "$program" < "$golden/$name.in" > "$out" 2> "$err"
}
