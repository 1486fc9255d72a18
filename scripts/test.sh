#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees, and runs every test in both,
# the tests that need a display under a private Xvfb server; then the frame's threads under
# ThreadSanitizer (scripts/test-threads.sh); last the core libraries' unit tests built for arm64, under
# qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
scripts/build.sh sanitize
scripts/build.sh threads raster_test vrn show
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run_tests() { ctest --test-dir "$1" --output-on-failure -j "$(nproc)" --timeout 600; }
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run_tests); run_tests build && run_tests build-sanitize"
else
  run_tests build
  run_tests build-sanitize
fi
scripts/test-threads.sh
scripts/build.sh cross-arm64
ctest --test-dir build-arm64 --output-on-failure -j "$(nproc)" --timeout 600
