#!/usr/bin/env bash
# The window under a real window manager (openbox) on Xvfb, as a user meets it:
# with the manager's frame it measures 507 x 403 outside and sits centred;
# maximised it fills the work area with every control where it was; restored
# it is 507 x 403 again; moved or resized by the user it stays as it was put.
# Usage: x11_frame_test.sh VOSTREL
set -euo pipefail
vostrel=$1
here=$(dirname "$0")

. "$here/xvfb-session.sh"
session_need xdotool xwininfo wmctrl
session_on_failure() {
    echo "--- what the program printed:"
    head -c 4000 "$session_dir"/stderr.* 2>/dev/null
    echo "--- window manager:"
    cat "$session_dir/wm.log"
}
xvfb_session_start 1024x768 openbox

# Every control's client rectangle, as WxH+X+Y (the hidden edtcopy has none).
layout="137x13+16+8 249x337+16+24 41x13+312+180 73x21+360+176 33x13+320+208 73x21+360+204
73x13+296+248 33x13+400+248 73x21+296+264 73x21+392+264 75x25+296+296 75x25+392+296
75x25+296+336 73x25+392+336 137x23+296+8 137x23+296+35 137x23+296+62 137x23+296+89 137x23+296+116 137x23+296+143"

read -r areaX areaY areaW areaH _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')

fail() {
    echo "$*"
    xprop -id "$window" _NET_FRAME_EXTENTS _NET_WM_STATE 2>/dev/null || true
    exit 1
}

# Starts the program and sets $window to its top-level window, the one the
# manager lists as a client (child windows share its name).
start() {
    local tag=$1
    shift
    env "$@" "$vostrel" 2>"$session_dir/stderr.$tag" &
    session_pids+=($!)
    local _ id
    window=""
    for _ in $(seq 400); do
        for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
            [ "$(xprop -id "$id" WM_NAME 2>/dev/null)" = 'WM_NAME(STRING) = "Vostrel"' ] && window=$id
        done
        [ -n "$window" ] && return 0
        sleep 0.05
    done
    fail "no window appeared"
}

# Sets frameX frameY outerW outerH (the frame's rectangle) and the extents.
measure() {
    local extents info
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$extents" ] || extents="0 0 0 0"
    read -r left right top bottom <<<"$extents"
    info=$(xwininfo -id "$window")
    local x y w h
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    frameX=$((x - left)) frameY=$((y - top))
    outerW=$((w + left + right)) outerH=$((h + top + bottom))
}

# Waits until the frame is the given rectangle (X Y W H), with a title bar;
# fails with what it was otherwise.
expect_frame() {
    local what=$1 wantX=$2 wantY=$3 wantW=$4 wantH=$5 _
    for _ in $(seq 200); do
        measure
        [ "$frameX $frameY $outerW $outerH" = "$wantX $wantY $wantW $wantH" ] && [ "$top" -gt 0 ] && return 0
        sleep 0.05
    done
    fail "$what: frame ${outerW}x${outerH} at $frameX,$frameY, not ${wantW}x${wantH} at $wantX,$wantY" \
        "(extents $left,$right,$top,$bottom)"
}

# Stays the given rectangle for a while: nothing comes back to undo it.
expect_frame_stays() {
    local what=$1 _
    expect_frame "$@"
    for _ in $(seq 10); do
        sleep 0.1
        measure
        [ "$frameX $frameY $outerW $outerH" = "$2 $3 $4 $5" ] ||
            fail "$what: the frame changed to ${outerW}x${outerH} at $frameX,$frameY"
    done
}

maximise() { wmctrl -i -r "$window" -b "$1,maximized_vert,maximized_horz"; }

expect_state() {
    local want=$1 _ state
    for _ in $(seq 200); do
        state=$(xprop -id "$window" _NET_WM_STATE 2>/dev/null || true)
        case $want in
        maximised) grep -q MAXIMIZED_HORZ <<<"$state" && grep -q MAXIMIZED_VERT <<<"$state" && return 0 ;;
        normal) grep -q MAXIMIZED <<<"$state" || return 0 ;;
        esac
        sleep 0.05
    done
    fail "the window is not $want: $state"
}

centreX=$((areaX + (areaW - 507) / 2))
centreY=$((areaY + (areaH - 403) / 2))

start plain
expect_frame "shown" "$centreX" "$centreY" 507 403
echo "shown: outer 507x403 at $frameX,$frameY (frame $left,$right,$top,$bottom)"

maximise add
expect_state maximised
expect_frame_stays "maximised" "$areaX" "$areaY" "$areaW" "$areaH"
expect_state maximised
echo "maximised: fills the work area ${areaW}x${areaH}"

maximise remove
expect_state normal
expect_frame_stays "restored" "$centreX" "$centreY" 507 403
echo "restored: outer 507x403 at $frameX,$frameY"

# Moved and resized as a pager does it for the user: the frame's corner
# (north-west gravity) and the client area's size are given.
wmctrl -i -r "$window" -e "1,40,30,-1,-1"
expect_frame_stays "moved" 40 30 507 403
wmctrl -i -r "$window" -e "1,-1,-1,600,450"
expect_frame_stays "resized" 40 30 $((600 + left + right)) $((450 + top + bottom))
echo "moved and resized by the user: stays at 40,30, ${outerW}x${outerH}"
# Gone before the next one starts: the server may give it the same window id.
kill "${session_pids[-1]}"
session_wait_for 200 sh -c '! xprop -root _NET_CLIENT_LIST | grep -q 0x' || fail "the window did not close"

# Every control keeps its place in the maximised window. The controls are
# drawn inside the one X window, so this run asks Qt for a window of each, to
# read their rectangles from the server.
start native QT_USE_NATIVE_WINDOWS=1
expect_frame "shown with native controls" "$centreX" "$centreY" 507 403
maximise add
expect_state maximised
expect_frame "maximised with native controls" "$areaX" "$areaY" "$areaW" "$areaH"
want=$(tr ' ' '\n' <<<"$layout" | sort)
got=""
for _ in $(seq 100); do
    # Direct children only: the least indented window lines.
    got=$(xwininfo -tree -id "$window" | awk '/^ +0x/ { match($0, /^ +/); if (!d || RLENGTH < d) d = RLENGTH; ind[NR] = RLENGTH; line[NR] = $0 }
        END { for (i in line) if (ind[i] == d) { n = split(line[i], f, " "); for (j = 1; j <= n; j++) if (f[j] ~ /^[0-9]+x[0-9]+[+-]/) print f[j] } }' | sort)
    [ "$got" = "$want" ] && break
    sleep 0.05
done
if [ "$got" != "$want" ]; then
    echo "maximised, the controls moved:"
    diff <(echo "$want") <(echo "$got") || true
    exit 1
fi
echo "maximised with native controls: all 18 visible controls at their places"
