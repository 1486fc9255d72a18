#pragma once
// One check per engine feature the show's feature map names: whether a generated scene really uses it.

#include <string>
#include <vector>

#include "tests/show/show_scene_facts.h"

struct FeatureCheck {
  const char* feature;  // the name in the first column of show/FEATURES.md
  bool (*present)(const ShowSceneFacts& scene);
};

const std::vector<FeatureCheck>& FeatureChecks();
