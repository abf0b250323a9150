#!/usr/bin/env bash
# Builds kthgen and runs every test suite:
#  - the unit, end-to-end and size tests (build/);
#  - the end-to-end tests against the Windows build under Wine, when the
#    MinGW-w64 cross compiler and Wine are installed (build-windows/);
#  - the tests again, but for the largest runs, with AddressSanitizer and
#    UndefinedBehaviorSanitizer (build-asan/);
#  - each fuzz target for KTHGEN_FUZZ_SECONDS (30) seconds, when clang's
#    libFuzzer is installed (build-fuzz/).
# Any failure, sanitizer report or fuzzer finding stops it with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake/install-deps.sh build test
jobs=$(nproc 2>/dev/null || echo 2)
strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
have() { command -v "$1" >/dev/null; }

windows=(-DKTHGEN_WINDOWS_EXE=)
if have x86_64-w64-mingw32-g++ && have wine; then
  cmake -S . -B build-windows "${strict[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
  cmake --build build-windows -j "$jobs"
  windows=(-DKTHGEN_WINDOWS_EXE="$PWD/build-windows/kthgen.exe")
else
  echo "run-all: Windows suite skipped: it needs x86_64-w64-mingw32-g++ and wine" \
    "(cmake/install-deps.sh windows installs them)" >&2
fi

bench=OFF
dpkg -s libbenchmark-dev >/dev/null 2>&1 && bench=ON  # built so that it keeps compiling
cmake -S . -B build "${strict[@]}" -DCMAKE_BUILD_TYPE=Release -DKTHGEN_TESTS=ON \
  -DKTHGEN_BENCH=$bench "${windows[@]}"
cmake --build build -j "$jobs"

cmake -S . -B build-asan "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTHGEN_SANITIZE=ON
cmake --build build-asan -j "$jobs"

fuzz_probe='extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }'
if have clang++ && echo "$fuzz_probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  CXX=clang++ cmake -S . -B build-fuzz "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKTHGEN_TESTS=OFF -DKTHGEN_FUZZ=ON
  cmake --build build-fuzz -j "$jobs" --target fuzz_reader fuzz_check
  for target in reader check; do
    work="build-fuzz/corpus-$target" findings="build-fuzz/findings-$target/"
    mkdir -p "$work" "$findings"
    echo "run-all: fuzzing $target for ${KTHGEN_FUZZ_SECONDS:-30} s"
    if ! "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="${KTHGEN_FUZZ_SECONDS:-30}" \
        -artifact_prefix="$findings" -print_final_stats=1 "$work" "tests/fuzz/corpus/$target" \
        > "build-fuzz/fuzz-$target.log" 2>&1; then
      tail -40 "build-fuzz/fuzz-$target.log"
      echo "run-all: fuzz_$target found a fault: the input is in $findings;" \
        "add it to tests/fuzz/corpus/$target/ as a regression test" >&2
      exit 1
    fi
  done
else
  echo "run-all: fuzzing skipped: it needs clang++ with libFuzzer" \
    "(cmake/install-deps.sh fuzz installs it)" >&2
fi

echo "run-all: tests with sanitizers (the largest runs are left to the plain build)"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE large
echo "run-all: all tests"
ctest --test-dir build --output-on-failure -j "$jobs"
