#pragma once
// The show's music: about 210 seconds in eleven sections that change exactly where the show's segments
// change (24, 37, 45, 73, 96, 103, 131, 147, 167 and 200 seconds), written as an XM module with our own
// synthesised instruments, in several keys and three tempos. A row lasts exactly 1/5, 1/6 or 1/7 second,
// so every boundary falls on a row, and each tempo gives whole samples per tick at 44 100 Hz, so the mixed
// sound keeps to the show's clock. The same bytes come out of every build.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/xm_module.h"

inline constexpr int32_t SHOW_SECTION_COUNT = 11;
// Where each section ends, in seconds from the start of the music; the last end is the end of the song.
inline constexpr std::array<int32_t, SHOW_SECTION_COUNT> SHOW_SECTION_ENDS = {24,  37,  45,  73,  96, 103,
                                                                              131, 147, 167, 200, 210};

struct ShowSong {
  formats::XmModule module;
  std::vector<int32_t> orderSections;  // the section each entry of the order list belongs to
};

ShowSong ComposeShowSong();

// The show's module file, stored in the archive as "d:/lumavo/bgm/mush.mo3" (libopenmpt tells the format
// from the content, not from the name).
std::vector<uint8_t> ComposeShowModule();
