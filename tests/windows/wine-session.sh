#!/usr/bin/env bash
# Runs a command in the environment the Windows programs are tested in: a Wine
# prefix of our own under the build folder, Chinese locale, an Xvfb display,
# and one wineserver kept up for the whole run (a cold wineserver started by a
# test holds ctest's pipes open, and a run can hang).
# Usage: wine-session.sh BUILD_DIR COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift

fail() {
    echo "wine-session: $*" >&2
    exit 1
}

for tool in wine wineserver Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps --windows installs it)"
done
locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' || fail "no zh_CN.UTF-8 locale (scripts/install-deps --windows)"

tmp=$(mktemp -d)
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# The build's programs are 32- or 64-bit, as its configuration wrote down.
bits=$(cat "$build/windows-bits.txt" 2>/dev/null) || fail "$build is no configured Windows build (no windows-bits.txt)"
if [ "$bits" = 64 ]; then
    # Debian's wine command starts the 32-bit loader whenever wine32 is
    # installed, which fails where no 32-bit program runs; the 64-bit build
    # needs only the 64-bit one. Every wine, and the tools that call it
    # (wineboot, winepath), go through it.
    loader=/usr/lib/wine/wine64
    [ -x "$loader" ] || loader=$(command -v wine64) || fail "no 64-bit Wine loader (wine64; scripts/install-deps --windows installs it)"
    mkdir "$tmp/bin"
    for name in wine wine-stable; do
        printf '#!/bin/sh\nexport WINELOADER=%s\nexec %s "$@"\n' "$loader" "$loader" >"$tmp/bin/$name"
        chmod +x "$tmp/bin/$name"
    done
    export PATH="$tmp/bin:$PATH"
else
    why=$("$here/runs-32bit.sh") ||
        fail "$build holds 32-bit programs, but $why; 'make test-windows WIN64=1' tests the 64-bit build"
fi

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset WAYLAND_DISPLAY

# -displayfd picks a free display number, so parallel runs do not collide.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$tmp/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start a display"

# Wine's own words are kept in a log and shown only when something failed.
log="$build/wine-session.log"
if [ ! -f "$WINEPREFIX/.vostrel-ready" ]; then
    echo "wine-session: making the Wine prefix $WINEPREFIX (once)"
    rm -rf "$WINEPREFIX"
    # Where no 32-bit program runs, wineboot still makes a 64-bit prefix; it
    # only reports that the 32-bit half (syswow64) could not be set up.
    if ! wineboot -i >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        fail "wineboot could not make the Wine prefix (above: the end of $log)"
    fi
    # No window manager decorates Wine's windows: the window's own size is its
    # outer size, and tests see exactly what Windows would draw.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 ||
        fail "the Wine prefix takes no registry setting (see $log)"
    wineserver -w
    touch "$WINEPREFIX/.vostrel-ready"
fi

# Wine draws the caption's buttons in Marlett; a prefix without it shows
# letters and digits there instead, which looks like a broken program in a
# screenshot.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf; do
    [ -e "$fonts/marlett.ttf" ] || [ ! -e "$marlett" ] || cp "$marlett" "$fonts/" 2>/dev/null || true
done

wineserver -p
# The first program of a session starts Wine's services (winedevice.exe and
# others), which keep the standard output they were given: start them here,
# on /dev/null, or they hold ctest's pipes open after the test has ended.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# A program of the build's kind must print: without wine32 a 32-bit one prints
# nothing and exits 0, and every test would find nothing to check.
cmd='C:\windows\system32\cmd.exe'
[ $bits = 32 ] && cmd='C:\windows\syswow64\cmd.exe'
if ! wine "$cmd" /c echo vostrel-wine-runs </dev/null 2>>"$log" | grep -q vostrel-wine-runs; then
    fail "Wine runs no $bits-bit program in $WINEPREFIX ($cmd printed nothing; see $log, or remove the prefix to make it again)"
fi
echo "wine-session: $bits-bit programs under Wine $(wine --version 2>/dev/null)"

# Tests point the AppData and Desktop folders at folders of their own and put
# them back when they end; one killed outright cannot, and a settings file or
# ledger left in the real folder would change what the next run's windows
# show. Each session starts from the prefix's own folders, holding nothing of
# the program's.
profile=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v '/Public/' | head -n1)
if [ -n "$profile" ]; then
    user=$(basename "$(dirname "$(dirname "$profile")")")
    shell='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
    wine reg add "$shell\\User Shell Folders" /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' /f >/dev/null 2>&1 </dev/null
    wine reg add "$shell\\User Shell Folders" /v Desktop /t REG_EXPAND_SZ /d '%USERPROFILE%\Desktop' /f >/dev/null 2>&1 </dev/null
    wine reg add "$shell\\Shell Folders" /v AppData /d "C:\\users\\$user\\AppData\\Roaming" /f >/dev/null 2>&1 </dev/null
    wine reg add "$shell\\Shell Folders" /v Desktop /d "C:\\users\\$user\\Desktop" /f >/dev/null 2>&1 </dev/null
    # What %APPDATA% holds is copied from there when Wine starts its session.
    wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "C:\\users\\$user\\AppData\\Roaming" /f >/dev/null 2>&1 </dev/null
    rm -rf "$profile/Vostrel"
fi

set +e
"$@"
status=$?
set -e
exit $status
