#!/usr/bin/env bash
# Installs the Debian packages that a group of tasks needs, when any is missing.
#   cmake/install-deps.sh build      compiler and CMake (enough for the programs)
#   cmake/install-deps.sh test       GoogleTest, strace for the fault tests, dpkg-dev and
#                                    file for the dependency list of the Debian package
#   cmake/install-deps.sh package    dpkg-dev and file, for the Debian package's dependency list
#   cmake/install-deps.sh windows    MinGW-w64 cross compiler and Wine
#   cmake/install-deps.sh fuzz       clang with its sanitizer and fuzzer runtimes
#   cmake/install-deps.sh bench      Google Benchmark
# As root it runs apt-get itself; otherwise through sudo when there is one. Only the
# packages' dependencies come along, not what they recommend.
set -euo pipefail

packages=()
for group in "$@"; do
  case "$group" in
    build) packages+=(cmake make g++) ;;
    test) packages+=(libgtest-dev strace dpkg-dev file) ;;
    package) packages+=(dpkg-dev file) ;;
    windows) packages+=(g++-mingw-w64-x86-64 wine wine64) ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;  # the runtime of Debian's default clang
    bench) packages+=(libbenchmark-dev) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo drops the environment, so the setting goes through env.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: run as root, or install sudo, to install: ${missing[*]}" >&2
    exit 1
  fi
  apt=(sudo "${apt[@]}")
fi
echo "install-deps: installing ${missing[*]}" >&2
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
