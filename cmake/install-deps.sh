#!/usr/bin/env bash
# Installs the Debian packages that a group of tasks needs, when any is missing.
#   cmake/install-deps.sh build      compiler, CMake, GoogleTest
#   cmake/install-deps.sh windows    MinGW-w64 cross compiler and Wine
#   cmake/install-deps.sh fuzz       clang with its sanitizer and fuzzer runtimes
#   cmake/install-deps.sh bench      Google Benchmark
set -euo pipefail

packages=()
for group in "$@"; do
  case "$group" in
    build) packages+=(cmake make g++ libgtest-dev strace) ;;
    windows) packages+=(g++-mingw-w64-x86-64 wine wine64) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}" >&2
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
