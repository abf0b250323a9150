#!/usr/bin/env bash
# Builds kthgen, kthcheck, kthpack and kthrun (no test suite), writes the sample batch of
# examples/control.txt into sample/, checks it with kthcheck and shows its report.
set -euo pipefail
cd "$(dirname "$0")/.."
# Installed (share/doc/kthgen/examples/), it has no source tree to build from.
if [ ! -f cmake/install-deps.sh ]; then
  echo "make-sample: $(pwd) is not kthgen's source tree, which this script builds; installed," \
    "the programs are on the PATH: follow README.md's worked example instead" >&2
  exit 1
fi
# A folder, link or other non-file named like a test (.N.in, .N.out) in sample/ stops the
# run before anything is built or removed.
blocked=no
for f in sample/.*.in sample/.*.out; do
  [[ "${f#sample/}" =~ ^\.[1-9][0-9]*\.(in|out)$ ]] || continue
  [ -f "$f" ] && [ ! -L "$f" ] && continue
  echo "make-sample: $f is a $(stat -c %F -- "$f"), not a test file; nothing was removed" \
    "(move it out of sample/, then run again)" >&2
  blocked=yes
done
[ $blocked = no ] || exit 1
cmake/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKTHGEN_TESTS=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kthgen kthcheck kthpack kthrun
mkdir -p sample
cd sample
# Tests of an earlier sample go; nothing else in the folder is touched.
for f in .*.in .*.out; do
  [[ "$f" =~ ^\.[1-9][0-9]*\.(in|out)$ ]] && rm -f -- "$f"
done
seed="${KTHGEN_SEED:-2026}"
read -r last < ../examples/control.txt
last=${last%$'\r'}  # a checkout with CR LF line ends
# The last six tests, the five of the largest size among them, get a shape each (those from 11
# up): values raised to the top of their range, falling values, rising values, values packed
# densely, ids that follow the values, and every insertion first with each k among the
# smallest held.
names=(top descending ascending dense ids first+deep)
shapes=()
for i in 0 1 2 3 4 5; do
  t=$((last - 5 + i))
  [ "$t" -ge 11 ] && shapes+=(--shape "$t=${names[$i]}")
done
KTHGEN_SEED="$seed" ../build/kthgen "${shapes[@]}" < ../examples/control.txt
../build/kthcheck
echo "make-sample: wrote tests 11 to $last (.11.in/.11.out to .$last.in/.$last.out) with" \
  "KTHGEN_SEED=$seed into $(pwd); kthcheck passed them all. ls -A sample:"
ls -A
echo "make-sample: the last six tests are shaped (${shapes[*]})." \
  "What the set covers and the wrong solutions that it catches (kthcheck --report):"
../build/kthcheck --report | grep -v '^\.'
echo "make-sample: to run the example solutions on it, built as a judge builds them:" \
  "build/kthrun sample examples/sol.cpp --rejected examples/wrong.cpp"
