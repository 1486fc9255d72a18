/*
 * Checks how scene numbers are parsed, how key tracks are evaluated between and outside their
 * keys, and how a time past the last key is mapped onto the track. Key and At reduce a track to
 * its first channel, so a case is a list of frames and values, a time and one expected number.
 * Expected spline values are built from Hermite weights computed here, independently of the
 * evaluator.
 */
#include "content/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
struct NumberCase {
  std::string text;  // followed by the terminator under test
  double expected;
};

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, ReadsSceneNumbersUpToSpaceOrLineEnd) {
  const NumberCase& c = GetParam();
  // Digits follow the first two terminators, so a parser that read past the space or the carriage
  // return would give another value; the empty one makes the end of the range the terminator.
  for (const std::string terminator : {" 99", "\r\n7", ""}) {
    const std::string text = c.text + terminator;
    const double value = static_cast<double>(ParseNumber(text.data(), text.data() + text.size()));
    // Tenths are single precision, so the error grows with the value; the 1e-12 leaves a tolerance
    // when 0 is expected.
    EXPECT_NEAR(value, c.expected, std::fabs(c.expected) * 1e-6 + 1e-12) << '"' << text << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(Syntax, ParseNumberTest,
                         ::testing::Values(NumberCase{"1.5e-003", 0.0015}, NumberCase{"-0.25", -0.25},
                                           NumberCase{"12", 12.0}, NumberCase{"3e+002", 300.0},
                                           NumberCase{"0", 0.0}, NumberCase{"-7", -7.0},
                                           NumberCase{"2.5e000", 2.5}, NumberCase{"0.125", 0.125},
                                           NumberCase{"4.", 4.0},
                                           // the character after the e is always taken as its sign
                                           NumberCase{"1e2", 1.0}, NumberCase{"1e+2", 100.0}));

TEST(ParseNumber, UsesSinglePrecisionTenths) {
  // 0.1 is taken as the single-precision constant, so one tenth reads as 0.1f exactly.
  const std::string text = "0.1 ";
  EXPECT_EQ(ParseNumber(text.data(), text.data() + text.size()), static_cast<long double>(0.1f));
}

TEST(ParseNumber, TakesOtherCharactersAsDigitsWithoutLeavingTheText) {
  const std::string text = "1a";  // 'a' is worth 'a' - '0' = 49
  EXPECT_EQ(ParseNumber(text.data(), text.data() + text.size()), 10.0L + 49.0L);
  EXPECT_EQ(ParseNumber(text.data(), text.data()), 0.0L);
}

TEST(ParseNumberLf, LineFeedEndsTheNumber) {
  const std::string text = "12\n";
  EXPECT_EQ(ParseNumberLf(text.data(), text.data() + text.size()), 12.0L);
}

TEST(ParseNumber, HugeExponentsSaturateInsteadOfLoopingOnAndOn) {
  const std::string big = "1e+99999999999999 ", small = "1e-99999999999999 ";
  EXPECT_TRUE(std::isinf(static_cast<double>(ParseNumber(big.data(), big.data() + big.size()))));
  EXPECT_EQ(ParseNumber(small.data(), small.data() + small.size()), 0.0L);
}

TEST(ParseNumberLf, CarriageReturnIsNotATerminator) {
  const std::string text = "0.5\n";
  EXPECT_NEAR(static_cast<double>(ParseNumberLf(text.data(), text.data() + text.size())), 0.5, 1e-7);
  const std::string crlf = "2\r\n";  // CR counts as a digit of value 13 - 48
  // 2 * 10 + (13 - 48) = -15: the carriage return adds a digit and the line feed after it ends the
  // number.
  EXPECT_EQ(ParseNumberLf(crlf.data(), crlf.data() + crlf.size()), 20.0L + ('\r' - 48));
}

// Fills channel 0 only; the other channels keep what EnvelopeKey starts with. The cases set
// `linear` on the key that ends the segment.
EnvelopeKey Key(int frame, double value, int linear = 0, double tension = 0, double continuity = 0,
                double bias = 0) {
  EnvelopeKey key;
  key.frame = frame;
  key.values[0] = value;
  key.linear = linear;
  key.tension = tension;
  key.continuity = continuity;
  key.bias = bias;
  return key;
}

// The last key's frame is passed as the track's end, so `keys` must not be empty; the empty track
// is tested by calling EvaluateEnvelope directly.
double At(const std::vector<EnvelopeKey>& keys, double time) {
  double out[MOTION_CHANNELS] = {};
  EvaluateEnvelope(keys.data(), static_cast<uint32_t>(keys.size()), keys.back().frame, time, 1, out);
  return out[0];
}

struct EnvelopeCase {
  const char* name;
  std::vector<EnvelopeKey> keys;
  double time;
  double expected;
};

class EvaluateEnvelopeTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EvaluateEnvelopeTest, Value) {
  const EnvelopeCase& c = GetParam();
  EXPECT_NEAR(At(c.keys, c.time), c.expected, 1e-9);
}

// Hermite weights at s: h1 = 1 - h2, h2 = 3s^2 - 2s^3, h3 = s^3 - 2s^2 + s, h4 = s^3 - s^2.
constexpr double H2(double s) {
  // Rises from 0 to 1 with zero slope at both ends: H2(0.2) = 0.12 - 0.016 = 0.104, so the
  // FullTension case expects 1.04.
  return 3 * s * s - 2 * s * s * s;
}
constexpr double H3(double s) {
  // Weight of the start tangent: 0 at both ends and 0.125 at s = 0.5, where H4 gives -0.125.
  return s * s * s - 2 * s * s + s;
}
constexpr double H4(double s) {
  return s * s * s - s * s;
}

// Keys one frame apart form a cut: at 10.5 the result is already 9, not the blend 7, while at 10
// the earlier segment still gives 5. MiddleSegment comes to 5 + 0 + 1.25 = 6.25: the start tangent
// vanishes because the value steps 10 and -10 cancel, and the end tangent -10 is weighted by
// -0.125. FirstSegment mirrors it with 5 + 1.25 + 0.
INSTANTIATE_TEST_SUITE_P(
    Tracks, EvaluateEnvelopeTest,
    ::testing::Values(
        EnvelopeCase{"OneKeyAnyTime", {Key(0, 7)}, 123.0, 7.0},
        EnvelopeCase{"CutInsideOneFrame", {Key(0, 0), Key(10, 5), Key(11, 9)}, 10.5, 9.0},
        EnvelopeCase{"CutAtItsEnd", {Key(0, 0), Key(10, 5), Key(11, 9)}, 11.0, 9.0},
        EnvelopeCase{"KeyBeforeCut", {Key(0, 0), Key(10, 5), Key(11, 9)}, 10.0, 5.0},
        EnvelopeCase{"KeysZeroAndOneAtZero", {Key(0, 2), Key(1, 3)}, 0.0, 3.0},
        EnvelopeCase{"AtKeyFrameEndsSegment", {Key(0, 1), Key(10, 4), Key(20, -2)}, 10.0, 4.0},
        EnvelopeCase{"Linear", {Key(0, 2), Key(10, 12, 1)}, 2.5, 4.5},
        // Two keys, both end tangents flat-averaged: T0 = T1 = d, so the curve is the straight line.
        EnvelopeCase{"TwoKeySplineIsLinear", {Key(0, 0), Key(10, 10)}, 3.0, 3.0},
        // Tension 1 at both ends kills the tangents: pure h2 easing.
        EnvelopeCase{"FullTension", {Key(0, 0, 0, 1), Key(10, 10, 0, 1)}, 2.0, 10 * H2(0.2)},
        // Middle segment of three keys: T0 from the previous key, T1 flat-averaged at the last key.
        EnvelopeCase{"MiddleSegment",
                     {Key(0, 0), Key(10, 10), Key(30, 0)},
                     20.0,
                     (1 - H2(0.5)) * 10 + H3(0.5) * (20.0 / 30.0) * (10 + -10) + H4(0.5) * -10},
        // First segment of three keys: T1 uses the next key.
        EnvelopeCase{"FirstSegment",
                     {Key(0, 0), Key(10, 10), Key(30, 0)},
                     5.0,
                     H2(0.5) * 10 + H3(0.5) * 10 + H4(0.5) * (10.0 / 30.0) * (10 + -10)},
        EnvelopeCase{"BeforeALateFirstKey", {Key(5, 3), Key(15, 9)}, 2.0, 3.0}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

TEST(EvaluateEnvelope, LateFirstKeyUsesFlatStartTangent) {
  // A track that starts at frame 5 has no key before its first: its start tangent is that of a first key.
  const std::vector<EnvelopeKey> late = {Key(5, 0), Key(15, 10), Key(35, 0)};
  // The same keys moved 5 frames earlier; both calls look 5 frames into the first segment, so the
  // results must agree.
  const std::vector<EnvelopeKey> early = {Key(0, 0), Key(10, 10), Key(30, 0)};
  EXPECT_NEAR(At(late, 10.0), At(early, 5.0), 1e-9);
}

TEST(EvaluateEnvelope, KeysOutOfOrderGiveTheLaterKeyInsteadOfDividingByZero) {
  const std::vector<EnvelopeKey> keys = {Key(0, 1), Key(10, 2), Key(10, 3), Key(20, 4)};
  EXPECT_TRUE(std::isfinite(At(keys, 10.0)));
  EXPECT_EQ(At({Key(0, 1), Key(0, 5)}, 0.0), 5.0);
}

TEST(EvaluateEnvelope, EmptyTrackGivesZeros) {
  // Non-zero at first, so the zeros prove that the call writes them.
  double out[3] = {1, 2, 3};
  EvaluateEnvelope(nullptr, 0, 0, 5.0, 3, out);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[2], 0.0);
}

TEST(EvaluateEnvelope, AllChannelsShareTheSegment) {
  EnvelopeKey a = Key(0, 0), b = Key(10, 0, 1);
  // b is linear and a counts as 0 in each channel, so halfway between them channel c gives (c + 1)
  // / 2.
  for (uint32_t c = 0; c < MOTION_CHANNELS; ++c) b.values[c] = c + 1.0;
  const EnvelopeKey keys[] = {a, b};
  double out[MOTION_CHANNELS];
  EvaluateEnvelope(keys, 2, 10, 5.0, MOTION_CHANNELS, out);
  for (uint32_t c = 0; c < MOTION_CHANNELS; ++c) EXPECT_DOUBLE_EQ(out[c], (c + 1.0) / 2);
}

TEST(EvaluateGizmoEnvelope, BlendsThirtyTwoWeights) {
  GizmoKey keys[2];
  keys[1].frame = 10;
  keys[1].linear = 1;
  for (uint32_t c = 0; c < GIZMO_CHANNELS; ++c) keys[1].values[c] = c;
  double out[GIZMO_CHANNELS];
  // 2.5 of 10 frames is a weight of 0.25, so channel c gives c / 4, up to 7.75 in channel 31.
  EvaluateGizmoEnvelope(keys, 2, 10, 2.5, GIZMO_CHANNELS, out);
  EXPECT_DOUBLE_EQ(out[31], 31 * 0.25);
  EXPECT_DOUBLE_EQ(out[0], 0.0);
}

struct EndCase {
  uint8_t behaviour;
  double last, time, expected;
};

class ApplyEndBehaviourTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ApplyEndBehaviourTest, MapsShowTimeOntoTheTrack) {
  const EndCase& c = GetParam();
  MotionEnvelope track;
  track.endBehaviour = c.behaviour;
  track.lastKeyFrame = static_cast<float>(c.last);
  EXPECT_NEAR(ApplyEndBehaviour(track, c.time), c.expected, 1e-9);
}

// Repeat wraps the time, 75 - 60 = 15, and leaves 30 as it is because the track has not ended;
// stop, reset and unknown values hold at 60.
INSTANTIATE_TEST_SUITE_P(Behaviours, ApplyEndBehaviourTest,
                         ::testing::Values(EndCase{END_REPEAT, 60, 75, 15}, EndCase{END_REPEAT, 60, 70, 10},
                                           EndCase{END_REPEAT, 60, 30, 30}, EndCase{END_STOP, 60, 75, 60},
                                           EndCase{END_RESET, 60, 75, 60}, EndCase{END_STOP, 60, 20, 20},
                                           EndCase{7, 60, 75, 60},           // unknown: stop
                                           EndCase{END_REPEAT, 0, 75, 0}));  // nothing to repeat
}  // namespace
