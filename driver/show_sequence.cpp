// The show's course after the setup dialog: the Renderer and the default maps, the first group of
// scenes, the window, the display, the music, the segments, and the shut-down in its fixed order, or the
// tear-down of a display that would not start.

#include "driver/show_sequence.h"

#include <cstdlib>

#include "archive/data_archive.h"
#include "content/texture_stage.h"
#include "content/upload_textures.h"
#include "driver/show_display.h"
#include "driver/show_music.h"
#include "driver/show_run.h"
#include "engine/frame_float_mode.h"
#include "platform/tick_clock.h"

namespace {
// Particles come from rand: a fixed seed makes every run draw the same ones.
constexpr unsigned SHOW_RANDOM_SEED = 1;

constexpr int32_t MUSIC_DEFAULT_DEVICE = -1;
constexpr uint32_t MUSIC_FREQUENCY = 44100;
constexpr uint32_t MUSIC_FLAGS = MUSIC_SMOOTH | MUSIC_PLAY_ONCE;

void CreateRenderer(ShowRun& run) {
  run.renderer = std::make_unique<Renderer>();
  Renderer& renderer = *run.renderer;
  renderer.realTimeClock = true;
  renderer.mode = run.settings.renderMode;
  renderer.rasterTarget = &run.target;
  renderer.tickClock = &run.platform.clock;
  run.platform.display.AttachTo(renderer);
  if (run.settings.renderMode == RENDER_SOFTWARE) {
    run.rasterBands =
        std::make_unique<RasterBands>(RasterThreadCount(run.settings.rasterThreads), run.target.renderWidth);
    renderer.rasterBands = run.rasterBands.get();
  }
}

void OpenWindow(ShowRun& run, const ShowChoice& choice) {
  AppWindow& window = run.window;
  ShowDisplay& display = run.platform.display;
  window.host = &run.platform.window;
  window.srcRect = display.SourceRect();
  window.destRect = display.DestRect();
  window.canRenderWindowed = choice.canRenderWindowed;
  window.displaySwitch.release = [&run] { run.platform.display.Release(run.target); };
  window.displaySwitch.setup = [&run] {
    return run.platform.display.Setup(run.settings.windowed, run.target);
  };
  // The frame mode again, in case the display's rebuild changed it; the mode to restore at shut-down stays
  // the one found when the Renderer was made.
  window.displaySwitch.resumeFrames = [] { SetFrameFloatingPointMode(); };
  CreateAppWindow(window, run.target.renderWidth, run.target.renderHeight,
                  run.settings.renderMode == RENDER_HARDWARE);
  if (!run.settings.windowed) window.host->ShowCursor(false);
}

void StartMusic(ShowRun& run) {
  ShowMusic& music = run.platform.music;
  const uint32_t size = dataArchive.FileSize(SHOW_MUSIC_KEY);
  uint8_t* module = dataArchive.LoadFile(SHOW_MUSIC_KEY);
  music.Init(MUSIC_DEFAULT_DEVICE, MUSIC_FREQUENCY, 0, &run.platform.window);
  music.Start();
  const MusicHandle handle = music.MusicLoad(true, module, 0, size, MUSIC_FLAGS);
  delete[] module;  // the music keeps its own copy
  music.MusicPlay(handle);
}

// The device exists now: the default maps' images and then those of scenes 2, 1 and 3 become textures.
void UploadFirstGroup(ShowRun& run) {
  UploadDefaultMaps(*run.renderer);
  for (int32_t index : {1, 0, 2}) run.scenes[index]->UploadTextures();
}

// A display that would not start: everything made so far is taken down, then the viewer is told.
void FailStart(ShowRun& run) {
  ShowDisplay& display = run.platform.display;
  display.Release(run.target);
  display.Destroy();
  run.renderer->FreeBuffers();
  // The scenes go too, so that nothing is left behind; before the default maps and the shared textures,
  // which they still refer to.
  FreeScenes(run);
  FreeDefaultMaps();
  run.renderer->ReleaseTextureList();
  run.renderer->RestoreFloatingPointMode();
  run.renderer.reset();
  PumpMessages(run.window, run.settings);
  run.window.host->ShowCursor(true);
  DestroyAppWindow(run.window, run.settings);
  display.ReportStartFailure();
}

void ShutDown(ShowRun& run) {
  FreeScenes(run);
  run.renderer->ReleaseTextureList();
  if (run.settings.soundEnabled) run.platform.music.Free();
  run.settings.showRunning = false;
  run.platform.display.Release(run.target);
  run.platform.display.Destroy();
  run.renderer->FreeBuffers();
  FreeDefaultMaps();
  run.renderer->RestoreFloatingPointMode();
  run.renderer->ReleaseTextureList();
  run.renderer.reset();
  run.window.host->ShowCursor(true);
  DestroyAppWindow(run.window, run.settings);
}
}  // namespace

ShowChoice ChosenDisplay(const DisplayConfigList& displays, const ShowSettings& settings) {
  const DisplayConfig& config = displays.displayConfigs[settings.driverIndex];
  ShowChoice choice;
  choice.render = settings.renderMode == RENDER_HARDWARE ? config.hardwareMode : config.softwareMode;
  choice.canRenderWindowed = config.canRenderWindowed;
  choice.driver = settings.driverIndex == 0 ? nullptr : &config.guid;
  return choice;
}

void RunShow(ShowSettings& settings, const ShowChoice& choice, const ShowPlatform& platform) {
  std::srand(SHOW_RANDOM_SEED);
  ShowRun run{settings, platform};
  run.target.SetRenderSize(choice.render.width, choice.render.height, choice.render.depth);
  CreateRenderer(run);
  LoadDefaultMaps(*run.renderer);
  run.renderer->EnterFrameFloatingPointMode();
  LoadGroup(run, 1);
  OpenWindow(run, choice);
  if (!platform.display.Create(choice.driver) || !platform.display.Setup(settings.windowed, run.target)) {
    FailStart(run);
    return;
  }
  if (settings.renderMode == RENDER_HARDWARE) UploadFirstGroup(run);
  settings.showRunning = true;
  if (settings.soundEnabled) StartMusic(run);
  run.showStart = platform.clock.Ticks();
  PlaySegments(run);
  ShutDown(run);
}
