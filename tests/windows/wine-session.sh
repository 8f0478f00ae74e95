#!/usr/bin/env bash
# Runs a command in the environment the Windows programs are tested in: a Wine
# prefix of our own under the build folder, Chinese locale, an Xvfb display,
# and one wineserver kept up for the whole run (a cold wineserver started by a
# test holds ctest's pipes open, and a run can hang).
# Usage: wine-session.sh BUILD_DIR COMMAND [ARGS...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift

for tool in wine wineserver Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --windows installs it)"; exit 1; }
done
locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' || { echo "no zh_CN.UTF-8 locale (scripts/install-deps --windows)"; exit 1; }

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset WAYLAND_DISPLAY

tmp=$(mktemp -d)
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap "exit 143" TERM INT

# -displayfd picks a free display number, so parallel runs do not collide.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$tmp/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

if [ ! -f "$WINEPREFIX/.vostrel-ready" ]; then
    echo "wine-session: making the Wine prefix $WINEPREFIX (once)"
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # No window manager decorates Wine's windows: the window's own size is its
    # outer size, and tests see exactly what Windows would draw.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.vostrel-ready"
fi

wineserver -p
# The first program of a session starts Wine's services (winedevice.exe and
# others), which keep the standard output they were given: start them here,
# on /dev/null, or they hold ctest's pipes open after the test has ended.
wine cmd /c exit >/dev/null 2>&1 </dev/null
# A program of the right kind must print; without wine32 a 32-bit one prints
# nothing and exits 0.
set +e
"$@"
status=$?
set -e
exit $status
