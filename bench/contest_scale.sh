#!/usr/bin/env bash
# grade-contest at contest scale: 10,000 contestants and 3 tasks of 3 tests
# each, graded by grade-contest and by the README's xargs recipe running the
# same checkers, as many at once as there are processors, in alternating
# samples. Prints each sample's wall-clock time, the medians, their ratio,
# how many contestants a minute each grades, and grade-contest's peak
# resident memory (GNU time). Both start from the grade files of a warm-up
# run, so both replace a grade file in every run.
#   CONTEST_CONTESTANTS  number of contestants (default 10000)
#   BENCH_ROUNDS         samples of each (default 5)
#   BENCH_JOBS           runs at once (default: the number of processors)
#   CONTEST_BASELINE     another grade-contest program (an earlier build) to
#                        time in the same samples, for comparison
# Usage: bash bench/contest_scale.sh   (from any directory; builds into build-contest-bench/)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count=${CONTEST_CONTESTANTS:-10000}
rounds=${BENCH_ROUNDS:-5}
jobs=${BENCH_JOBS:-$(nproc)}
build="$root/build-contest-bench"

bash "$root/scripts/ensure-tools.sh" bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHECKER_TESTS=OFF >/dev/null
cmake --build "$build" --target checker grade-contest -j 6 >/dev/null
contest="$build/contest/grade-contest"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/contest-scale-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Three tasks of three tests each, every one a copy of the checker: the
# answer of test t is the numbers 1..t.
tasks=(ABC XYZ PQR)
{
  printf '3\r\n'
  for task in "${tasks[@]}"; do printf '%s\r\n1\r\n3\r\n1\r\n1 1 1\r\n' "$task"; done
} >verseny.dat
for task in "${tasks[@]}"; do
  mkdir -p "tests/$task"
  cp verseny.dat "tests/$task/"
  cp "$build/checker" "tests/$task/$task.exe"
  for t in 1 2 3; do
    printf '9 %d 0\r\n' "$t" >"tests/$task/$task.be$t"
    seq -s ' ' 1 "$t" | sed 's/$/\r/' >"tests/$task/$task.ki$t"
  done
done

# One contestant's files, copied for every contestant: a program file, and
# for each test an output (right for tests 1 and 3, wrong for test 2) and a
# time file of 18 ticks.
mkdir -p template c
for task in "${tasks[@]}"; do
  : >"template/$task.exe"
  for t in 1 2 3; do
    printf '\x12\x00\x00\x00\x00\x00\x00\x00' >"template/$task.st$t"
  done
  printf '1\r\n' >"template/$task.ki1"
  printf '2 2\r\n' >"template/$task.ki2"
  printf '3 2 1\r\n' >"template/$task.ki3"
done
seq -f 'c/%05g' 0 $((count - 1)) | xargs -P 6 -n 200 sh -c 'for d; do cp -R template "$d"; done' sh

task_args=()
for task in "${tasks[@]}"; do task_args+=(--task "tests/$task"); done
run_contest() { "$contest" -j "$jobs" "${task_args[@]}" -C c >table.txt 2>log.txt; }
baseline=${CONTEST_BASELINE:-}
run_baseline() { "$baseline" -j "$jobs" "${task_args[@]}" -C c >table-baseline.txt 2>log-baseline.txt; }
# The README's recipe, for every contestant and task in the same order.
run_xargs() {
  for d in c/*/; do
    for task in "${tasks[@]}"; do printf '%s\0%s\0' "$d" "$scratch/tests/$task/$task.exe"; done
  done | xargs -0 -P "$jobs" -n 2 sh -c 'cd "$1" && exec "$2"' sh
}

milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

echo "$count contestants x ${#tasks[@]} tasks, $jobs at once"
run_contest || true
xs=() gs=() bs=()
for ((r = 1; r <= rounds; r++)); do
  x=$(milliseconds run_xargs)
  g=$(milliseconds run_contest)
  xs+=("$x") gs+=("$g")
  line="  sample $r: xargs $(seconds "$x") s, grade-contest $(seconds "$g") s"
  if [[ -n "$baseline" ]]; then
    b=$(milliseconds run_baseline)
    bs+=("$b")
    line+=", baseline $(seconds "$b") s"
  fi
  echo "$line"
done
x=$(median "${xs[@]}")
g=$(median "${gs[@]}")
echo "median: xargs $(seconds "$x") s, grade-contest $(seconds "$g") s, ratio $(awk -v g="$g" -v x="$x" 'BEGIN { printf "%.3f", g / x }')"
if [[ -n "$baseline" ]]; then
  b=$(median "${bs[@]}")
  echo "baseline: $(seconds "$b") s, grade-contest against it $(awk -v g="$g" -v b="$b" 'BEGIN { printf "%.3f", g / b }')"
fi
echo "contestants a minute: xargs $((count * 60000 / x)), grade-contest $((count * 60000 / g))"
tail -n 1 log.txt
/usr/bin/time -f "grade-contest peak resident memory: %M KiB" "$contest" -j "$jobs" "${task_args[@]}" -C c \
  >/dev/null 2>time.txt || true
tail -n 1 time.txt
