// The Debian package scripts/package.sh makes from this build: what it holds, that its vrn runs from the
// unpacked tree, the dependencies worked out from the binaries, and lintian's verdict.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/display/child_process.h"
#include "tests/install/installed_tree.h"
#include "tests/player/test_show.h"

namespace {
namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
  return ShellWord(path.string());
}

// The package's files: the installation's below /usr, manual pages compressed, and the changelog that
// every Debian package carries.
std::vector<std::string> PackagedFiles() {
  std::vector<std::string> files{"usr/share/doc/lumavo/changelog.gz"};
  for (const std::string& file : InstalledFiles())
    files.push_back("usr/" + file + (file.rfind("share/man/", 0) == 0 ? ".gz" : ""));
  std::sort(files.begin(), files.end());
  return files;
}

// One test, so that ctest, which runs every test in a process of its own, makes the package only once.
// It packages the tree as built (the test's dependencies build it): a build step here would relink the
// programs under the tests running beside it whenever the git revision moved since.
TEST(PackageTest, HoldsTheInstallationRunsAndPassesLintian) {
  const fs::path out = TestDirectory("package");
  const std::string output = Output("VRN_BUILD_DIR=" + Quoted(std::getenv("VRN_BINARY_DIR")) + " " +
                                    Quoted(fs::path(std::getenv("VRN_SOURCE_DIR")) / "scripts/package.sh") +
                                    " --no-build " + Quoted(out));
  const std::string deb = output.substr(0, output.find('\n'));
  ASSERT_EQ(fs::path(deb).parent_path(), out) << "scripts/package.sh said: " << output;
  ASSERT_TRUE(fs::is_regular_file(deb)) << deb;

  const fs::path root = out / "root";
  Output("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root));
  EXPECT_EQ(FilesBelow(root), PackagedFiles());
  // Nothing may point back into the tree it was built in: no run path, no file name, no generated text.
  std::string pointing;
  RunCommand("grep -rlaF " + Quoted(std::getenv("VRN_SOURCE_DIR")) + " " + Quoted(root), &pointing);
  std::string binaryPointing;
  RunCommand("grep -rlaF " + Quoted(std::getenv("VRN_BINARY_DIR")) + " " + Quoted(root), &binaryPointing);
  EXPECT_EQ(pointing + binaryPointing, "") << "these files name the source or build tree";
  const std::string built =
      Output(Quoted(fs::path(std::getenv("VRN_BINARY_DIR")) / "tools/vrn") + " --version");
  EXPECT_EQ(Output(Quoted(root / "usr/bin/vrn") + " --version"), built);
  EXPECT_EQ(Output("readelf -S " + Quoted(root / "usr/bin/vrn")).find(".debug_info"), std::string::npos)
      << "vrn is not stripped";
  // The changelog names the revision the programs were built from, wherever HEAD is now.
  const size_t git = built.find("(git ");
  if (git != std::string::npos) {
    const std::string revision = built.substr(git + 5, built.find(')', git) - git - 5);
    EXPECT_NE(Output("zcat " + Quoted(root / "usr/share/doc/lumavo/changelog.gz"))
                  .find("git revision " + revision + " "),
              std::string::npos)
        << revision;
  }

  const std::string depends = Output("dpkg-deb -f " + Quoted(deb) + " Depends");
  for (const char* library : {"libsdl2-2.0-0", "libgtk-3-0", "libopenmpt0", "libc6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from: " << depends;
  EXPECT_EQ(Output("dpkg-deb -f " + Quoted(deb) + " Package Architecture"),
            "Package: lumavo\nArchitecture: " + Output("dpkg --print-architecture"));

  if (RunCommand("command -v desktop-file-validate >/dev/null") == 0) {
    const fs::path entry = root / "usr/share/applications/lumavo.desktop";
    EXPECT_EQ(Output("desktop-file-validate " + Quoted(entry) + " 2>&1"), "");
  }

  if (RunCommand("command -v lintian >/dev/null") != 0) {
    fs::remove_all(out);
    GTEST_SKIP() << "lintian is missing (scripts/install-deps.sh installs it): the package is not linted";
  }
  std::string report;
  RunCommand("lintian --no-tag-display-limit " + Quoted(deb) + " 2>/dev/null", &report);
  EXPECT_EQ(report.find("E: "), std::string::npos) << report;
  if (!report.empty()) std::printf("lintian says:\n%s", report.c_str());
  fs::remove_all(out);
}
}  // namespace
