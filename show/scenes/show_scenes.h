#pragma once
// The show's eleven scenes in playing order, each built by its own source file, and the default
// images every scene may fall back on.

#include <span>

#include "show/scenes/show_files.h"

namespace show {

struct ShowScene {
  const char* sceneKey;
  const char* trackKey;  // nullptr: the scene plays without a draw-order track
  void (*build)(ShowFiles& files);
};

std::span<const ShowScene> ShowScenes();

void BuildDefaultImages(ShowFiles& files);

void BuildTunnelScene(ShowFiles& files);
void BuildZombieScene(ShowFiles& files);
void BuildLogoScene(ShowFiles& files);
void BuildHillsScene(ShowFiles& files);
void BuildMushroomScene(ShowFiles& files);
void BuildPictureScene(ShowFiles& files);
void BuildManorScene(ShowFiles& files);
void BuildKitschScene(ShowFiles& files);
void BuildTrapScene(ShowFiles& files);
void BuildWagonScene(ShowFiles& files);
void BuildFinaleScene(ShowFiles& files);

}  // namespace show
