#!/usr/bin/env bash
# The transfer monitor's real window: runs the demo master's transfers session in a private X
# server, checks that the window is mapped at the top right of the screen with its designed
# size, and saves a screenshot of it with transfers in several states.
#   realwindow.sh DEMOMASTER [OUTDIR]     exit 0 pass, 1 fail, 77 skipped (tools missing)
set -uo pipefail

demomaster=${1:?usage: realwindow.sh DEMOMASTER [OUTDIR]}
out=${2:-.}
screen_w=1280
screen_h=800
win_w=300
win_h=320
deadline_s=60

for tool in Xvfb xdotool xwininfo import dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A private session bus for the whole run, as a desktop session has; it ends with the script.
if [ -z "${REALWINDOW_BUS:-}" ]; then
    REALWINDOW_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=
demo_pid=
cleanup() {
    exec 4>&- 2>/dev/null
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- demo master output:"; cat "$work/demo.log" 2>/dev/null; exit 1; }

source "$(dirname "$0")/../support/xsession.sh"
start_xvfb "${screen_w}x${screen_h}" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The demo master reads lines to send from a pipe that this script holds open.
mkfifo "$work/in"
env -u QT_QPA_PLATFORM "$demomaster" --data "$work/data" <"$work/in" >"$work/demo.log" 2>&1 &
demo_pid=$!
exec 4>"$work/in"

wait_for grep -q '^<- {"command":"WHOIAM","clienttype":"CLIXFR"}' "$work/demo.log" ||
    fail "the monitor did not announce itself"
wait_for grep -q '^\*\* snapshot:' "$work/demo.log" || fail "the session did not reach its snapshot"

find_window() { window=$(xdotool search --onlyvisible --class transfermon 2>/dev/null | head -n1); [ -n "$window" ]; }
wait_for find_window || fail "no mapped transfermon window"

info=$(xwininfo -id "$window")
field() { echo "$info" | sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p"; }
x=$(field "Absolute upper-left X")
y=$(field "Absolute upper-left Y")
w=$(field "Width")
h=$(field "Height")
echo "window $window at $x,$y size ${w}x$h on a ${screen_w}x$screen_h screen"
[ "$w" = "$win_w" ] && [ "$h" = "$win_h" ] || fail "size ${w}x$h, expected ${win_w}x$win_h"
[ "$x" = $((screen_w - win_w)) ] && [ "$y" = 0 ] || fail "at $x,$y, expected the top right"

# For the picture only: a refresh tick or two, so that every row shows its last report.
sleep 0.2
import -window "$window" "$out/transfermon.png" || fail "no screenshot"
echo "screenshot: $out/transfermon.png"

echo '{"command":"QUIT"}' >&4
wait "$demo_pid"
code=$?
demo_pid=
[ "$code" = 0 ] || fail "the session ended with $code"
grep -q '^\*\* program ended, exit code 0' "$work/demo.log" || fail "the monitor did not end cleanly"
echo "PASS"
