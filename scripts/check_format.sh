#!/usr/bin/env bash
# Checks that every C++ source and header of the repository is formatted as .clang-format
# says (Debian's clang-format, version 14); prints the files that differ and fails. With
# --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed: apt-get install clang-format" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
differ=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done
if [ ${#differ[@]} -gt 0 ]; then
    printf 'Not formatted as .clang-format says (scripts/check_format.sh --fix formats them):\n' >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
