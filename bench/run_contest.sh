#!/usr/bin/env bash
# Times run-contest's cost per run against a bare bwrap start of the same
# program with the same options, and against a start without a sandbox.
# Builds run-contest in build-bench-runner, compiles a contestant program
# that reads its input and answers (the system's C compiler), and times, in
# ROUNDS (default 7) alternating rounds, RUNS (default 200) runs each of:
#   run-contest   one task of 20 tests, RUNS/20 contestants, -j 1 (sandbox,
#                 guard, cgroups where the host has them, the outputs, time
#                 files and records written in one step)
#   bare bwrap    bwrap with run-contest's options (the same namespaces and
#                 mounts) starting the program, from a shell loop, input and
#                 output redirected
#   no sandbox    the program started from the same shell loop
# Prints each one's median milliseconds per run and run-contest's ratios.
# Usage: bash bench/run_contest.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench-runner"
runs=${RUNS:-200}
rounds=${ROUNDS:-7}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCHECKER_TESTS=OFF -DCHECKER_WERROR=ON >/dev/null
fi
cmake --build "$build" -j 4 --target run-contest run-contest-guard checker >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/run-contest-bench-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

printf '#include <stdio.h>\nint main(void){char l[256];if(!fgets(l,sizeof l,stdin))return 3;fputs("3 1 2\\r\\n",stdout);return 0;}\n' >"$scratch/answer.c"
cc -O2 -o "$scratch/answer" "$scratch/answer.c"
mkdir -p "$scratch/tests/B" "$scratch/work"
{ printf '1\r\nB\r\n1\r\n20\r\n1\r\n'; for _ in $(seq 20); do printf '1 '; done; printf '\r\n'; } >"$scratch/tests/B/verseny.dat"
cp "$build/checker" "$scratch/tests/B/B.exe"
for t in 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k; do
  printf '5 3 0\r\n' >"$scratch/tests/B/B.be$t"
  printf '1 2 3\r\n' >"$scratch/tests/B/B.ki$t"
done
for c in $(seq $((runs / 20))); do
  mkdir -p "$scratch/contestants/c$c"
  cp "$scratch/answer" "$scratch/contestants/c$c/B.exe"
done

# run-contest's sandbox options (runner/Sandbox.cpp), for the bare start.
bwrap_options=(--unshare-user --uid 65534 --gid 65534 --unshare-ipc --unshare-pid --unshare-net --unshare-uts
  --unshare-cgroup-try --cap-drop ALL --die-with-parent --new-session --clearenv --setenv PATH /usr/bin:/bin)
for dir in /usr /bin /sbin /lib /lib32 /lib64 /libx32; do
  if [[ -L $dir ]]; then bwrap_options+=(--symlink "$(readlink "$dir")" "$dir")
  elif [[ -d $dir ]]; then bwrap_options+=(--ro-bind "$dir" "$dir"); fi
done
[[ -f /etc/ld.so.cache ]] && bwrap_options+=(--ro-bind /etc/ld.so.cache /etc/ld.so.cache)
bwrap_options+=(--proc /proc --dev /dev --tmpfs /tmp --ro-bind "$scratch/answer" /program/B.exe
  --bind "$scratch/work" /work --chdir /work)

# Milliseconds per run of one batch.
now() { date +%s%N; }
time_runcontest() {
  local start; start=$(now)
  "$build/runner/run-contest" -j 1 --task="$scratch/tests/B" -C "$scratch/contestants" 2>/dev/null
  echo $(( ($(now) - start) / runs ))
}
time_bwrap() {
  local start; start=$(now)
  for _ in $(seq "$runs"); do
    bwrap "${bwrap_options[@]}" /program/B.exe <"$scratch/tests/B/B.be1" >"$scratch/out"
  done
  echo $(( ($(now) - start) / runs ))
}
time_bare() {
  local start; start=$(now)
  for _ in $(seq "$runs"); do
    (cd "$scratch/work" && "$scratch/answer") <"$scratch/tests/B/B.be1" >"$scratch/out"
  done
  echo $(( ($(now) - start) / runs ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -a rc bw ns
for _ in $(seq "$rounds"); do
  rc+=("$(time_runcontest)"); bw+=("$(time_bwrap)"); ns+=("$(time_bare)")
done
m_rc=$(printf '%s\n' "${rc[@]}" | median)
m_bw=$(printf '%s\n' "${bw[@]}" | median)
m_ns=$(printf '%s\n' "${ns[@]}" | median)
awk -v rc="$m_rc" -v bw="$m_bw" -v ns="$m_ns" -v runs="$runs" -v rounds="$rounds" 'BEGIN {
  printf "per run, median of %d rounds of %d runs:\n", rounds, runs
  printf "  run-contest  %.2f ms\n  bare bwrap   %.2f ms   (run-contest %.2fx)\n  no sandbox   %.2f ms   (run-contest %.2fx)\n",
    rc / 1e6, bw / 1e6, rc / bw, ns / 1e6, rc / ns }'
