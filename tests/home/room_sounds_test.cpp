// The rooms' sound registry: the shared source plays one clip at a time,
// one-shots overlap, and ducks that overlap bring the music back to the
// volume it had before the first of them.
#include "home/rooms/room_sounds.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"

namespace {

constexpr float kDt = 1.f / 60.f;

class RoomSounds : public ::testing::Test {
 protected:
  RoomSounds() {
    room_effects::registerClips(world);
    engine::GameObject& g = world.createObject("SoundControl_Room");
    sounds = &g.addComponent<RoomSoundControl>();
    general = &g.addComponent<engine::AudioSource>();
    general->playOnAwake = false;
    sounds->general.reset(general);
    music = &world.createObject("Music").addComponent<engine::AudioSource>();
    music->setVolume(0.8f);
    sounds->music.reset(music);
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.tick(kDt);
  }
  engine::World world;
  RoomSoundControl* sounds = nullptr;
  engine::AudioSource* general = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST_F(RoomSounds, TheSharedSourceCutsTheLastClipWhileOneShotsOverlap) {
  engine::Audio& audio = world.service<engine::Audio>();
  sounds->PlaySound("acceptChange", 0.2f);
  sounds->PlaySound("cancelChange", 0.9f);
  ASSERT_NE(general->clip, nullptr);
  EXPECT_EQ(general->clip, sounds->clip("cancelChange"));
  EXPECT_FLOAT_EQ(general->volume(), 0.9f);
  const auto before = audio.playCount();
  sounds->InstantiatePlaySound("openWindow", 0.3f);
  sounds->InstantiatePlaySound("closeWindow", 0.3f);
  EXPECT_EQ(audio.playCount() - before, 2u);
  sounds->PlayClipDelayed("placeProp", 0.15f, 0.7f);
  run(0.1f);
  EXPECT_EQ(audio.playCount() - before, 2u);
  run(0.1f);
  EXPECT_EQ(audio.playCount() - before, 3u);
}

TEST_F(RoomSounds, OverlappingDucksRestoreTheVolumeFromBeforeTheFirst) {
  sounds->SetMusicVolume(0.f);    // the new day's clip silences the music
  sounds->SetDefaultMusicVolume(2.5f);
  run(2.f);
  sounds->SetMusicVolume(0.2f);   // the calendar opens meanwhile
  EXPECT_NEAR(music->volume(), 0.16f, 1e-5f);
  sounds->SetDefaultMusicVolume(1.5f);
  run(0.6f);
  EXPECT_NEAR(music->volume(), 0.16f, 1e-5f) << "the calendar's duck still holds";
  run(0.6f);  // the first restore is due: the calendar still ducks
  EXPECT_NEAR(music->volume(), 0.16f, 1e-5f);
  run(0.4f);  // the last restore starts its fade
  EXPECT_GT(music->volume(), 0.16f);
  run(0.5f);
  EXPECT_NEAR(music->volume(), 0.8f, 1e-4f);
  EXPECT_EQ(sounds->duckDepth(), 0);
}

}  // namespace
