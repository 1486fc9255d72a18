#pragma once
// How many processors this process may run on: its affinity mask, not the machine's count, so that a
// run restricted by taskset or a container's CPU set sizes its threads to what it really gets.

#include <cstdint>

int32_t UsableProcessors();
