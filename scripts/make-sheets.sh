#!/usr/bin/env bash
# Contact sheets of every scene of the generated show, rendered in software mode at 640 x 480, into
# build/sheets/ (kept out of the repository): one PNG per scene, 4 x 3 frames spread over its frame
# range. The mushroom forest is drawn with its fog and depth buffer on, as the show plays it.
# Usage: scripts/make-sheets.sh [BUILD_DIR]   (default: build; needs lumavo.klx built there)
set -euo pipefail

build=${1:-build}
vrn="$build/tools/vrn"
data="$build/lumavo.klx"
out="$build/sheets"
mkdir -p "$out"

scenes=(0_sceneTunnelAnim 1_ZomBie 2_LogoLUMAVO 3_colline 4_SceneChampi 5_ChampiGIRLgfx 55_tothemanor
  6_HOUSEofTHEkitCH '7_thetrap!' 8_wgon 9_quilmorFINAL)
for name in "${scenes[@]}"; do
  fog=()
  [[ $name == 4_SceneChampi ]] && fog=(--fog)
  "$vrn" render --data "$data" --size 640x480 "${fog[@]}" "d:/lumavo/$name.lws" --sheet 4x3 "$out/$name.png"
  echo "$out/$name.png"
done
