// vrn image, run as a program: what it writes is read back with ImageMagick and compared with the
// picture that went in.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "archive/data_archive.h"
#include "tests/images/image_fixtures.h"

namespace {
// Finds the vrn program through VRN_BINARY_DIR and gives each test its own scratch directory. A
// missing variable or program fails the test, while a missing ImageMagick only skips it.
class ImageCommand : public testing::Test {
 protected:
  void SetUp() override {
    const char* binaryDir = std::getenv("VRN_BINARY_DIR");
    // This has to come before the path is built, because a std::string cannot be made from a null
    // pointer. A fatal failure in SetUp also keeps the test body from running.
    ASSERT_NE(binaryDir, nullptr) << "VRN_BINARY_DIR is not set";
    vrn_ = std::string(binaryDir) + "/tools/vrn";
    ASSERT_TRUE(std::filesystem::exists(vrn_)) << vrn_;
    if (!HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }

  // Runs vrn with the arguments; the exit status, standard error in `errors`.
  int Vrn(const std::string& arguments) {
    // The redirection truncates stderr.txt on every call, so errors_ describes only the latest
    // command.
    const std::string command = vrn_ + " " + arguments + " >/dev/null 2>" + dir_.Path("stderr.txt");
    const int status = std::system(command.c_str());
    const Bytes text = ReadFileBytes(dir_.Path("stderr.txt"));
    errors_.assign(text.begin(), text.end());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A command
    // ended by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Goes through an 8-bit PPM because ReadPnm takes only a maxval of 255. The check is an EXPECT
  // since ASSERT macros cannot be used in a function that returns a value.
  Image ReadPng(const std::string& path) {
    EXPECT_TRUE(RunShell("convert " + path + " -depth 8 ppm:" + dir_.Path("back.ppm")));
    return ReadPnm(dir_.Path("back.ppm"));
  }

  ScratchDir dir_;
  std::string vrn_;
  std::string errors_;
};

TEST_F(ImageCommand, DecodesPlainFilesRelativeToTheDataDirectory) {
  const Image picture = TestPattern(21, 9);
  std::filesystem::create_directories(dir_.Path("content"));
  WriteFileBytes(dir_.Path("content/pic.bmp"), formats::EncodeBmp(picture));
  ASSERT_EQ(Vrn("image decode --data " + dir_.Path("content") + " pic.bmp " + dir_.Path("out.png")), 0)
      << errors_;
  EXPECT_TRUE(SamePicture(ReadPng(dir_.Path("out.png")), picture));
}

TEST_F(ImageCommand, DecodesFromAnArchive) {
  const Image picture = TestPattern(16, 16);
  const Bytes file =
      formats::EncodeTga(picture, {.runLength = true, .topLeft = true, .packetsCrossRows = true});
  DataArchive writer;
  ASSERT_EQ(writer.Create(dir_.Path("pics.klx").c_str()), ARCHIVE_OK);
  ASSERT_TRUE(writer.AddEntry("d:/pics/one.tga", file.data(), static_cast<uint32_t>(file.size())));
  ASSERT_EQ(writer.Close(), ARCHIVE_OK);
  // The entry was stored as d:/pics/one.tga, so the lookup has to ignore case and the direction of
  // slashes. The single quotes keep the shell from consuming the backslashes.
  ASSERT_EQ(
      Vrn("image decode --data " + dir_.Path("pics.klx") + " 'D:\\PICS\\ONE.TGA' " + dir_.Path("out.png")), 0)
      << errors_;
  EXPECT_TRUE(SamePicture(ReadPng(dir_.Path("out.png")), picture));
}

TEST_F(ImageCommand, WritesTheConvertedTexture) {
  // Neither side is 256, so a converted texture can be told from the source by its size alone; the
  // transmission output is expected to keep the height of 200.
  WriteFileBytes(dir_.Path("pic.bmp"), formats::EncodeBmp(TestPattern(300, 200)));
  ASSERT_EQ(Vrn("image decode --software " + dir_.Path("pic.bmp") + " " + dir_.Path("soft.png")), 0)
      << errors_;
  EXPECT_EQ(ReadPng(dir_.Path("soft.png")).width, 256u);
  ASSERT_EQ(Vrn("image decode --hardware --wrap " + dir_.Path("pic.bmp") + " " + dir_.Path("hard.png")), 0);
  const Image hard = ReadPng(dir_.Path("hard.png"));
  EXPECT_EQ(hard.width, 256u);
  EXPECT_EQ(hard.height, 256u);
  ASSERT_EQ(Vrn("image decode --transmission " + dir_.Path("pic.bmp") + " " + dir_.Path("grey.png")), 0);
  EXPECT_EQ(ReadPng(dir_.Path("grey.png")).height, 200u);
}

TEST_F(ImageCommand, FailuresAreOneLineAndNonZero) {
  WriteFileBytes(dir_.Path("pic.jpeg"), formats::EncodeBmp(TestPattern(4, 4)));
  // Pairs of arguments and a piece of the expected message. pic.jpeg holds BMP bytes under a JPEG
  // name. The last two cases name files that were never created, yet expect a complaint about the
  // arguments.
  const std::pair<std::string, std::string> cases[] = {
      {"image decode " + dir_.Path("missing.bmp") + " " + dir_.Path("x.png"), "missing.bmp: not found"},
      {"image decode " + dir_.Path("pic.jpeg") + " " + dir_.Path("x.png"), "No module could decode"},
      {"image info " + dir_.Path("pic.jpeg"), "no decoder for this type"},
      {"image decode --data " + dir_.Path("nothing.klx") + " a.bmp " + dir_.Path("x.png"), "nothing.klx"},
      {"image decode --wrap a.bmp b.png", "need --software or --hardware"},
      {"image decode a.bmp", "needs NAME and OUT.png"},
  };
  for (const auto& [arguments, problem] : cases) {
    EXPECT_EQ(Vrn(arguments), 1) << arguments;
    EXPECT_NE(errors_.find(problem), std::string::npos) << arguments << ": " << errors_;
    // The first newline must also be the last character, which means exactly one line. With empty
    // text both sides would be npos, but the check before this one already fails then.
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << arguments << ": " << errors_;
  }
}

TEST_F(ImageCommand, InfoPrintsTypeStatusAndSize) {
  WriteFileBytes(dir_.Path("pic.tga"), formats::EncodeTga(TestPattern(12, 7), {.bits = 16}));
  // Calls std::system directly because Vrn discards standard output, which is what this test
  // reads.
  ASSERT_EQ(
      std::system((vrn_ + " image info " + dir_.Path("pic.tga") + " > " + dir_.Path("info.txt")).c_str()), 0);
  const Bytes text = ReadFileBytes(dir_.Path("info.txt"));
  const std::string info(text.begin(), text.end());
  for (const char* line : {"type    2 (tga)", "status  0 (decoded)", "width   12", "height  7"})
    EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
}
}  // namespace
