#pragma once
// A home sound control that records what the windows ask of it, installed in
// place of the rooms' one: "open", "close", "button", "cancel", "openTasks",
// "closeTasks", "gift", "coins@<delay>", "duck@<percentage>", "restore@<delay>".
#include <cstdio>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "shell/home_sounds.h"

namespace sound_test {

class RecordingSounds : public engine::Component, public HomeSoundControl {
 public:
  static constexpr float kGiftLength = 2.f;  ///< seconds

  /// Installed on an object of its own in `world`.
  static RecordingSounds& install(engine::World& world) {
    RecordingSounds& r = world.createObject("RecordingSounds").addComponent<RecordingSounds>();
    world.service<HomeSoundService>().install(r);
    return r;
  }

  void openWindowSound() override { calls.push_back("open"); }
  void closeWindowSound() override { calls.push_back("close"); }
  void PlayButtonSound() override { calls.push_back("button"); }
  void PlayCancelSound() override { calls.push_back("cancel"); }
  void PlayOpenTaskManager() override { calls.push_back("openTasks"); }
  void PlayCloseTaskManager() override { calls.push_back("closeTasks"); }
  void OpenGift() override { calls.push_back("gift"); }
  void GetCoins(float delay) override { calls.push_back(with("coins", delay)); }
  void SetMusicVolume(float percentage) override { calls.push_back(with("duck", percentage)); }
  void SetDefaultMusicVolume(float delay) override { calls.push_back(with("restore", delay)); }
  float giftDailyLength() const override { return kGiftLength; }

  std::vector<std::string> calls;

 private:
  static std::string with(const char* name, float value) {
    char out[32];
    std::snprintf(out, sizeof out, "%s@%.2f", name, value);
    return out;
  }
};

}  // namespace sound_test
