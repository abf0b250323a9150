#!/usr/bin/env bash
# Times two builds of kthgen on the largest test (n = 214748, m = 785352,
# KTHGEN_SEED=1), alternating old and new, and prints each one's median, the
# ratio new / old and whether both wrote the same files. kthgen.exe runs under
# Wine, in WINEPREFIX when that is set, else in a fresh prefix, with one server
# kept running for all runs. A Linux build against kthgen.exe (either way round)
# compares the platforms: the files then match once the Windows build's CR LF
# line ends are read as LF.
#   bench/compare.sh OLD NEW [RUNS]    (RUNS: 7)
# The files go to a folder under TMPDIR: a tmpfs there (TMPDIR=/dev/shm) keeps
# the disk's write-back out of the figures.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: bench/compare.sh OLD_KTHGEN NEW_KTHGEN [RUNS]" >&2
  exit 2
fi
old=$(realpath "$1") new=$(realpath "$2") runs=${3:-7}
work=$(mktemp -d)
wine=false mixed=false
[[ "$old" == *.exe || "$new" == *.exe ]] && wine=true
[[ "$old" == *.exe && "$new" != *.exe || "$old" != *.exe && "$new" == *.exe ]] && mixed=true
own_prefix=false
if $wine && [[ -z "${WINEPREFIX:-}" ]]; then
  own_prefix=true
  export WINEPREFIX=$work/wineprefix
fi
export WINEDEBUG=-all
cleanup() {
  if $own_prefix; then wineserver -k || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if $wine; then
  $own_prefix && mkdir "$WINEPREFIX"
  # One server for every run, so that none pays for its start; in a prefix of
  # the caller's it goes a minute after the last run.
  if $own_prefix; then wineserver -p; else wineserver -p60 || true; fi
  wineboot --init > /dev/null 2>&1
fi
echo "11 214748 785352" > "$work/control"

# Runs a build in its own folder and prints the time in milliseconds.
run() {
  local exe=$1 dir=$work/$2
  local runner=()
  [[ "$exe" == *.exe ]] && runner=(wine)
  rm -rf "$dir" && mkdir "$dir"
  local start end
  start=$(date +%s%N)
  (cd "$dir" && KTHGEN_SEED=1 "${runner[@]}" "$exe" < "$work/control")
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { tr ' ' '\n' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

run "$old" old > /dev/null  # warm-up: the first run of each pays for loading
run "$new" new > /dev/null
old_times="" new_times=""
for ((i = 1; i <= runs; i++)); do
  old_times+=" $(run "$old" old)"
  new_times+=" $(run "$new" new)"
done
old_median=$(echo $old_times | median) new_median=$(echo $new_times | median)
echo "old: $old"
echo "  runs (ms):$old_times  median: $old_median ms"
echo "new: $new"
echo "  runs (ms):$new_times  median: $new_median ms"
awk -v a="$new_median" -v b="$old_median" 'BEGIN {printf "new / old: %.2fx\n", a / b}'
# A file as the build wrote it, or with CR LF read as LF when the platforms differ.
text() { if $mixed && [[ "$1" == *.exe ]]; then sed 's/\r$//' "$2"; else cat "$2"; fi; }
same() { cmp -s <(text "$old" "$work/old/$1") <(text "$new" "$work/new/$1"); }
if same .11.in && same .11.out; then
  if $mixed; then echo "files: identical (CR LF read as LF)"; else echo "files: identical"; fi
else
  echo "files: DIFFERENT" >&2
  exit 1
fi
