/*
 * Keeps one constant table that pairs each scene's archive key and optional track key with its
 * build function, and hands it out as a read-only span.
 */
#include "show/scenes/show_scenes.h"

namespace show {
namespace {

constexpr ShowScene SCENES[] = {
    {"d:/lumavo/0_sceneTunnelAnim.lws", "d:/lumavo/0_sceneTunnelAnim.moa", BuildTunnelScene},
    {"d:/lumavo/1_ZomBie.lws", "d:/lumavo/1_ZomBie.moa", BuildZombieScene},
    {"d:/lumavo/2_LogoLUMAVO.lws", nullptr, BuildLogoScene},
    {"d:/lumavo/3_colline.lws", "d:/lumavo/3_colline.moa", BuildHillsScene},
    {"d:/lumavo/4_SceneChampi.lws", "d:/lumavo/4_SceneChampi.moa", BuildMushroomScene},
    {"d:/lumavo/5_ChampiGIRLgfx.lws", nullptr, BuildPictureScene},
    {"d:/lumavo/55_tothemanor.lws", "d:/lumavo/55_tothemanor.moa", BuildManorScene},
    {"d:/lumavo/6_HOUSEofTHEkitCH.lws", "d:/lumavo/6_HOUSEofTHEkitCH.moa", BuildKitschScene},
    {"d:/lumavo/7_thetrap!.lws", "d:/lumavo/7_thetrap!.moa", BuildTrapScene},
    {"d:/lumavo/8_wgon.lws", "d:/lumavo/8_wgon.moa", BuildWagonScene},
    {"d:/lumavo/9_quilmorFINAL.lws", nullptr, BuildFinaleScene},
};

}  // namespace

std::span<const ShowScene> ShowScenes() {
  // The span points at the static table without copying it, so it stays valid for the whole run.
  return SCENES;
}

}  // namespace show
