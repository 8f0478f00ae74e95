#!/usr/bin/env bash
# vostrel-cli.exe under Wine against the Linux vostrel-cli: the same arguments
# give the same output, messages and exit status. The Windows program writes
# GBK, the Linux one (in a UTF-8 locale) UTF-8.
# Usage: cli_test.sh LINUX_CLI WINDOWS_CLI
set -uo pipefail
linux=$1
windows=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '12 34\n56' >"$tmp/kill.txt"
printf '中5' | iconv -f UTF-8 -t GBK >"$tmp/banker.txt"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
run_case() { # ARGS... ; the Windows run gets the same with file paths as Z: paths
    local -a linux_args=() windows_args=()
    for arg in "$@"; do
        linux_args+=("${arg//@/$tmp/}")
        if [[ $arg == @* ]]; then windows_args+=("$(winpath "$tmp/${arg#@}")"); else windows_args+=("$arg"); fi
    done
    "$linux" "${linux_args[@]}" >"$tmp/l.out" 2>"$tmp/l.err"
    local ls=$?
    wine "$windows" "${windows_args[@]}" >"$tmp/w.raw" 2>"$tmp/w.rawerr"
    local ws=$?
    iconv -f GBK -t UTF-8 <"$tmp/w.raw" >"$tmp/w.out"
    iconv -f GBK -t UTF-8 <"$tmp/w.rawerr" | tr -d '\r' >"$tmp/w.err"
    local ok=1
    [ "$ls" = "$ws" ] || ok=0
    cmp -s "$tmp/l.out" "$tmp/w.out" || ok=0
    # File errors are worded by each system; the engine's own messages are not.
    if [[ $* != *@* ]]; then cmp -s "$tmp/l.err" "$tmp/w.err" || ok=0; fi
    if [ "$ls" = 2 ] && [ ! -s "$tmp/w.err" ]; then ok=0; fi # bad input is explained
    if [ $ok = 1 ]; then
        echo "same: $*"
    else
        echo "DIFFERS: $* (exit $ls vs $ws)"
        head -c 300 "$tmp/l.out" "$tmp/l.err" "$tmp/w.out" "$tmp/w.err"
        failures=$((failures + 1))
    fi
}

run_case 000
run_case 123 --kill 12 --banker 5
run_case 123 --kill=12 --banker=5 --count
run_case 123 --kill 中12 --count
run_case 123 --banker 😀 --count
run_case 123 --kill-file @kill.txt --count
run_case 456 --banker-file @banker.txt
for number in 005 051 123 000; do run_case 123 --kill 12 --banker 5 --check "$number"; done
for draw in 12 1234 abc "" -12 " 12" 0x1 '$1F' 中12; do run_case "$draw"; done
run_case 123 --frobnicate
run_case 123 --count --check 123
run_case 123 --kill-file @missing.txt
run_case 000 --output @out.txt
cmp -s "$tmp/out.txt" <("$linux" 000 | head -c -1) || { echo "DIFFERS: the saved file"; failures=$((failures + 1)); }
run_case 000 --output @nofolder/out.txt
run_case --version

# Without wine32 nothing above would have run at all.
[ "$(wine "$windows" 123 --kill 12 --banker 5 --count)" = 183 ] || { echo "vostrel-cli.exe does not run"; exit 1; }
[ $failures = 0 ] && echo "all cases agree"
exit $failures
