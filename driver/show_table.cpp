/*
 * Two constant tables lay out the show: a segment names its scene by row index, and the last
 * segment of a group names the next.
 */
#include "driver/show_table.h"

// Row order matters: showSegments indexes these rows, and the first texture upload takes rows 0 to
// 2 as group 1.
const ShowSceneEntry showScenes[SHOW_SCENE_COUNT] = {
    {"d:/lumavo/0_sceneTunnelAnim.lws", "d:/lumavo/0_sceneTunnelAnim.moa", 64.0f, 256.0f, 1},
    {"d:/lumavo/1_ZomBie.lws", "d:/lumavo/1_ZomBie.moa", 32.0f, 128.0f, 1},
    {"d:/lumavo/2_LogoLUMAVO.lws", nullptr, 32.0f, 128.0f, 1},
    {"d:/lumavo/3_colline.lws", "d:/lumavo/3_colline.moa", 32.0f, 128.0f, 2},
    {"d:/lumavo/4_SceneChampi.lws", "d:/lumavo/4_SceneChampi.moa", 32.0f, 128.0f, 2},
    {"d:/lumavo/5_ChampiGIRLgfx.lws", nullptr, 32.0f, 128.0f, 2},
    {"d:/lumavo/55_tothemanor.lws", "d:/lumavo/55_tothemanor.moa", 32.0f, 128.0f, 3},
    {"d:/lumavo/6_HOUSEofTHEkitCH.lws", "d:/lumavo/6_HOUSEofTHEkitCH.moa", 32.0f, 128.0f, 3},
    {"d:/lumavo/7_thetrap!.lws", "d:/lumavo/7_thetrap!.moa", 32.0f, 128.0f, 3},
    {"d:/lumavo/8_wgon.lws", "d:/lumavo/8_wgon.moa", 32.0f, 128.0f, 4},
    {"d:/lumavo/9_quilmorFINAL.lws", nullptr, 32.0f, 128.0f, 4},
};

// A segment starts at the previous one's end, or at its waitUntil after a group change: segment 2
// ends at 39000, leaving 6000 ms before segment 3 at 45000.
const ShowSegment showSegments[SHOW_SEGMENT_COUNT] = {
    {0, RESET_TO_NOW, 24000, 0, 0, 0},
    {1, 24000, 37000, 0, 0, 0},
    {2, 37000, 39000, SEGMENT_UPDATE_FIRST, 2, 45000},
    {3, 45000, 73000, 0, 0, 0},
    {4, 73000, 96000, SEGMENT_DEPTH_AND_FOG, 0, 0},
    {5, 96000, 97500, SEGMENT_UPDATE_FIRST | SEGMENT_WAIT_WATCHES, 3, 103000},
    {6, 103000, 131000, 0, 0, 0},
    {7, 131000, 147000, 0, 0, 0},
    {8, 147000, 166000, SEGMENT_WAIT_WATCHES, 4, 167000},
    {9, 167000, 200000, 0, 0, 0},
    {10, 200000, 210000, 0, 0, 0},
};
