# Sourced by the docs test and scripts/update-golden.sh: the examples of the user's documents,
# drawn from the golden transcripts and the expected screens, so that what the documents show is
# what the program shows. Run from the top of the source tree.
#
#   doc_examples FILE   prints FILE with each of its examples drawn again
#
# An example is one of:
#  - a command `$ printf 'ANSWERS' | geotime1 | tr -d '\r'`, optionally ending `| grep WORD`
#    (also `build/geotime1`): the lines after it are the output of the golden transcript whose
#    input is ANSWERS (tests/golden/NAME.in, without a NAME.env), without its CRs, only the
#    lines that match WORD where there is one;
#  - in Markdown, a line `<!-- rows FIRST to LAST of tests/data/screens/NAME.txt -->`: the indented
#    block after it is those rows of the expected screen.
# In Markdown and plain text (README.md, packaging/README) an example is the indented block that
# holds the command, to its last line indented by 4 blanks; in a manual page (a .1 file) it is
# the command's .EX block, to its .EE, with the roff escapes undone for the match and done again
# for the lines written. Trailing blanks are never written.

# Prints the golden transcript NAME's output as a reader sees it: no CR, no trailing blanks, no
# blank lines at its end.
doc_transcript_text() {
    tr -d '\r' < "tests/golden/$1.out" | sed 's/[[:blank:]]*$//' |
        sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# Prints rows FIRST to LAST of the expected screen NAME, without trailing blanks.
doc_screen_rows() {
    grep '^|' "tests/data/screens/$1.txt" | sed -n "$2,$3p" | sed 's/^|//; s/[[:blank:]]*$//'
}

# Prints the name of the golden transcript whose input is the bytes that printf makes of ANSWERS.
doc_golden_for() {
    local answers=$1 input_file name
    for input_file in tests/golden/*.in; do
        name=$(basename "$input_file" .in)
        [ -f "tests/golden/$name.env" ] && continue
        # shellcheck disable=SC2059  # ANSWERS is the document's printf format: digits and \n
        cmp -s "$input_file" <(printf "$answers") && { echo "$name"; return 0; }
    done
    echo "doc_examples: no golden transcript has the input '$answers'" >&2
    return 1
}

# Undoes the few roff escapes that the manual page's examples use.
doc_roff_plain() {
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\&//g' -e 's/\\ / /g' -e 's/\\e/\\/g'
}

# Writes lines as roff text inside .EX: backslashes, minus signs, quotes and a leading dot escaped.
doc_roff_escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/'/\\\\(aq/g" -e 's/^\./\\\&./'
}

# The expected lines of the example whose first line (plain text, without indentation) is HEAD,
# or nothing (status 1) when HEAD starts no example.
doc_example_lines() {
    local head=$1 pattern answers word name
    pattern="^\\$ printf '([^']*)' \\| (build/)?geotime1 \\| tr -d '\\\\r'( \\| grep ([A-Za-z.]+))?$"
    if [[ $head =~ $pattern ]]; then
        answers=${BASH_REMATCH[1]}
        word=${BASH_REMATCH[4]}
        name=$(doc_golden_for "$answers") || return 2
        if [ -n "$word" ]; then
            doc_transcript_text "$name" | grep -e "$word" && return 0
            echo "doc_examples: no line of tests/golden/$name.out has '$word'" >&2
            return 2
        else
            doc_transcript_text "$name"
        fi
        return 0
    fi
    pattern='^<!-- rows ([0-9]+) to ([0-9]+) of tests/data/screens/([a-z0-9_]+)\.txt -->$'
    if [[ $head =~ $pattern ]]; then
        doc_screen_rows "${BASH_REMATCH[3]}" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        return 0
    fi
    return 1
}

doc_examples() {
    local file=$1
    case $file in
        *.1) doc_examples_roff < "$file" ;;
        *) doc_examples_indented < "$file" ;;
    esac
}

# Markdown and plain text: the example's lines replace the indented lines after its head; a
# command keeps its own line, a marker is followed by its blank lines.
doc_examples_indented() {
    local line expected status blanks
    while IFS= read -r line; do
        printf '%s\n' "$line"
        status=0
        expected=$(doc_example_lines "${line#    }") || status=$?
        [ "$status" -eq 2 ] && return 1
        [ "$status" -eq 0 ] || continue
        if [[ $line != "    "* ]]; then  # a marker: its blank lines, then the block
            while IFS= read -r line && [ -z "$line" ]; do echo; done
        else
            IFS= read -r line || line=
        fi
        # Skip the old block: indented or blank lines, the blank ones kept back for the end.
        blanks=0
        while [[ $line == "    "* || -z $line ]]; do
            if [ -z "$line" ]; then blanks=$((blanks + 1)); else blanks=0; fi
            IFS= read -r line || { line=$'\x01'; break; }
        done
        sed 's/^./    &/' <<< "$expected"
        for ((; blanks > 0; blanks--)); do echo; done
        [ "$line" = $'\x01' ] || printf '%s\n' "$line"
    done
}

doc_examples_roff() {
    local line expected status
    while IFS= read -r line; do
        printf '%s\n' "$line"
        status=0
        expected=$(doc_example_lines "$(doc_roff_plain <<< "$line")") || status=$?
        [ "$status" -eq 2 ] && return 1
        [ "$status" -eq 0 ] || continue
        while IFS= read -r line && [ "$line" != ".EE" ]; do :; done
        doc_roff_escape <<< "$expected"
        echo ".EE"
    done
}
