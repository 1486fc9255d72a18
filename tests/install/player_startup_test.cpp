// The player's start before any window: its command line, and where it finds its show when it is not told,
// tried with real files in directories of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/data_search.h"
#include "driver/player_arguments.h"
#include "tests/player/test_show.h"

namespace {
namespace fs = std::filesystem;

struct ArgumentsCase {
  std::vector<const char*> argv;
  PlayerArguments::Action action;
  std::string dataFile;
};

TEST(PlayerArgumentsTest, ParsesWhatThePlayerAccepts) {
  const ArgumentsCase cases[] = {
      {{}, PlayerArguments::PLAY, ""},
      {{"--data", "other.klx"}, PlayerArguments::PLAY, "other.klx"},
      {{"--data=dir/other.klx"}, PlayerArguments::PLAY, "dir/other.klx"},
      {{"--help"}, PlayerArguments::HELP, ""},
      {{"-h"}, PlayerArguments::HELP, ""},
      {{"--data", "x.klx", "--version"}, PlayerArguments::VERSION, "x.klx"},
      {{"--data"}, PlayerArguments::UNUSABLE, ""},
      {{"--data="}, PlayerArguments::UNUSABLE, ""},
      {{"lumavo.klx"}, PlayerArguments::UNUSABLE, ""},
      {{"--datum", "x"}, PlayerArguments::UNUSABLE, ""},
  };
  for (const ArgumentsCase& c : cases) {
    std::vector<const char*> argv{"lumavo"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const PlayerArguments parsed = ParsePlayerArguments(static_cast<int>(argv.size()), argv.data());
    std::string line;
    for (const char* arg : c.argv) line += std::string(arg) + " ";
    EXPECT_EQ(parsed.action, c.action) << line;
    if (c.action == PlayerArguments::PLAY) {
      EXPECT_EQ(parsed.dataFile, c.dataFile) << line;
    }
    EXPECT_EQ(parsed.error.empty(), c.action != PlayerArguments::UNUSABLE) << line;
  }
}

// A session laid out as an installed player meets it: a current directory, a data home, two system data
// directories, and an installation prefix with the program in bin/.
class DataSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = TestDirectory("search");
    for (const char* place : {"work", "home", "data-home", "system-a", "system-b", "prefix/bin"})
      fs::create_directories(root_ / place);
    previous_ = fs::current_path();
    fs::current_path(root_ / "work");
    environment_ = {(root_ / "home").string(), (root_ / "data-home").string(),
                    (root_ / "system-a").string() + ":" + (root_ / "system-b").string(),
                    (root_ / "prefix/bin/lumavo").string()};
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  // Puts a show into `place` (relative to the session's root) and returns where it lies.
  std::string PutShow(const std::string& place) {
    const fs::path file = root_ / place / "lumavo.klx";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "show";
    return file.string();
  }

  fs::path root_, previous_;
  DataSearchEnvironment environment_;
};

TEST_F(DataSearchTest, TakesTheFirstPlaceThatHasTheShow) {
  struct Case {
    const char* name;
    std::vector<std::string> places;  // where shows lie; "work" is the current directory
    std::string found;                // which of them is played; "" for none
  };
  const Case cases[] = {
      {"current directory before all others", {"work", "data-home/lumavo", "prefix/share/lumavo"}, "work"},
      {"only in XDG_DATA_HOME", {"data-home/lumavo"}, "data-home/lumavo"},
      {"data home before data dirs", {"system-a/lumavo", "data-home/lumavo"}, "data-home/lumavo"},
      {"only in the second XDG_DATA_DIRS entry",
       {"system-b/lumavo", "prefix/share/lumavo"},
       "system-b/lumavo"},
      {"data dirs in their order", {"system-b/lumavo", "system-a/lumavo"}, "system-a/lumavo"},
      {"only beside the prefix", {"prefix/share/lumavo"}, "prefix/share/lumavo"},
      {"in the data home itself, not its lumavo directory", {"data-home"}, ""},
      {"nowhere", {}, ""},
  };
  for (const Case& c : cases) {
    for (const std::string& place : c.places) PutShow(place);
    const std::string found = FindShowData(environment_);
    if (c.found == "work")
      EXPECT_EQ(found, "lumavo.klx") << c.name;  // the relative name, as the player always opened it
    else
      EXPECT_EQ(found, c.found.empty() ? "" : (root_ / c.found / "lumavo.klx").string()) << c.name;
    for (const std::string& place : c.places) fs::remove(root_ / place / "lumavo.klx");
  }
}

TEST_F(DataSearchTest, FallsBackToTheBaseDirectoryDefaults) {
  environment_.dataHome.clear();
  environment_.dataDirs.clear();
  const std::vector<std::string> candidates = ShowDataCandidates(environment_);
  const std::vector<std::string> expected{
      "lumavo.klx", (root_ / "home/.local/share/lumavo/lumavo.klx").string(),
      "/usr/local/share/lumavo/lumavo.klx", "/usr/share/lumavo/lumavo.klx",
      (root_ / "prefix/share/lumavo/lumavo.klx").string()};
  EXPECT_EQ(candidates, expected);
  EXPECT_EQ(FindShowData(environment_), PutShow("home/.local/share/lumavo"));
}

TEST_F(DataSearchTest, SkipsRelativeAndEmptyBaseDirectories) {
  environment_.dataHome = "relative/home";
  environment_.dataDirs = ":relative:" + (root_ / "system-b").string() + ":";
  const std::vector<std::string> expected{"lumavo.klx", (root_ / "system-b/lumavo/lumavo.klx").string(),
                                          (root_ / "prefix/share/lumavo/lumavo.klx").string()};
  EXPECT_EQ(ShowDataCandidates(environment_), expected);
  fs::create_directories("relative/home/lumavo");
  std::ofstream("relative/home/lumavo/lumavo.klx") << "show";
  EXPECT_EQ(FindShowData(environment_), "");
}

TEST_F(DataSearchTest, PassesOverWhatCannotBeRead) {
  fs::create_directories(root_ / "work/lumavo.klx");  // a directory of that name
  const std::string unreadable = PutShow("data-home/lumavo");
  fs::permissions(unreadable, fs::perms::none);
  const std::string system = PutShow("system-a/lumavo");
  // root reads every file whatever its permissions: then the data home's show is the one.
  EXPECT_EQ(FindShowData(environment_), access(unreadable.c_str(), R_OK) == 0 ? unreadable : system);
}

TEST(DataSearchSessionTest, FindsTheRunningProgram) {
  EXPECT_EQ(fs::path(CurrentDataSearchEnvironment().program).filename(), "player_startup_test");
}
}  // namespace
