#!/usr/bin/env bash
# Runs one fuzzer for a given time on a fresh copy of its seed corpus, so the
# committed seeds are never changed by a run. A crash, leak, sanitizer report,
# mismatch or timeout fails the run: the whole report is printed and the input
# that caused it is kept in ARTIFACT_DIR, which outlives the run.
# Usage: run-fuzzer.sh FUZZER SEED_DIR SECONDS ARTIFACT_DIR [extra libFuzzer flags]
set -uo pipefail
if [ $# -lt 4 ]; then
    echo "usage: $0 FUZZER SEED_DIR SECONDS ARTIFACT_DIR [libFuzzer flags]" >&2
    exit 2
fi
# Absolute paths: the fuzzer runs in a folder of its own.
fuzzer=$(realpath -e "$1") || { echo "run-fuzzer: no fuzzer at $1" >&2; exit 2; }
seeds=$(realpath -e "$2") || { echo "run-fuzzer: no seed folder at $2" >&2; exit 2; }
seconds=$3
mkdir -p "$4" && artifacts=$(realpath -e "$4") || exit 2
shift 4
name=$(basename "$fuzzer")
# A fuzzer's own flags, such as a larger -max_len, stand beside this script.
flags_file="$(dirname "$(realpath "$0")")/$name.flags"
if [ -f "$flags_file" ]; then
    read -r -a own_flags <"$flags_file"
    set -- "${own_flags[@]}" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work/corpus"

(cd "$work" && exec "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$@" corpus) >"$work/log" 2>&1
status=$?

if [ "$status" -ne 0 ]; then
    cat "$work/log"
    echo "run-fuzzer: $name FAILED (exit status $status)"
    grep -h 'Test unit written to' "$work/log" | sed 's/^.*Test unit written to /run-fuzzer: the input is kept in /'
    exit 1
fi

figure() { sed -n "s/^stat::$1: *//p" "$work/log" | tail -n 1; }
echo "$name: $(figure number_of_executed_units) runs in $seconds s, $(figure average_exec_per_sec) exec/s," \
     "peak $(figure peak_rss_mb) MB"
