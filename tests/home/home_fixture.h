#pragma once
// Home tests: a fresh data folder per test for the story database, and the
// home scene as the game ships it (the shell's home with the story objects).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "home/data_manager.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "home/task_behaviour.h"
#include "home/task_manager.h"
#include "shell/shell_fixture.h"
#include "shell/ui_controller.h"

namespace home_test {

namespace fs = std::filesystem;

/// A folder removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("corvalin-home-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

/// The story data folder set to a fresh one for the object's life.
class StoryFolder : public TempFolder {
 public:
  StoryFolder() { DataManager::setDataFolder(path()); }
  ~StoryFolder() { DataManager::setDataFolder({}); }
  fs::path copy() const { return path() / DataSqlite::kDatabaseFile; }
};

/// The home scene loaded straight away on a fresh store and data folder,
/// or on the story folder and preference file given (kept when it goes).
class HomeWorld {
 public:
  HomeWorld() { load(); }
  HomeWorld(const fs::path& dataFolder, const fs::path& prefsFile) {
    DataManager::setDataFolder(dataFolder);
    game.store.open(prefsFile);
    load();
  }

  template <typename T>
  T* find() {
    return game.world().template findObjectOfType<T>(true);
  }
  UIController* ui() { return find<UIController>(); }
  StateMachineGame* machine() { return find<StateMachineGame>(); }
  TaskManager* tasks() { return find<TaskManager>(); }
  TaskActions* list() { return find<TaskActions>(); }
  DataManager* data() { return find<DataManager>(); }
  bool shown(const char* name) {
    engine::GameObject* g = game.world().find(name);
    return g && g->activeInHierarchy();
  }
  /// Presses a button object by name (active ones only).
  bool press(const char* name) {
    engine::GameObject* g = game.world().find(name);
    engine::Button* b = g && g->activeInHierarchy() ? g->getComponent<engine::Button>() : nullptr;
    return b && b->click();
  }

  StoryFolder folder;
  shell_test::ShellWorld game;

 private:
  void load() {
    game.world().scenes().loadScene("RoomTest");
    game.tick();
  }
};

}  // namespace home_test
