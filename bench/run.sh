#!/usr/bin/env bash
# Times whole runs of the checker and of each stock program against the least
# a program can do with the same files. Builds the deployed programs (the
# README's build line) and bench/Floor.c in build-bench, makes two contests
# per program under build-bench/contests and prints, for each, the program's
# median time as a ratio to each floor's and to cat's over the same files, and
# its peak resident memory. The floors:
#   floor    opens each file the program reads, reads it to the end in
#            128 KiB blocks, closes it, then writes one small file
#   durable  the same, writing its file as a checker writes the grade file
#            (synced, renamed, the directory synced); the difference between
#            the two, as a share of the program's time, is the cost of that
#            durability ("sync")
#   checked  the durable floor that also looks at each file before opening
#            it, as a checker must so that no device or FIFO is ever opened
#            (on Linux as the host layer does: a path-only open, fstat, the
#            open through /proc/self/fd; elsewhere stat, open, fstat): a
#            program's own run cannot cost less
# The contests, for each program:
#   20 small tests  20 correct answers: five numbers each for checker, eight
#                   words for checker-tokens (one a line in the output), five
#                   reals for checker-reals (more digits in the output), three
#                   rows of four tokens for checker-rows
#   blank line      one test whose output is the correct answer followed by
#                   BLANK_MIB (default 256) MiB of blanks and a line end (for
#                   checker-rows: the first of its three lines)
# Each sample is a batch of runs of one program (40 of the small contest, 1
# of the blank line); the programs alternate, and the median is taken over
# BENCH_ROUNDS (default 21) samples of each. BENCH_PROGRAMS (default all
# four) names the programs to time.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${BENCH_ROUNDS:-21}
blank_mib=${BLANK_MIB:-256}
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 6)) && jobs=6
build=build-bench
read -r -a programs <<<"${BENCH_PROGRAMS:-checker checker-tokens checker-reals checker-rows}"

bash scripts/ensure-tools.sh bench
# The deployed build (the README's build line), with the bench programs beside it.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHECKER_TESTS=OFF -DCHECKER_STATIC=ON \
  -DCHECKER_BENCH=ON -DCHECKER_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${programs[@]}" bench_floor time_runs >/dev/null
floor=$PWD/$build/bench/bench_floor
timer=$PWD/$build/bench/time_runs
work=$PWD/$build/contests
rm -rf "$work"

suffixes=(1 2 3 4 5 6 7 8 9 a b c d e f g h i j k)

# make_contest NAME PROGRAM TESTS ROWS: the test directory NAME/tests/ABC with
# PROGRAM as ABC.exe and a contest file of TESTS tests of ROWS score rows, and
# the empty contestant directory NAME/contestant with its program file.
make_contest() {
  local dir=$work/$1 program=$2 tests=$3 rows=$4 r
  mkdir -p "$dir/tests/ABC" "$dir/contestant"
  cp "$build/$program" "$dir/tests/ABC/ABC.exe"
  local scores
  scores=$(printf '1 %.0s' $(seq "$tests"))
  {
    printf '1\r\nABC\r\n2\r\n%s\r\n%s\r\n' "$tests" "$rows"
    for ((r = 1; r <= rows; r++)); do printf '%s\r\n' "$scores"; done
  } >"$dir/tests/ABC/verseny.dat"
  : >"$dir/contestant/ABC.exe"
}

# put_test NAME N INPUT EXPECTED OUTPUT: test N's three files (printf %b
# texts) and a time file of 18 ticks.
put_test() {
  local dir=$work/$1 n=$2
  printf '%b' "$3" >"$dir/tests/ABC/ABC.be$n"
  printf '%b' "$4" >"$dir/tests/ABC/ABC.ki$n"
  printf '%b' "$5" >"$dir/contestant/ABC.ki$n"
  printf '\x12\0\0\0\0\0\0\0' >"$dir/contestant/ABC.st$n"
}

# blanks: BLANK_MIB MiB of blanks.
blanks() { head -c $((blank_mib << 20)) /dev/zero | tr '\0' ' '; }

# make_blank_contest NAME PROGRAM ROWS INPUT EXPECTED BEFORE AFTER: a contest
# of one test whose output is BEFORE, the blanks, then AFTER (printf %b texts).
make_blank_contest() {
  make_contest "$1" "$2" 1 "$3"
  put_test "$1" 1 "$4" "$5" ''
  { printf '%b' "$6"; blanks; printf '%b' "$7"; } >"$work/$1/contestant/ABC.ki1"
}

# The files a run reads, as a program names them from its contestant directory.
files_read() {
  local tests=$1 n
  echo ../tests/ABC/verseny.dat ABC.exe
  for n in "${suffixes[@]:0:$tests}"; do
    echo "ABC.st$n ABC.ki$n ../tests/ABC//ABC.be$n ../tests/ABC//ABC.ki$n"
  done
}

words=(apple banana cherry damson elderberry fig grape hazelnut imbe jujube kiwano lemon mango nectarine olive
  papaya quince raspberry satsuma tangerine)

# make_contests_PROGRAM: the two contests of one program, NAME-small and
# NAME-blank.

# checker: sets of five numbers, given in another order.
make_contests_checker() {
  local i
  make_contest checker-small checker 20 1
  for i in $(seq 20); do
    put_test checker-small "${suffixes[$((i - 1))]}" '40 5 0\r\n' \
      "$i $((i + 5)) $((i + 10)) $((i + 15)) $((i + 20))\r\n" \
      "$((i + 20)) $((i + 10)) $i $((i + 15)) $((i + 5))\r\n"
  done
  make_blank_contest checker-blank checker 1 '3 3 0\r\n' '1 2 3\r\n' '3 1 2' '\r\n'
}

# checker-tokens: eight words on a line, written one a line.
make_contests_checker-tokens() {
  local i k line column word
  make_contest tokens-small checker-tokens 20 1
  for i in $(seq 20); do
    line="" column=""
    for k in $(seq 0 7); do
      word=${words[$(((i + 3 * k) % 20))]}
      line+="${line:+ }$word"
      column+="$word\r\n"
    done
    put_test tokens-small "${suffixes[$((i - 1))]}" "8\r\n$line\r\n" "$line\r\n" "$column"
  done
  make_blank_contest tokens-blank checker-tokens 1 '3\r\n' 'apple banana cherry\r\n' 'apple banana cherry' '\r\n'
}

# checker-reals: five reals of six decimals, written with more digits.
make_contests_checker-reals() {
  local i k expected output
  make_contest reals-small checker-reals 20 1
  for i in $(seq 20); do
    expected="" output=""
    for k in 1 2 3 4 5; do
      expected+="${expected:+ }$i.$k$((k + 1))4159"
      output+="${output:+ }$i.$k$((k + 1))415927"
    done
    put_test reals-small "${suffixes[$((i - 1))]}" "5\r\n" "$expected\r\n" "$output\r\n"
  done
  make_blank_contest reals-blank checker-reals 1 '3\r\n' '1.500000 2.250000 3.125000\r\n' '1.5000001 2.25 3.125' '\r\n'
}

# checker-rows: three rows of four tokens each, the output's blanks wider.
make_contests_checker-rows() {
  local i
  make_contest rows-small checker-rows 20 3
  for i in $(seq 20); do
    put_test rows-small "${suffixes[$((i - 1))]}" "$i\r\n" \
      "$i $((i * 2)) $((i * 3)) $((i * 4))\r\n${words[$((i % 20))]} ${words[$(((i + 1) % 20))]} x y\r\n-$i 0 $i done\r\n" \
      "$i  $((i * 2))  $((i * 3))  $((i * 4))\r\n${words[$((i % 20))]}\t${words[$(((i + 1) % 20))]} x y \r\n-$i 0 $i done\r\n"
  done
  make_blank_contest rows-blank checker-rows 3 '5\r\n' '4 23\r\n66\r\n4 8 15 16 23\r\n' '4 23' \
    '\r\n66\r\n4 8 15 16 23\r\n'
}

# check NAME PASSES: one run must pass every test and row, so that no failing
# run is timed.
check() {
  local dir=$work/$1/contestant
  (cd "$dir" && ../tests/ABC/ABC.exe >/dev/null)
  local passed
  passed=$(grep -c HELYES "$dir/ABC.grd" || true)
  if [[ $passed != "$2" ]]; then
    echo "bench: the $1 contest passed $passed of $2 tests and rows" >&2
    exit 1
  fi
}

# measure NAME TESTS PASSES BATCH LABEL: the line of the table for one contest.
measure() {
  local name=$1 tests=$2 passes=$3 batch=$4 label=$5 dir=$work/$1/contestant
  check "$name" "$passes"
  local files
  read -r -a files <<<"$(files_read "$tests" | tr '\n' ' ')"
  cat "${files[@]/#/$dir/}" >/dev/null 2>&1 || true  # into the page cache
  local times rss
  times=$("$timer" "$rounds" "$batch" "$dir" \
    : program ../tests/ABC/ABC.exe \
    : floor "$floor" floor.grd "${files[@]}" \
    : durable "$floor" --durable floor.grd "${files[@]}" \
    : checked "$floor" --durable --stat floor.grd "${files[@]}" \
    : cat /bin/cat "${files[@]}")
  rss=$(cd "$dir" && /usr/bin/time -f %M ../tests/ABC/ABC.exe 2>&1 >/dev/null | tail -n 1)
  echo "$times" | awk -v label="$label" -v rss="$rss" '
    { t[$1] = $2 }
    END {
      printf "%-30s %9.1f %8.1f %8.1f %8.1f %8.1f %7.2f %7.2f %7.2f %6.2f %5.0f%% %7d\n", label, t["program"],
             t["floor"], t["durable"], t["checked"], t["cat"], t["program"] / t["floor"], t["program"] / t["durable"],
             t["program"] / t["checked"], t["program"] / t["cat"], 100 * (t["durable"] - t["floor"]) / t["program"], rss
    }'
}

printf '%-30s %9s %8s %8s %8s %8s %7s %7s %7s %6s %6s %7s\n' "program, contest" "us" "floor" "durable" "checked" \
  "cat" "/floor" "/durabl" "/checkd" "/cat" "sync" "RSS KiB"
for program in "${programs[@]}"; do
  short=${program#checker-}
  [[ $program == checker ]] && short=checker
  rows=1
  [[ $program == checker-rows ]] && rows=3
  "make_contests_$program"
  measure "$short-small" 20 $((20 * rows)) 40 "$program, 20 small tests"
  measure "$short-blank" 1 "$rows" 1 "$program, ${blank_mib} MiB blanks"
  rm -f "$work/$short-blank/contestant/ABC.ki1"  # the big file, once measured
done
linking=static
readelf -l "$build/checker" 2>/dev/null | grep -q "program interpreter" && linking=dynamic
echo "(times in microseconds, medians of $rounds alternating samples; the programs are linked $linking;"
echo " checked: the floor that opens and writes its files as a checker must, the mark each program is held to:"
echo " within 1.1x on the 20 small tests and 1.2x on the blank line; sync: the durable write's share of the"
echo " program's time)"
