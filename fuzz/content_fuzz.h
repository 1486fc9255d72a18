#pragma once
// Shared set-up of the content fuzz targets: a private directory holding a small fixed set of objects,
// an image and a Morph Gizmo project that fuzzed scene texts may name ("a.lwo", "b.lwo", "img.bmp",
// "p.mgz"), the current directory moved there so that those names resolve, messages silenced, and a
// load that releases everything it made.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/scene.h"
#include "content/texture_stage.h"
#include "formats/image_writers.h"
#include "formats/lwo_writer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"

namespace content_fuzz {

inline void WriteFile(const std::string& name, const void* data, size_t size) {
  std::ofstream(name, std::ios::binary)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteFile(name, bytes.data(), bytes.size());
}

inline std::vector<uint8_t> Shape(float offset) {
  using formats::LwoSurfChunk;
  return formats::LwoBuilder()
      .SurfaceName("Skin")
      .SurfaceName("Bump[WM]")
      .SurfaceName("Flat LGT_12")
      .Square(offset, 0, 1)
      .Square(offset, 2, 2)
      .Square(offset, 4, 3)
      .Surface(
          LwoSurfChunk("Skin").Flags(0x0004).Text("CTEX", "Cylindrical Image Map").Text("TIMG", "img.bmp"))
      .Surface(LwoSurfChunk("Bump[WM]")
                   .Text("BTEX", "Planar Image Map")
                   .Text("TIMG", "img.bmp")
                   .Text("TTEX", "Spherical Image Map"))
      .Surface(LwoSurfChunk("Flat LGT_12").Flags(0x0280).Float("VSPC", 0.5f))
      .Build();
}

inline const char* GIZMO_PROJECT =
    "MORPHGIZMO\nVERSION 1\nFIRSTFRAME 0\nLASTFRAME 50\n\tNUMOBJECTS 2\n\tLOADOBJECT a.lwo\n\tLOADOBJECT "
    "b.lwo\n"
    "\t\tKEYFRAMES 2\n\n\t\t\t0 0 0 0 0\n\t\t\t0.5\n\t\t\t1\n\t\t\t40 1 0 0 0\n\t\t\t1\n\t\t\t0\n";

// Makes the fixture directory once and moves into it.
inline void Prepare() {
  static const bool prepared = [] {
    BuildMulTable();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vrn_content_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    WriteFile("a.lwo", Shape(0));
    WriteFile("b.lwo", Shape(3));
    WriteFile("img.bmp", formats::EncodeBmp(formats::Image(16, 8, std::vector<uint32_t>(16 * 8, 0x404040))));
    WriteFile("p.mgz", GIZMO_PROJECT, std::strlen(GIZMO_PROJECT));
    SetMessageBoxHandler([](const char*, const char*) {});
    return true;
  }();
  (void)prepared;
}

// Loads the scene file `name` in both render modes and releases everything.
inline void LoadAndRelease(const char* name, int32_t mode) {
  RenderContext renderer;
  renderer.mode = mode;
  {
    Scene scene;
    scene.Configure(renderer, 32.0f, 128.0f);
    scene.Load(name);
    scene.Release();
  }
  renderer.textureList.Release();
}

}  // namespace content_fuzz
