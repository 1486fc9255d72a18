#!/usr/bin/env bash
# Seed corpora for the fuzz targets, taken from the generated sample show: its scenes, objects, Morph
# Gizmo project, draw-order tracks and pictures as they are, its scenes again naming the fixture's
# objects, small archives of a few of its files, and the packed streams of its files for the decoder
# (each behind the two length bytes and the scale byte that target reads).
# Usage: scripts/fuzz-seeds.sh [BUILD_DIR] [SEEDS_DIR]   (defaults: build, build-fuzz/seeds; the build
# directory needs tools/vrn and lumavo.klx, which scripts/build.sh release makes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seeds=${2:-build-fuzz/seeds}
vrn="$build/tools/vrn"
show="$build/lumavo.klx"
if [ ! -x "$vrn" ] || [ ! -f "$show" ]; then
  echo "fuzz-seeds: needs $vrn and $show (scripts/build.sh release)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$vrn" archive extract "$show" -C "$work/show" >/dev/null
rm -rf "$seeds"
mkdir -p "$seeds"

# Copies the show's files matching PATTERN of at most MAX_BYTES into the corpus of TARGET.
seed() {
  local target=$1 pattern=$2 max=$3
  mkdir -p "$seeds/$target"
  find "$work/show" -type f -iname "$pattern" -size -"$((max + 1))"c -print0 |
    while IFS= read -r -d '' file; do cp "$file" "$seeds/$target/$(basename "$file")"; done
}
seed scene '*.lws' 65536
seed lwo '*.lwo' 262144
seed gizmo '*.mgp' 65536
seed image_bmp '*.bmp' 4194304
seed image_tga '*.tga' 4194304
seed image_ilbm '*.iff' 4194304
seed image_jpeg '*.jpg' 4194304
seed archive_encode '*.lws' 65536
seed archive_encode '*.mgp' 65536
seed order_track '*.moa' 65536

# The playing target's scenes name the fixture's objects in place of the show's, a.lwo and b.lwo in
# turn, so that their motions move something that is drawn.
mkdir -p "$seeds/scene_play"
for file in "$seeds/scene"/*; do
  awk '/^LoadObject / { sub(/ .*/, (n++ % 2 ? " b.lwo" : " a.lwo") "\r") } { print }' "$file" \
    >"$seeds/scene_play/$(basename "$file")"
done

# Little-endian 32-bit value at byte OFFSET of FILE.
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# One archive per small file, and one of all the scenes: the archive target reads whole archives, and a
# one-entry archive's stored bytes (after the header and the packed directory) are that file's stream.
mkdir -p "$seeds/archive" "$seeds/archive_decode" "$work/one"
for file in "$seeds/scene"/* "$seeds/gizmo"/* "$seeds/image_tga"/*; do
  name=$(basename "$file")
  rm -rf "$work/one"/*
  cp "$file" "$work/one/$name"
  "$vrn" archive create "$seeds/archive/$name.klx" -C "$work/one" "$name" >/dev/null
  size=$(stat -c %s "$file")
  packed=$(u32 "$seeds/archive/$name.klx" 8)
  stored=$(($(stat -c %s "$seeds/archive/$name.klx") - 12 - packed))
  if [ "$size" -lt 65536 ] && [ "$stored" -lt "$size" ]; then
    { printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))\\x00"
      tail -c "$stored" "$seeds/archive/$name.klx"; } >"$seeds/archive_decode/$name.lzari"
  fi
done
"$vrn" archive create "$seeds/archive/scenes.klx" -C "$seeds/scene" . >/dev/null
cp -r "$seeds/archive" "$seeds/archive_extract"

# Names and command lines have no sample files: a few written here.
mkdir -p "$seeds/plain_files" "$seeds/arguments"
printf 'data\\sub\\file.txt' >"$seeds/plain_files/backslashes"
printf 'DATA/SUB/DEEP/b.BIN' >"$seeds/plain_files/folded"
printf 'Top.dat' >"$seeds/plain_files/top"
printf 'empty' >"$seeds/plain_files/empty"
printf '%s\0' --size 640x480 --mode hardware --data x.klx scene.lws >"$seeds/arguments/content"
printf '%s\0' --world-scale=32 --key-scale 128 --data=dir --frame >"$seeds/arguments/equals"
printf '%s\0' --data --help >"$seeds/arguments/player"
for target in "$seeds"/*; do echo "$(basename "$target"): $(find "$target" -type f | wc -l) seeds"; done
