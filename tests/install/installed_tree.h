#pragma once
// The build installed as a user installs it (`cmake --install BUILD --prefix P`) into a directory of the
// running test's own, and what such an installation holds.

#include <filesystem>
#include <string>
#include <vector>

// Installs the build tree the test belongs to under a fresh prefix and returns the prefix; empty (and the
// test failed) when the install does.
std::filesystem::path InstallBuild();

// The regular files below `root`, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

// Every file an installation puts below its prefix, sorted; the Debian package holds the same below /usr,
// with its manual pages compressed and a changelog besides.
const std::vector<std::string>& InstalledFiles();

// The text of a file, empty when it cannot be read.
std::string FileText(const std::filesystem::path& file);

// Standard output of `command` (through the shell); the test fails when its status is not 0.
std::string Output(const std::string& command);
