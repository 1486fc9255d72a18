#pragma once
// The hardware display's services for the layers below it (images/hardware_services.h): texture uploads
// create managed textures in the chosen formats, released TexMaps give their textures back, and scenes
// that want fog switch on the device's. Every service refuses while the display has no device; textures
// made already can still be released after it went.

#include <cstdint>

#include "images/hardware_services.h"

struct HardwareDisplay;

// The table for `display`, which must outlive every use of it but the texture release.
HardwareServices HardwareServicesFor(HardwareDisplay& display);

// Range fog of the colour on the display's device, when the chosen device can fog.
bool SwitchOnHardwareFog(HardwareDisplay& display, uint32_t fogColour);
