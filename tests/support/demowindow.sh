# Shared by the real-window scripts that drive one program's window through the demo master
# (sourced, after the script has set demomaster, out, screen_w, screen_h and deadline_s):
# the tools checked, a private session bus, a private X server, the demo master started on a
# pipe held open on descriptor 4, the window's geometry, and the end of it all.

source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# Exit 77 when a tool is missing; then the script again under a private session bus, as a
# desktop session has (it ends with the script). Call with the script's arguments.
demo_window_tools() {
    local tool
    for tool in Xvfb xdotool xwininfo import dbus-run-session; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    if [ -z "${REALWINDOW_BUS:-}" ]; then
        REALWINDOW_BUS=1 exec dbus-run-session -- "$0" "$@"
    fi
}

demo_window_cleanup() {
    exec 4>&- 2>/dev/null
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

fail() { echo "FAIL: $*"; echo "--- demo master output:"; cat "$work/demo.log" 2>/dev/null; exit 1; }

# The temporary folder, the X server, and the demo master with the given options, reading the
# lines to send from a pipe that the script holds open on descriptor 4.
demo_window_start() {
    mkdir -p "$out"
    work=$(mktemp -d)
    xvfb_pid=
    demo_pid=
    trap demo_window_cleanup EXIT
    start_xvfb "${screen_w}x${screen_h}" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    mkfifo "$work/in"
    env -u QT_QPA_PLATFORM "$demomaster" "$@" --data "$work/data" <"$work/in" >"$work/demo.log" 2>&1 &
    demo_pid=$!
    exec 4>"$work/in"
}

# Waits for a mapped window of the class into `window`, and checks its size (WxH); its place
# goes into x and y.
demo_window_find() {
    local class=$1 size=$2 info w h
    find_window() { window=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -n1); [ -n "$window" ]; }
    wait_for find_window || fail "no mapped $class window"
    info=$(xwininfo -id "$window")
    field() { echo "$info" | sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p"; }
    x=$(field "Absolute upper-left X")
    y=$(field "Absolute upper-left Y")
    w=$(field "Width")
    h=$(field "Height")
    echo "window $window at $x,$y size ${w}x$h on a ${screen_w}x$screen_h screen"
    [ "${w}x$h" = "$size" ] || fail "size ${w}x$h, expected $size"
}
