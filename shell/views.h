#pragma once
// The home's views: what a window reports to the home state machine when it
// closes, and what the home view controller keeps as its current view.
#include <cstdint>

enum class Views : std::int32_t {
  dialogueView = 0,
  defaultView = 1,
  taskView = 2,
  propsView = 3,  ///< reports only
  tutorialView = 4,  ///< reports only
  initView = 5,  ///< reports only
  settingsView = 6,
  livesView = 7,
  playView = 8,
  userNameView = 9,
  boosterStore = 10,
  levelInfoView = 11,  ///< the level-information window opened from the header's level
  noStars = 12,
  none = 13,
};
