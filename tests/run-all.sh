#!/usr/bin/env bash
# Builds kthgen and runs every test suite:
#  - the unit, end-to-end and size tests, the test of examples/make-sample.sh
#    and of the Debian package (build/);
#  - the end-to-end tests against the Windows build under Wine, and the test
#    of its zip, when the MinGW-w64 cross compiler and Wine are installed
#    (build-windows/);
#  - the tests again, but for the largest runs, with AddressSanitizer and
#    UndefinedBehaviorSanitizer (build-asan/);
#  - each fuzz target for KTHGEN_FUZZ_SECONDS (30) seconds, when clang's
#    libFuzzer is installed (build-fuzz/).
# Any failure, sanitizer report or fuzzer finding stops it with a non-zero
# status. After each native test stage it gives the reasons of the tests that
# ctest lists as skipped. It ends with a summary: each stage passed, failed or
# skipped (why), the fuzzers' runs and times, and the time of the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fuzz_seconds=${KTHGEN_FUZZ_SECONDS:-30}
have() { command -v "$1" >/dev/null; }

# The summary: one line per stage, in this order; a stage not reached says so.
started=$SECONDS
stages=("set-up" "Windows build" "plain build" "sanitizer build" "tests" "Windows suite"
  "sanitizer tests" "fuzz build" "fuzz_reader" "fuzz_check")
declare -A result
for s in "${stages[@]}"; do result[$s]="not run: an earlier stage failed"; done
running=""  # the stage in progress, failed if the run ends during it

summary() {
  local status=$?
  [ -n "$running" ] && result[$running]="FAILED"
  echo
  echo "run-all: summary"
  for s in "${stages[@]}"; do printf '  %-17s %s\n' "$s" "${result[$s]}"; done
  printf '  %-17s %s in %d s\n' "whole run" "$([ $status -eq 0 ] && echo passed || echo FAILED)" \
    $((SECONDS - started))
  exit $status
}
trap summary EXIT

# Runs one stage: NAME COMMAND...; a failure ends the run.
stage() {
  local name=$1 from=$SECONDS
  shift
  running=$name
  "$@"
  running=""
  result[$name]="passed ($((SECONDS - from)) s)"
}

skip() {  # REASON NAME...
  local why=$1 name list
  shift
  for name in "$@"; do result[$name]="skipped: $why"; done
  list=$(printf '%s, ' "$@")
  echo "run-all: ${list%, } skipped: $why" >&2
}

# After a ctest stage NAME in BUILD: ctest lists the skipped tests without their reasons, so
# this gives each reason with its count, and the summary line the count.
why_skipped() {  # NAME BUILD
  local reasons count
  reasons=$(awk '/: Skipped$/ { getline; print }' "$2/Testing/Temporary/LastTest.log" | sort | uniq -c)
  [ -n "$reasons" ] || return 0
  count=$(awk '{ n += $1 } END { print n }' <<<"$reasons")
  echo "run-all: ctest listed $count tests as skipped, for these reasons:"
  echo "$reasons"
  if [ "${windows[0]}" != "-DKTHGEN_WINDOWS_EXE=" ]; then
    echo "run-all: the tests of the Windows build run inside the Windows suite (e2e_windows), not here"
  else
    echo "run-all: the tests of the Windows build run inside the Windows suite, which is skipped"
  fi
  result[$1]+=", $count listed as skipped: why above"
}

build_windows() {
  cmake -S . -B build-windows "${strict[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
  cmake --build build-windows -j "$jobs"
}

build_plain() {
  local bench=OFF
  dpkg -s libbenchmark-dev >/dev/null 2>&1 && bench=ON  # built so that it keeps compiling
  cmake -S . -B build "${strict[@]}" -DCMAKE_BUILD_TYPE=Release -DKTHGEN_TESTS=ON \
    -DKTHGEN_BENCH=$bench "${windows[@]}"
  cmake --build build -j "$jobs"
}

build_asan() {
  cmake -S . -B build-asan "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTHGEN_SANITIZE=ON
  cmake --build build-asan -j "$jobs"
}

build_fuzz() {
  CXX=clang++ cmake -S . -B build-fuzz "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKTHGEN_TESTS=OFF -DKTHGEN_FUZZ=ON
  cmake --build build-fuzz -j "$jobs" --target fuzz_reader fuzz_check
}

fuzz() {  # TARGET: reader or check
  local target=$1 from=$SECONDS
  local work="build-fuzz/corpus-$target" findings="build-fuzz/findings-$target/"
  local log="build-fuzz/fuzz-$target.log" outcome=passed
  mkdir -p "$work" "$findings"
  echo "run-all: fuzzing $target for $fuzz_seconds s"
  running=fuzz_$target
  "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" \
    -artifact_prefix="$findings" -print_final_stats=1 "$work" "tests/fuzz/corpus/$target" \
    > "$log" 2>&1 || outcome=FAILED
  running=""
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  result[fuzz_$target]="$outcome: ${runs:-an unknown number of} runs in $((SECONDS - from)) s"
  if [ $outcome = FAILED ]; then
    tail -40 "$log"
    echo "run-all: fuzz_$target found a fault: the input is in $findings;" \
      "add it to tests/fuzz/corpus/$target/ as a regression test" >&2
    exit 1
  fi
}

stage "set-up" cmake/install-deps.sh build test

windows=(-DKTHGEN_WINDOWS_EXE=)
if have x86_64-w64-mingw32-g++ && have wine; then
  stage "Windows build" build_windows
  windows=(-DKTHGEN_WINDOWS_EXE="$PWD/build-windows/kthgen.exe")
else
  skip "it needs x86_64-w64-mingw32-g++ and wine (cmake/install-deps.sh windows installs them)" \
    "Windows build" "Windows suite"
fi
stage "plain build" build_plain
stage "sanitizer build" build_asan

fuzz_probe='extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }'
fuzzing=no
if have clang++ && echo "$fuzz_probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  fuzzing=yes
else
  skip "it needs clang++ with libFuzzer (cmake/install-deps.sh fuzz installs it)" \
    "fuzz build" fuzz_reader fuzz_check
fi

echo "run-all: all tests but the Windows suite"
stage "tests" ctest --test-dir build --output-on-failure -j "$jobs" -LE windows
why_skipped "tests" build
if [ "${windows[0]}" != "-DKTHGEN_WINDOWS_EXE=" ]; then
  # Under a heavy load Wine now and then ends a process with status 1 and no
  # output at all; a test that fails is run once more, and a fault fails twice.
  echo "run-all: the Windows suite under Wine (a failing test is run once more)"
  stage "Windows suite" ctest --test-dir build --output-on-failure -j "$jobs" -L windows \
    --repeat until-pass:2
fi
echo "run-all: tests with sanitizers (the largest runs are left to the plain build)"
stage "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE large
why_skipped "sanitizer tests" build-asan

if [ $fuzzing = yes ]; then
  stage "fuzz build" build_fuzz
  fuzz reader
  fuzz check
fi
