#pragma once
// What `--version` prints: the project's version, and the git revision of the tree it was built from, so
// that a report from a user's copy names the exact source.

#include <string>

// "lumavo 1.0.0 (git 1a2b3c4d5e6f)", or "lumavo 1.0.0" when it was not built from a git checkout.
std::string VersionLine(const char* program);
