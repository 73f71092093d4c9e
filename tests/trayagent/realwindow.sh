#!/usr/bin/env bash
# The tray agent on a real desktop: the demo master's tray session in a private X server with a
# real XEmbed tray host (trayer) and a real notification server (dunst) on a private session
# bus. Checks that the agent's icon was embedded in the tray and that its notifications reached
# the server, and saves a screenshot of the tray with the notification.
#   realwindow.sh DEMOMASTER [OUTDIR]     exit 0 pass, 1 fail, 77 skipped (tools missing)
set -uo pipefail

demomaster=${1:?usage: realwindow.sh DEMOMASTER [OUTDIR]}
out=${2:-.}
screen_w=640
screen_h=300
deadline_s=60

for tool in Xvfb xdotool xwininfo import trayer dunst dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Everything below runs on its own session bus, which ends with the script.
if [ -z "${TRAY_REALWINDOW_INNER:-}" ]; then
    TRAY_REALWINDOW_INNER=1 exec dbus-run-session -- "$0" "$@"
fi

mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    exec 4>&- 2>/dev/null
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in demo dunst trayer; do echo "--- $f:"; cat "$work/$f.log" 2>/dev/null; done
    exit 1
}

source "$(dirname "$0")/../support/xsession.sh"
start_xvfb "${screen_w}x${screen_h}" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
pids+=("$xvfb_pid")
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

trayer --edge top --align right --widthtype request --height 28 --SetDockType true \
    --transparent false --tint 0x303a46 >"$work/trayer.log" 2>&1 &
pids+=($!)
find_tray() { tray=$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -n1); [ -n "$tray" ]; }
wait_for find_tray || fail "no tray host window"

# The notification at the bottom left, clear of the tray and its menu.
printf '[global]\norigin = bottom-left\noffset = 12x12\nwidth = 320\nfont = Roboto 10\n' \
    >"$work/dunstrc"
dunst -config "$work/dunstrc" -print >"$work/dunst.log" 2>&1 &
pids+=($!)
wait_for dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications >/dev/null 2>&1 ||
    fail "dunst did not take the notification service"

mkfifo "$work/in"
env -u QT_QPA_PLATFORM "$demomaster" --scene tray --data "$work/data" <"$work/in" \
    >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=($demo_pid)
exec 4>"$work/in"

wait_for grep -q '^<- {"command":"WHOIAM","clienttype":"CLIPIPE"}' "$work/demo.log" ||
    fail "the agent did not announce itself"

# The agent's icon window sits inside the tray host's window.
embedded() { xwininfo -tree -id "$tray" 2>/dev/null | grep -qi '"trayagent"'; }
wait_for embedded || fail "the icon was not embedded in the tray: $(xwininfo -tree -id "$tray")"
wait_for grep -q 'Remote session started' "$work/dunst.log" ||
    fail "the notification did not reach the server"
wait_for grep -q '^<- {"command":"PROXYINFO","found":' "$work/demo.log" || fail "no PROXYINFO reply"
wait_for grep -q '^<- {"command":"COMMANDLINE","cmdln":' "$work/demo.log" ||
    fail "no COMMANDLINE reply"

# A double click on the icon asks the master to open the product's window.
icon=$(xwininfo -tree -id "$tray" | grep -i '"trayagent"' | awk '{print $1}' | head -n1)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1 ||
    fail "cannot click the icon $icon"
wait_for grep -q '^\*\* menu choice: WAKEUPARC' "$work/demo.log" ||
    fail "a double click on the icon sent no WAKEUPARC"
# A right click opens the menu the master has set (it shows in the screenshot).
xdotool mousemove --window "$icon" 8 8 click 3 || fail "cannot right-click the icon"
menu_open() { xdotool search --onlyvisible --classname trayagent 2>/dev/null | grep -vqx "$((icon))"; }
wait_for menu_open || fail "the right click opened no menu: $(xwininfo -root -tree | grep -i trayagent)"

sleep 0.3 # let the last paint reach the screen
import -window root "$out/trayagent.png" || fail "no screenshot"
echo "screenshot: $out/trayagent.png"

echo '{"command":"REQCPIPE"}' >&4
wait "$demo_pid"
code=$?
[ "$code" = 0 ] || fail "the session ended with $code"
grep -q '^\*\* program ended, exit code 0' "$work/demo.log" || fail "the agent did not end cleanly"
echo "PASS"
