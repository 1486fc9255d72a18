#pragma once
// Scenes generated for the engine's tests, written as LightWave files into a private directory that the
// loaders read as plain files (no archive mounted): LWOB boxes and a scene text of a camera panning
// along a row of them, lit by a distant and a point light, with the effects as extras when asked.

#include <filesystem>
#include <string>
#include <vector>

#include "formats/lwo_writer.h"

// The directory is made for the test that is running and removed with everything in it; while it
// exists it is the current directory, so content names are plain file names.
class GeneratedFiles {
 public:
  GeneratedFiles();
  ~GeneratedFiles();
  GeneratedFiles(const GeneratedFiles&) = delete;
  GeneratedFiles& operator=(const GeneratedFiles&) = delete;

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string Write(const std::string& name, const std::string& text) const;
  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

// Appends an axis-aligned box with LightWave's clockwise front faces seen from outside: 24 points from
// number `firstPoint` on (4 per face) and 6 quadrilaterals of surface number `surface`. Returns the
// number of the next point.
uint16_t AddBox(formats::LwoBuilder& object, uint16_t firstPoint, float cx, float cy, float cz, float half,
                int16_t surface = 1);

struct PanningSceneOptions {
  int boxes = 12;       // in a row along x, 10 units apart, 30 units ahead of the camera path
  int lastFrame = 120;  // the camera pans from x = -60 to x = +60 over the frames
  int framesPerSecond = 25;
  bool turningBox = true;      // one more box that turns about its y axis on the path
  bool extras = false;         // a spark emitter and a point-sprite object after the boxes
  uint16_t boxFlags = 0x0004;  // LWOB FLAG of the row's surface: smoothing (Gouraud)
};

// Writes the objects and the scene "panning.lws"; returns the scene's name.
std::string WritePanningScene(const GeneratedFiles& files, const PanningSceneOptions& options = {});
