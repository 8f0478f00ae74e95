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
# Thirty draws with 2024010 missing, and a history of a single draw.
for i in $(seq 1 30); do
    [ "$i" = 10 ] || printf '%d %03d\n' $((2024000 + i)) $((i * 37 % 1000))
done >"$tmp/h.txt"
printf '2024001 123\n' >"$tmp/one.txt"
# Sixty draws of 000: a list of 5s never hits, and the sums stray far.
for i in $(seq 1 60); do printf '%d 000\n' $((2024000 + i)); done >"$tmp/zeros.txt"
printf '期号,日期,号码\n2024001,2024年1月1日,123\n2024002,2024年1月2日,051\n' | iconv -f UTF-8 -t GBK >"$tmp/gbk.csv"
mkdir "$tmp/folder"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

failures=0
# ARGS... ; the Windows run gets the same with file paths (@name) as Z: paths.
# With input=NAME standard input is that file for both.
run_case() {
    local -a linux_args=() windows_args=() linux_paths=() windows_paths=()
    for arg in "$@"; do
        linux_args+=("${arg//@/$tmp/}")
        if [[ $arg == @* ]]; then
            windows_args+=("$(winpath "$tmp/${arg#@}")")
            linux_paths+=("$tmp/${arg#@}")
            windows_paths+=("$(winpath "$tmp/${arg#@}")")
        else
            windows_args+=("$arg")
        fi
    done
    local in=/dev/null
    [ -n "${input:-}" ] && in=$tmp/$input
    "$linux" "${linux_args[@]}" <"$in" >"$tmp/l.out" 2>"$tmp/l.err"
    local ls=$?
    # A command that changes a file may have the file put back first.
    [ -n "${reset:-}" ] && eval "$reset"
    wine "$windows" "${windows_args[@]}" <"$in" >"$tmp/w.raw" 2>"$tmp/w.rawerr"
    local ws=$?
    # JSON with text in it is UTF-8 on both: raw=1 takes the output as it is.
    if [ -n "${raw:-}" ]; then cp "$tmp/w.raw" "$tmp/w.out"; else iconv -f GBK -t UTF-8 <"$tmp/w.raw" >"$tmp/w.out"; fi
    # Messages name a file as it was given: the Z: path there, the Linux one here.
    local err
    err=$(iconv -f GBK -t UTF-8 <"$tmp/w.rawerr" | tr -d '\r'; printf x)
    err=${err%x}
    for i in "${!windows_paths[@]}"; do err=${err//"${windows_paths[i]}"/"${linux_paths[i]}"}; done
    printf '%s' "$err" >"$tmp/w.err"
    local ok=1
    [ "$ls" = "$ws" ] || ok=0
    cmp -s "$tmp/l.out" "$tmp/w.out" || ok=0
    cmp -s "$tmp/l.err" "$tmp/w.err" || ok=0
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
run_case 123 --banker-file @folder
run_case 000 --output @out.txt
cmp -s "$tmp/out.txt" <("$linux" 000 | head -c -1) || { echo "DIFFERS: the saved file"; failures=$((failures + 1)); }
run_case 000 --output @nofolder/out.txt
run_case --version
run_case --help
run_case

# One reader of options for both commands, and its messages.
run_case 123 --kill 12 --kill=13
run_case 123 --kill
run_case 123 --count=yes
run_case 123 -- --count
run_case 123 --kill 12 --kill-file @kill.txt
run_case 123 --kill-file - --banker-file -
run_case 123 --json
run_case 123 --kill 12 --banker 5 --explain 051
run_case 123 --kill 12 --banker 5 --explain 120
run_case 123 --kill 12 --banker 5 --stats
run_case 123 --kill 12 --banker 5 --stats --output @stats.txt
cmp -s <(iconv -f GBK -t UTF-8 "$tmp/stats.txt") <("$linux" 123 --kill 12 --banker 5 --stats) ||
    { echo "DIFFERS: the statistics written by --output"; failures=$((failures + 1)); }
run_case 123 --kill-file @kill.txt --output @kill.txt
run_case backtest --help
run_case backtest --draws @nodraws.csv
run_case backtest @h.txt --kill=12 --banker 5
run_case backtest @h.txt --kill 12 --json --json
run_case backtest @h.txt --last 99999999999 --json
for value in 0 -1 1x; do run_case backtest @h.txt --last "$value"; done
for value in 0 10000.01 1e3 -1; do run_case backtest @h.txt --price "$value"; done
run_case backtest @h.txt --price 10000 --prize=0 --json
run_case backtest @h.txt --prize 100000001
run_case backtest @missing.txt
run_case backtest @folder
run_case backtest @one.txt
input=h.txt run_case backtest - --kill 中12
input=one.txt run_case backtest - --json
run_case backtest - --banker-file -
# The same file however it is named, and it keeps its bytes.
cp "$tmp/h.txt" "$tmp/h.orig"
run_case backtest @h.txt --csv @h.txt
run_case backtest @h.txt --csv @./h.txt
run_case backtest @one.txt --kill-file @h.txt --csv @h.txt
cmp -s "$tmp/h.txt" "$tmp/h.orig" || { echo "DIFFERS: the history was written over"; failures=$((failures + 1)); }
# The trend: the tables, the JSON's figures (chances in six significant
# digits, a tiny one with its exponent) and the refusals.
run_case trend --help
run_case trend --draws @nodraws.csv
run_case trend @h.txt
run_case trend @h.txt --last 7 --json
for value in 0 -1 1x; do run_case trend @h.txt --last "$value"; done
run_case trend @missing.txt
input=one.txt run_case trend - --json
run_case trend @zeros.txt --json
run_case backtest @zeros.txt --banker 5
run_case backtest @zeros.txt --banker 5 --json
# The CSV is UTF-8 whatever the history's encoding, as on Linux.
run_case backtest @gbk.csv --csv @out.csv --json
"$linux" backtest "$tmp/gbk.csv" --csv "$tmp/linux.csv" --json >/dev/null
cmp -s "$tmp/out.csv" "$tmp/linux.csv" ||
    { echo "DIFFERS: the CSV"; failures=$((failures + 1)); }

# Conditions, tolerance and group play: the same lists, explanations and
# refusals, Chinese forms and dashes included.
run_case 123 --sum 10-17 --form 组六 --count
run_case 123 --kill 12 --banker 5 --sum 8,10-12 --odd 1,2 --prime 0-2 --big 1 --tolerance 1
run_case 123 --hundreds 0-4 --tens 0,3,6,9 --ones 1-9 --form pair,distinct --group
run_case 123 --span 2-7 --form 豹子，组三 --group --count
run_case 123 --sum '10 – 14' --group --output @groups.txt
cmp -s "$tmp/groups.txt" <("$linux" 123 --sum 10-14 --group | head -c -1) ||
    { echo "DIFFERS: the saved group list"; failures=$((failures + 1)); }
run_case 123 --kill 12 --banker 5 --sum 10-14 --explain 159
run_case 123 --kill 12 --banker 5 --sum 10-14 --tolerance 1 --explain 159
run_case 123 --kill 12 --banker 5 --sum 10-14 --span 0-5 --tolerance 1 --stats
run_case 123 --sum 10-14 --form 组三 --stats --json
for list in 28 17-10 1,a ''; do run_case 123 --sum "$list"; done
run_case 123 --form 对子
run_case 123 --tolerance -1
run_case backtest @h.txt --sum 10-17 --group
run_case backtest @h.txt --group --prize-pair 400 --price 1 --json
run_case backtest @h.txt --group --prize 5
run_case backtest @h.txt --prize-distinct 5

# The ledger: both programs add to the same ledger as it stood, and write the
# same lines but for the time recorded; then list, score and refuse alike.
printf '051 105\n 999' >"$tmp/numbers.txt"
printf '\xef\xbb\xbf编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码\r\n1,2026-01-01 10:00:00,2024005\r\n' >"$tmp/bad.csv"
without_times() { sed 's/^\([0-9]*\),[^,]*,/\1,,/' "$1"; }
# The lock file beside the ledger keeps the highest id ever given, so it is
# put back with the ledger: otherwise the second program would rightly go on
# from the first one's entry.
ledger_case() {
    for f in ledger.csv ledger.csv.lock; do
        [ -f "$tmp/$f" ] && cp "$tmp/$f" "$tmp/$f.before" || rm -f "$tmp/$f.before"
    done
    reset='cp "$tmp/ledger.csv" "$tmp/ledger.linux"
           for f in ledger.csv ledger.csv.lock; do
               [ -f "$tmp/$f.before" ] && cp "$tmp/$f.before" "$tmp/$f" || rm -f "$tmp/$f"
           done' \
        run_case "$@"
    cmp -s <(without_times "$tmp/ledger.linux") <(without_times "$tmp/ledger.csv") ||
        { echo "DIFFERS: the ledger after $*"; failures=$((failures + 1)); }
}
ledger_case ledger add --issue 2024005 123 --kill 12 --banker 5 --sum 10-17 --ledger @ledger.csv
ledger_case ledger add --issue=2024006 --group --multiple 2 456 --kill 中12 --form 组三,组六 --ledger @ledger.csv
input=numbers.txt ledger_case ledger add --issue 2024007 --numbers - --ledger @ledger.csv
ledger_case ledger add --issue 2024099 --numbers @numbers.txt --group --ledger @ledger.csv
ledger_case ledger remove 9 --ledger @ledger.csv
ledger_case ledger remove 3 --ledger @ledger.csv
run_case ledger list --ledger @ledger.csv
raw=1 run_case ledger list --json --ledger @ledger.csv
run_case ledger score @h.txt --ledger @ledger.csv
run_case ledger score @h.txt --json --price 1 --prize-pair 300 --ledger @ledger.csv
run_case ledger list --ledger @bad.csv
run_case ledger add --issue 1 123 --ledger @bad.csv
run_case ledger add --issue 1 123 --ledger @nofolder/ledger.csv
run_case ledger add --issue 1 123 --sum 0 --group --ledger @ledger.csv
run_case ledger --help
run_case ledger
# The program's draw history: both programs make the same file from the same
# imports and changes, then list, check and back-test from it alike.
printf '第2024031期 开奖号码：5 8 1\n第2024032期 开奖日期：2024-02-01 开奖号码：0 7 9\n' >"$tmp/page.txt"
draws_case() {
    [ -f "$tmp/draws.csv" ] && cp "$tmp/draws.csv" "$tmp/draws.csv.before" || rm -f "$tmp/draws.csv.before"
    reset='cp "$tmp/draws.csv" "$tmp/draws.linux"
           [ -f "$tmp/draws.csv.before" ] && cp "$tmp/draws.csv.before" "$tmp/draws.csv" || rm -f "$tmp/draws.csv"' \
        run_case "$@"
    cmp -s "$tmp/draws.linux" "$tmp/draws.csv" ||
        { echo "DIFFERS: the draws file after $*"; failures=$((failures + 1)); }
}
draws_case draws import @h.txt --draws @draws.csv
draws_case draws import @gbk.csv --draws @draws.csv
input=page.txt draws_case draws import - --draws @draws.csv
draws_case draws add 2024010 555 --date 2024-01-10 --draws @draws.csv
draws_case draws add 2024010 556 --draws @draws.csv
draws_case draws remove 2024011 --draws @draws.csv
draws_case draws remove 2024099 --draws @draws.csv
run_case draws list --last 5 --draws @draws.csv
raw=1 run_case draws list --json --last 3 --draws @draws.csv
run_case draws check --draws @draws.csv
raw=1 run_case draws check --json --draws @draws.csv
run_case backtest --kill 12 --banker 5 --draws @draws.csv
run_case trend --last 5 --draws @draws.csv
run_case ledger score --ledger @ledger.csv --draws @draws.csv
run_case draws list --draws @bad.csv
run_case draws --help
run_case draws

# What the last case printed (standard output or error) holds TEXT, on Windows.
expect() {
    grep -qF -- "$1" "$tmp/w.out" "$tmp/w.err" ||
        { echo "DIFFERS: expected \"$1\" after the case above"; failures=$((failures + 1)); }
}
# The lines players paste, each read as its draw, in UTF-8 and in GBK.
printf '%s\n' '福彩3D第2026226期 开奖号码：5 8 2' '第2026227期开奖号码：582' '第2026228期 开奖号码：５８２' \
    '2026-08-23 第2026229期 1 2 3' '第2026230期 试机号：111 开奖号码：456' '<td>2026231</td><td>7 8 9</td>' \
    '【福彩3D】第2026232期 开奖号码 321' 'NO.2026233 654' $'\xc2\xa0第2026234期 987' '🎉 第2026235期 开奖号码：012' \
    >"$tmp/pasted.txt"
grep -v -e '🎉' -e $'\xc2\xa0' "$tmp/pasted.txt" | iconv -f UTF-8 -t GBK >"$tmp/pasted-gbk.txt"
rm -f "$tmp/draws.csv"
draws_case draws import @pasted.txt --draws @draws.csv
expect "新增 10 期，已有而跳过 0 期，共 10 期"
run_case draws list --last 3 --draws @draws.csv
expect "第 2026235 期              012"
rm -f "$tmp/draws.csv"
draws_case draws import @pasted-gbk.txt --draws @draws.csv
expect "新增 8 期"
# A first line not read is refused, quoted as typed.
printf '第2026236期 号码：五八一\n2026237 581\n' >"$tmp/pasted-bad.txt"
draws_case draws import @pasted-bad.txt --draws @draws.csv
expect "第 1 行无法读取：第2026236期 号码：五八一"
# The draws file as an editor may save it again: GBK with CR ends, UTF-16,
# and a YYNNN issue kept as YYYYNNN.
printf '期号,开奖日期,开奖号码\r26001,2026-01-01,123\r2026002,,456\r' | iconv -f UTF-8 -t GBK >"$tmp/shape-gbk.csv"
printf '期号,开奖日期,开奖号码\r\n2026001,2026-01-01,123\r\n' | iconv -f UTF-8 -t UTF-16 >"$tmp/shape-utf16.csv"
run_case draws list --draws @shape-gbk.csv
expect "第 2026001 期  2026-01-01  123"
run_case draws list --draws @shape-utf16.csv
expect "第 2026001 期  2026-01-01  123"
printf '\xef\xbb\xbf期号,开奖日期,开奖号码\r\n2019358,,111\r\n2022003,,222\r\n' >"$tmp/years.csv"
run_case draws check --draws @years.csv
expect "缺 602 期：2020001–2022002"
run_case trend --last 18446744073709551616 --draws @years.csv
expect "开奖期数：2"
run_case draws list --draws ""
expect "--draws 后面应是开奖历史文件的路径，不能为空"

# With no --ledger the Windows program keeps its ledger in the roaming
# application data folder.
roaming=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | head -1)
rm -rf "$roaming/Vostrel"
if [ "$(wine "$windows" ledger add --issue 1 000 | tr -d '\r')" = 1 ] && [ -f "$roaming/Vostrel/ledger.csv" ]; then
    echo "same: the default ledger is in AppData\\Roaming\\Vostrel"
else
    echo "DIFFERS: the default ledger"; failures=$((failures + 1))
fi
rm -rf "$roaming/Vostrel"
if wine "$windows" draws add 2024001 123 >/dev/null && [ -f "$roaming/Vostrel/draws.csv" ]; then
    echo "same: the default draws file is in AppData\\Roaming\\Vostrel"
else
    echo "DIFFERS: the default draws file"; failures=$((failures + 1))
fi
rm -rf "$roaming/Vostrel"

# Histories that once crashed or were misread: JSON nested 100,000 deep (the
# 1 MB stack of a Windows main thread), UTF-16 from Notepad, a 1 MB line.
{ printf '{"result":'; head -c 100000 /dev/zero | tr '\0' '['; head -c 100000 /dev/zero | tr '\0' ']'; printf '}'; } >"$tmp/deep.json"
printf '\xef\xbb\xbf期号 开奖号码\r\n2024358 123\r\n2025001 456\r\n' | iconv -f UTF-8 -t UTF-16 >"$tmp/u16.txt"
{ printf '2024001 111\n2024002 '; head -c 1000000 /dev/zero | tr '\0' ','; } >"$tmp/long.txt"
run_case backtest @deep.json
run_case backtest @u16.txt --json
run_case backtest @long.txt

# Out of memory is a message and exit status 2, never a crash: a quarter of a
# gigabyte of the shortest draw lines is more draws than a 32-bit process holds.
# A 64-bit one holds them all, and running it out of memory would take more
# than the machine has: the case is the 32-bit build's.
if [ "${VOSTREL_WINDOWS_BITS:-32}" = 32 ]; then
    yes '1 123' | head -c 250000000 >"$tmp/huge.txt"
    wine "$windows" backtest "$(winpath "$tmp/huge.txt")" >"$tmp/w.raw" 2>"$tmp/w.rawerr"
    status=$?
    if [ "$status" = 2 ] && iconv -f GBK -t UTF-8 <"$tmp/w.rawerr" | grep -q '内存不足'; then
        echo "same: out of memory is reported"
    else
        echo "DIFFERS: out of memory (exit $status)"; head -c 300 "$tmp/w.rawerr"; failures=$((failures + 1))
    fi
    rm -f "$tmp/huge.txt"
else
    echo "skipped: out of memory, which a 64-bit process does not run into here"
fi

# Without wine32 nothing above would have run at all.
[ "$(wine "$windows" 123 --kill 12 --banker 5 --count)" = 183 ] || { echo "vostrel-cli.exe does not run"; exit 1; }
[ $failures = 0 ] && echo "all cases agree"
exit $failures
