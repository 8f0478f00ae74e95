#!/usr/bin/env bash
# Which Windows build `make test-windows` tests on this machine: prints 32 or
# 64, and on standard error one line saying which and why. The 32-bit build is
# the one players take, so it is tested wherever it can run; elsewhere the
# same sources built for 64-bit Windows are.
# Usage: pick-build.sh WIN64 BUILD32 BUILD64, WIN64 being the Makefile's:
# empty or auto to choose, 1 to force the 64-bit build, 0 the 32-bit one.
set -euo pipefail
here=$(dirname "$0")
force=${1:-auto}
build32=${2:-build-windows}
build64=${3:-build-windows64}

case "$force" in
1)
    echo "Windows tests: the 64-bit build ($build64), as WIN64=1 asks" >&2
    echo 64
    ;;
0)
    if ! why=$("$here/runs-32bit.sh"); then
        echo "Windows tests: WIN64=0 asks for the 32-bit build, but $why" >&2
        exit 1
    fi
    echo "Windows tests: the 32-bit build ($build32), as WIN64=0 asks" >&2
    echo 32
    ;;
auto | "")
    if why=$("$here/runs-32bit.sh"); then
        echo "Windows tests: the 32-bit build ($build32), since this machine runs 32-bit programs (WIN64=1 tests the 64-bit one)" >&2
        echo 32
    else
        echo "Windows tests: the 64-bit build ($build64), since $why; the 32-bit programs are built and packed all the same" >&2
        echo 64
    fi
    ;;
*)
    echo "WIN64 is 1 (the 64-bit build), 0 (the 32-bit one) or auto, not '$force'" >&2
    exit 2
    ;;
esac
