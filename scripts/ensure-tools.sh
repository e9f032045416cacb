#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test tools is missing.
# Usage: scripts/ensure-tools.sh [fuzz|bench]
#   ("fuzz" adds clang and its runtime, "bench" the time program)
set -euo pipefail

missing=()
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need() { have_package "$1" || missing+=("$1"); }

need g++
need cmake
need make
need libgtest-dev
need libbenchmark-dev
if [[ "${1:-}" == fuzz ]]; then
  need clang
  need libclang-rt-dev
fi
if [[ "${1:-}" == bench ]]; then
  need time
fi

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
