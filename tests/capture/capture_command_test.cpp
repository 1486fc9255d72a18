// vrn capture as its users run it, on the tests' small show: the same options make the same files, the
// frames and sound samples are as many as the range asks for, the picture holds through a group's load,
// a frame of a scene whose state follows from its frame number is the one vrn render draws, the sound
// is the music's own samples from the range's start on, a later range or a chunk gives the frames of a
// capture from the start, and supersampled frames are the mean of their blocks in linear light.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/device/gl_context.h"
#include "platform/music/module_renderer.h"
#include "tests/capture/read_png.h"
#include "tests/capture/run_vrn.h"
#include "tests/display/child_process.h"
#include "tests/player/test_show.h"

namespace {
constexpr int WIDTH = 160, HEIGHT = 120;
constexpr size_t WAV_HEADER = 44;
constexpr size_t FRAME_BYTES = WIDTH * HEIGHT * 3 / 2;  // 4:2:0

struct CaptureTest : testing::Test {
  TestShow show;
  std::filesystem::path out = TestDirectory("capture");
  ~CaptureTest() override { std::filesystem::remove_all(out); }

  VrnResult Capture(std::vector<std::string> args) {
    // The test show holds only some of the show's scenes.
    args.insert(args.begin(),
                {"capture", "--data", show.archive().string(), "--partial", "--size", "160x120", "--quiet"});
    return RunVrn(args);
  }
  std::string Out(const std::string& name) const { return (out / name).string(); }
};

bool HaveFfmpeg() {
  return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// The frames of a YUV4MPEG2 file of 160 x 120 4:2:0 frames; empty when it is not one.
std::vector<std::vector<uint8_t>> Y4mFrames(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> frames;
  const uint8_t* end = file.data() + file.size();
  const uint8_t* at = std::find(file.data(), end, '\n');
  if (at == end) return frames;
  for (++at; end - at >= ptrdiff_t(6 + FRAME_BYTES) && std::memcmp(at, "FRAME\n", 6) == 0;
       at += 6 + FRAME_BYTES)
    frames.emplace_back(at + 6, at + 6 + FRAME_BYTES);
  if (at != end) frames.clear();
  return frames;
}

std::vector<int16_t> WavSamples(const std::vector<uint8_t>& file) {
  std::vector<int16_t> samples((file.size() - std::min(file.size(), WAV_HEADER)) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), file.data() + WAV_HEADER, samples.size() * 2);
  return samples;
}

size_t FilesIn(const std::filesystem::path& directory) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

TEST_F(CaptureTest, TwoSecondsAtTenFramesPerSecondAreTheSameFilesEveryTime) {
  struct Output {
    const char* option;
    const char* name;
  };
  std::vector<Output> outputs = {{"--y4m", "film.y4m"}, {"--png", "frames"}};
  if (HaveFfmpeg()) outputs.push_back({"--mp4", "film.mp4"});
  for (const Output& output : outputs) {
    SCOPED_TRACE(output.option);
    std::vector<std::vector<uint8_t>> films, sounds;
    for (const char* run : {"a_", "b_"}) {
      const std::string film = Out(run) + output.name, sound = Out(run) + std::string("sound.wav");
      const VrnResult result =
          Capture({"--fps", "10", "--from", "0", "--to", "2", output.option, film, "--wav", sound});
      ASSERT_EQ(result.status, 0) << result.errors;
      EXPECT_NE(result.output.find("20 frames of 160x120 at 10 fps"), std::string::npos) << result.output;
      if (std::string(output.option) == "--png") {
        EXPECT_EQ(FilesIn(film), 20u);
        films.push_back(ReadBytes(std::filesystem::path(film) / "00019.png"));
      } else {
        films.push_back(ReadBytes(film));
      }
      sounds.push_back(ReadBytes(sound));
      EXPECT_EQ(sounds.back().size(), WAV_HEADER + 2 * 44100 * 4);
    }
    EXPECT_FALSE(films[0].empty());
    EXPECT_EQ(films[0], films[1]);
    EXPECT_EQ(sounds[0], sounds[1]);
  }
  EXPECT_EQ(Y4mFrames(ReadBytes(Out("a_film.y4m"))).size(), 20u);
}

TEST_F(CaptureTest, ThePictureHoldsWhileTheNextGroupLoads) {
  // Segment 3 ends at 39 s; the next group's first frame is at 45 s.
  ASSERT_EQ(Capture({"--fps", "10", "--from", "38", "--to", "46", "--y4m", Out("gap.y4m")}).status, 0);
  const std::vector<std::vector<uint8_t>> frames = Y4mFrames(ReadBytes(Out("gap.y4m")));
  ASSERT_EQ(frames.size(), 80u);
  EXPECT_NE(frames[8], frames[9]);  // the box moves up to the end of the segment
  for (size_t k = 10; k < 70; ++k) EXPECT_EQ(frames[k], frames[9]) << "frame " << k;
  EXPECT_NE(frames[70], frames[9]);
}

TEST_F(CaptureTest, AFrameIsTheOneRenderDrawsAtTheSameSceneFrame) {
  // Scene 1 plays from the show's start at 25 frames per second and keeps no state between frames.
  struct Case {
    const char* from;
    const char* to;
    const char* sceneFrame;
  };
  for (const Case& c : {Case{"0.4", "0.5", "10"}, Case{"1", "1.1", "25"}, Case{"1.6", "1.7", "40"}}) {
    SCOPED_TRACE(c.from);
    const std::filesystem::path frames = out / c.sceneFrame;
    ASSERT_EQ(Capture({"--fps", "10", "--from", c.from, "--to", c.to, "--png", frames.string()}).status, 0);
    const std::string rendered = Out("render.png");
    const VrnResult render = RunVrn({"render", "--data", show.archive().string(), "--size", "160x120",
                                     "d:/lumavo/0_sceneTunnelAnim.lws", "--frame", c.sceneFrame, rendered});
    ASSERT_EQ(render.status, 0) << render.errors;
    const formats::Image captured = ReadPng((frames / "00000.png").string());
    ASSERT_EQ(captured.pixels.size(), size_t(WIDTH) * HEIGHT);
    EXPECT_TRUE(captured == ReadPng(rendered));
  }
}

TEST_F(CaptureTest, TheSoundIsTheMusicFromTheRangesStart) {
  ASSERT_EQ(Capture({"--fps", "25", "--from", "0.5", "--to", "1.5", "--wav", Out("part.wav")}).status, 0);
  const std::vector<int16_t> sound = WavSamples(ReadBytes(Out("part.wav")));
  ASSERT_EQ(sound.size(), 2u * 44100);
  // The music starts with the show: what lies before the range is mixed first, as the capture mixes it.
  const std::vector<uint8_t> module = TestMusicModule();
  ModuleRenderer music;
  ASSERT_TRUE(music.Load(module.data(), module.size(), 44100));
  std::vector<int16_t> before(2 * 22050), expected(sound.size());
  music.Render(before.data(), 22050);
  music.Render(expected.data(), 44100);
  EXPECT_TRUE(sound == expected);
  double energy = 0;
  for (int16_t value : sound) energy += double(value) * value;
  EXPECT_GT(std::sqrt(energy / double(sound.size())), 100.0) << "the module plays here: no silence";
}

TEST_F(CaptureTest, HardwareModeCapturesThroughTheOffscreenDisplay) {
  const char* reason = "";
  if (!OffscreenGlAvailable(&reason)) GTEST_SKIP() << reason;
  const VrnResult result =
      Capture({"--mode", "hardware", "--fps", "10", "--from", "0", "--to", "1", "--png", Out("hardware")});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(FilesIn(out / "hardware"), 10u);
  // The box is drawn: the frame holds more than the backdrop's colour.
  const formats::Image frame = ReadPng(Out("hardware/00005.png"));
  ASSERT_FALSE(frame.pixels.empty());
  size_t drawn = 0;
  for (const uint32_t pixel : frame.pixels) drawn += pixel != TEST_BACKDROP;
  EXPECT_GT(drawn, 100u);
}

TEST_F(CaptureTest, WrongRequestsFailWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const std::string film = Out("x.y4m");
  const std::vector<Case> cases = {
      {{"--y4m", film, "--from", "5", "--to", "3"}, "--from must lie before --to"},
      {{"--y4m", film, "--to", "211"}, "outside the show"},
      {{"--y4m", film, "--png", Out("p")}, "one of --png, --y4m and --mp4"},
      {{}, "needs an output"},
      {{"--y4m", film, "--fps", "0"}, "--fps is a whole number"},
      {{"--y4m", film, "--fps", "12.5"}, "--fps is a whole number"},
      {{"--y4m", film, "--world-scale", "2"}, "own scales"},
      {{"--y4m", film, "--loud"}, "unknown option --loud"},
      {{"--y4m", "/proc/no/such/dir/x.y4m", "--to", "1"}, "cannot be created"},
      {{"--y4m", film, "--chunk", "0/3"}, "--chunk is K/N"},
      {{"--y4m", film, "--chunk", "2"}, "--chunk is K/N"},
      {{"--y4m", film, "--chunk", "1/2", "--jobs", "2"}, "not both"},
      {{"--y4m", film, "--to", "4", "--chunk", "3/3"}, "at most that many chunks"},
      {{"--y4m", film, "--supersample", "5"}, "--supersample is a whole number from 1 to 4"},
      {{"--y4m", film, "--jobs", "0"}, "--jobs is a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const VrnResult result = Capture(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
  }
  const VrnResult missing = RunVrn({"capture", "--data", Out("none.klx"), "--y4m", film, "--quiet"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("no such file or directory"), std::string::npos) << missing.errors;
}

// Scene 4's sparks carry their state from frame to frame and draw on the show's random stream, so a
// range from later on must have played everything before it; one starting in the wait for a load holds
// the picture the segment before left.
TEST_F(CaptureTest, ARangeGivesTheFramesOfACaptureFromTheStart) {
  struct Case {
    const char* mode;
    const char* from;
  };
  const char* reason = "";
  const bool hardware = OffscreenGlAvailable(&reason);
  for (const Case& c :
       {Case{"software", "40"}, Case{"software", "50.5"}, Case{"software", "61.9"}, Case{"hardware", "50"}}) {
    SCOPED_TRACE(std::string(c.mode) + " from " + c.from);
    if (std::string(c.mode) == "hardware" && !hardware) continue;
    const std::string whole = Out(std::string(c.mode) + "_whole.y4m"), part = Out("part.y4m");
    if (!std::filesystem::exists(whole)) {
      ASSERT_EQ(Capture({"--mode", c.mode, "--fps", "10", "--to", "62", "--y4m", whole}).status, 0);
    }
    ASSERT_EQ(
        Capture({"--mode", c.mode, "--fps", "10", "--from", c.from, "--to", "62", "--y4m", part}).status, 0);
    const std::vector<std::vector<uint8_t>> all = Y4mFrames(ReadBytes(whole)),
                                            range = Y4mFrames(ReadBytes(part));
    const size_t first = static_cast<size_t>(std::lround(std::atof(c.from) * 10));
    ASSERT_EQ(all.size(), 620u);
    ASSERT_EQ(range.size(), all.size() - first);
    for (size_t k = 0; k < range.size(); ++k) ASSERT_TRUE(range[k] == all[first + k]) << "frame " << k;
  }
}

// 44 to 56 s at 10 frames a second: six pieces of two seconds, over the end of a load's wait and the
// sparks of scene 4.
TEST_F(CaptureTest, ChunksJoinIntoTheFilesOfACaptureInOneGo) {
  const std::vector<std::string> range = {"--fps", "10", "--from", "44", "--to", "56"};
  auto capture = [&](const std::string& name, const char* option, std::vector<std::string> more) {
    std::vector<std::string> args = range;
    args.insert(args.end(), {option, Out(name), "--wav", Out(name + ".wav")});
    args.insert(args.end(), more.begin(), more.end());
    const VrnResult result = Capture(args);
    EXPECT_EQ(result.status, 0) << result.errors;
  };
  auto same = [&](const std::string& a, const std::string& b) {
    for (const char* suffix : {"", ".wav"}) {
      const std::vector<uint8_t> bytesA = ReadBytes(Out(a + suffix)), bytesB = ReadBytes(Out(b + suffix));
      EXPECT_FALSE(bytesA.empty()) << a + suffix;
      EXPECT_TRUE(bytesA == bytesB) << a + suffix << " against " << b + suffix;
    }
  };

  capture("whole.y4m", "--y4m", {});
  capture("jobs.y4m", "--y4m", {"--jobs", "4"});  // six pieces into four chunks: two of one, two of two
  same("whole.y4m", "jobs.y4m");

  // Chunks run by GNU parallel, as any job system would, then joined.
  std::string command =
      "parallel --halt now,fail=1 " + ShellWord(std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn") +
      " capture --data " + ShellWord(show.archive().string()) + " --partial --size 160x120 --quiet";
  for (const std::string& arg : range) command += " " + arg;
  command += " --y4m " + ShellWord(Out("parallel.y4m")) + " --wav " + ShellWord(Out("parallel.y4m.wav")) +
             " --chunk {}/3 ::: 1 2 3 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(std::filesystem::exists(Out("parallel.y4m.2-of-3")));
  const VrnResult joined =
      RunVrn({"capture", "join", "--y4m", Out("parallel.y4m"), "--wav", Out("parallel.y4m.wav")});
  ASSERT_EQ(joined.status, 0) << joined.errors;
  same("whole.y4m", "parallel.y4m");
  EXPECT_FALSE(std::filesystem::exists(Out("parallel.y4m.2-of-3"))) << "the parts are gone once joined";

  capture("whole_png", "--png", {});
  capture("jobs_png", "--png", {"--jobs", "2"});
  ASSERT_EQ(FilesIn(out / "jobs_png"), 120u);
  for (const char* frame : {"00000.png", "00059.png", "00060.png", "00119.png"})
    EXPECT_TRUE(ReadBytes(out / "whole_png" / frame) == ReadBytes(out / "jobs_png" / frame)) << frame;

  if (!HaveFfmpeg()) return;
  capture("whole.mp4", "--mp4", {});
  capture("jobs.mp4", "--mp4", {"--jobs", "3"});
  same("whole.mp4", "jobs.mp4");
}

// The chunks' writes fail as on a full disk: the capture fails and leaves no part behind, not even the
// encoded pieces of an MP4's part.
TEST_F(CaptureTest, FailingChunksLeaveNothingBesideTheOutputs) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  const std::filesystem::path films = out / "films";
  std::filesystem::create_directories(films);
  const VrnResult result = RunVrn({"capture", "--data", show.archive().string(), "--partial", "--quiet",
                                   "--size", "160x120", "--fps", "10", "--to", "6", "--jobs", "3", "--mp4",
                                   (films / "film.mp4").string(), "--wav", (films / "film.wav").string()},
                                  16);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find(" of 3 failed (exit status 1)"), std::string::npos) << result.errors;
  EXPECT_EQ(FilesIn(films), 0u);
}

TEST_F(CaptureTest, AJoinWithAChunkMissingFailsWithTheReason) {
  ASSERT_EQ(Capture({"--fps", "10", "--to", "6", "--wav", Out("s.wav"), "--chunk", "1/3"}).status, 0);
  ASSERT_EQ(Capture({"--fps", "10", "--to", "6", "--wav", Out("s.wav"), "--chunk", "3/3"}).status, 0);
  const VrnResult result = RunVrn({"capture", "join", "--wav", Out("s.wav")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("2 of 3 parts are there"), std::string::npos) << result.errors;
  EXPECT_FALSE(std::filesystem::exists(Out("s.wav")));
}

TEST_F(CaptureTest, AJoinRefusesAPartCutShortOrForeign) {
  const std::vector<std::string> outputs = {"--y4m", Out("f.y4m"), "--wav", Out("s.wav")};
  const auto chunk = [&](const char* k) {
    std::vector<std::string> args = {"--fps", "10", "--to", "4", "--chunk", k};
    args.insert(args.end(), outputs.begin(), outputs.end());
    ASSERT_EQ(Capture(args).status, 0);
  };
  chunk("1/2");
  chunk("2/2");
  const std::vector<uint8_t> film = ReadBytes(Out("f.y4m.2-of-2")), sound = ReadBytes(Out("s.wav.1-of-2"));
  std::vector<uint8_t> mono = sound;
  mono[22] = 1;  // the channel count
  struct Case {
    const char* what;
    const char* part;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"film cut inside a frame",
       "f.y4m.2-of-2",
       {film.begin(), film.end() - 100},
       ": cut short inside a frame"},
      {"sound cut short",
       "s.wav.1-of-2",
       {sound.begin(), sound.end() - 4},
       ": not a sound part of this capture"},
      {"sound of another format", "s.wav.1-of-2", mono, ": not a sound part of this capture"},
  };
  std::vector<std::string> join = {"capture", "join"};
  join.insert(join.end(), outputs.begin(), outputs.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> whole = ReadBytes(Out(c.part));
    std::ofstream(Out(c.part), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    const VrnResult result = RunVrn(join);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(Out(c.part) + c.message), std::string::npos) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(Out("s.wav")));
    std::ofstream(Out(c.part), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), whole.size());
  }
  EXPECT_EQ(RunVrn(join).status, 0) << "the parts, whole again, join";
}

double Linear(uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST_F(CaptureTest, SupersampledFramesAreTheMeanOfTheirBlocksInLinearLight) {
  // Scene 1's box at 1.6 s, on the tests' backdrop.
  const std::vector<std::string> frame = {"--fps", "10", "--from", "1.6", "--to", "1.7"};
  auto capture = [&](const char* name, const char* size, const char* supersample) {
    std::vector<std::string> args = {"capture", "--data", show.archive().string(), "--partial", "--quiet",
                                     "--size",  size,     "--supersample",         supersample, "--png",
                                     Out(name)};
    args.insert(args.end(), frame.begin(), frame.end());
    EXPECT_EQ(RunVrn(args).status, 0);
    return ReadPng(Out(std::string(name) + "/00000.png"));
  };
  const formats::Image supersampled = capture("ss", "160x120", "2");
  ASSERT_EQ(supersampled.pixels.size(), size_t(WIDTH) * HEIGHT);
  EXPECT_TRUE(capture("ss_again", "160x120", "2") == supersampled);

  // The same frame drawn at twice the size, filtered here in floating point.
  const formats::Image large = capture("large", "320x240", "1");
  ASSERT_EQ(large.pixels.size(), size_t(4) * WIDTH * HEIGHT);
  // Channel c of a pixel: 0 red, 1 green, 2 blue.
  const auto channel = [](uint32_t pixel, int c) { return int(pixel >> (16 - 8 * c) & 0xFF); };
  size_t blended = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += Linear(channel(large.At(2 * x + dx, 2 * y + dy), c));
        const double mean = sum / 4;
        const double encoded = mean <= 0.0031308 ? mean * 12.92 : 1.055 * std::pow(mean, 1 / 2.4) - 0.055;
        const int expected = static_cast<int>(std::lround(encoded * 255));
        const int got = channel(supersampled.At(x, y), c);
        ASSERT_LE(std::abs(got - expected), 1) << x << "," << y << " channel " << c;
        const int first = channel(large.At(2 * x, 2 * y), c);
        blended += got != first;
      }
  EXPECT_GT(blended, 50u) << "the box's edges are blends of box and backdrop";
}
}  // namespace
