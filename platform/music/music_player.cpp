/*
 * Plays tracker modules through one SDL audio device, rendering them with libopenmpt as the device
 * asks for sound. BASS_Init opens the device and must come first; BASS_MusicLoad then stores
 * modules, BASS_MusicPlay picks the one to hear and BASS_Start lets the device run, before or
 * after that choice. All of them share the state in Output(), which the audio thread reads through
 * FillOutput. BASS_Free closes the device and drops the modules.
 */
#include "platform/music/music_player.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/music/open_module.h"

namespace {
struct ModuleDeleter {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using ModulePtr = std::unique_ptr<openmpt_module, ModuleDeleter>;

constexpr int32_t DEFAULT_DEVICE = -1;
constexpr Uint16 OUTPUT_BUFFER_FRAMES = 1024;
constexpr int BYTES_PER_FRAME = 2 * sizeof(int16_t);

struct MusicOutput {
  SDL_AudioDeviceID device = 0;
  int32_t frequency = 0;
  std::vector<ModulePtr> modules;     // handle = index + 1
  openmpt_module* playing = nullptr;  // read by the audio thread; changed only under the device lock
};

MusicOutput& Output() {
  static MusicOutput output;
  return output;
}

// SDL's audio thread: the playing module's next frames, silence after its end and when none plays.
void FillOutput(void* user, Uint8* stream, int bytes) {
  const MusicOutput& output = *static_cast<const MusicOutput*>(user);
  // A frame is two 16-bit values, 4 bytes, so a request for 4096 bytes is 1024 frames.
  const size_t frames = static_cast<size_t>(bytes / BYTES_PER_FRAME);
  int16_t* samples = reinterpret_cast<int16_t*>(stream);
  size_t mixed = 0;
  if (output.playing)
    mixed = openmpt_module_read_interleaved_stereo(output.playing, output.frequency, frames, samples);
  // If only 1000 of 1024 frames were rendered, clears 24 * 4 = 96 bytes from value 2000 on;
  // otherwise the buffer's old contents would sound.
  std::memset(samples + 2 * mixed, 0, (frames - mixed) * BYTES_PER_FRAME);
}
}  // namespace

bool BASS_Init(int32_t device, uint32_t frequency, uint32_t /*flags*/, void* /*window*/) {
  MusicOutput& output = Output();
  // One device at a time: a second call fails until BASS_Free and leaves the open one as it is.
  if (output.device != 0 || device != DEFAULT_DEVICE || frequency == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(frequency);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = OUTPUT_BUFFER_FRAMES;
  wanted.callback = FillOutput;
  wanted.userdata = &output;
  // Stored before the device opens, because FillOutput renders at this rate.
  output.frequency = static_cast<int32_t>(frequency);
  // No changes allowed: SDL converts our 16-bit stereo to whatever the device takes.
  output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (output.device == 0) {
    // Balances the successful SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool BASS_Start() {
  const MusicOutput& output = Output();
  if (output.device == 0) return false;
  // SDL opens a device paused; 0 releases it, and only then is FillOutput called.
  SDL_PauseAudioDevice(output.device, 0);
  return true;
}

MusicHandle BASS_MusicLoad(bool fromMemory, const void* file, uint64_t offset, uint32_t length,
                           uint32_t flags) {
  MusicOutput& output = Output();
  if (output.device == 0 || !fromMemory || !file || length == 0) return 0;
  ModulePtr module(OpenModule(static_cast<const uint8_t*>(file) + offset, length, flags));
  if (!module) return 0;
  // Needs no device lock: the audio thread uses only the playing pointer, and a growing vector
  // does not move the modules themselves.
  output.modules.push_back(std::move(module));
  // The first module gets handle 1, which leaves 0 to mean failure. Modules are kept until
  // BASS_Free, so handles stay valid until then.
  return static_cast<MusicHandle>(output.modules.size());
}

bool BASS_MusicPlay(MusicHandle handle) {
  MusicOutput& output = Output();
  if (output.device == 0 || handle == 0 || handle > output.modules.size()) return false;
  openmpt_module* module = output.modules[handle - 1].get();
  // Keeps FillOutput out while the module is rewound, since it may be the very one being rendered.
  // Playing a handle again thus restarts it, and another handle replaces the current music.
  SDL_LockAudioDevice(output.device);
  openmpt_module_set_position_seconds(module, 0.0);
  output.playing = module;
  SDL_UnlockAudioDevice(output.device);
  return true;
}

bool BASS_Free() {
  MusicOutput& output = Output();
  if (output.device == 0) return false;
  SDL_CloseAudioDevice(output.device);  // waits for the audio thread to leave FillOutput
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Destroys the modules, which is possible only now that the callback can no longer run, and
  // resets the state for another BASS_Init. Earlier handles are void.
  output = MusicOutput{};
  return true;
}
