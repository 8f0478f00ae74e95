#!/usr/bin/env bash
# The conditions window of the built vostrel.exe under Wine as a user meets
# it: Ctrl+T opens it, a sum range is typed, then a draw and Enter in the main
# window; the clipboard must equal the Linux vostrel-cli with --sum, and the
# choice must be in %APPDATA%\Vostrel\conditions.txt. The test's Wine prefix
# is the build's own, and the file is removed before and after.
# Usage: e2e_conditions_test.sh VOSTREL_EXE LINUX_CLI LAYOUT_PROBE_EXE
set -euo pipefail
exe=$1
cli=$2
probe=$3
for tool in xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
app=
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")
file="$appdata/Vostrel/conditions.txt"
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$tmp"; rm -f "$file"' EXIT
rm -f "$file"

wine "$exe" >"$tmp/out" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vostrel$' | head -n1)
[ -n "$window" ] || { echo "no window"; exit 1; }
# Without a window manager the keyboard follows the pointer.
xdotool mousemove --window "$window" 330 278
sleep 0.3
xdotool key ctrl+t
conditions=
for _ in $(seq 300); do
    conditions=$(xdotool search --onlyvisible --name '^条件 - Vostrel$' 2>/dev/null | head -n1) && [ -n "$conditions" ] && break
    sleep 0.1
done
[ -n "$conditions" ] || { echo "Ctrl+T opened no conditions window"; exit 1; }
# Over the honest sentence, where nothing takes a click; the focus starts in 和值.
xdotool mousemove --window "$conditions" 60 390
sleep 0.3
xdotool type --delay 30 10-17
for _ in $(seq 50); do
    [ "$(cat "$file" 2>/dev/null)" = "sum=10-17" ] && break
    sleep 0.1
done
[ "$(cat "$file" 2>/dev/null)" = "sum=10-17" ] || { echo "conditions.txt holds '$(cat "$file" 2>/dev/null)', not sum=10-17"; exit 1; }

# Esc closes it alone; with no window manager to hand the focus back, it is
# given to the main window by hand. Wine draws the frame inside the X window,
# and the probe says where the client area starts.
xdotool key Escape
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^条件 - Vostrel$' >/dev/null 2>&1 || break
    sleep 0.1
done
! xdotool search --onlyvisible --name '^条件 - Vostrel$' >/dev/null 2>&1 || { echo "Esc left the conditions window open"; exit 1; }
read -r _ dx dy < <(wine "$probe" | tr -d '\r' | grep '^client ')
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" $((dx + 296 + 36)) $((dy + 264 + 10)) click 1
sleep 0.3
xdotool type --delay 30 123
xdotool key Return
"$cli" 123 --sum 10-17 | head -c -1 >"$tmp/expected" # the CLI adds a newline
for _ in $(seq 100); do
    xclip -o -selection clipboard >"$tmp/clip" 2>/dev/null || true
    cmp -s "$tmp/clip" "$tmp/expected" && break
    sleep 0.1
done
if ! cmp -s "$tmp/clip" "$tmp/expected"; then
    echo "the clipboard differs from vostrel-cli 123 --sum 10-17:"
    echo "  clipboard: $(head -c 60 "$tmp/clip")... ($(wc -c <"$tmp/clip") bytes)"
    echo "  cli:       $(head -c 60 "$tmp/expected")... ($(wc -c <"$tmp/expected") bytes)"
    exit 1
fi

xdotool mousemove --window "$window" $((dx + 392 + 36)) $((dy + 336 + 12)) click 1
status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "the program did not end after Exit"; exit 1; }
wait "$app" || status=$?
app=
[ "$status" = 0 ] || { echo "exit code $status, not 0"; exit 1; }
echo "vostrel.exe with 和值 10-17: clipboard equals vostrel-cli --sum ($(wc -c <"$tmp/expected") bytes), conditions.txt kept, exit code 0"
