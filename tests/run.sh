#!/usr/bin/env bash
# Builds the checker and runs every test: the Windows program (a MinGW-w64
# cross build) and the normal build, whose tests run both programs (the
# Windows one under Wine), then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets for FUZZ_SECONDS
# (default 30) each.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/ensure-tools.sh

echo "== Windows cross build"
bash scripts/ensure-tools.sh windows
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHECKER_WERROR=ON >/dev/null
cmake --build build-windows -j "$jobs"
bash tests/windows/zip_test.sh build-windows

echo "== build and test, the Windows program under Wine too"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHECKER_WERROR=ON -DCHECKER_BENCH=ON \
  -DCHECKER_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -E '^Windows\.'
# Under a heavy load Wine now and then fails to start a program at all (exit
# status 1, no output): each Windows test gets up to three tries.
ctest --test-dir build --output-on-failure -j "$(( jobs < 8 ? jobs : 8 ))" -R '^Windows\.' --repeat until-pass:3

echo "== build and test with sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCHECKER_SANITIZE=ON -DCHECKER_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz for ${FUZZ_SECONDS:-30} s per target"
bash scripts/ensure-tools.sh fuzz
bash tests/fuzz/fuzz.sh
