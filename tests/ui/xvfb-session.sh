# A private X display for one script, sourced by the X11 tests and
# scripts/screenshot:
#
#   . tests/ui/xvfb-session.sh
#   xvfb_session_start 1024x768 [openbox]
#
# Sets DISPLAY to a fresh Xvfb on a free display number, optionally starts
# openbox and waits until it manages windows. Sets $session_dir, a temporary
# folder that goes with the session; session_spawn runs a command in the
# background and ends it with the session. On exit everything is stopped and
# removed; a script that wants to say more on failure defines
# session_on_failure before exiting.

session_dir=$(mktemp -d)
session_pids=()

session_cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && declare -F session_on_failure >/dev/null; then
        session_on_failure || true
    fi
    # Our own children only, by their ids, newest first.
    local i
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        kill "${session_pids[i]}" 2>/dev/null || true
    done
    for i in "${session_pids[@]}"; do
        wait "$i" 2>/dev/null || true
    done
    rm -rf "$session_dir"
    exit "$status"
}
trap session_cleanup EXIT

# Runs a command in the background for the rest of the session; its id is in
# $session_last_pid.
session_spawn() {
    "$@" &
    session_last_pid=$!
    session_pids+=("$session_last_pid")
}

# Polls a command every 50 ms, at most TRIES times; fails if it never succeeds.
session_wait_for() {
    local tries=$1
    shift
    local _
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# The manager has taken the screen once it announces itself on the root
# window, and has set up its desktop once it publishes the work area.
session_wm_managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
}

# Stops the script with a clear line when a tool it needs is missing.
session_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "missing $tool (scripts/install-deps installs it)"
            exit 1
        }
    done
}

xvfb_session_start() {
    local screen=${1:-1024x768}
    local wm=${2:-}
    session_need Xvfb xdpyinfo xprop ${wm:+"$wm"}

    # -displayfd picks a free display number, so parallel runs do not collide.
    exec 3>"$session_dir/display"
    session_spawn Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1
    exec 3>&-
    session_wait_for 200 test -s "$session_dir/display" || {
        echo "Xvfb did not start"
        exit 1
    }
    export DISPLAY=":$(head -n1 "$session_dir/display")"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
    session_wait_for 200 xdpyinfo || {
        echo "the X server on $DISPLAY does not answer"
        exit 1
    }

    [ -n "$wm" ] || return 0
    # Try twice, since a server that has only just started can turn a client
    # away.
    local attempt
    for attempt in 1 2; do
        session_spawn "$wm" >"$session_dir/wm.log" 2>&1
        session_wait_for 200 session_wm_managing && return 0
        kill "$session_last_pid" 2>/dev/null || true
    done
    echo "the window manager $wm did not start:"
    cat "$session_dir/wm.log"
    exit 1
}
