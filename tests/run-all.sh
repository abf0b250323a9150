#!/usr/bin/env bash
# Builds kthgen and runs every test suite: the unit and end-to-end tests, and
# the end-to-end tests against the Windows build under Wine when the MinGW-w64
# cross compiler and Wine are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake/install-deps.sh build
jobs=$(nproc 2>/dev/null || echo 2)
strict=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

windows=(-DKTHGEN_WINDOWS_EXE=)
if command -v x86_64-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
  cmake -S . -B build-windows "${strict[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
  cmake --build build-windows -j "$jobs"
  windows=(-DKTHGEN_WINDOWS_EXE="$PWD/build-windows/kthgen.exe")
else
  echo "run-all: Windows suite skipped: it needs x86_64-w64-mingw32-g++ and wine" \
    "(cmake/install-deps.sh windows installs them)" >&2
fi

cmake -S . -B build "${strict[@]}" -DKTHGEN_TESTS=ON "${windows[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
