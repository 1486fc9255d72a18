#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, play and capture the show.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev clang-format
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # libraries the engine and its platform layers use
  libjpeg62-turbo-dev libpng-dev libsdl2-dev libgtk-3-dev libopenmpt-dev
  libgl-dev libegl-dev libgl1-mesa-dri mesa-utils
  # JSON output of the vrn tool
  nlohmann-json3-dev
  # fonts for the setup dialog
  fonts-dejavu-core fonts-liberation
  # display-less testing: X server, input synthesis, screenshots
  xvfb xauth xdotool x11-apps imagemagick
  # a window manager on the test servers: full screen is the window manager's business
  openbox
  # core X fonts: SDL draws its message boxes with them
  xfonts-base
  # independent writers and readers used by tests as references
  netpbm libjpeg-turbo-progs assimp-utils assimp-testmodels
  # an OCR that reads the show's title and credits back from captured frames
  tesseract-ocr tesseract-ocr-eng
  # video output of the offline capture
  ffmpeg
  # the Debian package and its checks (scripts/package.sh, tests/install), window properties in tests
  dpkg-dev lintian desktop-file-utils x11-utils
  # running the chunks of a capture side by side, as the README shows
  parallel
  # the core libraries and their tests built for arm64 and run under emulation (scripts/build.sh cross-arm64)
  g++-aarch64-linux-gnu qemu-user libjpeg62-turbo-dev:arm64 libgtest-dev:arm64 libstdc++6:arm64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
