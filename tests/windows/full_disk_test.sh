#!/usr/bin/env bash
# Save onto a full disk: a tmpfs of one page, which the earlier file fills, seen by the Windows program through
# Wine's Z: drive, holding an earlier file that must come through intact. Once as a file the Save replaces, and
# once with a second name, which the Save must write in place and so must find the room for first.
# Usage: full_disk_test.sh SAVE_TEST_EXE
set -euo pipefail
exe=$1
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=4k tmpfs "$disk" 2>/dev/null; then
    rmdir "$disk"
    echo "SKIPPED: mounting a tmpfs needs root"
    exit 77
fi
printf earlier >"$disk/old.txt"

log=$(mktemp)
trap 'umount "$disk"; rmdir "$disk"; rm -f "$log"' EXIT
for names in old.txt "old.txt twin.txt"; do
    [ "$names" = old.txt ] || ln "$disk/old.txt" "$disk/twin.txt"
    VOSTREL_FULL_DISK="Z:${disk//\//\\}" wine "$exe" --gtest_filter='*FullDisk*' >"$log" 2>&1 || true
    cat "$log"
    grep -q '^\[  PASSED  \] 1 test' "$log" || { echo "the full-disk save test did not pass ($names)"; exit 1; }
    # No temporary file is left behind either.
    left=$(ls -A "$disk" | tr '\n' ' ')
    [ "$left" = "$names " ] || { echo "left on the disk: $left"; exit 1; }
    for name in $names; do
        [ "$(cat "$disk/$name")" = earlier ] || { echo "$name changed"; exit 1; }
    done
done
echo "full disk: earlier file intact, replaced or written in place"
