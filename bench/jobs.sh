#!/usr/bin/env bash
# Times kthgen on a batch of the largest tests (n = 214748, m = 785352,
# KTHGEN_SEED=1) with --jobs 1, 2, 4, 8 and the default (one per core), in
# turn, for 30 and for 90 tests, and prints each one's median wall time, its
# ratio to --jobs 1, its CPU time (user and system, the workers counted) and
# its ratio to --jobs 1's, and the peak memory of the largest process (GNU
# time's maximum resident set); every batch's files are compared with --jobs
# 1's. The tests go to a folder under TMPDIR: a tmpfs there (TMPDIR=/dev/shm)
# keeps the disk out of the figures. The machine's load is printed before and after.
#   bench/jobs.sh BUILD_DIR [RUNS]    (RUNS: 3)
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: bench/jobs.sh BUILD_DIR [RUNS]" >&2
  exit 2
fi
kthgen=$(realpath "$1")/kthgen runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load() { uptime | sed 's/.*average: //'; }
echo "machine: $(nproc) cores; load before: $(load)"

# One batch into a fresh folder; prints "MS CPU_S KB" (wall, user + system, peak).
measure() {  # TESTS JOBS
  local jobs=() start end
  [ "$2" != default ] && jobs=(--jobs "$2")
  rm -rf "$work/out" && mkdir "$work/out"
  start=$(date +%s%N)
  (cd "$work/out" && KTHGEN_SEED=1 /usr/bin/time -f "%U %S %M" -o "$work/time" \
    "$kthgen" "${jobs[@]}" "$work/control$1" 2> /dev/null)
  end=$(date +%s%N)
  if [ "$2" = 1 ]; then
    rm -rf "$work/one$1" && mv "$work/out" "$work/one$1"
  elif ! diff -rq "$work/one$1" "$work/out" > /dev/null; then
    echo "bench/jobs.sh: --jobs $2 wrote other files than --jobs 1 for $1 tests" >&2
    exit 1
  fi
  read -r user sys kb < "$work/time"
  echo "$(((end - start) / 1000000)) $(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}') $kb"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2fx", a / b}'; }

printf '| %-5s | %-7s | %-11s | %-10s | %-9s | %-10s | %-11s |\n' tests jobs "median wall" \
  "/ --jobs 1" "CPU" "/ --jobs 1" "largest RSS"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' ------- --------- ------------- ------------ ----------- \
  ------------ -------------
for tests in 30 90; do
  { echo $((10 + tests)); for ((t = 0; t < tests; t++)); do echo 214748 785352; done; } \
    > "$work/control$tests"
  declare -A wall=() cpu=() rss=()
  for ((i = 1; i <= runs; i++)); do
    for jobs in 1 2 4 8 default; do  # alternated: a change of the load falls on all five
      read -r ms s kb <<<"$(measure $tests $jobs)"
      wall[$jobs]+=" $ms" cpu[$jobs]+=" $s" rss[$jobs]+=" $kb"
    done
  done
  one=$(echo ${wall[1]} | median) one_cpu=$(echo ${cpu[1]} | median)
  for jobs in 1 2 4 8 default; do
    m=$(echo ${wall[$jobs]} | median) c=$(echo ${cpu[$jobs]} | median)
    k=$(echo ${rss[$jobs]} | median)
    printf '| %-5s | %-7s | %-11s | %-10s | %-9s | %-10s | %-11s |\n' "$tests" "$jobs" "$m ms" \
      "$(ratio "$m" "$one")" "$c s" "$(ratio "$c" "$one_cpu")" "$((k / 1024)) MiB"
  done
done
echo "load after: $(load)"
