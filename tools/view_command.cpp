// vrn view: a live previewer for scene authors. One scene, or the whole show, played in a window as the
// player draws it, with time controls, both rasterizers, overlays, reload on changed files and screenshots.

#include <cstdio>
#include <filesystem>
#include <string>

#include "driver/show_table.h"
#include "tools/command.h"
#include "tools/options.h"
#include "tools/view_session.h"
#include "tools/view_show.h"

namespace {
// Written by hand: a key, option or default changed in the code has to be changed here too.
constexpr const char* HELP =
    "usage: vrn view [OPTIONS] SCENE\n"
    "       vrn view [OPTIONS] --show\n\n"
    "Opens a window that plays the scene SCENE (a data-file key) with the player's scene clock and\n"
    "draws it as the show does, or with --show the whole show through its sequence. The frame is\n"
    "fitted into the window, which may be resized.\n\n"
    "keys:\n"
    "  Space              pause and resume\n"
    "  Left, Right        one frame back or on\n"
    "  Page Up, Page Down one second back or on\n"
    "  Home, End          the first or the last frame\n"
    "  timeline           click or drag along the bottom edge to go to a frame\n"
    "  Tab                the other rasterizer, at the same frame\n"
    "  W                  wireframe of the queued polygons (green: meshes, yellow: flares, sparks, "
    "backdrop)\n"
    "  O                  overdraw heat map: how many polygons cover each pixel\n"
    "  N                  the polygons the near plane cut, in magenta\n"
    "  K                  the sort keys as a grey ramp, the nearest white\n"
    "  P                  queued polygons and vertices against the player's pools, red when over\n"
    "  L                  the warnings of the last load (with --show, of each group's load)\n"
    "  H                  hide or show the head-up text and the timeline\n"
    "  C                  free camera: drag to orbit the camera's target, wheel to dolly\n"
    "  F12, Shift+F12     write the frame as PNG beside the data, without or with the overlays\n"
    "  Escape, Q          quit\n\n"
    "A plain-file --data DIR is watched: when one of its files changes the scene loads again and\n"
    "returns to the same frame; a load that fails keeps the last good scene and shows why.\n\n"
    "options:\n"
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --size WxH           render size the 640 x 480 layout is scaled to (default 640x480)\n"
    "  --mode software|hardware  the rasterizer to start with (default software)\n"
    "  --world-scale S      positions are multiplied by S (default: the show's value for the scene)\n"
    "  --key-scale K        depth-to-sort-key factor (default: the show's value for the scene)\n"
    "  --fog                switch on the fog and depth buffer the scene asks for\n"
    "  --frame F            start paused on frame F\n";

// Turns the command line into ViewOptions, opens the data source and returns the result of
// RunShowView or RunSceneView. Options are taken out of the list first, so that what remains is
// either the scene key or an unknown option; an error in either ends the command before the data
// is opened.
int View(const CommandArgs& args) {
  // Looked for before any parsing, so the help appears even beside a wrong option.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", HELP);
      return 0;
    }
  ArgList list(args);
  ViewOptions options;
  options.content = TakeContentOptions(list);
  options.fog = list.TakeFlag("--fog");
  const bool show = list.TakeFlag("--show");
  // The fraction is dropped: 12.9 starts on frame 12. Without the option startFrame keeps the
  // default of ViewOptions.
  if (const std::optional<double> frame = list.TakeNumber("--frame"))
    options.startFrame = static_cast<int32_t>(*frame);
  // Has to follow the Take calls, since an option not yet taken would count as unknown. After a
  // failure it is skipped and the earlier error is reported.
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) return CommandError("view", list.error());
  // Exactly one key for a scene and none for the show, so two keys are refused as well.
  if (list.positional().size() != (show ? 0u : 1u))
    return CommandError(
        "view", show ? "--show plays the whole show: no SCENE" : "needs SCENE or --show (see --help)");
  // Has to come before the path below is made and the source opened, as both read this field. A
  // single scene gets no default here.
  if (show && options.content.data.empty()) options.content.data = SHOW_DATA_FILE;
  std::error_code error;
  // The calls with an error code do not throw on a file system error. A path that is missing or
  // cannot be examined counts as no directory, and OpenDataSource is left to report on the data.
  const std::filesystem::path data =
      std::filesystem::absolute(options.content.data.empty() ? "." : options.content.data, error);
  const bool directory = std::filesystem::is_directory(data, error);
  // The path is absolute by now, so even a bare archive name has a parent: an archive's
  // screenshots go beside it, a directory's into it.
  options.shotDirectory = directory ? data : data.parent_path();
  if (directory) options.watchDirectory = data;
  // An empty string means the source opened; any other is the message to show.
  if (std::string source = OpenDataSource(options.content.data); !source.empty())
    return CommandError("view", source);
  if (show) return RunShowView(options);
  // The count check above ensures that this element exists.
  options.scene = list.positional()[0];
  return RunSceneView(options);
}

const VrnCommand VIEW_COMMAND(
    "view", "a live previewer: a scene or the show in a window, with overlays and scrubbing", View);
}  // namespace
