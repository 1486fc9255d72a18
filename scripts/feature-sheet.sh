#!/usr/bin/env bash
# The contact image of show/FEATURES.md: for every row, the show's frame at the row's second in the
# row's mode, labelled with the feature, all in one PNG: BUILD_DIR/artefacts/features.png. Look at it
# after changing the show or the table: every tile must show what its row claims.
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

tiles=()
n=0
while IFS='|' read -r _ feature scene second mode _; do
  feature=$(echo "$feature" | xargs); second=$(echo "$second" | xargs); mode=$(echo "$mode" | xargs)
  [[ $second =~ ^[0-9]+$ ]] || continue
  dir="$work/$n"
  "$vrn" capture --quiet --data "$build/lumavo.klx" --size 320x240 --fps 25 --mode "$mode" \
    --from "$second" --to "$second.04" --png "$dir" >/dev/null
  tiles+=(-label "$feature ($second s, $mode)" "$dir/00000.png")
  n=$((n + 1))
done < <(sed -n '/^|---/,$p' show/FEATURES.md | tail -n +2)

montage "${tiles[@]}" -tile 6x -geometry 320x240+3+3 -pointsize 13 "$out/features.png"
echo "$out/features.png ($n rows)"
