#pragma once
// Test fixture for content loading: a private directory for generated files (read as plain files, no
// archive mounted), the messages shown while loading, a render context, and a scene configured the way
// the show configures its scenes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/render_context.h"
#include "content/scene.h"
#include "content/texture_stage.h"
#include "formats/image_writers.h"
#include "images/image_decoder.h"
#include "images/mul_table.h"
#include "platform/message_box.h"

struct ShownMessage {
  std::string text;
  std::string caption;
  bool operator==(const ShownMessage&) const = default;
};

inline void PrintTo(const ShownMessage& message, std::ostream* out) {
  *out << "\"" << message.caption << ": " << message.text << "\"";
}

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    BuildMulTable();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ =
        std::filesystem::temp_directory_path() / ("vrn_content_" + std::string(info->test_suite_name()) +
                                                  "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    previous_ = SetMessageBoxHandler([this](const char* text, const char* caption) {
      messages.push_back({text, caption});
    });
    previousLog_ = SetWarningLogHandler([this](const char* text) { warnings.push_back(text); });
  }
  ~ContentTest() override {
    for (std::unique_ptr<Scene>& scene : scenes_) scene->Release();
    renderer.textureList.Release();
    FreeDefaultMaps();
    SetMessageBoxHandler(std::move(previous_));
    SetWarningLogHandler(std::move(previousLog_));
    std::filesystem::remove_all(directory_);
  }

  // Writes a file into the test's directory and returns the name loaders open it by.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = directory_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }
  std::string Write(const std::string& name, const std::string& text) {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  // A 24-bit BMP of one colour (0x00RRGGBB), or of a red ramp across its width when `ramp` is set.
  std::string WriteBmp(const std::string& name, uint32_t width, uint32_t height, uint32_t colour,
                       bool ramp = false) {
    formats::Image picture(static_cast<int>(width), static_cast<int>(height));
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        picture.At(int(x), int(y)) = ramp ? (x * 255 / (width > 1 ? width - 1 : 1)) << 16 : colour;
    return Write(name, formats::EncodeBmp(picture));
  }

  // Installs a decoded default environment image, as LoadDefaultMaps does when its file exists.
  void UseDefaultEnvMap() {
    FreeDefaultMaps();
    defaultEnvMap = new TexMap();
    ASSERT_TRUE(GENERIC::DecodeBuffer(*defaultEnvMap, WriteBmp("defaultevmap.bmp", 8, 8, 0x404040).c_str()));
  }

  // A fresh scene configured for `renderer`, as the driver prepares one before loading.
  Scene& NewScene(float worldScale = 1.0f, float keyScale = 128.0f) {
    scenes_.push_back(std::make_unique<Scene>());
    scenes_.back()->Configure(renderer, worldScale, keyScale);
    return *scenes_.back();
  }

  RenderContext renderer;
  std::vector<ShownMessage> messages;
  std::vector<std::string> warnings;  // the warning log, in order

 private:
  std::filesystem::path directory_;
  MessageBoxHandler previous_;
  WarningLogHandler previousLog_;
  std::vector<std::unique_ptr<Scene>> scenes_;
};
