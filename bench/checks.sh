#!/usr/bin/env bash
# Times kthcheck, kthcheck --report and kthpack kattis on a set of the largest
# tests with --jobs 1, --jobs 2 and the default (one thread per core), in
# turn, and prints each one's median wall time, its ratio to --jobs 1 and its
# peak memory (GNU time's maximum resident set). The set (TESTS tests of
# n = 214748, m = 785352, KTHGEN_SEED=1) and the packs go to a folder under
# TMPDIR: a tmpfs there (TMPDIR=/dev/shm) keeps the disk out of the figures.
#   bench/checks.sh BUILD_DIR [TESTS] [RUNS]    (TESTS: 30, RUNS: 3)
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: bench/checks.sh BUILD_DIR [TESTS] [RUNS]" >&2
  exit 2
fi
build=$(realpath "$1") tests=${2:-30} runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/set"
printf '%d\n214748 785352\n' $((10 + tests)) > "$work/control"
(cd "$work/set" && KTHGEN_SEED=1 "$build/kthgen" < "$work/control" 2> /dev/null)
echo "machine: $(nproc) cores; $tests tests of n = 214748, m = 785352; load before: $(uptime | sed 's/.*average: //')"

# Runs one command; prints "MS KB" (wall time, peak memory).
measure() {
  rm -rf "$work/pack"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(cat "$work/rss")"
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A label=([check]="kthcheck" [report]="kthcheck --report" [pack]="kthpack kattis")
command_of() {  # KIND JOBS
  local jobs=()
  [ "$2" != default ] && jobs=(--jobs "$2")
  case $1 in
    check) echo "$build/kthcheck ${jobs[*]} $work/set" ;;
    report) echo "$build/kthcheck --report ${jobs[*]} $work/set" ;;
    pack) echo "$build/kthpack ${jobs[*]} kattis $work/set $work/pack" ;;
  esac
}

printf '| %-17s | %-7s | %-16s | %-13s | %-10s |\n' command jobs "median wall" "/ --jobs 1" "peak RSS"
printf '|%s|%s|%s|%s|%s|\n' ------------------- --------- ------------------ --------------- ------------
for kind in check report pack; do
  declare -A times=() rss=()
  for ((i = 1; i <= runs; i++)); do
    for jobs in 1 2 default; do  # alternated: a change of the machine's load falls on all three
      read -r ms kb <<<"$(measure $(command_of $kind $jobs))"
      times[$jobs]+=" $ms"
      rss[$jobs]+=" $kb"
    done
  done
  one=$(echo ${times[1]} | median)
  for jobs in 1 2 default; do
    m=$(echo ${times[$jobs]} | median) k=$(echo ${rss[$jobs]} | median)
    printf '| %-17s | %-7s | %-16s | %-13s | %-10s |\n' "${label[$kind]}" "$jobs" "$m ms" \
      "$(awk -v a="$m" -v b="$one" 'BEGIN {printf "%.2fx", a / b}')" "$((k / 1024)) MiB"
  done
  unset times rss
done
echo "load after: $(uptime | sed 's/.*average: //')"
