// vrn archive, run as the built program on files in a temporary directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/data_archive.h"
#include "platform/whole_file.h"

namespace {
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  return WholeFile<std::string>(path);
}

// The parent directories are made first because an output stream does not create them. The stream
// is a temporary, flushed and closed by the end of the statement, so a following Run sees the
// whole text.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void LinkIn(const fs::path& link, const fs::path& to) {
  fs::create_directories(link.parent_path());
  fs::create_symlink(to, link);
}

struct Result {
  int status;
  std::string out, err;
};

class ArchiveCommandTest : public testing::Test {
 protected:
  // VRN_BINARY_DIR must name the build directory that holds tools/vrn. Without it the fatal
  // assertion leaves SetUp before a path is built from a null pointer, and GoogleTest skips the
  // test body.
  void SetUp() override {
    const char* binary = std::getenv("VRN_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    vrn_ = fs::path(binary) / "tools" / "vrn";
    root_ = fs::temp_directory_path() / ("vrn_archive_command_" + std::to_string(getpid()) + "_" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs "vrn archive ARGS" in the temporary directory.
  Result Run(const std::string& args) {
    // The quotes protect the two paths, but args goes to the shell bare: it is split into words
    // there and its backslashes are taken as escapes.
    std::string command = "cd '" + root_.string() + "' && '" + vrn_.string() + "' archive " + args +
                          " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    // system returns a wait status, not an exit code, so WEXITSTATUS is applied just when
    // WIFEXITED holds. Any other ending gives -1, which differs from the 0 and 1 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(root_ / "stdout.txt"),
            ReadText(root_ / "stderr.txt")};
  }

  // The sample tree: build/d:/lumavo with a scene, an empty track and a picture one level down.
  void MakeTree() {
    // Six bytes of header line and 400 equal letters make 406 bytes, the unpacked size that the
    // listing test expects; the long run makes it an entry that packs well.
    WriteText(root_ / "build/d:/lumavo/1_ZomBie.lws", "LWSC\r\n" + std::string(400, 'k'));
    WriteText(root_ / "build/d:/lumavo/Pics/flare.jpg", std::string("\xff\xd8\xff\xe0 JFIF", 9));
    WriteText(root_ / "build/d:/lumavo/empty.moa", "");
  }

  fs::path vrn_, root_;
};

TEST_F(ArchiveCommandTest, CreateListCatAndExtractAgree) {
  MakeTree();
  Result created = Run("create show.klx -C build d:/lumavo");
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.err, "");

  Result listed = Run("list show.klx");
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = listed.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(listed.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << listed.out;
  unsigned unpacked = 0, stored = 0;
  char kind[8] = {};
  // The packed size depends on the encoder, so this line is scanned and bounded instead of
  // compared whole. The result is 3 when the name matched and the fields were read; %7s leaves
  // room for the terminating zero.
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "d:\\lumavo\\1_zombie.lws\t%u\t%u\t%7s", &unpacked, &stored, kind),
            3)
      << lines[0];
  EXPECT_EQ(unpacked, 406u);
  EXPECT_LT(stored, 100u);
  EXPECT_STREQ(kind, "packed");
  // The order follows the spelling on disk: 'P' (0x50) comes before 'e' (0x65), while the stored
  // lower-case names would sort the other way round.
  EXPECT_EQ(lines[1], "d:\\lumavo\\pics\\flare.jpg\t9\t9\tmasked");  // "Pics" sorts before "empty.moa"
  EXPECT_EQ(lines[2], "d:\\lumavo\\empty.moa\t0\t0\tmasked");

  Result scene = Run("cat show.klx D:/LUMAVO/1_zombie.LWS");
  ASSERT_EQ(scene.status, 0) << scene.err;
  EXPECT_EQ(scene.out, ReadText(root_ / "build/d:/lumavo/1_ZomBie.lws"));

  // Extraction uses the stored names, so 1_ZomBie.lws comes back as 1_zombie.lws and each
  // backslash becomes a directory level.
  ASSERT_EQ(Run("extract show.klx -C out").status, 0);
  EXPECT_EQ(ReadText(root_ / "out/d:/lumavo/1_zombie.lws"), ReadText(root_ / "build/d:/lumavo/1_ZomBie.lws"));
  EXPECT_EQ(ReadText(root_ / "out/d:/lumavo/pics/flare.jpg"),
            ReadText(root_ / "build/d:/lumavo/Pics/flare.jpg"));
  EXPECT_TRUE(fs::exists(root_ / "out/d:/lumavo/empty.moa"));

  // Four backslashes in the source are two in the string, and the shell turns those into one, so
  // the command receives d:\lumavo\Pics\FLARE.jpg.
  ASSERT_EQ(Run("extract show.klx -C one d:\\\\lumavo\\\\Pics\\\\FLARE.jpg").status, 0);
  EXPECT_TRUE(fs::exists(root_ / "one/d:/lumavo/pics/flare.jpg"));
  EXPECT_FALSE(fs::exists(root_ / "one/d:/lumavo/empty.moa"));
}

TEST_F(ArchiveCommandTest, TheSameInputsGiveTheSameBytes) {
  MakeTree();
  ASSERT_EQ(Run("create first.klx -C build d:/lumavo").status, 0);
  // The same files made in another order, and the previous archive lying inside the tree.
  WriteText(root_ / "again/d:/lumavo/empty.moa", "");
  WriteText(root_ / "again/d:/lumavo/Pics/flare.jpg", ReadText(root_ / "build/d:/lumavo/Pics/flare.jpg"));
  WriteText(root_ / "again/d:/lumavo/1_ZomBie.lws", ReadText(root_ / "build/d:/lumavo/1_ZomBie.lws"));
  ASSERT_EQ(Run("create again/second.klx -C again d:/lumavo/").status, 0);
  EXPECT_EQ(ReadText(root_ / "again/second.klx"), ReadText(root_ / "first.klx"));
  // Here the output lies inside the tree being packed. Equality with first.klx shows that neither
  // the new archive nor a temporary file beside it became an entry.
  ASSERT_EQ(Run("create again/d:/lumavo/inside.klx -C again d:/lumavo").status, 0);
  EXPECT_EQ(ReadText(root_ / "again/d:/lumavo/inside.klx"), ReadText(root_ / "first.klx"));
}

TEST_F(ArchiveCommandTest, FailuresNameTheFileAndTheProblem) {
  MakeTree();
  ASSERT_EQ(Run("create show.klx -C build d:/lumavo").status, 0);
  WriteText(root_ / "other.bin", "not an archive at all");
  std::string show = ReadText(root_ / "show.klx");
  // The header is 12 bytes long, so 10 bytes end inside it.
  WriteText(root_ / "cut.klx", show.substr(0, 10));
  // The last stored bytes are the 9 of flare.jpg, since empty.moa after it has none; taking 3 away
  // leaves 6 and damages that entry alone.
  WriteText(root_ / "short.klx", show.substr(0, show.size() - 3));
  // On a file system that tells case apart this is a second tree, whose entry name folds to that
  // of the first scene. It is made after show.klx, which therefore holds one scene.
  WriteText(root_ / "build/D:/LUMAVO/1_zombie.lws", "the same name in other letters");
  {
    DataArchive escaping;
    ASSERT_EQ(escaping.Create((root_ / "escape.klx").c_str()), ARCHIVE_OK);
    // An ordinary entry comes first, so that a refusal at the second one, after writing had begun,
    // would leave the directory 'safe' behind.
    escaping.AddEntry("fine.txt", reinterpret_cast<const uint8_t*>("ok"), 2);
    // sub goes one level down and the two steps up end one level above the target.
    escaping.AddEntry("sub/../../evil.txt", reinterpret_cast<const uint8_t*>("no"), 2);
    ASSERT_EQ(escaping.Close(), ARCHIVE_OK);
    ASSERT_EQ(escaping.Create((root_ / "absolute.klx").c_str()), ARCHIVE_OK);
    escaping.AddEntry("/tmp/evil.txt", reinterpret_cast<const uint8_t*>("no"), 2);
    ASSERT_EQ(escaping.Close(), ARCHIVE_OK);
  }
  // Archives whose names no file can have.
  const std::pair<const char*, std::vector<const char*>> odd[] = {
      {"dot.klx", {"."}}, {"nameless.klx", {""}}, {"clash.klx", {"a", "A/b"}}};
  // Each name gets one byte of data. In clash.klx 'a' would have to be a file and, for 'a\b', a
  // directory as well.
  for (const auto& [file, names] : odd) {
    DataArchive archive;
    ASSERT_EQ(archive.Create((root_ / file).c_str()), ARCHIVE_OK);
    for (const char* name : names) archive.AddEntry(name, reinterpret_cast<const uint8_t*>("x"), 1);
    ASSERT_EQ(archive.Close(), ARCHIVE_OK);
  }
  fs::create_symlink("loop", root_ / "loop");
  fs::create_symlink("nothing", root_ / "dangling");
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"list missing.klx", "vrn archive list: missing.klx: no such file\n"},
      {"list other.bin", "vrn archive list: other.bin: not an archive\n"},
      {"list cut.klx", "vrn archive list: cut.klx: damaged archive (its header or directory is cut short)\n"},
      {"cat show.klx d:/lumavo/none.lws", "vrn archive cat: show.klx: no such entry 'd:/lumavo/none.lws'\n"},
      {"cat short.klx d:/lumavo/pics/flare.jpg",
       "vrn archive cat: short.klx: entry 'd:/lumavo/pics/flare.jpg' is damaged\n"},
      {"extract show.klx nothing", "vrn archive extract: show.klx: no such entry 'nothing'\n"},
      {"extract escape.klx -C safe",
       "vrn archive extract: escape.klx: entry 'sub\\..\\..\\evil.txt' would be written outside safe\n"},
      {"extract absolute.klx",
       "vrn archive extract: absolute.klx: entry '\\tmp\\evil.txt' would be written outside .\n"},
      {"create new.klx -C build d:/none", "vrn archive create: build/d:/none: no such file or directory\n"},
      {"create new.klx -C build d:/lumavo D:/LUMAVO",
       "vrn archive create: build/D:/LUMAVO/1_zombie.lws: its entry name 'd:\\lumavo\\1_zombie.lws' is given "
       "twice "
       "(names ignore letter case and slashes)\n"},
      {"create", "vrn archive create: needs OUT.klx and at least one PATH (see --help)\n"},
      {"create new.klx loop",
       "vrn archive create: ./loop: cannot be read (Too many levels of symbolic links)\n"},
      {"create new.klx dangling", "vrn archive create: ./dangling: a symbolic link to nothing\n"},
      {"extract dot.klx", "vrn archive extract: dot.klx: entry '.' is named '.', which names no file\n"},
      {"extract nameless.klx",
       "vrn archive extract: nameless.klx: entry '' has an empty name, which names no file\n"},
      {"extract clash.klx",
       "vrn archive extract: clash.klx: entries 'a' and 'a\\b' cannot both be written below .\n"},
      {"list show.klx --verbose", "vrn archive list: unknown option --verbose\n"},
  };
  for (const Case& c : cases) {
    Result result = Run(c.args);
    EXPECT_NE(result.status, 0) << c.args;
    EXPECT_EQ(result.err, c.message) << c.args;
  }
  EXPECT_FALSE(fs::exists(root_ / "safe"));  // refused before anything was written
  EXPECT_FALSE(fs::exists(root_ / "new.klx"));

  Result listed = Run("list short.klx");  // what can be read is listed, then the damage is reported
  EXPECT_NE(listed.status, 0);
  // empty.moa follows the damaged picture in the directory, yet it needs no data bytes and is
  // still listed.
  EXPECT_NE(listed.out.find("d:\\lumavo\\empty.moa\t0\t0\tmasked\n"), std::string::npos);
  EXPECT_EQ(listed.err,
            "vrn archive list: short.klx: damaged archive (its directory is cut short or entries lie beyond "
            "its end)\n");
}

// Every case starts from an empty target "t" beside "elsewhere", a directory the archive must never reach.
TEST_F(ArchiveCommandTest, ExtractionWritesEveryEntryOrNone) {
  MakeTree();
  ASSERT_EQ(Run("create show.klx -C build d:/lumavo").status, 0);
  const std::string show = ReadText(root_ / "show.klx");
  WriteText(root_ / "short.klx", show.substr(0, show.size() - 3));
  const fs::path target = root_ / "t", elsewhere = root_ / "elsewhere";
  // The scene is the first entry in the archive, so if checking and writing were mixed it would be
  // on disk before a later entry was refused.
  const std::string scene = "t/d:/lumavo/1_zombie.lws";
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& target, const fs::path& elsewhere);
    const char* args;
    const char* message;  // empty: the extraction succeeds
  } cases[] = {
      {"a link at a file's place",
       [](const fs::path& t, const fs::path& e) { LinkIn(t / "d:/lumavo/empty.moa", e / "victim"); }, "",
       "entry 'd:\\lumavo\\empty.moa': t/d:/lumavo/empty.moa is a symbolic link"},
      {"a link at a directory's place", [](const fs::path& t, const fs::path& e) { LinkIn(t / "d:", e); }, "",
       "entry 'd:\\lumavo\\1_zombie.lws': t/d: is a symbolic link"},
      {"a file at a directory's place",
       [](const fs::path& t, const fs::path&) { WriteText(t / "d:/lumavo/pics", "a file"); }, "",
       "entry 'd:\\lumavo\\pics\\flare.jpg': t/d:/lumavo/pics is not a directory"},
      {"an existing file",
       [](const fs::path& t, const fs::path&) { WriteText(t / "d:/lumavo/empty.moa", "old"); }, "",
       "entry 'd:\\lumavo\\empty.moa': t/d:/lumavo/empty.moa exists (--force replaces existing files)"},
      {"an existing file, forced",
       [](const fs::path& t, const fs::path&) { WriteText(t / "d:/lumavo/empty.moa", "old"); }, "--force",
       ""},
      {"a link, forced",
       [](const fs::path& t, const fs::path& e) { LinkIn(t / "d:/lumavo/empty.moa", e / "victim"); },
       "--force", "entry 'd:\\lumavo\\empty.moa': t/d:/lumavo/empty.moa is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes symbolic links themselves and does not follow them, so a link from the
    // previous case is cleared without touching what it points to.
    fs::remove_all(target);
    fs::remove_all(elsewhere);
    fs::create_directories(target / "d:/lumavo");
    fs::remove(target / "d:/lumavo"), fs::remove(target / "d:");  // the cases make what they need
    WriteText(elsewhere / "victim", "kept");
    c.prepare(target, elsewhere);
    const Result result = Run(std::string("extract show.klx -C t ") + c.args);
    // empty.moa has no bytes, so writing it through the link would truncate victim to nothing.
    EXPECT_EQ(ReadText(elsewhere / "victim"), "kept");
    // A followed link at t/d: would show up here as a new lumavo directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 1);
    if (*c.message == '\0') {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(ReadText(target / "d:/lumavo/empty.moa"), "");
      EXPECT_EQ(ReadText(root_ / scene), ReadText(root_ / "build/d:/lumavo/1_ZomBie.lws"));
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("vrn archive extract: show.klx: ") + c.message + "\n");
    EXPECT_FALSE(fs::exists(root_ / scene)) << "written before the refusal";
  }

  // With the target gone, the last check can tell whether a damaged archive is refused before even
  // the output directory is made.
  fs::remove_all(target);
  const Result damaged = Run("extract short.klx -C t");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("short.klx: damaged archive"), std::string::npos) << damaged.err;
  EXPECT_FALSE(fs::exists(target));
}

// Archive create never replaces what is at its output until the new archive is whole.
TEST_F(ArchiveCommandTest, AFailedCreateLeavesTheOutputAsItWas) {
  WriteText(root_ / "old.klx", "an earlier archive");
  // The process's memory opens as a file but cannot be read from its start.
  const Result unreadable = Run("create old.klx -C /proc/self mem");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "vrn archive create: /proc/self/mem: cannot be read (Input/output error)\n");
  EXPECT_EQ(ReadText(root_ / "old.klx"), "an earlier archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 3);  // old.klx and the two outputs of Run

  fs::create_directories(root_ / "folder/inside");
  // The input is as unreadable as before, but the message is about the output: its kind is checked
  // before the input is read.
  const Result folder = Run("create folder -C /proc/self mem");
  EXPECT_EQ(folder.err, "vrn archive create: folder: exists and is not a regular file\n");
  EXPECT_TRUE(fs::exists(root_ / "folder/inside"));
  // A device node where one may be made (it takes privileges): refused before anything is read.
  if (mknod((root_ / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const Result device = Run("create device -C /proc/self mem");
    EXPECT_EQ(device.err, "vrn archive create: device: exists and is not a regular file\n");
    EXPECT_TRUE(fs::exists(root_ / "device"));
  }
}

TEST_F(ArchiveCommandTest, EverySubcommandExplainsItself) {
  for (const char* subcommand : {"", "create ", "list ", "extract ", "cat "}) {
    Result result = Run(std::string(subcommand) + "--help");
    EXPECT_EQ(result.status, 0) << subcommand;
    // Searching backwards from position 0 can match at the very start or not at all, which makes
    // this a prefix test.
    EXPECT_EQ(result.out.rfind("usage: vrn archive ", 0), 0u) << subcommand;
  }
}
}  // namespace
