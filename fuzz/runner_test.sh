#!/usr/bin/env bash
# The runner must fail a run whose target crashes, keep the crashing input,
# and pass a run whose target does not.
# Usage: runner_test.sh RUNNER ABORTING_PROBE HARMLESS_PROBE
set -euo pipefail
runner=$1
aborting=$2
harmless=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
probe_dir=$(dirname "$(realpath "$0")")/probe
mkdir "$tmp/seeds"
cp "$probe_dir/calm" "$probe_dir/boom" "$tmp/seeds/"

if "$runner" "$aborting" "$tmp/seeds" 5 "$tmp/artifacts" >"$tmp/log" 2>&1; then
    cat "$tmp/log"; echo "FAIL: the runner passed a target that aborts"; exit 1
fi
grep -q 'FAILED' "$tmp/log" || { cat "$tmp/log"; echo "FAIL: no failure message"; exit 1; }
grep -q 'deadly signal' "$tmp/log" || { cat "$tmp/log"; echo "FAIL: the report was not printed"; exit 1; }
kept=$(sed -n 's/^run-fuzzer: the input is kept in //p' "$tmp/log")
[ -n "$kept" ] && [ "$(cat "$kept")" = boom ] || { cat "$tmp/log"; echo "FAIL: crashing input not kept"; exit 1; }
echo "aborting target: failed as it must, input kept"

rm "$tmp/seeds/boom"
"$runner" "$harmless" "$tmp/seeds" 3 "$tmp/artifacts2" >"$tmp/log" 2>&1 || { cat "$tmp/log"; echo "FAIL: harmless target failed"; exit 1; }
grep -Eq 'exec/s' "$tmp/log" || { cat "$tmp/log"; echo "FAIL: no exec/s figure"; exit 1; }
[ -z "$(ls -A "$tmp/artifacts2")" ] || { echo "FAIL: artifacts from a clean run"; exit 1; }
cat "$tmp/log"
echo "harmless target: passed"
