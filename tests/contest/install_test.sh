#!/usr/bin/env bash
# `cmake --install` of this build into a throw-away prefix puts every
# program on the prefix's bin/, the documents (the README, docs/, the
# changelog and the licence) in share/doc/contest-checker/ and a man page
# for every program in share/man/man1/ that renders without a warning, each
# program starts from there, a task author's own folder
# (tests/contest/author/) builds a checker against the installed CMake
# package, and CPack makes the Debian package of the same files.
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
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
# Every document of the tree, by its path under share/doc/contest-checker/.
documents=(README.md CHANGELOG.md LICENSE)
for doc in "$source_dir"/docs/*.md; do documents+=("docs/${doc##*/}"); done
for doc in "${documents[@]}"; do
  cmp -s "$source_dir/$doc" "$scratch/prefix/share/doc/contest-checker/$doc" ||
    { echo "share/doc/contest-checker/$doc not installed as it is in the tree"; exit 1; }
done
# The man pages: one for every program (the guard too), each rendering
# without a warning to a page that names its program.
pages=("$@")
[[ " $* " == *" run-contest "* ]] && pages+=(run-contest-guard)
for program in "${pages[@]}"; do
  page="$scratch/prefix/share/man/man1/$program.1"
  [[ -f "$page" ]] || { echo "share/man/man1/$program.1 not installed"; exit 1; }
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [[ -z "$warnings" ]] || { echo "$program.1 renders with warnings: $warnings"; exit 1; }
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx)
  grep -q "^NAME$" <<<"$rendered" && grep -Eq "^ +$program +- " <<<"$rendered" ||
    { echo "$program.1 does not render to a page naming $program:"; echo "$rendered" | head -8; exit 1; }
done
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

# The author's folder: find_package(ContestChecker) and add_task_checker.
author="$(cd "$(dirname "$0")/author" && pwd)"
cmake -S "$author" -B "$scratch/author" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/author" >/dev/null || { echo "the author's judgment does not build"; exit 1; }
# Its checker grades a contest of two tests: 2 + 3 written right, then wrong.
mkdir -p "$scratch/contest/tests" "$scratch/contest/work"
cp "$scratch/author/checker-sum" "$scratch/contest/tests/SUM.exe"
printf '1\r\nSUM\r\n10\r\n2\r\n1\r\n5 5\r\n' >"$scratch/contest/tests/verseny.dat"
for test in 1 2; do
  printf '2 3\r\n' >"$scratch/contest/tests/SUM.be$test"
  printf '5\r\n' >"$scratch/contest/tests/SUM.ki$test"
  printf '\x12\0\0\0\0\0\0\0' >"$scratch/contest/work/SUM.st$test"
done
: >"$scratch/contest/work/SUM.exe"
printf '5\r\n' >"$scratch/contest/work/SUM.ki1"
printf '6\r\n' >"$scratch/contest/work/SUM.ki2"
(cd "$scratch/contest/work" && ../tests/SUM.exe) || { echo "the author's checker ended with $?"; exit 1; }
printf '  5  0\r\n 1.1 HELYES\r\n 2.1 HIBA: 5 helyett 6\r\n18 18 \r\n' >"$scratch/expected.grd"
cmp -s "$scratch/expected.grd" "$scratch/contest/work/SUM.grd" ||
  { echo "the author's checker wrote another grade file:"; od -c "$scratch/contest/work/SUM.grd"; exit 1; }
# A new add_task_checker line, and its target built at once: Ninja reruns
# CMake before it looks for the target (Make would stop with "No rule to
# make target" until the next build of all targets).
cp -r "$author" "$scratch/author-ninja"
cmake -G Ninja -S "$scratch/author-ninja" -B "$scratch/author-ninja/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/author-ninja/build" >/dev/null
echo 'add_task_checker(checker-sum-again Sum.cpp)' >>"$scratch/author-ninja/CMakeLists.txt"
cmake --build "$scratch/author-ninja/build" --target checker-sum-again >/dev/null ||
  { echo "a new add_task_checker line does not build by its target"; exit 1; }
[[ -x "$scratch/author-ninja/build/checker-sum-again" ]] || { echo "checker-sum-again not built"; exit 1; }

# Nothing but the judgment's headers is installed: a reach past them fails.
cmake -S "$author" -B "$scratch/author" -DAUTHOR_REACHES_PAST_THE_HEADER=ON >/dev/null
if reach=$(cmake --build "$scratch/author" --target checker-reach 2>&1); then
  echo "a judgment that includes framework/Framework.h builds against the package"; exit 1
fi
grep -q 'framework/Framework.h' <<<"$reach" || { echo "the reach failed for another reason:"; echo "$reach"; exit 1; }

if command -v dpkg-deb >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
  listing=$(dpkg-deb -c "$scratch"/package/contest-checker_*.deb)
  for program in "$@"; do
    grep -q " ./usr/bin/$program\$" <<<"$listing" || { echo "the package lacks usr/bin/$program"; exit 1; }
  done
  for doc in "${documents[@]}"; do
    grep -q " ./usr/share/doc/contest-checker/$doc\$" <<<"$listing" || { echo "the package lacks $doc"; exit 1; }
  done
  for program in "${pages[@]}"; do
    grep -q " ./usr/share/man/man1/$program.1\$" <<<"$listing" || { echo "the package lacks the man page of $program"; exit 1; }
  done
  for file in include/contest-checker/checker/Judgment.h include/contest-checker/checker/Messages.h \
              include/contest-checker/textfiles/TextTypes.h lib/cmake/ContestChecker/ContestCheckerConfig.cmake \
              lib/cmake/ContestChecker/TaskChecker.cmake lib/libcontest-checker-checker_entry.a; do
    grep -q " ./usr/$file\$" <<<"$listing" || { echo "the package lacks usr/$file"; exit 1; }
  done
  if grep -q '/framework/' <<<"$listing"; then echo "the package holds a framework header"; exit 1; fi
  if [[ " $* " == *" run-contest "* ]]; then
    grep -q ' ./usr/libexec/contest-checker/run-contest-guard$' <<<"$listing" || { echo "the package lacks the guard"; exit 1; }
  fi
fi
echo "installed and packaged: $*"
