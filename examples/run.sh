#!/usr/bin/env bash
# Runs the example contest: the checker, placed in a copy of examples/tests as
# ABC.exe, judges a copy of each directory under examples/contestants. For each
# it prints the console lines, the exit status and the grade file, then the
# results table of all of them.
#
# Console lines are shown with every CR LF as a plain line break; any other
# byte outside 0x20..0x7E (a lone CR or LF included) is shown as \xHH. The
# grade file is shown by grade-report --text: line by line, each message
# decoded ("HIBA: A megoldás hibás") with its exact bytes beside it
# ("HIBA: A megold\xE1s hib\xA0s"). The repository is not changed: everything
# runs in a temporary directory that is removed at the end.
#
# Usage: bash examples/run.sh   (from any directory)
set -euo pipefail

examples="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$examples")"

bash "$root/scripts/ensure-tools.sh"
# Builds quietly; the build's own output is shown only when it fails.
quietly() {
  local log
  if ! log="$("$@" 2>&1)"; then
    printf '%s\n' "$log" >&2
    exit 1
  fi
}
if [[ ! -f "$root/build/CMakeCache.txt" ]]; then
  quietly cmake -S "$root" -B "$root/build" -DCHECKER_WERROR=ON
fi
quietly cmake --build "$root/build" --target checker grade-report
report="$root/build/report/grade-report"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/checker-examples-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

cp -R "$examples/tests" "$scratch/tests"
cp "$root/build/checker" "$scratch/tests/ABC.exe"

# Prints a file's bytes as described above, each line indented.
show() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) {
        b = $i + 0
        if (cr) { cr = 0; if (b == 10) { printf "\n"; fresh = 1; continue } printf "\\x0D" }
        if (b == 13) { cr = 1; continue }
        fresh = 0
        if (b >= 32 && b < 127) printf "%c", b; else printf "\\x%02X", b
      } }
    END { if (cr) printf "\\x0D"; if (NR > 0 && (cr || !fresh)) printf "\n" }' |
    sed 's/^/    /'
}

for contestant in "$examples"/contestants/*/; do
  name="$(basename "$contestant")"
  work="$scratch/contestants/$name"
  mkdir -p "$work"
  cp -R "$contestant." "$work"

  status=0
  (cd "$work" && "$scratch/tests/ABC.exe") >"$scratch/console" || status=$?

  echo "== $name"
  if [[ -s "$scratch/console" ]]; then
    echo "  console:"
    show "$scratch/console"
  else
    echo "  console: (nothing)"
  fi
  echo "  exit status: $status"
  if [[ -f "$work/ABC.grd" ]]; then
    echo "  ABC.grd:"
    "$report" ABC --text "$work" | sed 's/^/    /' || true
  else
    echo "  ABC.grd: (not written)"
  fi
done

echo "== results"
"$report" ABC --contest "$scratch/tests/verseny.dat" "$scratch"/contestants/*/ | sed '/./s/^/  /' || true
