#!/usr/bin/env bash
# `cmake --install` of this build into a throw-away prefix puts every
# program on the prefix's bin/ and the README beside the docs, each program
# starts from there, and CPack makes the Debian package of the same files.
# Usage: install_test.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
scratch="$(mktemp -d "${TMPDIR:-/tmp}/install-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for program in "$@"; do
  [[ -x "$scratch/prefix/bin/$program" ]] || { echo "bin/$program not installed"; exit 1; }
done
[[ -f "$scratch/prefix/share/doc/contest-checker/README.md" ]] || { echo "README not installed"; exit 1; }
PATH="$scratch/prefix/bin:$PATH" grade-contest --version | grep -qx 'grade-contest 1.0.0' ||
  { echo "grade-contest from the PATH gives no version"; exit 1; }
if [[ " $* " == *" run-contest "* ]]; then
  # run-contest finds its guard in libexec/ beside bin/, and refuses no
  # option of its own for want of it.
  [[ -x "$scratch/prefix/libexec/contest-checker/run-contest-guard" ]] || { echo "the guard not installed"; exit 1; }
  PATH="$scratch/prefix/bin:$PATH" run-contest --version | grep -qx 'run-contest 1.0.0' ||
    { echo "run-contest from the PATH gives no version"; exit 1; }
  out=$(PATH="$scratch/prefix/bin:$PATH" run-contest --task=/nonexistent /nonexistent 2>&1 || true)
  grep -q 'run-contest-guard' <<<"$out" && { echo "installed run-contest does not find its guard"; exit 1; }
fi
PATH="$scratch/prefix/bin:$PATH" grade-report --help >/dev/null ||
  { echo "grade-report from the PATH does not start"; exit 1; }

if command -v dpkg-deb >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
  listing=$(dpkg-deb -c "$scratch"/package/contest-checker_*.deb)
  for program in "$@"; do
    grep -q " ./usr/bin/$program\$" <<<"$listing" || { echo "the package lacks usr/bin/$program"; exit 1; }
  done
  grep -q ' ./usr/share/doc/contest-checker/README.md$' <<<"$listing" || { echo "the package lacks the README"; exit 1; }
  if [[ " $* " == *" run-contest "* ]]; then
    grep -q ' ./usr/libexec/contest-checker/run-contest-guard$' <<<"$listing" || { echo "the package lacks the guard"; exit 1; }
  fi
fi
echo "installed and packaged: $*"
