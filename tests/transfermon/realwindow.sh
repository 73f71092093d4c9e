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

source "$(dirname "$0")/../support/demowindow.sh"
demo_window_tools "$@"
demo_window_start

wait_for grep -q '^<- {"command":"WHOIAM","clienttype":"CLIXFR"}' "$work/demo.log" ||
    fail "the monitor did not announce itself"
wait_for grep -q '^\*\* snapshot:' "$work/demo.log" || fail "the session did not reach its snapshot"

demo_window_find transfermon "${win_w}x$win_h"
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
