#pragma once
// What the show tests know about one generated scene: its `vrn scene dump --envelope` in software
// and in hardware mode, its scene text, and where the build staged the show's files and its archive.

#include <filesystem>
#include <string>

#include "tests/show/json_value.h"

struct ShowSceneFacts {
  std::string key;  // "d:/lumavo/1_ZomBie.lws"
  JsonValue software;
  JsonValue hardware;
  std::string text;
  std::filesystem::path staging;
  std::filesystem::path archive;
};

// Loads the facts of the scene whose file name (without directory and extension) is name.
ShowSceneFacts LoadShowScene(const std::string& name);

// Runs a command and returns what it printed on its standard output.
std::string RunCommand(const std::string& command);
