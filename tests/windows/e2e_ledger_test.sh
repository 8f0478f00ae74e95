#!/usr/bin/env bash
# The ledger of the built vostrel.exe under Wine as a user meets it: a draw
# typed and Enter, Ctrl+R, an issue typed into the record dialog and Enter;
# then the Windows vostrel-cli.exe must list the entry as the Linux
# vostrel-cli lists the same bet added by itself, and the files must agree
# but for the time recorded. Ctrl+L opens the ledger window, and Exit still
# ends the program with it open. The AppData folder (where the ledger's
# default place is) is a temporary one for the test's duration: Wine reads it
# from the registry, not from %APPDATA%, so both are pointed there.
# Usage: e2e_ledger_test.sh VOSTREL_EXE WINDOWS_CLI_EXE LINUX_CLI LAYOUT_PROBE_EXE
set -euo pipefail
exe=$1
wincli=$2
cli=$3
probe=$4
for tool in xdotool iconv; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
app=
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
old=$(wine reg query "$key" /v AppData 2>/dev/null | tr -d '\r' | sed -n 's/^ *AppData *REG_EXPAND_SZ *//p')
[ -n "$old" ] || { echo "no AppData folder in the registry to point elsewhere"; exit 1; }
restore() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    wine reg add "$key" /v AppData /t REG_EXPAND_SZ /d "$old" /f >/dev/null 2>&1
    rm -rf "$tmp"
}
trap restore EXIT
APPDATA=$(winepath -w "$tmp")
export APPDATA
wine reg add "$key" /v AppData /t REG_EXPAND_SZ /d "$APPDATA" /f >/dev/null 2>&1
ledger="$tmp/Vostrel/ledger.csv"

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
sleep 0.5
xdotool key ctrl+r
dialog=$(other_window '^记入投注记录 - Vostrel$') || { echo "Ctrl+R opened no record dialog"; exit 1; }
# Over what is recorded, where nothing takes a click; the focus is in 期号.
xdotool mousemove --window "$dialog" 60 30
sleep 0.3
xdotool type --delay 30 2026123
xdotool key Return
told=$(other_window '^Vostrel$') || { echo "no message after recording"; exit 1; }
xdotool mousemove --window "$told" 40 40
sleep 0.3
xdotool key Return

"$cli" ledger add --issue 2026123 123 --ledger "$tmp/linux.csv" >/dev/null
without_time() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}//'; }
wine "$wincli" ledger list 2>&1 | tr -d '\r' | iconv -f gbk -t utf-8 | without_time >"$tmp/listed"
"$cli" ledger list --ledger "$tmp/linux.csv" | without_time >"$tmp/expected"
if ! cmp -s "$tmp/listed" "$tmp/expected"; then
    echo "vostrel-cli.exe ledger list differs from the same bet added by vostrel-cli:"
    echo "  listed:   $(cat "$tmp/listed")"
    echo "  expected: $(cat "$tmp/expected")"
    exit 1
fi
cmp -s <(without_time <"$ledger") <(without_time <"$tmp/linux.csv") ||
    { echo "the ledger file differs from vostrel-cli's but for the time"; exit 1; }

# Ctrl+L in the main window opens the ledger window over it.
xdotool mousemove --window "$window" 330 278
sleep 0.3
xdotool key ctrl+l
other_window '^投注记录 - Vostrel$' >/dev/null || { echo "Ctrl+L opened no ledger window"; exit 1; }

# Exit, clicked where the table puts it, with the ledger window open. Wine
# draws the frame inside the X window, and the probe says where the client
# area starts; the ledger window is moved off the main one first.
read -r _ dx dy < <(wine "$probe" | tr -d '\r' | grep '^client ')
xdotool windowmove "$(other_window "^投注记录 - Vostrel$")" 0 620
sleep 0.5
xdotool mousemove --window "$window" $((dx + 392 + 36)) $((dy + 336 + 12)) click 1
status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "the program did not end after Exit"; exit 1; }
wait "$app" || status=$?
app=
[ "$status" = 0 ] || { echo "exit code $status, not 0"; exit 1; }
echo "vostrel.exe: Ctrl+R recorded issue 2026123, vostrel-cli.exe lists it as vostrel-cli ($(grep -o '[0-9]* 注' "$tmp/listed")), exit code 0 with the ledger window open"
