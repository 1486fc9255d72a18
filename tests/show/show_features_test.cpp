// The feature map show/FEATURES.md against the generated show: every row names a feature the test
// can check and a scene that really has it, and every check is used by some row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/show/show_feature_checks.h"

namespace {

struct FeatureRow {
  std::string feature;
  std::string scene;
  int second;
};

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rows of the table: lines "| feature | scene | second | mode | crop | where |" after the header
// separator; of a row's two seconds "A/B" the first.
std::vector<FeatureRow> FeatureRows() {
  std::ifstream in(std::string(std::getenv("VRN_SOURCE_DIR")) + "/show/FEATURES.md");
  std::vector<FeatureRow> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("|---", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream cellsText(line.substr(1));
    std::string cell;
    while (std::getline(cellsText, cell, '|')) cells.push_back(Trim(cell));
    if (cells.size() >= 3) rows.push_back({cells[0], cells[1], std::atoi(cells[2].c_str())});
  }
  return rows;
}

const FeatureCheck* FindCheck(const std::string& feature) {
  for (const FeatureCheck& check : FeatureChecks()) {
    if (feature == check.feature) return &check;
  }
  return nullptr;
}

const ShowSceneFacts& Scene(const std::string& name) {
  static std::map<std::string, ShowSceneFacts> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) found = loaded.emplace(name, LoadShowScene(name)).first;
  return found->second;
}

TEST(ShowFeatures, TableIsReadable) {
  EXPECT_GT(FeatureRows().size(), 50u);
}

TEST(ShowFeatures, EveryRowNamesACheckedFeatureAndASecondOfTheShow) {
  for (const FeatureRow& row : FeatureRows()) {
    EXPECT_NE(FindCheck(row.feature), nullptr) << "no check for \"" << row.feature << "\"";
    EXPECT_GE(row.second, 0) << row.feature;
    EXPECT_LE(row.second, 210) << row.feature;
  }
}

TEST(ShowFeatures, EveryCheckIsInTheTable) {
  std::set<std::string> named;
  for (const FeatureRow& row : FeatureRows()) named.insert(row.feature);
  for (const FeatureCheck& check : FeatureChecks()) EXPECT_TRUE(named.count(check.feature)) << check.feature;
}

TEST(ShowFeatures, EveryFeatureIsPresentInItsScene) {
  for (const FeatureRow& row : FeatureRows()) {
    const FeatureCheck* check = FindCheck(row.feature);
    if (!check) continue;
    const ShowSceneFacts& scene = Scene(row.scene);
    ASSERT_FALSE(scene.software.IsNull()) << row.scene << " did not dump";
    EXPECT_TRUE(check->present(scene)) << "\"" << row.feature << "\" not found in " << row.scene;
  }
}

// A check that passes on any scene would prove nothing: each must fail somewhere in the show, except
// the stop end behaviour, which every scene's still entities carry.
TEST(ShowFeatures, EveryCheckTellsScenesApart) {
  const char* scenes[] = {"0_sceneTunnelAnim", "1_ZomBie",        "2_LogoLUMAVO",  "3_colline",
                          "4_SceneChampi",     "5_ChampiGIRLgfx", "55_tothemanor", "6_HOUSEofTHEkitCH",
                          "7_thetrap!",        "8_wgon",          "9_quilmorFINAL"};
  for (const FeatureCheck& check : FeatureChecks()) {
    if (std::string(check.feature) == "stop end behaviour") continue;
    int without = 0;
    for (const char* name : scenes) without += check.present(Scene(name)) ? 0 : 1;
    EXPECT_GT(without, 0) << "\"" << check.feature << "\" is found in every scene";
  }
}

}  // namespace
