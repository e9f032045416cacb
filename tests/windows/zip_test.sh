#!/usr/bin/env bash
# CPack of the Windows cross build makes the zip an organiser unpacks: every
# checker program, grade-report, the README, the changelog and the licence
# side by side, and the documents in docs/ (not run-contest, a Linux
# program).
# Usage: zip_test.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=$1
rm -f "$build"/contest-checker-*-windows-x86_64.zip
(cd "$build" && cpack >/dev/null)
zips=("$build"/contest-checker-*-windows-x86_64.zip)
[[ -f "${zips[0]}" ]] || { echo "no Windows zip in $build"; exit 1; }
listing=$(cmake -E tar tf "${zips[0]}")
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
files=(checker.exe checker-tokens.exe checker-reals.exe checker-rows.exe grade-report.exe README.md CHANGELOG.md LICENSE)
for doc in "$source_dir"/docs/*.md; do files+=("docs/${doc##*/}"); done
for file in "${files[@]}"; do
  grep -q "^contest-checker-[^/]*/$file\$" <<<"$listing" || { echo "the Windows zip lacks $file"; exit 1; }
done
# run-contest is a Linux program: the zip does not carry it.
if grep -q 'run-contest' <<<"$listing"; then echo "the Windows zip carries run-contest"; exit 1; fi
echo "Windows zip: ${zips[0]##*/}"
