#!/usr/bin/env bash
# Builds the fuzz targets (clang, with ASan and UBSan, in build-fuzz) and runs
# each for a bounded time, the targets side by side. Fails when a reproducer
# under tests/fuzz/reproducers/<target>/ fails, or when fuzzing finds a crash,
# a broken promise, a sanitizer report or a hang (10 s for one input).
#   FUZZ_SECONDS  time per target (default 30)
#   FUZZ_JOBS     fuzzing processes per target (default 1)
# New inputs are kept in build-fuzz/corpus/<target>/ and reused by later runs;
# what a fault leaves is in build-fuzz/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-1}
targets=(text_layer_fuzz whole_run_fuzz grade_report_fuzz)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHECKER_FUZZ=ON -DCHECKER_SANITIZE=ON -DCHECKER_TESTS=OFF -DCHECKER_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for target in "${targets[@]}"; do
  reproducers=tests/fuzz/reproducers/$target
  if compgen -G "$reproducers/*" >/dev/null; then
    echo "== $target: reproducers"
    if ! "build-fuzz/tests/fuzz/$target" "$reproducers"/* >"build-fuzz/$target-reproducers.log" 2>&1; then
      echo "$target: a reproducer fails"
      grep -E "promise broken|ERROR|SUMMARY|Running:" "build-fuzz/$target-reproducers.log" | tail -n 20
      status=1
    fi
  fi
done

pids=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
  fork=()
  ((jobs > 1)) && fork=(-fork="$jobs")
  "build-fuzz/tests/fuzz/$target" "${fork[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="tests/fuzz/$target.dict" -artifact_prefix="build-fuzz/artifacts/$target/" \
    "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=build-fuzz/$target.log
  if wait "${pids[$i]}"; then
    # libFuzzer's last status line starts with the number of inputs run.
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    echo "$target: no fault in ${seconds} s: $last"
  else
    echo "$target: FAULT (log: $log, inputs: build-fuzz/artifacts/$target/)"
    grep -E "promise broken|ERROR|SUMMARY|Test unit written|Base64" "$log" | tail -n 20
    status=1
  fi
done
exit "$status"
