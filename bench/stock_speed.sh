#!/usr/bin/env bash
# Times the stock programs on long outputs, side by side in one run: 10^7
# short tokens (numbers below 100000, on 5 lines, about 56 MB) for
# checker-tokens and checker-rows (5 rows), against `cmp -s` of the same two
# files (two files of the same bytes: the output is a copy); and 10^7 short reals for checker-reals, the expected
# ones with 6 decimals, the output's with 9 (so every pair is parsed and
# compared, none passed as alike bytes). Two more contests give every token
# another layout in the output (each blank doubled), so that every pair is
# read and compared as a token, for the cost when no bytes are alike.
#
# BENCH_BASELINE, a directory holding earlier builds of checker-tokens,
# checker-rows and checker-reals, times those too, on the very same files,
# in the same rounds. Prints the median of BENCH_ROUNDS (default 11)
# alternating runs of each, in seconds, and each ratio to the first command
# of its contest (cmp, or the build before for the reals).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${BENCH_ROUNDS:-11}
baseline=${BENCH_BASELINE:-}
build=build-bench
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 4)) && jobs=4

bash scripts/ensure-tools.sh bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHECKER_TESTS=OFF -DCHECKER_STATIC=ON \
  -DCHECKER_BENCH=ON -DCHECKER_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target checker-tokens checker-reals checker-rows time_runs >/dev/null
timer=$PWD/$build/bench/time_runs
work=$PWD/$build/stock
rm -rf "$work"
mkdir -p "$work/files"

# tokens SEED SEPARATOR: 10^7 numbers below 100000 on 5 lines, SEPARATOR
# between two on a line, each line ended by CR LF (which a build before LF
# line ends reads as lines too).
tokens() {
  awk -v seed="$1" -v sep="$2" 'BEGIN { srand(seed); per = 2000000
    for (l = 0; l < 5; l++) for (i = 0; i < per; i++) printf "%d%s", int(rand() * 100000), (i == per - 1 ? "\r\n" : sep) }'
}
# reals SEED FORMAT: 10^7 reals in [0, 1) written with FORMAT, the same
# values for the same seed.
reals() {
  awk -v seed="$1" -v format="$2" 'BEGIN { srand(seed); per = 2000000
    for (l = 0; l < 5; l++) for (i = 0; i < per; i++) printf format "%s", rand(), (i == per - 1 ? "\n" : " ") }'
}
tokens 7 ' ' >"$work/files/tokens"
tokens 7 '  ' >"$work/files/tokens-wide"
reals 9 '%.6f' >"$work/files/reals"
reals 9 '%.9f' >"$work/files/reals-more-digits"

# make_contest NAME ROWS EXPECTED OUTPUT: NAME/contestant, and a test
# directory per build timed (NAME/new, NAME/before) holding that build of
# the program as ABC.exe, a contest file of one test of ROWS rows and the
# expected output; the output in the contestant's directory.
make_contest() {
  local dir=$work/$1 rows=$2 side program=$5
  mkdir -p "$dir/contestant"
  for side in new before; do
    [[ $side == before && -z $baseline ]] && continue
    mkdir -p "$dir/$side/ABC"
    if [[ $side == new ]]; then cp "$build/$program" "$dir/$side/ABC/ABC.exe"; else cp "$baseline/$program" "$dir/$side/ABC/ABC.exe"; fi
    {
      printf '1\r\nABC\r\n100\r\n1\r\n%s\r\n' "$rows"
      for ((r = 1; r <= rows; r++)); do printf '1\r\n'; done
    } >"$dir/$side/ABC/verseny.dat"
    : >"$dir/$side/ABC/ABC.be1"
    ln "$work/files/$3" "$dir/$side/ABC/ABC.ki1"
  done
  cp "$work/files/$4" "$dir/contestant/ABC.ki1"
  : >"$dir/contestant/ABC.exe"
  printf '\x12\0\0\0\0\0\0\0' >"$dir/contestant/ABC.st1"
}

# check NAME SIDE ROWS: that build's run must pass every row, so that no
# failing run is timed.
check() {
  local dir=$work/$1/contestant passed
  (cd "$dir" && "../$2/ABC/ABC.exe" >/dev/null)
  passed=$(grep -c HELYES "$dir/ABC.grd" || true)
  if [[ $passed != "$3" ]]; then
    echo "bench: $2's run of $1 passed $passed of $3 rows" >&2
    exit 1
  fi
}

# measure NAME ROWS WITH_CMP: one line per command of the contest.
measure() {
  local name=$1 rows=$2 dir=$work/$1/contestant commands=()
  [[ $3 == cmp ]] && commands+=(: cmp /usr/bin/cmp -s ../new/ABC/ABC.ki1 ABC.ki1)
  if [[ -n $baseline ]]; then
    check "$name" before "$rows"
    commands+=(: before ../before/ABC/ABC.exe)
  fi
  check "$name" new "$rows"
  commands+=(: new ../new/ABC/ABC.exe)
  cat "$dir/ABC.ki1" "$work/files/"* >/dev/null
  "$timer" "$rounds" 1 "$dir" "${commands[@]}" | awk -v name="$name" '
    { order[NR] = $1; t[$1] = $2 }
    END { for (i = 1; i <= NR; i++)
            printf "%-22s %-7s %8.3f s %7.2fx\n", name, order[i], t[order[i]] / 1e6, t[order[i]] / t[order[1]] }'
}

make_contest tokens 1 tokens tokens checker-tokens
make_contest rows 5 tokens tokens checker-rows
make_contest reals 1 reals reals-more-digits checker-reals
make_contest tokens-other-layout 1 tokens tokens-wide checker-tokens
make_contest rows-other-layout 5 tokens tokens-wide checker-rows

printf '%-22s %-7s %10s %8s\n' contest command median ratio
measure tokens 1 cmp
measure rows 5 cmp
measure reals 1 no
measure tokens-other-layout 1 no
measure rows-other-layout 5 no
