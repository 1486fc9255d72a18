#pragma once
// A window icon from a PNG file held in memory.

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

// An RGBA surface of the image, for SDL_SetWindowIcon, which the caller frees; none when `png` is none or
// not a readable PNG file.
SDL_Surface* LoadPngIcon(const uint8_t* png, size_t size);
