#pragma once
// Level templates and a star table that belong to the level-data tests, so the
// campaign's own levels can change without moving these tests. They are
// registered over the shipped assets of the same names, for this test process.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "test_paths.h"

namespace testing_level {

inline void registerFixtureAssets() {
  const std::filesystem::path dir = std::filesystem::path(CORVALIN_TESTS_DIR) / "level/fixtures/TowerTemplates";
  int registered = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    engine::resources().addText("TowerTemplates/" + entry.path().stem().string(), text.str());
    ++registered;
  }
  ASSERT_GT(registered, 0) << "no fixture templates in " << dir;
}

}  // namespace testing_level
