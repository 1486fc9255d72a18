#pragma once
// A loaded scene as JSON, field names as the records name them: what `vrn scene dump` prints, what
// tests and the sample show's feature check compare. Also the one way the tools load a scene: as the
// show does (default maps first, the show's world and key scales for its scene keys), recording the
// messages the loading showed.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/renderer.h"
#include "tools/options.h"

struct ShownMessageRecord {
  std::string caption;
  std::string text;
};

struct SceneDumpOptions {
  std::optional<double> frame;  // adds each entity's motion channels evaluated at this frame
  bool envelopes = false;       // lists the keys of every track
};

// worldScale and keyScale the show gives the scene `key` (32 and 128 for any scene it does not play).
struct SceneScales {
  float worldScale;
  float keyScale;
};
SceneScales ShowSceneScales(const std::string& key);

// A scene loaded for a tool, released with everything it holds when destroyed.
struct ToolScene {
  Renderer renderer;
  Scene scene;
  bool loaded = false;
  std::vector<ShownMessageRecord> messages;  // shown by Scene::Load, in order
  std::vector<std::string> warnings;         // its warning log lines, in order

  ToolScene() = default;
  ToolScene(const ToolScene&) = delete;
  ToolScene& operator=(const ToolScene&) = delete;
  ~ToolScene();
  // Any message whose caption calls it an error.
  bool ShowedError() const;
};

// Loads `name` with the content options' mode and scales (defaults from ShowSceneScales). The data
// source (--data) must be set up by the caller.
std::unique_ptr<ToolScene> LoadToolScene(const std::string& name, const ContentOptions& options);
// Makes the loaded scene's images and the default maps again for `mode` (ConvertSceneImages). Its
// messages stay the load's.
void ConvertToolScene(ToolScene& tool, int32_t mode);

nlohmann::ordered_json SceneJson(const Scene& scene, const std::vector<ShownMessageRecord>& messages,
                                 const SceneDumpOptions& options);
// The renderer's image cache: name, variant, size and reference count of every image.
nlohmann::ordered_json TextureListJson(const TextureList& list);
