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
# keeps the server's pid in xvfb_pid; false when it did not start.
start_xvfb() {
    Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for grep -q . "$work/display" || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    # libxkbcommon-x11 reads its keymap names with strndup over unterminated buffers, which the
    # strict string check of a sanitizer build takes for an overflow; it is not our code.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
}
