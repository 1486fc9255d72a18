// The generated show as the player meets it: every scene of the show table loads from lumavo.klx with
// no message, and every scene that has a draw-order track finds it in the archive.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "archive/data_archive.h"
#include "tests/show/show_scene_facts.h"

namespace {

// One row pairs a scene's archive key with the key of its draw-order track. The load test reads
// only the scene key; the track test reads both, and a null track there means the archive must
// hold none.
struct ShowEntry {
  const char* scene;
  const char* track;  // nullptr: none
};

constexpr ShowEntry SHOW[] = {
    {"d:/lumavo/0_sceneTunnelAnim.lws", "d:/lumavo/0_sceneTunnelAnim.moa"},
    {"d:/lumavo/1_ZomBie.lws", "d:/lumavo/1_ZomBie.moa"},
    {"d:/lumavo/2_LogoLUMAVO.lws", nullptr},
    {"d:/lumavo/3_colline.lws", "d:/lumavo/3_colline.moa"},
    {"d:/lumavo/4_SceneChampi.lws", "d:/lumavo/4_SceneChampi.moa"},
    {"d:/lumavo/5_ChampiGIRLgfx.lws", nullptr},
    {"d:/lumavo/55_tothemanor.lws", "d:/lumavo/55_tothemanor.moa"},
    {"d:/lumavo/6_HOUSEofTHEkitCH.lws", "d:/lumavo/6_HOUSEofTHEkitCH.moa"},
    {"d:/lumavo/7_thetrap!.lws", "d:/lumavo/7_thetrap!.moa"},
    {"d:/lumavo/8_wgon.lws", "d:/lumavo/8_wgon.moa"},
    {"d:/lumavo/9_quilmorFINAL.lws", nullptr},
};

// VRN_BINARY_DIR must be set in the environment, since a std::string cannot be built from a null
// pointer.
std::string ArchivePath() {
  return std::string(std::getenv("VRN_BINARY_DIR")) + "/lumavo.klx";
}

TEST(ShowScenes, EverySceneLoadsFromTheArchiveWithoutAMessage) {
  for (const ShowEntry& entry : SHOW) {
    // RunCommand hands back only the printed text, so the shell echoes the tool's exit status
    // after it for the last check below. The single quotes keep the shell from interpreting
    // characters such as the ! in 7_thetrap!.lws.
    const std::string output = RunCommand(std::string(VRN_TOOL_PATH) + " scene check --load-only --data '" +
                                          ArchivePath() + "' '" + entry.scene + "'; echo status=$?");
    EXPECT_NE(output.find(": ok,"), std::string::npos) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_NE(output.find("status=0"), std::string::npos) << output;
  }
}

TEST(ShowScenes, EveryTrackIsInTheArchiveAndNoOtherScenesHaveOne) {
  // A local archive, so this test neither needs nor disturbs the global dataArchive.
  DataArchive archive;
  ASSERT_TRUE(archive.Mount(ArchivePath().c_str()));
  for (const ShowEntry& entry : SHOW) {
    std::string track = entry.scene;
    // Swaps the four characters of ".lws" for the track's extension: d:/lumavo/2_LogoLUMAVO.lws
    // gives d:/lumavo/2_LogoLUMAVO.moa, the key that must be absent for a row without a track.
    track.replace(track.size() - 4, 4, ".moa");
    if (entry.track) {
      // A track of exactly 32 bytes fails too; it must hold something beyond that.
      EXPECT_GT(archive.FileSize(entry.track), 32u) << entry.track;
    } else {
      EXPECT_EQ(archive.FileSize(track.c_str()), 0u) << track;
    }
  }
}

TEST(ShowScenes, TheMusicAndTheDefaultImagesAreInTheArchive) {
  DataArchive archive;
  ASSERT_TRUE(archive.Mount(ArchivePath().c_str()));
  for (const char* key : {"d:/lumavo/bgm/mush.mo3", "d:\\devellop\\vrn_pics\\fractalnoise.jpg",
                          "d:\\devellop\\vrn_pics\\crumple.jpg", "d:\\devellop\\vrn_pics\\defaultevmap.jpg",
                          "d:\\devellop\\vrn_pics\\flare.jpg", "d:\\devellop\\vrn_pics\\spark.jpg"}) {
    EXPECT_GT(archive.FileSize(key), 0u) << key;
  }
}

}  // namespace
