#pragma once
// How a scene switches on the device's fog in hardware mode. The device lies above the engine, so the
// display layer installs the switch once it has chosen a device; until then hardware fog stays off.

#include <cstdint>

// Switches on range-based linear fog of colour `fogColour` (0x00RRGGBB). False when the device cannot
// do range fog: the scene then plays without fog.
using HardwareFogSwitch = bool (*)(uint32_t fogColour);

void SetHardwareFogSwitch(HardwareFogSwitch fogSwitch);
HardwareFogSwitch CurrentHardwareFogSwitch();
