#pragma once
// The small animations of the loading screens: two spinners, a logo that pops
// in and a gradient that fades away; and two components without behaviour.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Text;
}

/// Turns clockwise about the screen axis at 350 degrees per second.
class Loader : public engine::Component {
 public:
  static constexpr float degreesPerSecond = -350.f;
  void update() override;
};

/// Turns clockwise about the screen axis at 80 degrees per second.
class NewLoader : public engine::Component {
 public:
  static constexpr float degreesPerSecond = -80.f;
  void update() override;
};

/// Scales its object to 0.627 in 0.5 s (out-back) when it starts.
class IntroLogoAnimation : public engine::Component {
 public:
  void start() override;
};

/// A colour gradient drawn over the interface graphic on the same object, at
/// an intensity from 0 (none) to 1. The engine's interface layer has no
/// gradient effect of its own.
class UIGradient : public engine::Component {
 public:
  float intensity = 1.f;
};

/// Lowers its object's gradient by 0.01 every 0.1 s until it is gone.
class FadeGradient : public engine::Component {
 public:
  void start() override;

 private:
  engine::Routine fade();
};

class ZvEndGameSpriteSwitch : public engine::Component {
 public:
  std::vector<std::string> props;  ///< sprite names
  std::vector<std::string> balloons;
  std::vector<std::string> voodie;
  engine::Ref<engine::Text> test;
  void SwitchSprites(int /*condition*/) {}
  void TestSwitchSprites() {}
};

class ZvIntroAnimationSequence : public engine::Component {};
