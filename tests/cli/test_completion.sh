#!/usr/bin/env bash
# The bash completion of zerith-cli, called as bash calls it (COMP_WORDS and COMP_CWORD set,
# the offers read back from COMPREPLY), checked against what the program itself says in its
# --help: the commands, each command's options, and the values of the options that have fixed
# ones.
#
#     test_completion.sh COMPLETION_FILE ZERITH_CLI
set -uo pipefail

completion=$(realpath "$1") cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"
# offers WORD...: what completing the last word offers, sorted, on one line.
offers() {
    bash --norc --noprofile -c '
        source "$1" || exit 1
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _zerith_cli zerith-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "
    ' bash "$completion" "$@"
}
sorted() {
    tr ' ' '\n' | grep . | sort | paste -sd ' '
}

expect "complete -p" "complete -F _zerith_cli zerith-cli" \
    "$(bash --norc --noprofile -c 'source "$1" && complete -p zerith-cli' bash "$completion")"

# The commands, as zerith-cli --help lists them.
commands=$("$cli" --help | awk '/^  [a-z]/ { print $1 }' | paste -sd ' ')
[ -n "$commands" ] || fail "zerith-cli --help lists no command"
expect "commands" "$(echo "$commands --help --version" | sorted)" "$(offers zerith-cli '')"
expect "commands starting with p" "ports probes" "$(offers zerith-cli p)"

# Each command's options, as its --help lists them.
for command in $commands; do
    listed=$("$cli" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | paste -sd ' ')
    expect "options of $command" "$listed" "$(offers zerith-cli "$command" --)"
done
expect "coupon options starting with --re" "--removal-date --removal-time" "$(offers zerith-cli coupon --re)"

# The units' values, as the coupon's --help gives them ("--density-unit g/cm3|lb/in3").
coupon_help=$("$cli" coupon --help)
for unit in density-unit dimension-unit metal-loss-unit weight-unit; do
    values=$(printf '%s\n' "$coupon_help" | sed -n "s/^  --$unit \([^ ]*\) .*/\1/p" | tr '|' ' ' | sorted)
    [ -n "$values" ] || fail "coupon --help gives no values of --$unit"
    expect "values of --$unit" "$values" "$(offers zerith-cli coupon --length 2 "--$unit" '')"
    expect "values of --$unit=" "$values" "$(offers zerith-cli coupon "--$unit" = '')"
done
expect "--metal-loss-unit m" "mils mm" "$(offers zerith-cli coupon --metal-loss-unit m)"
types=$(printf '%s\n' "$coupon_help" | sed -n 's/^  --type TYPE .*the coupon type: \([^(]*\) (.*/\1/p' | sorted)
[ -n "$types" ] || fail "coupon --help gives no coupon types"
expect "values of --type" "$types" "$(offers zerith-cli coupon --type '')"
shapes=$(printf '%s\n' "$coupon_help" | sed -n 's/^  --shape SHAPE .*the shape: //p' | sorted)
expect "values of --shape" "$shapes" "$(offers zerith-cli coupon --shape '')"
expect "--shape=D" "Disc" "$(offers zerith-cli coupon --shape = D)"
expect "values of --model" "KT2200 KT4400" "$(offers zerith-cli capture COM3 --model '')"
# A value typed freely is not guessed at.
expect "value of --length" "" "$(offers zerith-cli coupon --length '')"

# File names where a file is expected; COM ports where a port is.
cd "$work" || exit 1
touch db.csv notes.txt
expect "--append file" "db.csv" "$(offers zerith-cli coupon --type 100 --append d)"
expect "data file" "db.csv notes.txt" "$(offers zerith-cli stats '')"
expect "--file" "notes.txt" "$(offers zerith-cli help --file n)"
expect "capture port" "COM3 COM30" "$(offers zerith-cli capture COM3)"
# The register's subcommands, as its --help lists them, also after the register is named;
# then the files of an import, and nothing where a probe ID is expected.
subcommands=$("$cli" register --help | awk '/^  [a-z]/ { print $1 }' | sorted)
[ -n "$subcommands" ] || fail "register --help lists no subcommand"
expect "register subcommands" "$subcommands" "$(offers zerith-cli register '')"
expect "register subcommands after --register" "$subcommands" "$(offers zerith-cli register --register db.csv '')"
expect "register subcommands after --register=" "$subcommands" \
    "$(offers zerith-cli register --json --register = db.csv '')"
expect "register import files" "db.csv notes.txt" "$(offers zerith-cli register import '')"
expect "register import files after --register" "notes.txt" \
    "$(offers zerith-cli register --register db.csv import n)"
expect "register history probe" "" "$(offers zerith-cli register --register db.csv history '')"
expect "--unassign port" "COM2 COM20 COM21 COM22 COM23 COM24 COM25 COM26 COM27 COM28 COM29" \
    "$(offers zerith-cli ports --unassign COM2)"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) of the bash completion failed" >&2
    exit 1
fi
echo "bash completion: every check passed"
