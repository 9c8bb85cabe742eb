# The checks of the test scripts: each failure is reported and counted in $failures, which the
# script looks at when it ends.
# shellcheck shell=bash

failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect DESCRIPTION EXPECTED ACTUAL
expect() {
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}
