// The level's sounds reach the audio service without a heap block, also while
// the service's log of recent plays is still filling.
#include <string>

#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "game_huds_fixture.h"

namespace {

TEST(SoundLog, TheLevelsClipsArePlayedWithoutAllocatingWhileTheLogFillsAndWraps) {
  huds_test::LevelWorld w;
  engine::Audio& audio = w.world->service<engine::Audio>();
  audio.clearLog();
  // Names past the short-string size, and a short one between them.
  const char* const names[] = {"soundOnOpenClose", "yarnNeddleExpeled", "coin1", "conditionAchived"};
  const engine::AudioClip* clips[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    clips[i] = audio.loadClip(std::string("Sounds/") + names[i]);
    ASSERT_NE(clips[i], nullptr) << names[i];
  }
  const std::size_t plays = engine::Audio::kLogCapacity + 40;
  counting_allocator::begin();
  for (std::size_t i = 0; i < plays; ++i) w.sound->playOneShot(clips[i % std::size(clips)], 1.f);
  EXPECT_EQ(counting_allocator::end(), 0);
  ASSERT_NE(audio.lastPlay(), nullptr);
  EXPECT_EQ(audio.lastPlay()->clip, names[(plays - 1) % std::size(names)]);
  EXPECT_EQ(audio.countPlays("yarnNeddleExpeled"), engine::Audio::kLogCapacity / std::size(names));
  EXPECT_EQ(audio.playCount(), plays);
}

}  // namespace
