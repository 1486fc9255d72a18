// An installation into a prefix of the test's own: exactly the files a user gets, the programs' versions,
// manual pages that list what the programs' --help lists, vrn's bash completion, and a menu entry the
// desktop accepts. The installed player itself plays under Xvfb in tests/player.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/display/child_process.h"
#include "tests/install/installed_tree.h"

namespace {
namespace fs = std::filesystem;

// Newlines are dropped but empty lines stay, which the reading of --help relies on to see where
// the command list ends. A final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FirstWord(const std::string& text) {
  // Without a space find gives npos, and the whole text is returned.
  return text.substr(0, text.find(' '));
}

// The lines of a manual page's section `name` (from ".SH name" to the next ".SH").
std::vector<std::string> ManualSection(const std::string& page, const std::string& name) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : Lines(page)) {
    // Each heading switches collecting on or off and is not collected itself. The title has to
    // match in full; a section that does not exist gives an empty list.
    if (line.rfind(".SH", 0) == 0)
      inside = line == ".SH " + name;
    else if (inside)
      section.push_back(line);
  }
  return section;
}

// The terms of a section's tagged paragraphs (".TP" then ".B term" or ".BI term ..."), as they print.
std::set<std::string> ManualTerms(const std::string& page, const std::string& name) {
  std::set<std::string> terms;
  const std::vector<std::string> section = ManualSection(page, name);
  // Written as i + 1 so that an empty section ends the loop at once, where size() - 1 would wrap
  // round, and a .TP on the last line is not followed past the end.
  for (size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] != ".TP") continue;
    // Cuts off the macro name, then keeps the first word and turns the escaped hyphens into plain
    // ones: ".B \-\-help" gives "--help".
    std::string term = section[i + 1].substr(section[i + 1].find(' ') + 1);
    term = std::regex_replace(FirstWord(term), std::regex(R"(\\-)"), "-");
    terms.insert(term);
  }
  return terms;
}

class InstalledFilesTest : public testing::Test {
 protected:
  // One installation serves all the tests of the suite, and is removed after the last.
  static void SetUpTestSuite() { prefix_ = new fs::path(InstallBuild()); }
  static void TearDownTestSuite() {
    fs::remove_all(*prefix_);
    delete prefix_;
  }
  // A failed install leaves the prefix empty, and "bin/vrn" would then be looked up from the
  // current directory. A fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(prefix_->empty()); }

  std::string Run(const std::string& arguments) {
    // Only the directory goes through ShellWord, so the shell still splits "vrn --help" into
    // program and option.
    return Output(ShellWord((*prefix_ / "bin").string()) + "/" + arguments);
  }

  static fs::path* prefix_;
};
fs::path* InstalledFilesTest::prefix_ = nullptr;

TEST_F(InstalledFilesTest, HoldsExactlyWhatAUserGets) {
  // Both lists are sorted, so a file too many fails just as a missing one does.
  EXPECT_EQ(FilesBelow(*prefix_), InstalledFiles());
  for (const char* program : {"bin/lumavo", "bin/vrn"})
    EXPECT_NE(fs::status(*prefix_ / program).permissions() & fs::perms::owner_exec, fs::perms::none)
        << program;
  const fs::path built = fs::path(std::getenv("VRN_BINARY_DIR")) / "lumavo.klx";
  EXPECT_EQ(FileText(*prefix_ / "share/lumavo/lumavo.klx"), FileText(built)) << "not the generated show";
}

TEST_F(InstalledFilesTest, BothProgramsNameTheirVersionAndRevision) {
  // Built from a git checkout the revision follows the version: the commit, "-dirty" with changes.
  std::string head;
  // False outside a checkout or without git; head is then empty and no revision is expected.
  const bool fromGit = RunCommand("git -C '" + std::string(std::getenv("VRN_SOURCE_DIR")) +
                                      "' rev-parse --short=12 HEAD 2>/dev/null",
                                  &head) == 0;
  head = head.substr(0, head.find('\n'));
  for (const char* program : {"vrn", "lumavo"}) {
    const std::string line = Run(std::string(program) + " --version");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        line, match,
        std::regex(std::string(program) + " " + VRN_VERSION + R"(( \(git ([0-9a-f]+)(-dirty)?\))?\n)")))
        << line;
    // Group 2 is the commit without "-dirty". If the bracketed part is absent it is an empty
    // string, which equals the expectation for a build outside git.
    EXPECT_EQ(match[2].str(), fromGit ? head : "") << line;
  }
}

TEST_F(InstalledFilesTest, ThePlayerRefusesACommandLineItCannotUse) {
  const char* const commandLines[] = {"--bogus", "--data", "--data=", "lumavo.klx"};
  for (const char* arguments : commandLines) {
    std::string output;
    // The order of the redirections matters: standard error is first sent to the captured output,
    // then standard output is discarded. The other way round both would be lost.
    const int status = RunCommand(
        ShellWord((*prefix_ / "bin/lumavo").string()) + " " + arguments + " 2>&1 >/dev/null", &output);
    EXPECT_EQ(status, 2) << arguments;
    EXPECT_EQ(output.rfind("lumavo: ", 0), 0u) << arguments << ": " << output;
    EXPECT_NE(output.find("usage: lumavo"), std::string::npos) << arguments << ": " << output;
  }
}

TEST_F(InstalledFilesTest, ManualPagesListWhatHelpLists) {
  std::set<std::string> families;
  bool inCommands = false;
  // Commands are the first words of the lines between "commands:" and the next empty line.
  for (const std::string& line : Lines(Run("vrn --help"))) {
    if (line == "commands:")
      inCommands = true;
    else if (line.empty())
      inCommands = false;
    else if (inCommands)
      families.insert(FirstWord(line.substr(line.find_first_not_of(' '))));
  }
  // Stops a changed help layout from passing as two empty sets that agree.
  ASSERT_GE(families.size(), 5u) << "vrn --help lists no commands";
  const std::string vrnPage = FileText(*prefix_ / "share/man/man1/vrn.1");
  EXPECT_EQ(ManualTerms(vrnPage, "COMMANDS"), families);
  for (const std::string& family : families)
    EXPECT_NE(vrnPage.find(".SS \"vrn " + family + "\""), std::string::npos) << "no details of " << family;

  std::set<std::string> options;
  // Options are indented by exactly two spaces, so deeper continuation lines are not taken for
  // options.
  for (const std::string& line : Lines(Run("lumavo --help")))
    if (line.rfind("  --", 0) == 0) options.insert(FirstWord(line.substr(2)));
  EXPECT_EQ(options, (std::set<std::string>{"--data", "--help", "--version"}));
  EXPECT_EQ(ManualTerms(FileText(*prefix_ / "share/man/man6/lumavo.6"), "OPTIONS"), options);
}

TEST_F(InstalledFilesTest, BashCompletesFamiliesSubcommandsAndOptions) {
  struct Case {
    std::string line;  // the words typed, the last one being completed
    std::string offered;
  };
  const Case cases[] = {
      {"vrn ca", "capture"},
      {"vrn --v", "--version"},
      {"vrn archive e", "extract"},
      {"vrn capture --m", "--mode --mp4"},
      {"vrn scene check --d", "--data"},
      {"vrn capture sh", ""},  // no subcommands: bash completes file names
      {"vrn archive list sh", ""},
      {"vrn nonsense --", ""},
  };
  const std::string completion = (*prefix_ / "share/bash-completion/completions/vrn").string();
  for (const Case& c : cases) {
    // Calls the completion function directly, with the variables bash would set. The word being
    // completed is the last: "vrn archive e" has three words, so COMP_CWORD is 2.
    const std::string script = "source '" + completion + "'; COMP_WORDS=(" + c.line +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vrn; echo ${COMPREPLY[*]}";
    // The script travels inside single quotes, so each quote in it closes the string, adds an
    // escaped quote and opens it again. With nothing to offer, echo still prints a newline.
    EXPECT_EQ(Output("bash -c '" + std::regex_replace(script, std::regex("'"), "'\\''") + "'"),
              c.offered + "\n")
        << c.line;
  }
}

TEST_F(InstalledFilesTest, TheMenuEntryIsValidAndNamesWhatIsInstalled) {
  const fs::path entry = *prefix_ / "share/applications/lumavo.desktop";
  if (RunCommand("command -v desktop-file-validate >/dev/null") != 0)
    GTEST_SKIP() << "desktop-file-validate is missing (scripts/install-deps.sh installs it)";
  // The validator is silent about a valid entry, so warnings fail the test too.
  EXPECT_EQ(Output("desktop-file-validate '" + entry.string() + "' 2>&1"), "");
  const std::string text = FileText(entry);
  // The newlines at both ends demand the whole line: "TryExec=lumavo" or an Exec with arguments
  // would not match.
  for (const char* line : {"\nExec=lumavo\n", "\nIcon=lumavo\n", "\nStartupWMClass=lumavo\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}
}  // namespace
