# Shared by the real-window scripts (sourced): polling with a deadline and a private X server.
# The sourcing script sets `work` (its temporary folder) and `deadline_s` first.

# Polls a command until it succeeds or the deadline passes.
wait_for() {
    local end=$((SECONDS + deadline_s))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

# Starts Xvfb with one screen of the given size (WxH) on a free display, exports DISPLAY and
# keeps the server's pid in xvfb_pid; false when it did not start, with the reason in
# $work/xvfb.log. The server picks the display itself (the first whose socket it can bind, so
# servers starting at once never share one) and writes its number to descriptor 5; one that
# ends before that is started again. The wait is bounded (30 s over all starts). No GLX:
# nothing here draws with OpenGL, and loading its renderer was most of a server's start.
start_xvfb() {
    local launch end=$((SECONDS + 30))
    for launch in 1 2 3; do
        Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp -extension GLX \
            5>"$work/display" 2>>"$work/xvfb.server.log" &
        xvfb_pid=$!
        until grep -q . "$work/display"; do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if [ $SECONDS -ge $end ]; then
                xvfb_failed "did not report its display within 30 s"
                return 1
            fi
            sleep 0.05
        done
        if grep -q . "$work/display"; then
            export DISPLAY=":$(head -n1 "$work/display")"
            # libxkbcommon-x11 reads its keymap names with strndup over unterminated buffers,
            # which the strict string check of a sanitizer build takes for an overflow; it is
            # not our code.
            export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
            return 0
        fi
        wait "$xvfb_pid" 2>/dev/null
        [ $SECONDS -lt $end ] || break
    done
    xvfb_failed "ended without a display, started $launch times"
    return 1
}

# The reason a start failed, with the server's messages (less the two lines each display that
# another server holds gives), into $work/xvfb.log.
xvfb_failed() {
    {
        echo "Xvfb $1; its messages:"
        grep -v -e 'SocketCreateListener() failed' -e 'server already running' \
            "$work/xvfb.server.log" 2>/dev/null
    } >"$work/xvfb.log"
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
