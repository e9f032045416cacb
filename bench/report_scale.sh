#!/usr/bin/env bash
# Benchmark of grade-report at contest scale: 10,000 contestant directories,
# each with a grade file of 20 tests (every verdict among them), reported with
# the table and the CSV. Prints the wall-clock time of the report and, where
# GNU time is installed, its peak memory; then the same with one contestant's
# grade file replaced by a 1 GiB file, to show that memory does not depend on
# any one file's size.
#   REPORT_CONTESTANTS  number of directories (default 10000)
# Usage: bash bench/report_scale.sh   (from any directory; builds into build-report-bench/)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count=${REPORT_CONTESTANTS:-10000}

bash "$root/scripts/ensure-tools.sh"
cmake -S "$root" -B "$root/build-report-bench" -DCMAKE_BUILD_TYPE=Release -DCHECKER_TESTS=OFF >/dev/null
cmake --build "$root/build-report-bench" --target grade-report -j 6 >/dev/null
report="$root/build-report-bench/report/grade-report"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/report-scale-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

messages=("HELYES" $'HIBA: A megold\xE1s hib\xA0s' $'HIBA: Output form\xE1tum hiba'
  $'HIBA: T\x94bb sz\xA0mot \xA1rt ki' $'HIBA: Id\xF5limit t\xFAll\xE9p\xE9s' $'HIBA: Nincs output \xE1llom\xE1ny'
  "TEST ERROR: Time file not found" "TEST ERROR: Test input not found" "TEST ERROR: Test output not found")

# One grade file per contestant: test t of contestant i gets message
# (i * 7 + t) mod 9, so totals differ and ties are common.
names=() prefixes=()
for ((i = 0; i < count; i++)); do names+=("c/contestant $i"); done
for ((t = 1; t <= 20; t++)); do printf -v 'prefixes[t]' '%2d.1 ' "$t"; done
mkdir -p "${names[@]}"
for ((i = 0; i < count; i++)); do
  scores="" lines="" times=""
  for ((t = 1; t <= 20; t++)); do
    m=$(((i * 7 + t) % 9))
    if ((m == 0)); then scores+="  1"; else scores+="  0"; fi
    lines+="${prefixes[t]}${messages[m]}"$'\r\n'
    if ((m == 6)); then times+="-1 "; else times+="$(((i + t) % 200)) "; fi
  done
  printf '%s\r\n%s%s\r\n' "$scores" "$lines" "$times" >"${names[$i]}/ABC.grd"
done

measure() {
  local label=$1
  shift
  local start end status=0 ms
  start=$(date +%s%N)
  "$report" ABC --csv "$scratch/results.csv" "$@" >"$scratch/table.txt" || status=$?
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  printf '%s: %s directories in %d.%03d s (exit status %d)\n' "$label" "$#" $((ms / 1000)) $((ms % 1000)) "$status"
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f "  peak memory: %M KiB" "$report" ABC --csv "$scratch/results.csv" "$@" >/dev/null 2>"$scratch/time.txt" || true
    tail -n 1 "$scratch/time.txt"
  fi
}

measure "report" "${names[@]}"
echo "  table: $(wc -l <"$scratch/table.txt") lines, CSV: $(wc -l <"$scratch/results.csv") lines"
head -n 5 "$scratch/table.txt" | sed 's/^/  | /'

# The same contest with one grade file of 1 GiB (sparse): reading stops at its
# first fault, so neither time nor memory changes.
truncate -s 1G "${names[0]}/ABC.grd"
measure "with a 1 GiB grade file" "${names[@]}"
grep -F "${names[0]#c/} " "$scratch/table.txt" | sed 's/^/  | /'
