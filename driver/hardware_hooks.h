#pragma once
// Connects the layers below the hardware display to it: texture uploads create managed textures in the
// chosen formats, released TexMaps give their textures back, and scenes that want fog switch on the
// device's. Installed once the hardware display is set up; the hooks use the one hardwareDisplay.
// Removing them stops uploads and fog; textures made already can still be released.

#include <cstdint>

void InstallHardwareHooks();
void RemoveHardwareHooks();

// The fog switch scenes use: range fog of the colour on the device, when the chosen device can fog.
bool SwitchOnHardwareFog(uint32_t fogColour);
