/*
 * Writes small image files into a scratch directory and loads them by name through
 * GENERIC::DecodeBuffer into a TexMap. The extension of the name picks the decoder, and the file
 * comes from the mounted archive if it has the name, otherwise from disk. Message boxes are
 * captured, which separates the two kinds of failure: a file that is found but cannot be decoded
 * shows one message, and a file that is not found shows none. The working directory, message
 * handler and archive are shared by the whole process, so the fixtures put them back after each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/data_archive.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "tests/images/image_fixtures.h"

namespace {
const char* const CAPTION = "GENERIC::DecodeBuffer() (error)";

// A 2 x 1 uncompressed bottom-left TGA: the smallest file every test below can tell apart.
Bytes TinyTga(uint32_t left, uint32_t right) {
  // Byte 2 is the image type, 2 for uncompressed true colour. Bytes 12 to 15 hold the width 2 and
  // the height 1, low byte first, and byte 16 the 24 bits per pixel.
  Bytes out{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0};
  // TGA stores blue first, so 0x123456 is written as 56 34 12.
  for (uint32_t pixel : {left, right})
    for (int shift : {0, 8, 16}) out.push_back(static_cast<uint8_t>(pixel >> shift));
  return out;
}

// Runs every test in its own scratch directory with the messages captured.
class DecodeBufferTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildMulTable();
    previousDir_ = std::filesystem::current_path();
    // The tests use relative names, so files and archives land in the scratch directory.
    std::filesystem::current_path(dir_.Path(""));
    previousHandler_ = SetMessageBoxHandler([this](const char* text, const char* caption) {
      messages_.push_back({text, caption});
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(previousHandler_);
    // Leave the scratch directory before dir_ is destroyed at the end of the test.
    std::filesystem::current_path(previousDir_);
    texmap_.Release();
  }

  // The message quotes the name as the caller passed it: "PIC.FFC" keeps its capitals.
  std::string DecoderMessage(const std::string& name) {
    return "DecodeBuffer() call failed! No module could decode '" + name + "'.";
  }

  ScratchDir dir_;
  std::filesystem::path previousDir_;
  MessageBoxHandler previousHandler_;
  std::vector<std::pair<std::string, std::string>> messages_;
  TexMap texmap_;
};

TEST_F(DecodeBufferTest, HandsThePixelsToTheTexMap) {
  WriteFileBytes("pic.tga", TinyTga(0x123456, 0xABCDEF));
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "pic.tga"));
  EXPECT_STREQ(texmap_.name, "pic.tga");
  EXPECT_EQ(texmap_.width, 2);
  EXPECT_EQ(texmap_.height, 1);
  EXPECT_EQ(texmap_.rowLength, 2);
  ASSERT_NE(texmap_.texels, nullptr);
  EXPECT_EQ(texmap_.texels[0], 0x123456u);
  EXPECT_EQ(texmap_.texels[1], 0xABCDEFu);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DecodeBufferTest, UpperCaseExtensionIsLowerCasedAndDecodes) {
  WriteFileBytes("Pic.TGA", TinyTga(1, 2));
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "Pic.TGA"));
  // Only the extension is lowered in the stored name. The stem keeps its case, and the file must
  // still be found under its upper-case name.
  EXPECT_STREQ(texmap_.name, "Pic.tga");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DecodeBufferTest, UpperCaseJpgIsJpeg) {
  if (!HaveProgram("cjpeg")) GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
  WritePpm("in.ppm", TestPattern(8, 8));
  ASSERT_TRUE(RunShell("cjpeg in.ppm > PIC.JPG"));
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "PIC.JPG"));
  EXPECT_EQ(texmap_.width, 8);
  EXPECT_STREQ(texmap_.name, "PIC.jpg");
}

// With writeTga the contents are a valid TGA, so the name alone causes the failure.
struct Undecodable {
  const char* label;
  const char* name;
  bool writeTga;  // else an empty file
};

class UndecodableFile : public DecodeBufferTest, public testing::WithParamInterface<Undecodable> {};

TEST_P(UndecodableFile, ShowsTheDecoderMessage) {
  WriteFileBytes(GetParam().name, GetParam().writeTga ? TinyTga(1, 2) : Bytes{});
  EXPECT_FALSE(GENERIC::DecodeBuffer(texmap_, GetParam().name));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, DecoderMessage(GetParam().name));
  EXPECT_EQ(messages_[0].second, CAPTION);
  // A failed decode must leave the map without texels.
  EXPECT_EQ(texmap_.texels, nullptr);
}

// "pic.bmp" holds a valid TGA and still fails, because the extension and not the contents chooses
// the decoder. The fix and ffc extensions have image types of their own, but no decoder accepts
// these files. The empty file has a usable extension and fails on its contents.
INSTANTIATE_TEST_SUITE_P(Names, UndecodableFile,
                         testing::Values(Undecodable{"jpeg_extension", "pic.jpeg", true},
                                         Undecodable{"fix", "pic.fix", true},
                                         Undecodable{"ffc", "PIC.FFC", true},
                                         Undecodable{"no_extension", "picture", true},
                                         Undecodable{"wrong_module", "pic.bmp", true},
                                         Undecodable{"empty_file", "pic.tga", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DecodeBufferTest, MissingFileFailsSilently) {
  EXPECT_FALSE(GENERIC::DecodeBuffer(texmap_, "nowhere.tga"));
  EXPECT_TRUE(messages_.empty());
}

// The extension starts at the last dot and its case is ignored, so "x.y.Iff" is IMAGE_ILBM and
// "a.bmp.x" is unknown.
TEST(ImageTypeFromName, FollowsTheExtensionTable) {
  const std::pair<const char*, ImageType> cases[] = {
      {"a.bmp", IMAGE_BMP},      {"a.TGA", IMAGE_TGA},       {"x.y.Iff", IMAGE_ILBM},
      {"a.fix", IMAGE_FIX},      {"a.ffc", IMAGE_FFC},       {"d:\\p\\a.JpG", IMAGE_JPEG},
      {"a.jpeg", IMAGE_UNKNOWN}, {"a.bmp.x", IMAGE_UNKNOWN}, {"abmp", IMAGE_UNKNOWN},
      {"a.", IMAGE_UNKNOWN},
  };
  for (const auto& [name, type] : cases) {
    // The function takes a writable string, so each literal is copied first.
    std::string copy = name;
    EXPECT_EQ(ImageTypeFromName(copy.data()), type) << name;
  }
}

// The data archive comes first; a name it lacks is still looked for on disk.
class ArchiveSourceTest : public DecodeBufferTest {
 protected:
  void SetUp() override {
    // The base SetUp must come first, since it enters the scratch directory where the archive is
    // created.
    DecodeBufferTest::SetUp();
    DataArchive writer;
    ASSERT_EQ(writer.Create("pics.klx"), ARCHIVE_OK);
    const Bytes inArchive = TinyTga(0x111111, 0x222222);
    ASSERT_TRUE(
        writer.AddEntry("d:/pics/shared.tga", inArchive.data(), static_cast<uint32_t>(inArchive.size())));
    // The archive is finished and closed before it is mounted for reading under the same name.
    ASSERT_EQ(writer.Close(), ARCHIVE_OK);
    ASSERT_TRUE(dataArchive.Mount("pics.klx"));
  }
  void TearDown() override {
    // dataArchive is global, so a mount left behind would be searched by later tests. It is closed
    // before the base class leaves the scratch directory.
    dataArchive.Close();
    dataArchive.mounted = false;
    DecodeBufferTest::TearDown();
  }
};

TEST_F(ArchiveSourceTest, ArchiveEntryWinsOverPlainFile) {
  std::filesystem::create_directories("d:/pics");
  WriteFileBytes("d:/pics/shared.tga", TinyTga(0x999999, 0x999999));
  // The entry was added in lower case with forward slashes, so the lookup has to ignore both
  // differences. The texel value tells which of the two files was read.
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "D:\\PICS\\SHARED.TGA"));
  EXPECT_EQ(texmap_.texels[0], 0x111111u);
  EXPECT_EQ(ChooseImageSource("d:/pics/shared.tga"), &dataArchive);
}

TEST_F(ArchiveSourceTest, NameMissingFromArchiveIsReadFromDisk) {
  WriteFileBytes("loose.tga", TinyTga(0x333333, 0x444444));
  // secondArchive is the source chosen for a name that is found on disk.
  EXPECT_EQ(ChooseImageSource("loose.tga"), &secondArchive);
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "loose.tga"));
  EXPECT_EQ(texmap_.texels[1], 0x444444u);
}

TEST_F(ArchiveSourceTest, ABackslashedNameMissingFromArchiveIsReadFromDisk) {
  std::filesystem::create_directories("pics/loose");
  WriteFileBytes("pics/loose/image.tga", TinyTga(0x555555, 0x666666));
  // The file was created with forward slashes, so the backslashes in the name have to be converted
  // for the disk lookup as well.
  EXPECT_EQ(ChooseImageSource("pics\\loose\\image.tga"), &secondArchive);
  ASSERT_TRUE(GENERIC::DecodeBuffer(texmap_, "pics\\loose\\image.tga"));
  EXPECT_EQ(texmap_.texels[1], 0x666666u);
}

TEST_F(ArchiveSourceTest, NameFoundNowhereFailsSilently) {
  // A null source means the name was found neither in the archive nor on disk, and DecodeBuffer
  // then fails without a message.
  EXPECT_EQ(ChooseImageSource("gone.tga"), nullptr);
  EXPECT_FALSE(GENERIC::DecodeBuffer(texmap_, "gone.tga"));
  EXPECT_TRUE(messages_.empty());
}
}  // namespace
