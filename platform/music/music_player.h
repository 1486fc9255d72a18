#pragma once
// Our music library: the five calls with which the driver plays the show's module. Modules are read by
// libopenmpt (MO3, XM, IT, S3M, MOD and the other common tracker formats; the format is told by the
// content, not the name) and mixed on SDL's audio thread into the default output device. The caller only
// starts and frees the music; results may be ignored: without an audio device the show plays silently.
//
// BASS_Init(device, frequency, flags, window)
//   Opens the output, paused, mixing `frequency` Hz 16-bit stereo. `device` -1 is the default output
//   device, the only one offered (other numbers fail); `flags` and `window` are not used. False when no
//   output can be opened or it is open already; without an open output every other call does nothing.
// BASS_Start()
//   Starts the output.
// BASS_MusicLoad(fromMemory, file, offset, length, flags)
//   Reads the module of `length` bytes at `file` + `offset`. The module is copied: the caller may free its
//   buffer at once and the music plays on. Returns the module's handle, 0 on failure. Only modules in
//   memory are read (fromMemory false fails), and only with their length: a length of 0 fails, since the
//   end of a buffer cannot be guessed. `flags` are the MUSIC_ bits below.
// BASS_MusicPlay(handle)
//   Plays the module from its start; a module that was playing stops.
// BASS_Free()
//   Stops the output and frees every module. Harmless at any time, also without BASS_Init.

#include <cstdint>

using MusicHandle = uint32_t;

// The show plays its module once through with the smooth mix: MUSIC_SMOOTH | MUSIC_PLAY_ONCE (17).
enum MusicFlags : uint32_t {
  // Bit 0: mix as a modern tracker does, with 8-tap windowed-sinc interpolation and volume ramping on note
  // starts and ends. Without it samples play with nearest-neighbour interpolation and hard edges, the
  // crunchy sound of the early trackers.
  MUSIC_SMOOTH = 1u << 0,
  // Bit 4: the song ends with its order list, and the output falls silent. Without it the song jumps back
  // to its restart position and plays for ever.
  MUSIC_PLAY_ONCE = 1u << 4,
};

bool BASS_Init(int32_t device, uint32_t frequency, uint32_t flags, void* window);
bool BASS_Start();
MusicHandle BASS_MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                           uint32_t flags);
bool BASS_MusicPlay(MusicHandle handle);
bool BASS_Free();
