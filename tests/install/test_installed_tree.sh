#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix, then the programs are used
# from another folder as an installed program is, the installation is moved as a whole, and
# the desktop entry, AppStream description, manual pages and bash completion are checked.
#
#     test_installed_tree.sh BUILD_DIR SAMPLE_FILE
set -uo pipefail

build=$1 sample=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAILED: cmake --install" >&2
    exit 1
}

app_id=example.veldrin.Zerith
for file in bin/zerith bin/zerith-cli share/zerith/DING.WAV share/zerith/help.rtf share/zerith/logo.svg \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/256x256/apps/$app_id.png \
    share/man/man1/zerith-cli.1.gz share/man/man1/zerith.1.gz share/bash-completion/completions/zerith-cli \
    share/doc/zerith/copyright share/doc/zerith/changelog.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in zerith zerith-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program cannot be run"
    readelf -d "$prefix/bin/$program" | grep -qE 'RPATH|RUNPATH' && fail "bin/$program carries a library search path"
done

# From another folder, the installed zerith-cli finds the installed help document.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere" || exit 1
topics=$("$prefix/bin/zerith-cli" help)
expect "zerith-cli help exit code" 0 $?
expect "topics listed" 26 "$(printf '%s\n' "$topics" | grep -c .)"
expect "topics found in the installed help document" 26 "$(printf '%s\n' "$topics" | grep -c $'\tok$')"
stats=$("$prefix/bin/zerith-cli" stats "$sample" TANK-01)
expect "zerith-cli stats exit code" 0 $?
expect "the mean of TANK-01" "mean: 0.19" "$(printf '%s\n' "$stats" | grep '^mean:')"
[ -z "$(ls -A "$elsewhere")" ] || fail "zerith-cli left files in the working folder: $(ls -A "$elsewhere")"

# The installed zerith-cli keeps a new user's register (its folder made with it) and reads it
# back: the database driver is found where the system's Qt keeps its plugins.
imported=$(XDG_DATA_HOME=$work/data "$prefix/bin/zerith-cli" register import "$sample")
expect "zerith-cli register import exit code" 0 $?
[ -f "$work/data/zerith/register.sqlite" ] || fail "no register.sqlite in the user's data folder: $imported"
expect "the register's probes" "TANK-01" "$(XDG_DATA_HOME=$work/data "$prefix/bin/zerith-cli" register list | cut -f 1)"

# Moved as a whole, the installation still finds its files.
mv "$prefix" "$work/moved"
prefix=$work/moved
# The chart command draws with the installed module, found from the program.
"$prefix/bin/zerith-cli" chart "$sample" TANK-01 --out "$work/chart.svg" || fail "zerith-cli chart from the moved installation"
grep -q 'Probe ID: TANK-01' "$work/chart.svg" || fail "the installed zerith-cli's chart holds no title"
expect "help topic 1 after the move" "Zerith" "$("$prefix/bin/zerith-cli" help | head -n 1 | cut -f 2)"
"$prefix/bin/zerith-cli" help 1 >/dev/null || fail "help topic 1 cannot be cut after the move"

# A help document in the working folder comes first ...
printf '{\\rtf1\\ansi Local help.\\par ---\\par}' >"$elsewhere/help.rtf"
expect "the working folder's help document" "Local help." "$("$prefix/bin/zerith-cli" help 1)"
rm "$elsewhere/help.rtf"
# ... and without the installed one, the installed program looks nowhere else (not in the
# tree it was built from).
mv "$prefix/share/zerith/help.rtf" "$work/help.rtf"
missing=$("$prefix/bin/zerith-cli" help 2>&1)
expect "zerith-cli help without a help document: exit code" 1 $?
expect "zerith-cli help without a help document" "The help file can not be found!" "$missing"
mv "$work/help.rtf" "$prefix/share/zerith/help.rtf"

# The desktop entry starts the installed program, with the installed icon.
desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
expect "desktop entry Exec" "zerith" "$(entry Exec)"
expect "desktop entry Icon" "$app_id" "$(entry Icon)"
expect "desktop entry Terminal" "false" "$(entry Terminal)"
expect "desktop entry Categories" "Science;Engineering;" "$(entry Categories)"
for key in Name GenericName Comment; do
    [ -n "$(entry $key)" ] || fail "desktop entry without $key"
done
expect "256 x 256 icon" "PNG image data, 256 x 256" \
    "$(file -b "$prefix/share/icons/hicolor/256x256/apps/$app_id.png" | cut -d, -f1-2)"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }

# The manual pages: found by man through the prefix, and rendered without a warning.
for page in zerith-cli zerith; do
    expect "man -w $page" "$prefix/share/man/man1/$page.1.gz" "$(MANPATH=$prefix/share/man man -w "$page" 2>&1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page warns: $warnings"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/zerith-cli.1.gz" 2>/dev/null | grep -q 'zerith-cli stats' ||
    fail "man zerith-cli does not describe zerith-cli stats"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/zerith-cli.1.gz" 2>/dev/null | grep -q -- '--dimension-unit cm|in' ||
    fail "man zerith-cli does not describe the coupon's options"

# The bash completion loads and completes zerith-cli, as bash-completion would load it on
# first use.
completion=$prefix/share/bash-completion/completions/zerith-cli
expect "complete -p zerith-cli" "complete -F _zerith_cli zerith-cli" \
    "$(bash --norc --noprofile -c 'source "$1" && complete -p zerith-cli' bash "$completion" 2>&1)"
expect "completion of zerith-cli coupon --weight-unit" "g oz" \
    "$(bash --norc --noprofile -c 'source "$1" && COMP_WORDS=(zerith-cli coupon --weight-unit "") COMP_CWORD=3 &&
        _zerith_cli && echo "${COMPREPLY[*]}"' bash "$completion" 2>&1)"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) of the installed tree failed" >&2
    exit 1
fi
echo "installed tree: every check passed"
