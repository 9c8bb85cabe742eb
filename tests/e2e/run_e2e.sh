#!/usr/bin/env bash
# End-to-end test of the real program: zerith runs on a virtual display (Xvfb, through
# xvfb-run) with a private D-Bus session and the accessibility bus, started in a fresh home
# folder as the desktop menu would start it, and drive.py works it as a screen-reader user
# would. Everything runs in one process group that is ended at the end, and the whole run is
# bounded in time.
#
#     run_e2e.sh ZERITH SAMPLE_FILE [DRIVER]
#
# DRIVER is another script of this folder that works the program (read_help.py), given the
# same two arguments as drive.py.
#
# On a failure the step is named, the program's output is shown and, when ImageMagick is
# there, the screen is kept as e2e-failure.png in the current folder.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
limit=100 # seconds for the whole run

fail() {
    echo "e2e: FAILED: $*" >&2
    exit 1
}

case ${1:-} in
--session)
    # In the new process group: a virtual display that does not reset when its last client
    # leaves, and a private D-Bus session on it. The session comes second so that every
    # service it starts on demand (the accessibility bus and its registry, which generates
    # the pointer and key events) knows the display. Their messages go to a log, shown when
    # the run fails.
    work=$2 program=$3 driver=$4
    ps -o pgid= -p $$ | tr -d ' ' >"$work/group"
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- \
        "$0" --display "$work" "$program" "$driver" 2>"$work/session.log"
    ;;
--display)
    # On the display: the accessibility bus, the program, the driver.
    work=$2 program=$3 driver=$4
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
    # The accessibility bus: the session starts at-spi-bus-launcher when it is first asked
    # for the bus, so only one is ever started.
    dbus-send --session --print-reply --reply-timeout=10000 --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"

    cd "$HOME" || fail "no home folder"
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
    pid=$!
    /usr/bin/python3 "$here/$driver" "$work/data/$(ls "$work/data")" "$HOME"
    status=$?
    if [ $status -ne 0 ] && command -v import >/dev/null; then
        import -window root "$work/failure.png" 2>/dev/null
    fi
    # After Exit and Yes the program ends by itself, with exit code 0.
    for _ in $(seq 100); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $pid 2>/dev/null; then
        [ $status -ne 0 ] || echo "e2e: FAILED: the program was still running 10 s after Exit and Yes" >&2
        exit 1
    fi
    wait $pid
    code=$?
    if [ $status -eq 0 ] && [ $code -ne 0 ]; then
        echo "e2e: FAILED: the program ended with exit code $code" >&2
        exit 1
    fi
    exit $status
    ;;
esac

[ $# -eq 2 ] || [ $# -eq 3 ] || fail "usage: run_e2e.sh ZERITH SAMPLE_FILE [DRIVER]"
program=$(realpath "$1") sample=$2 driver=${3:-drive.py}
[ -f "$here/$driver" ] || fail "no driver $here/$driver"
for tool in xvfb-run Xvfb xauth dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher /usr/bin/python3 setsid; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/setup.sh installs it)"
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cp "$sample" "$work/data/" || fail "no sample file at $sample"

started=$(date +%s%N)
# One process group for everything the run starts; `timeout` ends the whole group when the
# run takes too long.
setsid --wait timeout -k 5 $limit "$0" --session "$work" "$program" "$driver"
status=$?
# Whatever the run left behind is ended: asked first, so that Xvfb removes its lock file,
# then forced.
group=$(cat "$work/group" 2>/dev/null)
if [ -n "$group" ]; then
    kill -TERM -- "-$group" 2>/dev/null
    for _ in $(seq 30); do
        ps -e -o pgid=,stat= | awk -v group="$group" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }' ||
            break
        sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null
fi
elapsed=$((($(date +%s%N) - started) / 1000000))

if [ $status -ne 0 ]; then
    [ $status -eq 124 ] && echo "e2e: FAILED: the run took longer than $limit s" >&2
    echo "---- program output" >&2
    tail -n 40 "$work/program.log" >&2 2>/dev/null
    echo "---- session output (D-Bus, display, accessibility bus, driver errors)" >&2
    tail -n 40 "$work/session.log" >&2 2>/dev/null
    [ -f "$work/failure.png" ] && cp "$work/failure.png" e2e-failure.png && echo "screen kept in $PWD/e2e-failure.png" >&2
    exit 1
fi
echo "e2e: whole run $((elapsed / 1000)).$((elapsed % 1000 / 100)) s"
