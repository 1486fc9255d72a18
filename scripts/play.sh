#!/usr/bin/env bash
# Installs what is missing, builds the player, the tools and the sample show, and plays the show; without
# a display it renders the show to a video instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
cd build
if [ ! -f lumavo.klx ]; then
  echo "play: the build made no build/lumavo.klx (the sample show, target show)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display to play on (a server, CI): the show is rendered offline instead, as a video.
  if command -v ffmpeg >/dev/null; then
    ./tools/vrn capture --data lumavo.klx --mp4 lumavo.mp4
    echo "play: no display here; the show is in $PWD/lumavo.mp4"
  else
    ./tools/vrn capture --data lumavo.klx --png lumavo-frames --wav lumavo.wav
    echo "play: no display and no ffmpeg here; the show's frames are in $PWD/lumavo-frames, its sound in $PWD/lumavo.wav"
  fi
  exit 0
fi
exec ./driver/lumavo
