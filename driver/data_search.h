#pragma once
// Where the player finds its show when it is not told: the current directory first, as it always did,
// then the places an installed program keeps its data (the XDG base directories, and the share/
// directory beside its own installation prefix).

#include <string>
#include <vector>

// What the search depends on, gathered so that it can be set up in tests as in a real session.
struct DataSearchEnvironment {
  std::string home;      // $HOME
  std::string dataHome;  // $XDG_DATA_HOME, empty when unset
  std::string dataDirs;  // $XDG_DATA_DIRS, empty when unset
  std::string program;   // the running program's own path (/proc/self/exe)
};

DataSearchEnvironment CurrentDataSearchEnvironment();

// Every place the show may be, in the order they are tried; the first is the name in the current
// directory.
std::vector<std::string> ShowDataCandidates(const DataSearchEnvironment& environment);

// The first candidate that is a readable file; empty when there is none.
std::string FindShowData(const DataSearchEnvironment& environment);
