#!/usr/bin/env bash
# Builds kthgen and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake/install-deps.sh build
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKTHGEN_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
