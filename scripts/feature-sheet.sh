#!/usr/bin/env bash
# The contact image of show/FEATURES.md: for every row, its crop (ImageMagick geometry WxH+X+Y of the
# 640 x 480 frame) of the show's frame at the row's second in the row's mode, labelled with the feature,
# all in one PNG: BUILD_DIR/artefacts/features.png. A row whose feature only shows as a change (an
# envelope, a motion, a cut) names two seconds, A/B, and gets both crops side by side. Look at it after
# changing the show or the table: every tile must show what its row claims.
# Usage: scripts/feature-sheet.sh [BUILD_DIR]   (default: build; hardware rows need a display, e.g.
# xvfb-run -a -s "-screen 0 1280x1024x24" scripts/feature-sheet.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
vrn="$build/tools/vrn"
out="$build/artefacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The crop of the frame at show second $1 in mode $2, as $4.
crop() {
  local dir="$work/frame"
  rm -rf "$dir"
  "$vrn" capture --quiet --data "$build/lumavo.klx" --size 640x480 --fps 25 --mode "$2" \
    --from "$1" --to "$(awk "BEGIN { print $1 + 0.04 }")" --png "$dir" >/dev/null
  convert "$dir/00000.png" -crop "$3" +repage "$4"
}

tiles=()
n=0
while IFS='|' read -r _ feature scene seconds mode geometry _; do
  feature=$(echo "$feature" | xargs); seconds=$(echo "$seconds" | xargs)
  mode=$(echo "$mode" | xargs); geometry=$(echo "$geometry" | xargs)
  [[ $seconds =~ ^[0-9.]+(/[0-9.]+)?$ ]] || continue
  parts=()
  for second in ${seconds//\// }; do
    crop "$second" "$mode" "$geometry" "$work/$n-${#parts[@]}.png"
    parts+=("$work/$n-${#parts[@]}.png")
  done
  # Each crop scaled to fill the whole or its half of a 320 x 240 tile, framed by 2 pixels.
  width=$((320 / ${#parts[@]} - 4))
  convert "${parts[@]}" -resize "${width}x236" -bordercolor black -border 2 +append \
    -background black -gravity center -extent 320x240 "$work/$n.png"
  tiles+=(-label "$feature ($seconds s, $mode)" "$work/$n.png")
  n=$((n + 1))
done < <(sed -n '/^|---/,$p' show/FEATURES.md | tail -n +2)

montage "${tiles[@]}" -tile 6x -geometry 320x240+3+3 -pointsize 13 "$out/features.png"
echo "$out/features.png ($n rows)"
