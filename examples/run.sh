#!/usr/bin/env bash
# Runs the example contest: four tasks, each with its own test directory and
# its own checker, and every contestant judged on every task. For each task
# the program that checks it is placed, as TASK.exe, in a copy of
# examples/tests/TASK together with a copy of the contest's one verseny.dat,
# as an organiser deploys it; then it judges a copy of each directory under
# examples/contestants. For each run it prints the console lines, the exit
# status and the grade file, and after the last contestant the task's results
# table.
#
# Then the organiser's whole road on real programs (Linux): the contestants'
# programs of examples/programs/*.c, built with the system's C compiler
# (cc), one contestant each, are run on task ABC's tests by run-contest in
# its sandbox, and graded by grade-contest; it prints run-contest's log and
# summary, each contestant's record of the runs (ABC.run) and the results
# table.
#
# Console lines are shown with every CR LF as a plain line break; any other
# byte outside 0x20..0x7E (a lone CR or LF included) is shown as \xHH. The
# grade file is shown by grade-report --text: line by line, each message
# decoded ("HIBA: A megoldás hibás") with its exact bytes beside it
# ("HIBA: A megold\xE1s hib\xA0s"). The repository is not changed: everything
# runs in a temporary directory that is removed at the end; only the build
# directory build-examples is made.
#
# Usage: bash examples/run.sh   (from any directory)
set -euo pipefail

examples="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$examples")"
build="$root/build-examples"

# Each task of the contest and the program (build target) that checks it.
tasks=(ABC SZAVAK KERULET STAT)
declare -A program_of=(
  [ABC]=checker
  [SZAVAK]=checker-tokens
  [KERULET]=checker-reals
  [STAT]=checker-rows
)

bash "$root/scripts/ensure-tools.sh" examples
# Builds quietly; the build's own output is shown only when it fails.
quietly() {
  local log
  if ! log="$("$@" 2>&1)"; then
    printf '%s\n' "$log" >&2
    exit 1
  fi
}
# Only the programs shown here: no tests, so no GoogleTest is needed.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  quietly cmake -S "$root" -B "$build" -DCHECKER_TESTS=OFF -DCHECKER_WERROR=ON
fi
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 6)) && jobs=6
road_targets=()
[[ $(uname -s) == Linux ]] && road_targets=(run-contest run-contest-guard grade-contest)
quietly cmake --build "$build" -j "$jobs" --target "${program_of[@]}" grade-report "${road_targets[@]}"
report="$build/report/grade-report"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/checker-examples-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The test directories: each task's tests, the contest file beside them (one
# file for the whole contest, copied into every task's directory: a checker
# reads verseny.dat from its own directory) and the task's checker.
for task in "${tasks[@]}"; do
  mkdir -p "$scratch/tests/$task"
  cp "$examples/tests/$task/"* "$examples/tests/verseny.dat" "$scratch/tests/$task/"
  cp "$build/${program_of[$task]}" "$scratch/tests/$task/$task.exe"
done
cp -R "$examples/contestants" "$scratch/contestants"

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

for task in "${tasks[@]}"; do
  echo "=== task $task, checked by ${program_of[$task]}"
  for work in "$scratch"/contestants/*/; do
    name="$(basename "$work")"
    status=0
    (cd "$work" && "$scratch/tests/$task/$task.exe") >"$scratch/console" || status=$?

    echo "== $name $task"
    if [[ -s "$scratch/console" ]]; then
      echo "  console:"
      show "$scratch/console"
    else
      echo "  console: (nothing)"
    fi
    echo "  exit status: $status"
    if [[ -f "$work/$task.grd" ]]; then
      echo "  $task.grd:"
      "$report" "$task" --contest "$scratch/tests/$task/verseny.dat" --text "$work" | sed 's/^/    /' || true
    else
      echo "  $task.grd: (not written)"
    fi
  done

  echo "== results of $task"
  "$report" "$task" --contest "$scratch/tests/$task/verseny.dat" "$scratch"/contestants/*/ | sed '/./s/^/  /' || true
  echo
done

# The organiser's road on real programs: run, then grade.
if [[ $(uname -s) == Linux ]]; then
  echo "=== the whole road: run-contest runs examples/programs on task ABC, grade-contest grades"
  for source in "$examples"/programs/*.c; do
    name="$(basename "$source" .c)"
    mkdir -p "$scratch/road/$name"
    cc -O2 -o "$scratch/road/$name/ABC.exe" "$source"
  done
  "$build/runner/run-contest" --task="$scratch/tests/ABC" --contestants="$scratch/road" 2>&1 |
    sed "s|$scratch/road/||g; s/^/  /" || true
  for work in "$scratch"/road/*/; do
    echo "== $(basename "$work") ABC.run"
    sed 's/^/    /' "$work/ABC.run"
  done
  echo "== results of ABC"
  (cd "$scratch/road" && "$build/contest/grade-contest" --task="$scratch/tests/ABC" ./*/ 2>&1) | sed '/./s/^/  /' || true
fi
