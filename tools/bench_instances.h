#pragma once
// vrn bench --threads N: the engine draws on one thread and keeps its state (the archive, the random
// sequence, the display) per process, so N shows at once are N processes of vrn bench. Each plays the
// whole measured run; together they tell how the frame rate holds up when the cores are shared.

#include "tools/command.h"

constexpr int MAX_BENCH_INSTANCES = 64;

// Runs `count` instances of "vrn bench ARGS" (without --threads) at once and prints each one's totals and
// their combined frames per second, as text or as JSON. The exit status.
int RunBenchInstances(const CommandArgs& args, int count, bool json);
