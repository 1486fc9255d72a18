// The data archive: files written by the writer and files assembled byte by byte here, read back
// through lookups, loads, the plain-file fallback and damaged variants.

#include "archive/data_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/lzari.h"
#include "platform/whole_file.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Yields the characters without a terminating NUL, so sizes compared in the tests equal the
// visible text length. A literal passed in ends at its first NUL.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The fixed seed makes the bytes the same on every run. Such noise does not shrink when packed, so
// entries made from it are expected to be stored masked at their full size.
Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Replaces any earlier file of that name. The stream is a temporary that closes at the end of the
// statement, so the bytes are on file before a test opens it.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes ReadFile(const fs::path& path) {
  return WholeFile<Bytes>(path);
}

void AppendWord(Bytes& bytes, uint32_t value) {
  uint8_t word[4];
  WriteLittleEndian32(word, value);
  bytes.insert(bytes.end(), word, word + 4);
}

// The encoder hands back a new array that the unique_ptr frees; the result is a copy trimmed to
// the packed size.
Bytes Pack(const Bytes& bytes) {
  uint32_t packedSize = 0;
  std::unique_ptr<uint8_t[]> packed(
      LzariEncode(bytes.data(), static_cast<uint32_t>(bytes.size()), &packedSize));
  return Bytes(packed.get(), packed.get() + packedSize);
}

// A directory record: the name and its NUL, then the unpacked and the stored size.
void AppendRecord(Bytes& directory, const std::string& name, uint32_t unpacked, uint32_t stored) {
  directory.insert(directory.end(), name.begin(), name.end());
  directory.push_back(0);
  // The two words make the last 8 bytes of a record, after the name and its NUL. The damage cases
  // that shorten the directory by 3 and by 11 bytes rely on this layout.
  AppendWord(directory, unpacked);
  AppendWord(directory, stored);
}

// The start of an archive file, up to its first entry: the header and the packed directory.
Bytes ArchiveStart(const Bytes& directory) {
  const Bytes packedDirectory = Pack(directory);
  Bytes file;
  // Three words form the 12-byte header: the magic at offset 0, the unpacked directory size at 4
  // and the packed size at 8. SetWord overwrites the latter two at those offsets in the damage
  // cases.
  AppendWord(file, ARCHIVE_MAGIC);
  AppendWord(file, static_cast<uint32_t>(directory.size()));
  AppendWord(file, static_cast<uint32_t>(packedDirectory.size()));
  file.insert(file.end(), packedDirectory.begin(), packedDirectory.end());
  return file;
}

// Loads `name` and returns its bytes; `found` tells none from an empty buffer.
Bytes Load(DataArchive& archive, const char* name, bool* found = nullptr) {
  std::unique_ptr<uint8_t[]> bytes(archive.LoadEntry(name));
  if (found != nullptr) *found = bytes != nullptr;
  if (bytes == nullptr) return {};
  // The buffer carries no length of its own, so it is asked for separately under the same name.
  return Bytes(bytes.get(), bytes.get() + archive.EntrySize(name));
}

struct Entry {
  std::string name;
  Bytes bytes;
};

class DataArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // files.
    directory_ = fs::temp_directory_path() / ("vrn_archive_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Builds an archive through the real writer and returns its path. The checks are EXPECT rather
  // than ASSERT because GoogleTest's ASSERT macros need a function returning void.
  fs::path Write(const std::vector<Entry>& entries, const char* fileName = "test.klx") {
    fs::path path = directory_ / fileName;
    DataArchive writer;
    EXPECT_EQ(writer.Create(path.c_str()), ARCHIVE_OK);
    for (const Entry& entry : entries)
      EXPECT_TRUE(
          writer.AddEntry(entry.name.c_str(), entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size())));
    // The archive must be closed before its path is handed out, since callers open the file for
    // reading at once.
    EXPECT_EQ(writer.Close(), ARCHIVE_OK);
    return path;
  }

  fs::path directory_;
};

// Each entry stands for a different case: text that packs, noise that does not, an empty file, a
// tiny file with capitals and a slash in its name, and 29000 bytes of two long runs. Tests refer
// to entries by index, so the order matters.
const std::vector<Entry>& ShowEntries() {
  static const std::vector<Entry> entries = {
      {"d:/lumavo/1_ZomBie.lws", Text(std::string(300, 'x') + "LightWave scene text, LightWave scene text")},
      {"d:\\devellop\\vrn_pics\\flare.jpg", RandomBytes(5000, 1)},
      {"empty.moa", {}},
      {"Music/Track.MO3", RandomBytes(3, 2)},
      {"long.lwo", Text(std::string(20000, 'a') + std::string(9000, 'b'))},
  };
  return entries;
}

TEST_F(DataArchiveTest, EntriesReadBackWhateverTheCaseAndSlashesOfTheirNames) {
  fs::path path = Write(ShowEntries());
  DataArchive archive;
  ASSERT_TRUE(archive.Mount(path.c_str()));
  EXPECT_FALSE(archive.damaged);
  for (const Entry& entry : ShowEntries()) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(archive.FileSize(entry.name.c_str()), entry.bytes.size());
    std::unique_ptr<uint8_t[]> loaded(archive.LoadFile(entry.name.c_str()));
    ASSERT_NE(loaded, nullptr);  // also for the empty entry: a buffer of length 0
    EXPECT_EQ(Bytes(loaded.get(), loaded.get() + entry.bytes.size()), entry.bytes);
  }
  // Case and slash direction may differ, even mixed within one name, and the lookup still reaches
  // the first entry.
  for (const char* name : {"D:/LUMAVO/1_ZOMBIE.LWS", "d:\\Lumavo\\1_zombie.lws", "d:/lumavo\\1_ZomBie.lws"})
    EXPECT_EQ(Load(archive, name), ShowEntries()[0].bytes) << name;
  // Apart from case and slashes the match is exact: a trailing space, a missing drive, a dropped
  // last letter and an empty name each find nothing, which EntrySize reports as 0.
  for (const char* name : {"d:/lumavo/1_ZomBie.lws ", "lumavo/1_ZomBie.lws", "d:/lumavo/1_ZomBie.lw", ""})
    EXPECT_EQ(archive.EntrySize(name), 0u) << name;
  EXPECT_EQ(archive.LoadEntry(nullptr), nullptr);
}

TEST_F(DataArchiveTest, NamesAreStoredNormalisedAndEntriesPackedOnlyWhenThatIsSmaller) {
  fs::path path = Write(ShowEntries());
  DataArchive archive;
  ASSERT_EQ(archive.Open(path.c_str()), ARCHIVE_OK);
  std::vector<std::string> names;
  // The list is walked in the order the entries were added, which the comparison of names below
  // depends on.
  for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
    names.push_back(entry->name);
    // An entry may not grow by being stored: packing that gains nothing gives way to masking at
    // equal size. The empty entry meets this with 0 on both sides.
    EXPECT_LE(entry->storedSize, entry->unpackedSize) << entry->name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"d:\\lumavo\\1_zombie.lws", "d:\\devellop\\vrn_pics\\flare.jpg",
                                             "empty.moa", "music\\track.mo3", "long.lwo"}));
  uint64_t offset = 0;
  // The 29000 bytes consist of two runs, so the packed form must come out far smaller. The noise
  // on the next line keeps its 5000 bytes, and equal sizes are what mark an entry as masked.
  EXPECT_LT(archive.FindEntry("long.lwo", &offset)->storedSize, 1000u);                        // packed
  EXPECT_EQ(archive.FindEntry("d:/devellop/vrn_pics/flare.jpg", &offset)->storedSize, 5000u);  // masked
}

// An archive assembled here from the format's rules alone: the reader finds each entry's bytes at
// 12 + P + the stored sizes before it, unmasks equal-size entries and unpacks the others.
// An archive file assembled from the format's rules alone: a masked entry, then a packed one.
struct MadeArchive {
  Bytes file;
  uint32_t packedDirectorySize;
};

// The first entry is given equal sizes and is therefore read as masked. The second must really
// shrink when packed, or its equal sizes would make the reader unmask it instead of unpacking it.
MadeArchive MakeArchive(const std::string& firstName, const Bytes& first, const Bytes& second) {
  Bytes secondPacked = Pack(second);
  Bytes directory;
  AppendRecord(directory, firstName, static_cast<uint32_t>(first.size()),
               static_cast<uint32_t>(first.size()));
  AppendRecord(directory, "second", static_cast<uint32_t>(second.size()),
               static_cast<uint32_t>(secondPacked.size()));
  Bytes file = ArchiveStart(directory);
  // Taken before entry data is appended, while the file holds just the header and the packed
  // directory, so the difference is the P of the offset rule.
  const uint32_t packedDirectorySize = static_cast<uint32_t>(file.size()) - ARCHIVE_HEADER_SIZE;
  for (uint8_t b : first) file.push_back(b ^ ARCHIVE_MASK);
  file.insert(file.end(), secondPacked.begin(), secondPacked.end());
  return {file, packedDirectorySize};
}

// The reader finds each entry's bytes at 12 + P + the stored sizes before it, unmasks equal-size
// entries, unpacks the others, and normalises the names another writer stored as they came.
TEST_F(DataArchiveTest, EntryDataFollowsThePackedDirectoryBackToBack) {
  Bytes first = Text("first entry, stored masked"), second = Text(std::string(500, '#'));
  MadeArchive made = MakeArchive("Objects/First.lwo", first, second);
  // Checks the magic as it lies on disk: the word is written in little-endian order and its bytes
  // spell these four letters.
  ASSERT_EQ(std::string(made.file.begin(), made.file.begin() + 4), "FXLK");
  WriteFile(directory_ / "made.klx", made.file);

  DataArchive archive;
  ASSERT_EQ(archive.Open((directory_ / "made.klx").c_str()), ARCHIVE_OK);
  // dataBase lies 4 bytes before the first entry's data, so it is not itself an entry offset. With
  // P = 40 it would be 48, the first entry would start at 52 and the second, after 26 masked
  // bytes, at 78.
  EXPECT_EQ(archive.dataBase, made.packedDirectorySize + 8);
  uint64_t offset = 0;
  ASSERT_NE(archive.FindEntry("objects\\first.lwo", &offset), nullptr);
  EXPECT_EQ(offset, 12 + made.packedDirectorySize);
  ASSERT_NE(archive.FindEntry("second", &offset), nullptr);
  EXPECT_EQ(offset, 12 + made.packedDirectorySize + first.size());
  EXPECT_EQ(Load(archive, "objects/first.lwo"), first);
  EXPECT_EQ(Load(archive, "SECOND"), second);
}

TEST_F(DataArchiveTest, TheWriterLaysOutTheFileByTheSameRules) {
  Bytes first = Text("first entry, stored masked"), second = Text(std::string(500, '#'));
  fs::path written = Write({{"Objects/First.lwo", first}, {"second", second}});
  // The writer receives the name with capitals and a slash, while the expected file is built from
  // the normalised name. Equality of the whole files therefore covers normalisation, record
  // layout, masking and packing together.
  EXPECT_EQ(ReadFile(written), MakeArchive("objects\\first.lwo", first, second).file);
}

TEST_F(DataArchiveTest, OpenReportsEachFailureWithItsStatus) {
  fs::path path = Write(ShowEntries());
  WriteFile(directory_ / "other.bin", Text("PK\x03\x04 not ours"));
  // Two bytes are too few even for the magic, so this covers a file shorter than the header.
  WriteFile(directory_ / "tiny.bin", Text("FX"));
  DataArchive archive;
  EXPECT_EQ(archive.Open((directory_ / "missing.klx").c_str()), ARCHIVE_CANNOT_OPEN);
  EXPECT_FALSE(archive.Mount((directory_ / "missing.klx").c_str()));
  EXPECT_EQ(archive.Open((directory_ / "other.bin").c_str()), ARCHIVE_NOT_AN_ARCHIVE);
  EXPECT_EQ(archive.Open((directory_ / "tiny.bin").c_str()), ARCHIVE_NOT_AN_ARCHIVE);
  // A file without the magic is foreign, not damaged. After these failures the object is still
  // closed and can be used for the successful Mount below.
  EXPECT_FALSE(archive.damaged);
  EXPECT_FALSE(archive.isOpen);
  EXPECT_FALSE(archive.mounted);

  ASSERT_TRUE(archive.Mount(path.c_str()));
  // The open state is checked ahead of the file: other.bin would otherwise give
  // ARCHIVE_NOT_AN_ARCHIVE, as it did above.
  EXPECT_EQ(archive.Open((directory_ / "other.bin").c_str()), ARCHIVE_ALREADY_OPEN);
  EXPECT_FALSE(archive.Mount(path.c_str()));
  EXPECT_EQ(Load(archive, "long.lwo"), ShowEntries()[4].bytes);  // the first one is still in use

  EXPECT_EQ(archive.Close(), ARCHIVE_OK);
  EXPECT_EQ(archive.Close(), ARCHIVE_NOT_OPEN);
  EXPECT_TRUE(archive.mounted);  // stays set: loads now find nothing, not even plain files
  // The path names a file that exists on disk, so the null result shows that a set mounted flag
  // rules out the plain-file fallback even after Close.
  EXPECT_EQ(archive.LoadFile(path.c_str()), nullptr);
  EXPECT_EQ(archive.FileSize(path.c_str()), 0u);
}

TEST_F(DataArchiveTest, WithoutAMountedArchiveNamesArePlainFilesWithSlashesForBackslashes) {
  // A directory literally named "d:" is created, since a colon is an ordinary character in Linux
  // file names. The drive prefix thus becomes the first step of a relative path.
  fs::create_directories(directory_ / "d:" / "devellop" / "vrn_pics");
  WriteFile(directory_ / "d:" / "devellop" / "vrn_pics" / "flare.jpg", Text("JFIF bytes"));
  WriteFile(directory_ / "empty.txt", {});
  fs::path previous = fs::current_path();
  // Plain names are resolved against the working directory, which belongs to the whole process, so
  // the previous one is put back at the end.
  fs::current_path(directory_);
  for (DataArchive* archive : {&secondArchive, &dataArchive}) {
    if (archive->mounted) continue;  // the player's archive, should a test have mounted it
    EXPECT_EQ(archive->FileSize("d:\\devellop\\vrn_pics\\flare.jpg"), 10u);
    std::unique_ptr<uint8_t[]> bytes(archive->LoadFile("d:\\devellop\\vrn_pics\\flare.jpg"));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes.get(), "JFIF bytes", 10), 0);
    EXPECT_EQ(archive->FileSize("empty.txt"), 0u);
    // Here a plain file of length 0 loads as null, unlike an empty archive entry, which yields a
    // buffer of length 0.
    EXPECT_EQ(archive->LoadFile("empty.txt"), nullptr);
    EXPECT_EQ(archive->LoadFile("missing.txt"), nullptr);
    EXPECT_EQ(archive->LoadFile("d:"), nullptr);  // a directory is no file
    EXPECT_EQ(archive->LoadFile(nullptr), nullptr);
  }
  fs::current_path(previous);
}

// An extracted archive keeps its entries' lower-cased names; the content asks in its own spelling.
TEST_F(DataArchiveTest, PlainFilesAreFoundWhateverTheLetterCaseOfTheirNames) {
  fs::create_directories(directory_ / "d:" / "lumavo" / "objects");
  WriteFile(directory_ / "d:" / "lumavo" / "1_zombie.lws", Text("scene"));
  WriteFile(directory_ / "d:" / "lumavo" / "objects" / "Head.LWO", Text("object"));
  WriteFile(directory_ / "d:" / "lumavo" / "twice.txt", Text("lower"));
  // Needs a case-sensitive file system, where this is a second file beside twice.txt. For
  // "Twice.TXT" neither spelling is exact, and "TWICE.txt" wins because 'T' (0x54) sorts before
  // 't' (0x74).
  WriteFile(directory_ / "d:" / "lumavo" / "TWICE.txt", Text("upper"));
  fs::path previous = fs::current_path();
  fs::current_path(directory_);
  DataArchive plain;
  const struct {
    const char* name;
    const char* bytes;  // nullptr: not found
  } cases[] = {
      {"d:\\lumavo\\1_ZomBie.lws", "scene"}, {"D:/LUMAVO/objects/head.lwo", "object"},
      {"d:/lumavo/twice.txt", "lower"},  // spelt exactly: that file, not its namesake
      {"d:/lumavo/Twice.TXT", "upper"},  // of two candidates the first in byte order
      {"d:/lumavo/1_zombie.lws/x", nullptr}, {"d:/lumavo/missing.lws", nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<uint8_t[]> bytes(plain.LoadFile(c.name));
    const bool found = bytes != nullptr;
    ASSERT_EQ(found, c.bytes != nullptr) << c.name;
    if (found) {
      // LoadFile returns no length, so the comparison covers just the expected text.
      EXPECT_EQ(std::memcmp(bytes.get(), c.bytes, std::strlen(c.bytes)), 0) << c.name;
    }
    EXPECT_EQ(plain.Diagnose(c.name), found ? FILE_READABLE : FILE_MISSING) << c.name;
  }
  fs::current_path(previous);
}

TEST_F(DataArchiveTest, RepeatedNamesFindTheFirstEntry) {
  fs::path path =
      Write({{"scene.lws", Text("first")}, {"SCENE.LWS", Text("second")}, {"after", Text("third")}});
  DataArchive archive;
  ASSERT_TRUE(archive.Mount(path.c_str()));
  EXPECT_EQ(Load(archive, "scene.lws"), Text("first"));
  // The entry behind the repeated name must still load correctly, so the shadowed entry may not
  // upset the offsets of those after it.
  EXPECT_EQ(Load(archive, "after"), Text("third"));
}

// What the messages say of a name the loaders got nothing for.
TEST_F(DataArchiveTest, DiagnoseTellsMissingEmptyAndUnreadableEntriesApart) {
  // The 4000 noise bytes are stored at full size, so taking 100 off the end of the file cuts into
  // this entry and leaves the two before it whole.
  Bytes file = ReadFile(Write({{"present", Text("abc")}, {"empty", {}}, {"cut", RandomBytes(4000, 3)}}));
  file.resize(file.size() - 100);  // the last entry's bytes run past the end
  const fs::path path = directory_ / "cut.klx";
  WriteFile(path, file);
  DataArchive archive;
  // A cut data area does not stop the archive from mounting; the loss shows per entry, in what
  // Diagnose returns.
  ASSERT_TRUE(archive.Mount(path.c_str()));
  EXPECT_EQ(archive.Diagnose("PRESENT"), FILE_READABLE);
  EXPECT_EQ(archive.Diagnose("empty"), FILE_EMPTY);
  EXPECT_EQ(archive.Diagnose("cut"), FILE_UNREADABLE);
  EXPECT_EQ(archive.Diagnose("gone"), FILE_MISSING);
  EXPECT_STREQ(FileProblemText(FILE_UNREADABLE), "unreadable");
}

TEST_F(DataArchiveTest, AnArchiveWithoutEntriesOpensEmpty) {
  fs::path path = Write({});
  // Just the three header words: an empty directory contributes no packed bytes.
  EXPECT_EQ(fs::file_size(path), 12u);
  DataArchive archive;
  ASSERT_TRUE(archive.Mount(path.c_str()));
  EXPECT_EQ(archive.entries, nullptr);
  EXPECT_FALSE(archive.damaged);
  EXPECT_EQ(archive.LoadEntry("anything"), nullptr);
}

TEST_F(DataArchiveTest, TheWriterRefusesWhatItCannotDo) {
  DataArchive archive;
  EXPECT_FALSE(archive.AddEntry("name", nullptr, 0));  // not created
  // The writer does not create missing directories. The failed attempt leaves the object free, so
  // the next Create succeeds.
  EXPECT_EQ(archive.Create((directory_ / "missing" / "dir.klx").c_str()), ARCHIVE_CANNOT_OPEN);
  ASSERT_EQ(archive.Create((directory_ / "new.klx").c_str()), ARCHIVE_OK);
  EXPECT_EQ(archive.Create((directory_ / "other.klx").c_str()), ARCHIVE_ALREADY_OPEN);
  EXPECT_EQ(archive.LoadEntry("name"), nullptr);  // nothing reads while writing
  EXPECT_EQ(archive.Close(), ARCHIVE_OK);

  // A full disk: the bytes never reach the file, and Close says so.
  ASSERT_EQ(archive.Create("/dev/full"), ARCHIVE_OK);
  Bytes bytes = RandomBytes(100000, 3);
  // A true result means the entry was accepted, not that it reached the disk. Callers have to
  // check Close to learn whether the archive was written.
  EXPECT_TRUE(archive.AddEntry("big", bytes.data(), static_cast<uint32_t>(bytes.size())));
  EXPECT_EQ(archive.Close(), ARCHIVE_WRITE_FAILED);
}

// Damaged files: what Open says, which entries still load, and (under the sanitizers) that nothing
// reads or writes outside a buffer.
struct Damage {
  const char* name;
  // Receives the intact file and its packed directory size, and alters the bytes in place. A plain
  // function pointer suffices because the lambdas in the table capture nothing.
  void (*apply)(Bytes& file, uint32_t packedSize);
  int32_t status;
  std::vector<bool> loadable;  // per entry of DamagedEntries(), when the status is ARCHIVE_OK
};

// The sizes are tied to the 80-byte cut in the last damage case. The third entry must pack to
// fewer than 80 bytes, so that the cut reaches the 64-byte second entry, but to at least 16, so
// that the first stays whole. If it packed to 40, the cut would take those 40 and 40 bytes of the
// second.
const std::vector<Entry>& DamagedEntries() {
  static const std::vector<Entry> entries = {
      {"first", Text("the first entry's text, the first entry's text")},
      {"second", RandomBytes(64, 4)},
      {"third", Text(std::string(2000, 'z'))},
  };
  return entries;
}

// Overwrites four bytes in place without growing the file, so the offset plus 4 must lie within
// it.
void SetWord(Bytes& file, size_t at, uint32_t value) {
  WriteLittleEndian32(file.data() + at, value);
}

// Damage moves from the header through the directory to the data. Keeping 7 bytes leaves the magic
// and 3 bytes of the next word. Shortening the directory by 3 cuts into the stored size of
// "third"; shortening it by 11 removes both sizes, the NUL and the letters "rd". In either case
// that record is dropped and the earlier ones survive.
const Damage DAMAGES[] = {
    {"header cut after the magic", [](Bytes& f, uint32_t) { f.resize(7); }, ARCHIVE_NOT_AN_ARCHIVE, {}},
    {"packed directory cut short",
     [](Bytes& f, uint32_t p) { f.resize(12 + p / 2); },
     ARCHIVE_NOT_AN_ARCHIVE,
     {}},
    {"packed size beyond the file",
     [](Bytes& f, uint32_t) { SetWord(f, 8, 0xfffffff0); },
     ARCHIVE_NOT_AN_ARCHIVE,
     {}},
    {"directory size no stream can hold",
     [](Bytes& f, uint32_t) { SetWord(f, 4, 0xfffffff0); },
     ARCHIVE_NOT_AN_ARCHIVE,
     {}},
    {"directory ending inside its last record",
     [](Bytes& f, uint32_t) { SetWord(f, 4, ReadLittleEndian32(f.data() + 4) - 3); },
     ARCHIVE_OK,
     {true, true, false}},
    {"directory ending inside its last name",
     [](Bytes& f, uint32_t) { SetWord(f, 4, ReadLittleEndian32(f.data() + 4) - 11); },
     ARCHIVE_OK,
     {true, true, false}},
    {"data area cut inside the last entry",
     [](Bytes& f, uint32_t) { f.resize(f.size() - 5); },
     ARCHIVE_OK,
     {true, true, false}},
    {"data area cut inside the second entry",
     [](Bytes& f, uint32_t) { f.resize(f.size() - 80); },
     ARCHIVE_OK,
     {true, false, false}},
};

TEST_F(DataArchiveTest, DamagedArchivesOpenAsFarAsTheyAreWhole) {
  for (const Damage& damage : DAMAGES) {
    SCOPED_TRACE(damage.name);
    // Every case starts from a newly written intact archive, so damage does not add up from one
    // case to the next.
    Bytes file = ReadFile(Write(DamagedEntries()));
    // Read before the damage is applied, because one case overwrites this very word.
    uint32_t packedSize = ReadLittleEndian32(file.data() + 8);
    damage.apply(file, packedSize);
    fs::path path = directory_ / "damaged.klx";
    WriteFile(path, file);
    DataArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), damage.status);
    // Holds for the rejected files too: their magic is intact, so they count as damaged archives,
    // unlike the foreign files in the status test.
    EXPECT_TRUE(archive.damaged);
    EXPECT_EQ(archive.isOpen, damage.status == ARCHIVE_OK);
    // Runs zero times for rejected files, whose loadable list is empty.
    for (size_t i = 0; i < damage.loadable.size(); ++i) {
      const Entry& entry = DamagedEntries()[i];
      bool found = false;
      Bytes bytes = Load(archive, entry.name.c_str(), &found);
      EXPECT_EQ(found, damage.loadable[i]) << entry.name;
      // An absent entry gives no bytes and, on the next line, size 0, so a caller sees neither
      // partial data nor a size it cannot load.
      EXPECT_EQ(bytes, damage.loadable[i] ? entry.bytes : Bytes{}) << entry.name;
      EXPECT_EQ(archive.EntrySize(entry.name.c_str()), damage.loadable[i] ? entry.bytes.size() : 0u)
          << entry.name;
    }
  }
}

// A directory whose records state sizes the file cannot back: those entries are absent, and no
// buffer of the claimed size is ever allocated.
TEST_F(DataArchiveTest, EntriesWithLyingSizesReadAsAbsent) {
  Bytes directory;
  AppendRecord(directory, "honest", 4, 4);
  // The 10 stored bytes do exist in the file; the unpacked size is the false claim here.
  AppendRecord(directory, "huge unpacked", 0xfffffff0, 10);
  AppendRecord(directory, "stored beyond the file", 0x7fffffff, 0x7fffffff);
  // Its own sizes are modest, but its data would start 4 + 10 + 0x7fffffff bytes into the data
  // area, far past the end. One false stored size therefore makes the entries behind it
  // unreachable.
  AppendRecord(directory, "after the lies", 4, 4);
  Bytes file = ArchiveStart(directory);
  for (uint8_t b : Text("abcd")) file.push_back(b ^ ARCHIVE_MASK);
  // Supplies the 10 bytes that "huge unpacked" claims as stored, so that entry is not rejected
  // merely for running past the end of the file.
  file.resize(file.size() + 10);
  WriteFile(directory_ / "lies.klx", file);

  DataArchive archive;
  ASSERT_EQ(archive.Open((directory_ / "lies.klx").c_str()), ARCHIVE_OK);
  EXPECT_TRUE(archive.damaged);
  EXPECT_EQ(Load(archive, "honest"), Text("abcd"));
  for (const char* name : {"huge unpacked", "stored beyond the file", "after the lies"}) {
    EXPECT_EQ(archive.EntrySize(name), 0u) << name;
    EXPECT_EQ(archive.LoadEntry(name), nullptr) << name;
  }
}
}  // namespace
