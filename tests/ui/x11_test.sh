#!/usr/bin/env bash
# The built window program on a real X display: type a draw, press Enter, read
# the clipboard from another process, compare with vostrel-cli, then press Exit.
# Usage: x11_test.sh VOSTREL VOSTREL_CLI
set -euo pipefail
vostrel=$1
cli=$2

. "$(dirname "$0")/xvfb-session.sh"
session_need xdotool xclip xprop xwininfo
tmp=$session_dir
session_on_failure() {
    if [ -s "$tmp/stderr" ]; then
        echo "--- what the program printed:"
        head -c 4000 "$tmp/stderr"
    fi
}
# No window manager: the window is all there is, without a frame.
xvfb_session_start 1024x768

# A desktop folder of our own for the Save step, announced as desktops do.
mkdir -p "$tmp/config" "$tmp/desk"
echo "XDG_DESKTOP_DIR=\"$tmp/desk\"" >"$tmp/config/user-dirs.dirs"
export XDG_CONFIG_HOME="$tmp/config"

session_spawn "$vostrel" 2>"$tmp/stderr"
app=$session_last_pid
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vostrel$' | head -n1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# Without a frame the window itself has the outer size.
size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 507x403 ] || { echo "without a frame the window is $size, not 507x403"; exit 1; }

xdotool type --delay 20 123
xdotool key Return

expected=$("$cli" 123)
clip=""
for _ in $(seq 100); do
    clip=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$clip" ] && break
    sleep 0.05
done
if [ "$clip" != "$expected" ]; then
    echo "clipboard differs from vostrel-cli:"
    echo "  clipboard: ${clip:0:60}... (${#clip} characters)"
    echo "  cli:       ${expected:0:60}... (${#expected} characters)"
    exit 1
fi

# Save with the real dialog: it opens on the desktop folder; a bare name gets .txt.
# Its title is the toolkit's own for saving, in Chinese, with nothing added.
xdotool mousemove --window "$window" 428 308 click 1
dialog=""
for _ in $(seq 400); do
    dialog=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" | head -n1 || true)
    [ -n "$dialog" ] && break
    sleep 0.05
done
[ -n "$dialog" ] || { echo "no dialog after Save"; exit 1; }
title=$(xprop -id "$dialog" _NET_WM_NAME)
if [ "$title" != '_NET_WM_NAME(UTF8_STRING) = "另存为"' ]; then
    echo "the save dialog is titled: $title"
    exit 1
fi
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 20 x11results
xdotool key Return
box=""
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Vostrel$' 2>/dev/null | grep -v "^$window\$" | head -n1 || true)
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || { echo "no message box after Save"; exit 1; }
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
saved="$tmp/desk/x11results.txt"
[ -f "$saved" ] || { echo "Save wrote no $saved"; ls -la "$tmp/desk"; exit 1; }
if [ "$(cat "$saved")" != "$expected" ] || [ "$(tail -c1 "$saved" | od -An -c | tr -d ' ')" != "" ]; then
    echo "saved file differs from vostrel-cli"; exit 1
fi
for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name '^Vostrel$' | grep -v "^$window\$")" ] && break
    sleep 0.05
done

# The Exit button ends the program with status 0.
xdotool mousemove --window "$window" 428 348 click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then
    echo "the program did not end after Exit"
    exit 1
fi
status=0
wait "$app" || status=$?
if [ "$status" -ne 0 ]; then
    echo "the program ended with status $status"
    exit 1
fi
echo "clipboard and saved file match vostrel-cli (${#clip} characters); Exit ended the program"
