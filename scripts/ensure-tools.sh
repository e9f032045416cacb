#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test tools is missing.
# Usage: scripts/ensure-tools.sh [examples|fuzz|bench|windows]
#   examples: only what building the programs needs (no GoogleTest, no
#            Google Benchmark)
#   fuzz:    adds clang and its runtime
#   bench:   adds the time program
#   windows: adds the MinGW-w64 cross compiler and Wine, for the Windows
#            program and its tests
set -euo pipefail

missing=()
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need() { have_package "$1" || missing+=("$1"); }

need g++
need cmake
need make
# run-contest's sandbox.
need bubblewrap
# The man pages: help2man makes the tools' pages from their --help, pandoc
# the checkers' from Markdown (docs/man/); groff renders them for the test.
need help2man
need pandoc
need groff-base
if [[ "${1:-}" != examples ]]; then
  need libgtest-dev
  need libbenchmark-dev
  # The end-to-end tests of a device swapped in under a name and of the grade
  # file's syncs look at the system calls.
  need strace
  # The install test makes the Debian package (dpkg-shlibdeps), and builds a
  # task author's folder with Ninja, which takes a new program's target
  # right after its add_task_checker line is written.
  need dpkg-dev
  need ninja-build
  # The results page is checked as HTML5 and loaded in a headless browser.
  need tidy
  need chromium
  # run-contest's test of shards run side by side.
  need parallel
fi
if [[ "${1:-}" == fuzz ]]; then
  need clang
  need libclang-rt-dev
fi
if [[ "${1:-}" == bench ]]; then
  need time
fi
if [[ "${1:-}" == windows ]]; then
  need g++-mingw-w64-x86-64-posix
  need wine
  need wine64
fi

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
