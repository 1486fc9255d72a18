// vrn scene: load scenes exactly as the show does and report what came out.
//   dump  prints one scene as JSON (scene fields, entities, surfaces, textures, messages)
//   check prints one line per scene and fails when a scene does not load or shows an error

#include "tools/scene_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/frame_load.h"
#include "tools/options.h"
#include "tools/playback_session.h"
#include "tools/scene_json.h"

namespace {
struct Subcommand {
  const char* name;
  const char* usage;
  CommandRun run;
};

// The table is a local static, built on first use. Subcommands are registered by constructors of
// static objects, whose order across source files is not fixed, so a plain global might not exist
// yet when the first one registers.
std::vector<Subcommand>& Subcommands() {
  static std::vector<Subcommand> table;
  return table;
}

constexpr const char* CONTENT_OPTIONS_HELP =
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --world-scale S      positions are multiplied by S (default: the show's value for its scene\n"
    "                       keys, 64 for the first scene, else 32)\n"
    "  --key-scale K        depth-to-sort-key factor (default 256 for the first scene, else 128)\n"
    "  --mode software|hardware   images are converted for this render mode (default software)\n";

void PrintFamilyHelp(FILE* out) {
  std::fprintf(out, "usage: vrn scene SUBCOMMAND [OPTIONS] ...\n\nsubcommands:\n");
  for (const Subcommand& sub : Subcommands()) std::fprintf(out, "  %s\n", sub.usage);
  std::fprintf(out, "\n'vrn scene SUBCOMMAND --help' describes one subcommand.\n");
}

struct Parsed {
  ContentOptions content;
  SceneDumpOptions dump;
  std::vector<std::string> scenes;
};

// Parses the options of dump and check; false after printing the error.
bool Parse(const char* command, const CommandArgs& args, bool dumpOptions, Parsed& parsed) {
  ArgList list(args);
  parsed.content = TakeContentOptions(list);
  // For check these two options stay in the list, and are then refused as unknown.
  if (dumpOptions) {
    parsed.dump.frame = list.TakeNumber("--frame");
    parsed.dump.envelopes = list.TakeFlag("--envelope");
  }
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) {
    CommandError(command, list.error());
    return false;
  }
  parsed.scenes = list.positional();
  // Opening the source is the last step, so a bad command line is reported before any data is
  // touched, and a caller may load scenes as soon as this returns true.
  const std::string source = OpenDataSource(parsed.content.data);
  if (!source.empty()) {
    CommandError(command, source);
    return false;
  }
  return true;
}

bool WantsHelp(const CommandArgs& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

int Dump(const CommandArgs& args) {
  if (WantsHelp(args)) {
    std::printf(
        "usage: vrn scene dump [OPTIONS] SCENE\n\n"
        "Loads the scene SCENE (a data-file key such as d:/lumavo/1_ZomBie.lws) as the show does and\n"
        "prints it as JSON: scene fields, entities by slot, surfaces in order of creation, the image\n"
        "cache and the messages loading showed. Colours are [red, green, blue].\n\noptions:\n%s"
        "  --frame F            add each entity's motion channels and each track's value at frame F\n"
        "  --envelope           list the keys of every track\n",
        CONTENT_OPTIONS_HELP);
    return 0;
  }
  Parsed parsed;
  // Parse has already printed the reason.
  if (!Parse("scene dump", args, true, parsed)) return 1;
  if (parsed.scenes.size() != 1) return CommandError("scene dump", "needs exactly one SCENE (see --help)");
  const std::string& name = parsed.scenes[0];
  std::unique_ptr<ToolScene> tool = LoadToolScene(name, parsed.content);
  if (!tool->loaded) {
    // Messages go to standard error, so that standard output never carries anything but JSON.
    for (const ShownMessageRecord& message : tool->messages)
      std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    return CommandError("scene dump", name + ": the scene does not load (absent or not a PC scene text)");
  }
  // The ordered type keeps insertion order, so the scene's name is printed ahead of the fields
  // merged in after it.
  nlohmann::ordered_json json = {{"scene", name}};
  json.update(SceneJson(tool->scene, tool->messages, parsed.dump));
  std::printf("%s\n", json.dump(2).c_str());
  return 0;
}

// Plays the opened scene as the player does, its track attached, at every half frame, and prints the
// frames that overflow the pools and those with a large near cut. True when a frame overflows.
bool CheckFrames(const std::string& name, PlaybackSession& session, double nearCutShare) {
  Scene& scene = session.scene();
  FrameLoadReport report(session.renderer());
  // With a step of zero every sample would be the first frame, which PlayTo keeps accepting, and
  // the loop would not end.
  if (scene.frameStep > 0.0f)
    for (uint32_t sample = 0;; ++sample) {
      // Computed from the sample number and not by repeated addition, so rounding errors do not
      // build up. A first frame of 10 and a step of 2 give 10, 11, 12 and so on, until PlayTo
      // refuses a frame at or past lastFrame.
      const float frame = scene.firstFrame + 0.5f * sample * scene.frameStep;
      if (!session.PlayTo(frame)) break;
      // Measures the queue PlayTo has left; the next PlayTo empties it, so this cannot be put off
      // until after the loop.
      report.frames.push_back(MeasureQueue(session.renderer(), frame));
    }
  // Near cuts are printed for information; only overflows decide the result.
  report.PrintNearCuts(name, nearCutShare);
  return report.PrintOverflows(name);
}

int Check(const CommandArgs& args) {
  if (WantsHelp(args)) {
    std::printf(
        "usage: vrn scene check [OPTIONS] SCENE...\n\n"
        "Loads each scene as the show does and prints one line per scene: its counts, the messages it\n"
        "showed and its warning log (which file a loader could not read, and why). Then plays it as\n"
        "the player does, with its draw-order track, at every half frame and prints a line for every\n"
        "frame whose queue exceeds the polygon or vertex pool the player sizes for the scene (the\n"
        "player drops what does not fit), and for every frame in which a polygon cut by the near plane\n"
        "covers more than a share of the frame (the camera inside or grazing geometry). Exits with 1 when a "
        "scene does not load, shows an error message or overflows the\n"
        "pools.\n\noptions:\n%s"
        "  --load-only          load and count only; play nothing\n"
        "  --near-cut S         the share of the frame a near-cut polygon may cover (default 0.2)\n",
        CONTENT_OPTIONS_HELP);
    return 0;
  }
  ArgList list(args);
  // Options of check alone are taken first, because Parse refuses whatever it does not know.
  const bool loadOnly = list.TakeFlag("--load-only");
  const double nearCutShare = list.TakeNumber("--near-cut").value_or(0.2);
  if (list.failed()) return CommandError("scene check", list.error());
  Parsed parsed;
  // At this point positional() still holds the shared options beside the scene names; Parse
  // separates them.
  if (!Parse("scene check", list.positional(), false, parsed)) return 1;
  if (parsed.scenes.empty()) return CommandError("scene check", "needs at least one SCENE (see --help)");
  bool failed = false;
  for (const std::string& name : parsed.scenes) {
    // Each scene gets a fresh session, so no clock, queue or buffer carries over from the scene
    // before.
    PlaybackSession session;
    std::string error;
    // A divisor of 1 makes room for every polygon at once, so a frame too large for the player's
    // pools is still queued in full and its excess can be measured.
    const bool opened = session.Open(name, parsed.content, true, 1, error);
    // Valid even when Open fails, since Open stores the loaded tool before its first check. Its
    // messages and warnings can therefore be printed for a scene that did not load.
    const ToolScene& tool = *session.tool;
    const Scene& scene = tool.scene;
    std::string line = name + ": ";
    if (!tool.loaded) {
      line += "does not load";
    } else {
      char counts[256];
      std::snprintf(counts, sizeof counts,
                    "ok, %u entities, %u objects, %u lights, %u surfaces, %u textures, %u polygons, %u keys",
                    scene.entityCount, scene.objectCount, scene.lightCount, scene.surfaceCount,
                    scene.textureCount, scene.polygonTotal, scene.keyTotal);
      line += counts;
    }
    for (const ShownMessageRecord& message : tool.messages) {
      std::string text = message.text;
      // Line breaks inside a message would split the report, which is one line per scene.
      for (char& c : text)
        if (c == '\n') c = ' ';
      line += "; " + message.caption + ": " + text;
    }
    for (const std::string& warning : tool.warnings) line += "; warning: " + warning;
    // This is the case of a scene that loaded but whose renderer buffers could not be allocated; a
    // scene that did not load has been reported above.
    if (tool.loaded && !opened) line += "; " + error;
    std::printf("%s\n", line.c_str());
    // A failure is only remembered, so the remaining scenes are still checked and the exit status
    // covers them all.
    if (!opened || tool.ShowedError()) failed = true;
    // Playing needs the clock and buffers that a successful Open sets up, so opened is tested
    // first. Messages shown while loading do not prevent playback.
    if (opened && !loadOnly && CheckFrames(name, session, nearCutShare)) failed = true;
  }
  return failed ? 1 : 0;
}

int RunScene(const CommandArgs& args) {
  // Requested help goes to standard output with status 0, while a missing subcommand prints the
  // same text as an error with status 2. Only the first argument is examined, so "dump --help"
  // reaches the subcommand.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintFamilyHelp(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  for (const Subcommand& sub : Subcommands())
    if (args[0] == sub.name) return sub.run(CommandArgs(args.begin() + 1, args.end()));
  CommandError("scene", "unknown subcommand '" + args[0] + "'");
  PrintFamilyHelp(stderr);
  return 2;
}

const VrnCommand SCENE_COMMAND("scene", "load scenes as the show does: dump as JSON, check many", RunScene);
// These objects exist for their constructors, which enter the subcommands into the table at
// program start.
const SceneSubcommand DUMP_SUBCOMMAND("dump", "dump [OPTIONS] SCENE       the scene as JSON", Dump);
const SceneSubcommand CHECK_SUBCOMMAND("check",
                                       "check [OPTIONS] SCENE...   one line per scene; fails on errors",
                                       Check);
}  // namespace

// The table keeps the name and usage pointers without copying the text, so both must outlive it,
// as string literals do.
SceneSubcommand::SceneSubcommand(const char* name, const char* usage, CommandRun run) {
  Subcommands().push_back({name, usage, run});
}
