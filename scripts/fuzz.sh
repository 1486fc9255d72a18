#!/usr/bin/env bash
# Builds one libFuzzer target in build-fuzz/ (clang, ASan+UBSan) and runs it for SECONDS.
# Usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER_OPTION...]     e.g. scripts/fuzz.sh archive 600
# The corpus build-fuzz/corpus/TARGET grows from run to run, starting from the seeds that
# scripts/fuzz-seeds.sh takes from the sample show (made once, with the release build); findings land
# in build-fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [LIBFUZZER_OPTION...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
scripts/build.sh fuzz "fuzz_$target"
if [ ! -d build-fuzz/seeds ]; then
  scripts/build.sh release vrn show
  scripts/fuzz-seeds.sh build build-fuzz/seeds
fi
# Absolute paths: the content targets work in a directory of their own.
corpus=$PWD/build-fuzz/corpus/$target
seeds=$PWD/build-fuzz/seeds/$target
artifacts=$PWD/build-fuzz/artifacts/$target/
mkdir -p "$corpus" "$seeds" "$artifacts"
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" "$@" "$corpus" "$seeds"
