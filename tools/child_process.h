#pragma once
// Programs the tool starts and waits for: the ffmpeg encoder and muxer, and the capture's own chunks.

#include <sys/types.h>

#include <string>
#include <vector>

// Starts `program` (looked up on the PATH unless it holds a '/') with `args`, its first being the name it
// is told. Its standard input is a pipe whose writing end is returned in `input`, or /dev/null when
// `input` is null; with `quietOutput` its standard output goes to /dev/null. -1 when it cannot be started.
pid_t StartProcess(const std::string& program, std::vector<std::string> args, int* input,
                   bool quietOutput = false);

// How a child ended, from its wait status: "exit status 1", "killed by signal 9, Killed".
std::string ProcessEnd(int status);

// Waits for `child`; whether it exited with status 0.
bool ProcessSucceeded(pid_t child);
