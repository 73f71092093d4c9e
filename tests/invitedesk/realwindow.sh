#!/usr/bin/env bash
# The inbox's real window: runs the demo master's inbox scene in a private X server, checks that
# the window is mapped at the centre of the screen with its designed size and that WAKEUPME
# named it, saves a screenshot of it with its invitations, and ends the program by a signal as
# the end of a session would.
#   realwindow.sh DEMOMASTER [OUTDIR]     exit 0 pass, 1 fail, 77 skipped (tools missing)
set -uo pipefail

demomaster=${1:?usage: realwindow.sh DEMOMASTER [OUTDIR]}
out=${2:-.}
screen_w=1280
screen_h=800
win_w=500
win_h=263
deadline_s=60

source "$(dirname "$0")/../support/demowindow.sh"
demo_window_tools "$@"
demo_window_start --scene inbox

wait_for grep -q '^<- {"command":"WHOIAM","clienttype":"INBOX"}' "$work/demo.log" ||
    fail "the inbox did not announce itself"
wait_for grep -q '^<- {"command":"WAKEUPME","handle":"[0-9]' "$work/demo.log" ||
    fail "the inbox did not answer the list"

demo_window_find invitedesk "${win_w}x$win_h"
[ "$x" = $((screen_w / 2 - win_w / 2)) ] && [ "$y" = $((screen_h / 2 - win_h / 2)) ] ||
    fail "at $x,$y, expected the centre"
handle=$(sed -n 's/^<- {"command":"WAKEUPME","handle":"\([0-9]*\)".*/\1/p' "$work/demo.log" | head -n1)
[ "$handle" = "$window" ] || fail "WAKEUPME named window $handle, the mapped one is $window"

# For the picture only: a refresh pass or two, so that every row is drawn.
sleep 0.5
import -window "$window" "$out/invitedesk.png" || fail "no screenshot"
echo "screenshot: $out/invitedesk.png"

# The master has no command that ends the inbox: a signal does, in order.
pid=$(xdotool getwindowpid "$window") || fail "no pid on the window"
kill -TERM "$pid"
wait_for grep -q '^\*\* program ended, exit code 0' "$work/demo.log" || fail "the inbox did not end cleanly"
echo "PASS"
