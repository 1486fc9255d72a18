// The Direct3D branch of Renderer::DrawFrame lands here with the device layer; until then a hardware
// frame draws nothing (DrawFrame still empties the queue).

#include "engine/renderer.h"

void Renderer::DrawFrameHardware() {}
