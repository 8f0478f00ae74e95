#!/usr/bin/env bash
# The back-test window on a real X display: a real right click into the
# results box opens its context menu, the last entry opens the back-test
# window; a kill and a banker text typed, a history chosen in the real file
# dialog, the periods saved as CSV through the real save dialog and compared
# byte for byte with vostrel-cli; then Exit in the main window ends the
# program with the back-test window still open. Given a third argument, the
# back-test window is photographed into that PNG file before the save.
# Usage: x11_backtest_test.sh VOSTREL VOSTREL_CLI [SCREENSHOT.png]
set -euo pipefail
vostrel=$1
cli=$2
shot=${3:-}

. "$(dirname "$0")/xvfb-session.sh"
session_need xdotool
[ -z "$shot" ] || session_need xwd xwdtopnm pnmtopng
tmp=$session_dir
session_on_failure() {
    if [ -s "$tmp/stderr" ]; then
        echo "--- what the program printed:"
        head -c 4000 "$tmp/stderr"
    fi
}

# A history of 600 draws from a fixed seed: issue, date, three digits; a
# header line, the turn of a year and one missing draw.
awk 'BEGIN {
    srand(20240508); print "期号 日期 开奖号码"
    year = 2022; n = 250
    for (i = 0; i < 600; i++) {
        if (++n > 358) { year++; n = 1 }
        if (i == 300) continue
        day = (n - 1) % 30 + 1; if (day > 28) day = 28
        printf "%d%03d %d-%02d-%02d %d %d %d\n", year, n, year, int((n - 1) / 30) + 1, day,
               int(rand() * 10), int(rand() * 10), int(rand() * 10)
    }
}' >"$tmp/history.txt"

xvfb_session_start 1024x768
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config"

session_spawn "$vostrel" 2>"$tmp/stderr"
app=$session_last_pid
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vostrel$' | head -n1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# Waits for a visible window whose name matches; prints its id.
await() {
    local id=""
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    echo "no window named $1 appeared" >&2
    return 1
}

# The right click; Up picks the menu's last entry, ours.
xdotool mousemove --window "$window" 100 150 click 3
sleep 0.4
xdotool key Up Return
backtest=$(await '^历史回测 - Vostrel$')
xdotool windowfocus --sync "$backtest" 2>/dev/null || true
sleep 0.3

# The focus starts in the file field: Tab past the button to the kill field.
xdotool key Tab Tab
xdotool type --delay 20 12
xdotool key Tab
xdotool type --delay 20 5
xdotool key shift+Tab shift+Tab space
dialog=$(await '^选择开奖历史文件$')
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 10 "$tmp/history.txt"
xdotool key Return
backtest=$(await '^历史回测 - history.txt - Vostrel$')

if [ -n "$shot" ]; then
    sleep 0.5
    xwd -silent -id "$backtest" | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
    echo "screenshot: $shot"
fi

# 保存 CSV sits in the bottom right corner; its dialog offers a name beside
# the history, which Enter accepts.
eval "$(xdotool getwindowgeometry --shell "$backtest")"
xdotool mousemove --window "$backtest" $((WIDTH - 45)) $((HEIGHT - 22)) click 1
dialog=$(await '^保存 CSV$')
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key Return
saved="$tmp/history-回测.csv"
for _ in $(seq 100); do [ -f "$saved" ] && break; sleep 0.05; done
[ -f "$saved" ] || { echo "no CSV written"; ls -la "$tmp"; exit 1; }
box=""
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Vostrel$' 2>/dev/null | grep -v "^$window\$" | head -n1 || true)
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || { echo "no message box after saving the CSV"; exit 1; }
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return

"$cli" backtest "$tmp/history.txt" --kill 12 --banker 5 --csv "$tmp/cli.csv" >/dev/null
if ! cmp -s "$saved" "$tmp/cli.csv"; then
    echo "the window's CSV differs from vostrel-cli's:"
    diff "$saved" "$tmp/cli.csv" | head -10
    exit 1
fi

# Exit in the main window ends the program although the back-test window is
# still open, once moved aside so that the button shows.
xdotool windowmove --sync "$backtest" 800 0 2>/dev/null || xdotool windowmove "$backtest" 800 0
sleep 0.3
xdotool mousemove --window "$window" 428 348 click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then
    echo "the program did not end after Exit with the back-test window open"
    exit 1
fi
echo "back-test window opened by a right click; its CSV matches vostrel-cli ($(wc -l <"$saved") lines); Exit ended the program"
