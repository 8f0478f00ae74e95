#!/usr/bin/env bash
# The built vostrel.exe under Wine as a user meets it: type a draw, press
# Enter, read the clipboard from X, compare it byte for byte with the Linux
# vostrel-cli; open the back-test with Ctrl+B, type the history and the rules,
# press Enter, save the CSV with Ctrl+S through the save dialog and compare it
# with vostrel-cli backtest --csv; close it with Esc, then press Exit and
# expect exit code 0.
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

# Waits up to 30 s for a shown window whose title matches, other than the
# main window, and prints it.
other_window() {
    for _ in $(seq 300); do
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            [ "$id" != "$window" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

cp "$(dirname "$0")/../data/history.txt" "$tmp/history.txt"
xdotool key ctrl+b
backtest=$(other_window '^历史回测') || { echo "Ctrl+B opened no back-test window"; exit 1; }
# Over the summary, where no tooltip opens; the focus starts in the file field.
xdotool mousemove --window "$backtest" 120 260
sleep 0.3
xdotool type --delay 20 "$(winepath -w "$tmp/history.txt")"
xdotool key Tab Tab
xdotool type --delay 30 12
xdotool key Tab
xdotool type --delay 30 5
xdotool key Tab # into 最近期数, its text selected
xdotool type --delay 30 300
xdotool key Return
# Ctrl+S does nothing until the reading is done; then the save dialog opens.
dialog=
for _ in $(seq 60); do
    xdotool key ctrl+s
    dialog=$(timeout 1 xdotool search --sync --onlyvisible --name '^保存 CSV$' 2>/dev/null | head -n1) && break
done
[ -n "$dialog" ] || { echo "Ctrl+S opened no save dialog"; exit 1; }
# The dialog proposes history-回测.csv beside the history: Enter takes it.
xdotool mousemove --window "$dialog" 100 60
sleep 0.5
xdotool key Return
saved=$(other_window '^Vostrel$') || { echo "no message after saving"; exit 1; }
xdotool mousemove --window "$saved" 40 40
sleep 0.3
xdotool key Return
"$cli" backtest "$tmp/history.txt" --kill 12 --banker 5 --last 300 --csv "$tmp/expected.csv" >/dev/null
if ! cmp -s "$tmp/history-回测.csv" "$tmp/expected.csv"; then
    echo "the saved CSV differs from vostrel-cli backtest --csv:"
    diff <(head -5 "$tmp/history-回测.csv" 2>&1) <(head -5 "$tmp/expected.csv") || true
    exit 1
fi
csv_bytes=$(wc -c <"$tmp/expected.csv")
xdotool mousemove --window "$backtest" 120 260
sleep 0.3
xdotool key Escape
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^历史回测' >/dev/null 2>&1 || break
    sleep 0.1
done
! xdotool search --onlyvisible --name '^历史回测' >/dev/null 2>&1 || { echo "Esc left the back-test window open"; exit 1; }

# Exit, clicked where the table puts it; Wine draws the frame inside the X
# window, and the probe says where the client area starts.
read -r _ dx dy < <(wine "$probe" | tr -d '\r' | grep '^client ')
xdotool mousemove --window "$window" $((dx + 392 + 36)) $((dy + 336 + 12)) click 1
status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "the program did not end after Exit"; exit 1; }
wait "$app" || status=$?
app=
[ "$status" = 0 ] || { echo "exit code $status, not 0"; exit 1; }
echo "vostrel.exe: clipboard equals vostrel-cli ($(wc -c <"$tmp/expected") bytes), back-test CSV equals vostrel-cli ($csv_bytes bytes), exit code 0"
