#!/usr/bin/env bash
# kthcheck --report against plain kthcheck on the largest test, random and with each shape:
# the median of RUNS runs of each (default 5), in seconds of processor time (user and system:
# steadier than the wall clock on a shared machine), and their ratio.
#   bench/report-speed.sh [BUILD] [RUNS]   BUILD holds kthgen and kthcheck (default build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
seconds() {  # the median wall time of the command, run $runs times
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%U %S" "$@" > /dev/null 2>> "$tmp/t" || true
    tail -n 1 "$tmp/t" | awk '{ print $1 + $2 }'
  done | median
}
printf '%-16s %8s %8s %6s\n' shape plain report ratio
for shape in random ascending descending top dense ids; do
  rm -rf "$tmp/set" && mkdir "$tmp/set"
  args=()
  [ "$shape" = random ] || args=(--shape "11=$shape")
  (cd "$tmp/set" && echo "11 214748 785352" | KTHGEN_SEED=1 "$build/kthgen" "${args[@]}")
  plain=$(seconds "$build/kthcheck" "$tmp/set")
  report=$(seconds "$build/kthcheck" --report "$tmp/set")
  printf '%-16s %8s %8s %6.2f\n' "$shape" "$plain" "$report" "$(echo "$report / $plain" | bc -l)"
done
