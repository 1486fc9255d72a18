/*
 * Installs the build tree with cmake under a temporary prefix, lists the files that lie there, and
 * holds the list they are expected to match. Both lists are relative to the prefix and sorted by
 * the same string order, so a test can compare them with a plain ==. Shell commands go through
 * RunCommand, and a nonzero status is turned into a test failure here.
 */
#include "tests/install/installed_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/whole_file.h"
#include "tests/display/child_process.h"

namespace fs = std::filesystem;

fs::path InstallBuild() {
  // Named by the process, not the test: a whole suite may share one installation.
  const fs::path prefix = fs::temp_directory_path() / ("vrn_install_" + std::to_string(::getpid()));
  // Process ids come round again, so a tree left by an earlier run may bear this name; its files
  // would otherwise be counted among the installed ones.
  fs::remove_all(prefix);
  std::string log;
  const int status =
      RunCommand(std::string("'") + VRN_CMAKE + "' --install '" + std::getenv("VRN_BINARY_DIR") +
                     "' --prefix '" + prefix.string() + "' 2>&1",
                 &log);
  if (status != 0) {
    ADD_FAILURE() << "cmake --install failed: " << log;
    return {};
  }
  return prefix;
}

std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> files;
  // Directories are walked but not listed, so an empty one goes unnoticed. The iterator throws
  // when root does not exist, as with the empty path of a failed InstallBuild.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

const std::vector<std::string>& InstalledFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> list{"bin/lumavo",
                                  "bin/vrn",
                                  "share/applications/lumavo.desktop",
                                  "share/bash-completion/completions/vrn",
                                  "share/doc/lumavo/README.md",
                                  "share/doc/lumavo/copyright",
                                  "share/lumavo/lumavo.klx",
                                  "share/man/man1/vrn.1",
                                  "share/man/man6/lumavo.6"};
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::string side = std::to_string(size);
      list.push_back("share/icons/hicolor/" + side + "x" + side + "/apps/lumavo.png");
    }
    // The order is that of characters, not of numbers: the icon under 128x128 comes before the one
    // under 16x16.
    std::sort(list.begin(), list.end());
    return list;
  }();
  return files;
}

std::string FileText(const fs::path& file) {
  return WholeFile<std::string>(file);
}

std::string Output(const std::string& command) {
  std::string output;
  // An EXPECT, since gtest's ASSERT macros cannot return from a function that has a value; the
  // caller goes on with whatever output there was.
  EXPECT_EQ(RunCommand(command, &output), 0) << command << ": " << output;
  return output;
}
