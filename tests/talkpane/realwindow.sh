#!/usr/bin/env bash
# The chat window on a real X display: talkpane under Xvfb against the scripted master of
# realwindow_test.cpp. Checks that the window is mapped at the bottom right of the screen, types
# a message into it, takes screenshots of both rooms and checks that closing the last room
# unmaps the window.
#   realwindow.sh <talkpane_tests binary> <artifact folder>
set -euo pipefail
tests=$1
out=$2
width=1280 height=800
win_w=311 win_h=428

# A private X server and a private session bus, as a desktop session has; both end with the run.
if [ -z "${REALWINDOW_INNER:-}" ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb missing"; exit 1; }
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session missing"; exit 1; }
  mkdir -p "$out"
  REALWINDOW_INNER=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
steps=$work/steps
mkdir "$steps"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
deadline_s=60
source "$(dirname "$0")/../support/xsession.sh"
start_xvfb "${width}x${height}" || { echo "realwindow: $(cat "$work/xvfb.log")" >&2; exit 1; }
unset QT_QPA_PLATFORM
export TZ=${TZ:-UTC} LC_ALL=${LC_ALL:-C.UTF-8}
TALKPANE_REALWINDOW_DIR=$steps "$tests" --gtest_filter='RealWindow.*' >"$out/realwindow.log" 2>&1 &
master=$!

fail() {
  echo "realwindow: $*" >&2
  kill "$master" 2>/dev/null || true
  cat "$out/realwindow.log" >&2 || true
  exit 1
}

# Waits for the test to reach a step (a file in $steps).
await() {
  for _ in $(seq 1 600); do
    [ -f "$steps/$1" ] && return 0
    kill -0 "$master" 2>/dev/null || fail "the master ended before step $1"
    sleep 0.1
  done
  fail "step $1 not reached"
}
done_step() { touch "$steps/$1.ok"; }

# Polls a window's map state until it is the wanted one.
await_map_state() {
  for _ in $(seq 1 100); do
    xwininfo -id "$1" | grep -q "Map State: $2" && return 0
    sleep 0.1
  done
  fail "window $1 is not $2: $(xwininfo -id "$1" | grep 'Map State')"
}

await window
id=$(cat "$steps/window")
[[ "$id" =~ ^[0-9]+$ ]] || fail "window handle '$id' is not a number"
await_map_state "$id" IsViewable
info=$(xwininfo -id "$id")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
[ "$w" = "$win_w" ] && [ "$h" = "$win_h" ] || fail "window is ${w}x${h}, not ${win_w}x${win_h}"
[ "$x" = $((width - win_w - 80)) ] && [ "$y" = $((height - win_h - 50)) ] ||
  fail "window at $x,$y, not at the bottom right"
xdotool search --onlyvisible --name '^ChatForm$' | grep -qx "$id" || fail "xdotool does not see the window"

# The user answers in the host room.
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool type --delay 20 --window "$id" "Yes, all clear here."
xdotool key --window "$id" Return
done_step window

await host
sleep 0.3 # let the last paint reach the screen
import -window "$id" "$out/talkpane.png"
done_step host

await controls
sleep 0.3
import -window "$id" "$out/talkpane-controls.png"
done_step controls

await closed
await_map_state "$id" IsUnMapped
done_step closed

wait "$master" || fail "the scripted master failed"
grep -q '\[  PASSED  \] 1 test' "$out/realwindow.log" || fail "the scripted master did not run"
echo "realwindow: screenshots in $out"
