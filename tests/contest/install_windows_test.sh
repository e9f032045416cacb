#!/usr/bin/env bash
# The Windows cross build's `cmake --install` holds the CMake package too: a
# task author's folder (tests/contest/author/) cross-builds its checker
# against it with the toolchain file, a Windows program linked statically.
# Usage: install_windows_test.sh WINDOWS_BUILD_DIR TOOLCHAIN_FILE
set -euo pipefail
build=$1
toolchain=$2
scratch="$(mktemp -d "${TMPDIR:-/tmp}/install-windows-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
[[ -f "$scratch/prefix/include/checker/Judgment.h" ]] || { echo "include/checker/Judgment.h not installed"; exit 1; }
author="$(cd "$(dirname "$0")/author" && pwd)"
cmake -S "$author" -B "$scratch/author" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/author" >/dev/null || { echo "the author's judgment does not cross-build"; exit 1; }
[[ "$(head -c 2 "$scratch/author/checker-sum.exe")" == MZ ]] || { echo "checker-sum.exe is no Windows program"; exit 1; }
echo "cross-built against the installed package: checker-sum.exe"
