// The software dispatch: the exact render-flag value, then the big-texture option and transparency,
// choose the filler; everything else falls back to FillGeneral.

#include "raster/filler_choice.h"

#include <gtest/gtest.h>

#include "content/surface.h"

namespace {

// One row of the dispatch: the first three members are ChooseFiller's inputs and the last is the
// filler it must return. Rows are filled by position, so the member order has to match the tables
// of both tests.
struct ChoiceCase {
  uint32_t renderFlags, options;
  float transparency;
  FillerKind filler;
};

constexpr uint32_t BIG = SURFOPT_BIGTEXTURE;

TEST(FillerChoiceTest, FlagValuesChooseTheirFillers) {
  // Neighbouring rows mostly differ in one input, to show which one decides. For 0x0002, a
  // transparency of 0.5 turns FILL_TEX into FILL_TEX_BLEND, but with BIG set both transparencies
  // give FILL_BIG_TEX. For 0x0008, BIG changes nothing and transparency alone picks the blend.
  const ChoiceCase cases[] = {
      {0x0001, 0, 0.0f, FILL_FLAT},
      {0x0001, 0, 0.5f, FILL_FLAT_BLEND},
      {0x0005, 0, 0.0f, FILL_FLAT},
      {0x0005, 0, 0.3f, FILL_FLAT_BLEND},
      {0x0008, 0, 0.0f, FILL_GOURAUD},
      {0x0008, BIG, 0.5f, FILL_GOURAUD_BLEND},
      {0x0002, 0, 0.0f, FILL_TEX},
      {0x0002, 0, 0.5f, FILL_TEX_BLEND},
      {0x0002, BIG, 0.0f, FILL_BIG_TEX},
      {0x0002, BIG, 0.5f, FILL_BIG_TEX},  // whatever the transparency
      {0x0400, 0, 0.0f, FILL_TEX},
      {0x0400, 0, 0.5f, FILL_TEX_BLEND},
      {0x0400, BIG, 0.5f, FILL_BIG_TEX},
      {0x0082, 0, 0.0f, FILL_TEX_ADD},
      {0x0082, 0, 0.5f, FILL_TEX_ADD_BLEND},
      {0x0082, BIG, 0.5f, FILL_BIG_TEX_ADD},
      {0x0480, 0, 0.0f, FILL_TEX_ADD},
      {0x0480, 0, 0.5f, FILL_TEX_ADD_BLEND},
      {0x0480, BIG, 0.0f, FILL_BIG_TEX_ADD},
      {0x0006, 0, 0.0f, FILL_TEX_MOD_COLOUR},
      {0x000A, 0, 0.0f, FILL_TEX_GOURAUD},
      {0x0408, 0, 0.0f, FILL_TEX_GOURAUD},
      {0x0042, 0, 0.0f, FILL_TEX_PERSP},
      {0x0042, BIG, 0.0f, FILL_BIG_TEX_PERSP},
      {0x00C2, 0, 0.0f, FILL_TEX_PERSP_ADD},
      {0x004A, 0, 0.0f, FILL_TEX_PERSP_GOURAUD},
      {0x0410, 0, 0.0f, FILL_TEX_OFFSET},
      {0x1000, 0, 0.0f, FILL_TRANS_MAP},
      {0x1000, BIG, 0.0f, FILL_BIG_TRANS_MAP},
      {0x1004, 0, 0.0f, FILL_TRANS_MAP},
      {0x1004, BIG, 0.0f, FILL_BIG_TRANS_MAP},
      {0x1002, 0, 0.0f, FILL_TEX_TRANS_MAP},
      {0x1400, 0, 0.0f, FILL_TEX_TRANS_MAP},
      {0x0081, 0, 0.0f, FILL_GOURAUD_ADD},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row. std::hex
  // prints flags and options in hexadecimal and leaves the float as it is.
  for (const ChoiceCase& c : cases)
    EXPECT_EQ(ChooseFiller(c.renderFlags, c.options, c.transparency), c.filler)
        << std::hex << c.renderFlags << " options " << c.options << " t " << c.transparency;
}

TEST(FillerChoiceTest, EverythingElseFallsBackToTheGeneralFiller) {
  // The first group repeats flag values of the test above at transparency 0.5: 0x0006 has a filler
  // when opaque and none here. The second group is opaque, so the flag value alone causes the
  // fallback. 0x0402 joins two bits that each give FILL_TEX alone, and 0x10002 would pass for
  // 0x0002 if the value were cut to 16 bits.
  const ChoiceCase cases[] = {
      // Rows that only hold for opaque polygons.
      {0x0006, 0, 0.5f, FILL_GENERAL},
      {0x000A, 0, 0.5f, FILL_GENERAL},
      {0x0408, 0, 0.5f, FILL_GENERAL},
      {0x0042, 0, 0.5f, FILL_GENERAL},
      {0x0042, BIG, 0.5f, FILL_GENERAL},
      {0x00C2, 0, 0.5f, FILL_GENERAL},
      {0x004A, 0, 0.5f, FILL_GENERAL},
      {0x0410, 0, 0.5f, FILL_GENERAL},
      {0x1000, BIG, 0.5f, FILL_GENERAL},
      {0x1002, 0, 0.5f, FILL_GENERAL},
      {0x0081, 0, 0.5f, FILL_GENERAL},
      // Combinations without a filler of their own.
      {0x0086, 0, 0.0f, FILL_GENERAL},  // the flare surface: textured, lit by the light's colour, added
      {0x0402, 0, 0.0f, FILL_GENERAL},
      {0x040A, 0, 0.0f, FILL_GENERAL},
      {0x1082, 0, 0.0f, FILL_GENERAL},
      {0x0003, 0, 0.0f, FILL_GENERAL},
      {0x0004, 0, 0.0f, FILL_GENERAL},
      {0x0182, 0, 0.0f, FILL_GENERAL},
      {0x0000, 0, 0.0f, FILL_GENERAL},
      {0x10002, 0, 0.0f, FILL_GENERAL},  // a bit beyond the known ones: all 32 bits count
  };
  for (const ChoiceCase& c : cases)
    EXPECT_EQ(ChooseFiller(c.renderFlags, c.options, c.transparency), c.filler)
        << std::hex << c.renderFlags << " options " << c.options << " t " << c.transparency;
}

}  // namespace
