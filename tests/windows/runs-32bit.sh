#!/usr/bin/env bash
# Exits 0 where Wine can run 32-bit Windows programs on this machine; else says
# why on standard output and exits 1. The probe is Wine's 32-bit loader (from
# wine32:i386), which must start and print its version: without wine32 it is
# missing, and where the kernel runs no 32-bit programs at all its exec fails
# ("Exec format error"). A 32-bit Windows program is no probe by itself:
# without wine32 it exits 0 having printed nothing.
set -uo pipefail
loader=/usr/lib/wine/wine

if [ ! -e "$loader" ]; then
    echo "Wine's 32-bit loader $loader is missing (wine32:i386; scripts/install-deps --windows installs it)"
    exit 1
fi
# Run by bash itself: execvp (timeout's, env's) hands a file the kernel cannot
# run to /bin/sh as a script, which hides the real reason.
out=$("$loader" --version 2>&1 </dev/null)
status=$?
case "$out" in
wine-*) exit 0 ;;
esac
# bash words a failed exec as "...: cannot execute binary file: Exec format error".
why=$(printf '%s\n' "$out" | head -n 1 | sed -E 's/^.*(cannot execute|: )//; s/^[: ]+//')
if [ $status -eq 126 ] || [ $status -eq 127 ]; then
    echo "this machine runs no 32-bit programs (Wine's 32-bit loader: ${why:-exit status $status})"
else
    echo "Wine's 32-bit loader does not start (exit status $status${why:+: $why})"
fi
exit 1
