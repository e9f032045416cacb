#!/usr/bin/env bash
# Times whole checker runs against the least a program can do with the same
# files. Builds the deployed checker (the README's build line) and
# bench/Floor.c in build-bench, makes two contests under build-bench/contests
# and prints, for each, the checker's median time as a ratio to the floor's
# and to cat's over the same files, and the checker's peak resident memory.
# The durable floor writes its one file as the checker writes the grade file
# (synced, renamed, the directory synced); the difference between the two
# floors, as a share of the checker's time, is the cost of that durability.
#   20 small tests  20 correct answers of five numbers each
#   blank line      one test whose output is the correct answer followed by
#                   BLANK_MIB (default 256) MiB of blanks and a line end
# Each sample is a batch of runs of one program (40 of the small contest, 1
# of the blank line); the programs alternate, and the median is taken over
# BENCH_ROUNDS (default 11) samples of each.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${BENCH_ROUNDS:-11}
blank_mib=${BLANK_MIB:-256}
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 6)) && jobs=6
build=build-bench

bash scripts/ensure-tools.sh bench
# The deployed build (the README's build line), with the bench programs beside it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHECKER_TESTS=OFF -DCHECKER_STATIC=ON \
  -DCHECKER_BENCH=ON -DCHECKER_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target checker bench_floor time_runs >/dev/null
checker=$PWD/$build/checker
floor=$PWD/$build/bench/bench_floor
timer=$PWD/$build/bench/time_runs
work=$PWD/$build/contests
rm -rf "$work"

suffixes=(1 2 3 4 5 6 7 8 9 a b c d e f g h i j k)
crlf=$'\r\n'

# make_contest NAME TESTS: the test directory NAME/tests/ABC with the checker
# as ABC.exe and a contest file of TESTS tests, and the empty contestant
# directory NAME/contestant with its program file.
make_contest() {
  local dir=$work/$1 tests=$2
  mkdir -p "$dir/tests/ABC" "$dir/contestant"
  cp "$checker" "$dir/tests/ABC/ABC.exe"
  local scores
  scores=$(printf '1 %.0s' $(seq "$tests"))
  printf '1\r\nABC\r\n2\r\n%s\r\n1\r\n%s\r\n' "$tests" "$scores" >"$dir/tests/ABC/verseny.dat"
  : >"$dir/contestant/ABC.exe"
}

# The files a run reads, as the checker names them from its contestant directory.
files_read() {
  local tests=$1 n
  echo ../tests/ABC/verseny.dat ABC.exe
  for n in "${suffixes[@]:0:$tests}"; do
    echo "ABC.st$n ABC.ki$n ../tests/ABC//ABC.be$n ../tests/ABC//ABC.ki$n"
  done
}

make_contest small 20
for i in $(seq 20); do
  n=${suffixes[$((i - 1))]}
  printf '40 5 0\r\n' >"$work/small/tests/ABC/ABC.be$n"
  printf '%d %d %d %d %d\r\n' $i $((i + 5)) $((i + 10)) $((i + 15)) $((i + 20)) >"$work/small/tests/ABC/ABC.ki$n"
  printf '%d %d %d %d %d\r\n' $((i + 20)) $((i + 10)) $i $((i + 15)) $((i + 5)) >"$work/small/contestant/ABC.ki$n"
  printf '\x12\0\0\0\0\0\0\0' >"$work/small/contestant/ABC.st$n"
done

make_contest blank 1
printf '3 3 0\r\n' >"$work/blank/tests/ABC/ABC.be1"
printf '1 2 3\r\n' >"$work/blank/tests/ABC/ABC.ki1"
{ printf '3 1 2'; head -c $((blank_mib << 20)) /dev/zero | tr '\0' ' '; printf '\r\n'; } >"$work/blank/contestant/ABC.ki1"
printf '\x12\0\0\0\0\0\0\0' >"$work/blank/contestant/ABC.st1"

# check NAME TESTS: one run must pass every test, so that no failing run is timed.
check() {
  local dir=$work/$1/contestant
  (cd "$dir" && ../tests/ABC/ABC.exe >/dev/null)
  local passed
  passed=$(grep -c HELYES "$dir/ABC.grd" || true)
  if [[ $passed != "$2" ]]; then
    echo "bench: the $1 contest passed $passed of $2 tests" >&2
    exit 1
  fi
}

# measure NAME TESTS BATCH LABEL: the line of the table for one contest.
measure() {
  local name=$1 tests=$2 batch=$3 label=$4 dir=$work/$1/contestant
  check "$name" "$tests"
  local files
  read -r -a files <<<"$(files_read "$tests" | tr '\n' ' ')"
  cat "${files[@]/#/$dir/}" >/dev/null 2>&1 || true  # into the page cache
  local times rss
  times=$("$timer" "$rounds" "$batch" "$dir" \
    : checker ../tests/ABC/ABC.exe \
    : floor "$floor" floor.grd "${files[@]}" \
    : durable "$floor" --durable floor.grd "${files[@]}" \
    : cat /bin/cat "${files[@]}")
  rss=$(cd "$dir" && /usr/bin/time -f %M ../tests/ABC/ABC.exe 2>&1 >/dev/null | tail -n 1)
  echo "$times" | awk -v label="$label" -v rss="$rss" '
    { t[$1] = $2 }
    END {
      printf "%-16s %11.1f %9.1f %9.1f %9.1f %8.2f %9.2f %7.2f %6.0f%% %8d\n", label, t["checker"], t["floor"],
             t["durable"], t["cat"], t["checker"] / t["floor"], t["checker"] / t["durable"], t["checker"] / t["cat"],
             100 * (t["durable"] - t["floor"]) / t["checker"], rss
    }'
}

printf '%-16s %11s %9s %9s %9s %8s %9s %7s %7s %8s\n' contest "checker us" "floor us" "durable" "cat us" "/ floor" \
  "/ durable" "/ cat" "sync" "RSS KiB"
measure small 20 40 "20 small tests"
measure blank 1 1 "${blank_mib} MiB blanks"
linking=static
readelf -l "$checker" 2>/dev/null | grep -q "program interpreter" && linking=dynamic
echo "(medians of $rounds alternating samples; the checker is linked $linking; durable: the floor writing its"
echo " file as the checker writes the grade file, synced and renamed; sync: that difference as a share of the"
echo " checker's time)"
