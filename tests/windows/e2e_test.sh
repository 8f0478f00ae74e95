#!/usr/bin/env bash
# The built vostrel.exe under Wine as a user meets it: type a draw, press
# Enter, read the clipboard from X, compare it byte for byte with the Linux
# vostrel-cli, then press Exit and expect exit code 0.
# Usage: e2e_test.sh VOSTREL_EXE LINUX_CLI LAYOUT_PROBE_EXE
set -euo pipefail
exe=$1
cli=$2
probe=$3
for tool in xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$tmp"' EXIT

wine "$exe" >"$tmp/out" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vostrel$' | head -n1)
[ -n "$window" ] || { echo "no window"; exit 1; }
# Without a window manager the keyboard follows the pointer: rest it on the
# draw field (client coordinates at 96 DPI, the window has no frame here).
xdotool mousemove --window "$window" 330 278
sleep 0.3
xdotool type --delay 30 123
xdotool key Return

"$cli" 123 | head -c -1 >"$tmp/expected" # the CLI adds a newline
# An earlier test may have left other text there: wait for the new text.
for _ in $(seq 100); do
    xclip -o -selection clipboard >"$tmp/clip" 2>/dev/null || true
    cmp -s "$tmp/clip" "$tmp/expected" && break
    sleep 0.1
done
if ! cmp -s "$tmp/clip" "$tmp/expected"; then
    echo "the clipboard differs from vostrel-cli:"
    echo "  clipboard: $(head -c 60 "$tmp/clip")... ($(wc -c <"$tmp/clip") bytes)"
    echo "  cli:       $(head -c 60 "$tmp/expected")... ($(wc -c <"$tmp/expected") bytes)"
    exit 1
fi

# Exit, clicked where the table puts it; Wine draws the frame inside the X
# window, and the probe says where the client area starts.
read -r _ dx dy < <(wine "$probe" | tr -d '\r' | grep '^client ')
xdotool mousemove --window "$window" $((dx + 392 + 36)) $((dy + 336 + 12)) click 1
status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "the program did not end after Exit"; exit 1; }
wait "$app" || status=$?
app=
[ "$status" = 0 ] || { echo "exit code $status, not 0"; exit 1; }
echo "vostrel.exe: clipboard equals vostrel-cli ($(wc -c <"$tmp/expected") bytes), exit code 0"
