/*
 * Decodes a PNG in memory through libpng's simplified API straight into the pixels of a new SDL
 * surface.
 */
#include "platform/sdl/png_icon.h"

#include <SDL.h>
#include <png.h>

SDL_Surface* LoadPngIcon(const uint8_t* png, size_t size) {
  if (!png || size == 0) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png, size)) return nullptr;
  image.format = PNG_FORMAT_RGBA;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(image.width), static_cast<int>(image.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    // Only this exit has to free the decoder's state: png_image_finish_read releases it itself,
    // even on failure.
    png_image_free(&image);
    return nullptr;
  }
  if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}
