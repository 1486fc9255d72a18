// vrn scene queue: plays a scene up to one frame as the show does and prints the polygon queue that
// frame committed, in commit order, as JSON.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/blending.h"
#include "tools/options.h"
#include "tools/playback_session.h"
#include "tools/scene_command.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* QUEUE_HELP =
    "usage: vrn scene queue [OPTIONS] SCENE --frame F\n\n"
    "Loads the scene SCENE (a data-file key) as the show does, with its draw-order track when the data\n"
    "holds one, plays it with the fixed-step clock from its first frame up to frame F and prints the\n"
    "queue of polygons that frame committed, in commit order: owner slot, surface, transparency, flat\n"
    "colour, sort key, blended, and the vertices in render pixels with their depth, their colour and\n"
    "specular where the surface uses them, and the texture coordinates of the stages in use (u0, v0 for\n"
    "stage 0 ...). Colours are [red, green, blue].\n\n"
    "options:\n"
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --world-scale S      positions are multiplied by S (default: the show's value for the scene)\n"
    "  --key-scale K        depth-to-sort-key factor (default: the show's value for the scene)\n"
    "  --size WxH           render size the layout is scaled to (default 640x480)\n"
    "  --mode software|hardware   render mode: image conversion and sort keys (default software)\n";

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and drops the top byte:
// 0xFF8040 gives [255, 128, 64].
Json Colour(uint32_t packed) {
  return Json::array({(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF});
}

// Gives null both for a polygon without an owner and for an owner found in no slot, so the number
// 0 always means slot 0.
Json OwnerSlot(const Scene& scene, const Entity* owner) {
  if (!owner) return nullptr;
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
    if (scene.entities[slot] == owner) return slot;
  return nullptr;
}

// Writes only the attributes the surface uses, so a missing key means unused, not zero. Without a
// surface only the position is known to matter and the rest is left out.
Json VertexJson(const ScreenVertex& v, const Surface* surface) {
  Json vertex = {{"x", v.x}, {"y", v.y}, {"z", v.z}};
  if (!surface) return vertex;
  if (surface->renderFlags & SURF_GOURAUD) vertex["colour"] = Colour(v.colour);
  // This test reads `options`, while the colour and stage tests read `renderFlags`. Only the low
  // byte of the packed specular is printed.
  if (surface->options & SURFOPT_HIGHLIGHT) vertex["specular"] = v.specular & 0xFF;
  for (int k = 0; k < STAGE_COUNT; ++k)
    if (surface->renderFlags & STAGE_RENDER_FLAG[k]) {
      const std::string stage = std::to_string(k);
      vertex["u" + stage] = v.u[k];
      vertex["v" + stage] = v.v[k];
    }
  return vertex;
}

// Must run after the session has played to the wanted frame, because it reads what the renderer
// holds at that moment.
Json QueueJson(PlaybackSession& session) {
  const Renderer& r = session.renderer();
  const Scene& scene = session.scene();
  Json polygons = Json::array();
  for (uint32_t i = 0; i < r.polygonCount; ++i) {
    // The sort entries give the order and the key; each refers by index to its polygon in the
    // pool. Walking the pool directly would lose that link.
    const SortEntry& entry = r.sortBuffer[0][i];
    const ScreenPolygon& p = r.polygonPool[entry.polygon];
    const Surface* surface = p.surface;
    Json vertices = Json::array();
    for (uint32_t k = 0; k < p.vertexCount; ++k) vertices.push_back(VertexJson(p.vertices[k], surface));
    // A polygon without an owner counts as blended whatever its surface. One with an owner is
    // blended only if it has a surface and MeshPolygonBlended agrees for that surface and the
    // polygon's transparency.
    polygons.push_back({{"owner", OwnerSlot(scene, p.owner)},
                        {"surface", surface && surface->name ? Json(surface->name) : Json(nullptr)},
                        {"transparency", p.transparency},
                        {"flatColour", Colour(p.flatColour)},
                        {"key", entry.key},
                        {"blended", !p.owner || (surface && MeshPolygonBlended(*surface, p.transparency))},
                        {"vertices", std::move(vertices)}});
  }
  return {{"polygonCount", r.polygonCount}, {"maxDepth", r.maxDepth}, {"polygons", std::move(polygons)}};
}

// Checks the arguments, opens the data, plays the scene and prints, in that order. Each failure
// returns through CommandError before any JSON is written, so standard output never holds half a
// document.
int Queue(const CommandArgs& args) {
  // Help is looked for before parsing, so it works anywhere on the line, even beside arguments
  // that would be rejected.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", QUEUE_HELP);
      return 0;
    }
  ArgList list(args);
  const ContentOptions options = TakeContentOptions(list);
  const std::optional<double> frame = list.TakeNumber("--frame");
  // Known options have been taken out by now, so whatever still looks like an option is unknown.
  // The check is skipped after a failure to keep the first error.
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) return CommandError("scene queue", list.error());
  if (list.positional().size() != 1 || !frame)
    return CommandError("scene queue", "needs SCENE and --frame F");
  const std::string& name = list.positional()[0];
  // The data source has to be in place before the session opens the scene from it.
  if (std::string error = OpenDataSource(options.data); !error.empty())
    return CommandError("scene queue", error);
  PlaybackSession session;
  std::string error;
  if (!session.Open(name, options, true, POOL_DIVISOR, error)) return CommandError("scene queue", error);
  const Scene& scene = session.scene();
  // A false result is reported as a frame outside the scene's range, with both limits in the
  // message so that the user can correct it.
  if (!session.PlayTo(static_cast<float>(*frame))) {
    char range[96];
    std::snprintf(range, sizeof range, "frame %g lies outside the scene's frames %g to %g", *frame,
                  scene.firstFrame, scene.lastFrame);
    return CommandError("scene queue", range);
  }
  Json json = {{"scene", name},
               {"frame", *frame},
               {"mode", options.mode == RENDER_HARDWARE ? "hardware" : "software"},
               {"size", Json::array({options.width, options.height})},
               {"track", session.hasTrack}};
  // Merges the queue's keys in after the run's settings, giving one flat object with the settings
  // printed first.
  json.update(QueueJson(session));
  std::printf("%s\n", json.dump(2).c_str());
  return 0;
}

// The constructor of this static object registers the subcommand during start-up, so no table
// elsewhere needs an entry for it.
const SceneSubcommand QUEUE_SUBCOMMAND(
    "queue", "queue [OPTIONS] SCENE --frame F   the committed polygon queue of frame F", Queue);
}  // namespace
