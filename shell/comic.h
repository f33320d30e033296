#pragma once
// Comic: the opening comic of the first run. 1.5 s after it starts its
// skeletal animation plays six clips one after another with the four panel
// sounds, and 12.866 s after the start "IntroGame" replaces every loaded scene.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
struct AudioClip;
class SkeletonAnimation;
}  // namespace engine

class Comic : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> comicSkeleton;  ///< its object is shown when the comic plays
  // The four panel sounds, played through the audio source on the comic's object.
  const engine::AudioClip* box1 = nullptr;
  const engine::AudioClip* box2 = nullptr;
  const engine::AudioClip* box3 = nullptr;
  const engine::AudioClip* box4 = nullptr;

  void start() override;

 private:
  engine::Routine comicRoutine();
  void playBox(const engine::AudioClip* clip);
};
