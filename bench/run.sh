#!/usr/bin/env bash
# Builds the benchmark and prints the time of each stage, of whole runs and of
# kthcheck on the largest test, with peak memory. Extra arguments go to Google
# Benchmark (for example --benchmark_filter=WholeRun).
set -euo pipefail
cd "$(dirname "$0")/.."
# The bench is built only beside the tests (KTHGEN_TESTS=OFF turns it off): GoogleTest is needed to
# configure, but only the benchmark and the programs that it runs are built.
cmake/install-deps.sh build test bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKTHGEN_TESTS=ON -DKTHGEN_BENCH=ON
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target kthgen_bench
build-bench/bench/kthgen_bench "$@"
