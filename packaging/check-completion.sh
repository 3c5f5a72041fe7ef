#!/usr/bin/env bash
# Checks the bash completion of orvanta against the program's own help, so the two cannot
# drift apart: check-completion.sh ORVANTA COMPLETION_FILE
set -euo pipefail
orvanta=$(realpath "$1")
source "$2"
fail=0

# What completing the last word of a command line offers, sorted, on one line.
offers() {
    COMP_WORDS=("$orvanta" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _orvanta
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

expect() {
    local want=$1 got
    shift
    got=$(offers "$@")
    if [[ $got != "$want" ]]; then
        echo "FAIL: orvanta $* <TAB> offers \"$got\", expected \"$want\"" >&2
        fail=1
    fi
}

sorted() { tr ' ' '\n' | sed '/^$/d' | sort | xargs; }

help=$("$orvanta" --help)
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF { print $1 }' | xargs)
records=$(sed -n '/^Records:/,/^$/p' <<<"$help" | xargs | sed -e 's/^Records: //' -e 's/\.$//' -e 's/,//g')
[[ -n $commands && -n $records ]] || { echo "FAIL: no commands or records in orvanta --help" >&2; exit 1; }

expect "$(sorted <<<"$commands help")" ""
expect "$(sorted <<<"$commands")" help ""
expect "$(sorted <<<"$records")" read ""
expect "calibration coding" read --link wifi c
expect "0 1 2 3 4 5 6 7" upload ""
expect "download upload" db --yes ""
expect "bluetooth uart wifi" info --link ""
expect "wifi" info --link = w

# Files where a file goes (a name with a blank stays one word); folders only for a folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/images" && touch "$work/golf 2024.cfg78" "$work/gears.bin"
cd "$work"
expect "golf 2024.cfg78" restore --port /dev/ttyUSB0 go
expect "gears.bin" read gears --simulate ge
expect "images" upload-all ""

# Each command offers the options its help lists, and none its help does not name.
for cmd in $commands; do
    text=$("$orvanta" "$cmd" --help)
    listed=$(grep -oE '^  --[a-z-]+' <<<"$text" | xargs)
    offered=$(offers "$cmd" -)
    for opt in $listed; do
        [[ " $offered " == *" $opt "* ]] || { echo "FAIL: orvanta $cmd - <TAB> does not offer $opt" >&2; fail=1; }
    done
    for opt in $offered; do
        [[ $opt == --help ]] || grep -q -- "$opt" <<<"$text" ||
            { echo "FAIL: orvanta $cmd - <TAB> offers $opt, which its help does not name" >&2; fail=1; }
    done
done

[[ $fail -eq 0 ]] && echo "bash completion matches orvanta --help"
exit $fail
