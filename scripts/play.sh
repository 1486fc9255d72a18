#!/usr/bin/env bash
# Installs what is missing, builds the player, the tools and the sample show, and plays the show.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
cd build
if [ ! -f lumavo.klx ]; then
  echo "play: build/lumavo.klx is not there yet (the sample show generator has not landed)" >&2
fi
exec ./driver/lumavo
