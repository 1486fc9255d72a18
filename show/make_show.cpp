// make_show STAGING MANIFEST: writes every file of the sample show under STAGING (archive keys as
// paths) and lists in MANIFEST, one "SCENE TRACK" pair of keys a line, the scenes whose draw-order
// tracks the build makes next by playing them.

#include <cstdio>
#include <fstream>

#include "show/scenes/show_scenes.h"
#include "show/music/show_song.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_show STAGING MANIFEST\n");
    return 2;
  }
  show::ShowFiles files;
  show::BuildDefaultImages(files);
  std::ofstream manifest(argv[2], std::ios::trunc);
  for (const show::ShowScene& scene : show::ShowScenes()) {
    scene.build(files);
    if (scene.trackKey) manifest << scene.sceneKey << ' ' << scene.trackKey << '\n';
  }
  files.Add("d:/lumavo/bgm/mush.mo3", ComposeShowModule());
  if (!manifest || !files.WriteTo(argv[1])) return 1;
  return 0;
}
