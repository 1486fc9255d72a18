#!/usr/bin/env bash
# The frame's threads under ThreadSanitizer: the raster tests, then the whole show captured with eight
# band threads, each frame drawn while the next one is updated. Any report fails the run.
# Usage: scripts/test-threads.sh (after scripts/build.sh threads raster_test vrn show)
set -euo pipefail
cd "$(dirname "$0")/.."
export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
build-threads/tests/raster/raster_test --gtest_brief=1
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
build-threads/tools/vrn capture --data build-threads/lumavo.klx --mode software --raster-threads 8 \
  --size 640x480 --fps 4 --png "$frames" --quiet
