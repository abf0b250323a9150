#!/usr/bin/env bash
# Builds kthgen and writes the sample batch of examples/control.txt into sample/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kthgen
mkdir -p sample
cd sample
KTHGEN_SEED="${KTHGEN_SEED:-2026}" ../build/kthgen < ../examples/control.txt
echo "sample batch written to $(pwd)"
