#!/usr/bin/env bash
# Configures and builds one build tree, all of it or the TARGETs named.
# Usage: scripts/build.sh [release|sanitize|threads|fuzz|cross-arm64] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
targets=()
[ $# -gt 1 ] && targets=(--target "${@:2}")
jobs=$(nproc)
case "$kind" in
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DVRN_SANITIZE=ON -DVRN_BENCH=OFF) ;;
  threads)  dir=build-threads;  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRN_THREAD_SANITIZE=ON -DVRN_BENCH=OFF
                                       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  fuzz)     dir=build-fuzz;     flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRN_FUZZ=ON -DVRN_BENCH=OFF -DVRN_TESTS=OFF
                                       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  # the libraries that need no platform packages, and their unit tests, for 64-bit Arm
  cross-arm64) dir=build-arm64; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRN_CORE_ONLY=ON
                                       -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake) ;;
  *) echo "usage: $0 [release|sanitize|threads|fuzz|cross-arm64]" >&2; exit 2 ;;
esac
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$dir/CMakeCache.txt" ] && generator=()
cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
