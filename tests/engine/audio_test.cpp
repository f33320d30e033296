/*
 * Checks clip lookup, the log of one-shot plays and the playback clock of audio sources. One-shots
 * go into a log of limited size that the tests query for position, volume and game time, while a
 * source advances its own time on each world tick, subject to its pitch and the time scale. The
 * fixture gives the tests one world, its audio service and two clips of 1 s and 0.5 s, so expected
 * times fall on ticks of 0.25 s.
 */
#include "engine/audio.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

struct AudioTest : ::testing::Test {
  World world;
  Audio& audio = world.service<Audio>();
  const AudioClip* box1 = audio.registerClip("Sounds/Comic/box1", 1.f);
  const AudioClip* coin = audio.registerClip("Sounds/coin", 0.5f);

  // Each call makes a new object; the test starts the source itself with play().
  AudioSource& source(const AudioClip* clip) {
    auto& s = world.createObject("music").addComponent<AudioSource>();
    s.clip = clip;
    return s;
  }
  void run(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) world.tick(dt);
  }
};

// Lookup takes the whole path, so "Sounds/box1" finds nothing although a clip named box1 exists.
// Registering a path again changes the length in place, and pointers already held see the new
// value.
TEST_F(AudioTest, ClipsAreFoundByPathAndNamedByTheirLastSegment) {
  EXPECT_EQ(box1->name, "box1");
  EXPECT_FLOAT_EQ(box1->length, 1.f);
  EXPECT_EQ(audio.loadClip("Sounds/Comic/box1"), box1);
  EXPECT_EQ(audio.registerClip("Sounds/Comic/box1", 3.f), box1) << "re-registering keeps the clip";
  EXPECT_FLOAT_EQ(box1->length, 3.f);
  LogCapture log;
  EXPECT_EQ(audio.loadClip("Sounds/box1"), nullptr);
  EXPECT_TRUE(log.contains("'Sounds/box1'"));
}

// Both the method and the free function write to the same log, with a volume of 1 when none is
// given. The call without a clip is reported but not counted, which leaves three plays.
TEST_F(AudioTest, OneShotsAreLoggedWithPositionVolumeAndGameTime) {
  world.tick(0.5f);
  audio.playClipAtPoint(coin, {1.f, 2.f, 3.f}, 0.8f);
  audioPlayClipAtPoint(coin, {1.f, 2.f, 3.f}, 0.3f);  // overlapping the first
  world.tick(0.25f);
  audioPlayClipAtPoint(box1, {0.f, -1.f, 0.f});
  LogCapture log;
  audioPlayClipAtPoint(nullptr, {0.f, 0.f, 0.f}, 1.f);
  EXPECT_TRUE(log.contains("without a clip"));

  const auto plays = audio.plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "coin");
  EXPECT_EQ(plays[0].position, glm::vec3(1.f, 2.f, 3.f));
  EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
  EXPECT_DOUBLE_EQ(plays[0].time, 0.5);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.3f);
  EXPECT_EQ(plays[2].clip, "box1");
  EXPECT_FLOAT_EQ(plays[2].volume, 1.f);
  EXPECT_DOUBLE_EQ(plays[2].time, 0.75);
  EXPECT_EQ(audio.lastPlay()->clip, "box1");
  EXPECT_EQ(audio.countPlays("coin"), 2u);
  EXPECT_EQ(audio.playCount(), 3u);
}

// Each play carries its index as x, so after 44 plays too many the oldest one kept has x = 44.
// countPlays sees only the kept entries, half of them coin, while playCount includes the dropped
// ones until clearLog resets it.
TEST_F(AudioTest, LogKeepsTheLatestPlaysWhenFull) {
  const std::size_t total = Audio::kLogCapacity + 44;
  for (std::size_t i = 0; i < total; ++i)
    audio.playClipAtPoint(i % 2 ? coin : box1, {static_cast<float>(i), 0.f, 0.f}, 1.f);
  const auto plays = audio.plays();
  ASSERT_EQ(plays.size(), Audio::kLogCapacity);
  EXPECT_FLOAT_EQ(plays.front().position.x, 44.f);
  EXPECT_FLOAT_EQ(plays.back().position.x, static_cast<float>(total - 1));
  EXPECT_FLOAT_EQ(audio.lastPlay()->position.x, static_cast<float>(total - 1));
  EXPECT_EQ(audio.countPlays("coin"), Audio::kLogCapacity / 2);
  EXPECT_EQ(audio.playCount(), total);
  audio.clearLog();
  EXPECT_TRUE(audio.plays().empty());
  EXPECT_EQ(audio.lastPlay(), nullptr);
  EXPECT_EQ(audio.playCount(), 0u);
}

struct PlayCase {
  const char* name;
  float pitch;
  bool loop;
  // The clip's 1 s divided by the pitch and by 0.25, so half pitch gives 8. The clip has already
  // ended on that frame, hence the strict comparison in the test; 1000 lies beyond its 20 frames
  // and means the source never stops.
  int framesPlaying;  ///< of 0.25 s, counted from the frame after play()
};

class SourcePlayTime : public AudioTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(SourcePlayTime, PlaysForTheClipLengthOverThePitch) {
  const PlayCase& c = GetParam();
  AudioSource& s = source(box1);  // 1 s
  s.pitch = c.pitch;
  s.loop = c.loop;
  s.play();
  for (int i = 1; i <= 20; ++i) {
    world.tick(0.25f);
    EXPECT_EQ(s.isPlaying(), i < c.framesPlaying) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SourcePlayTime,
                         ::testing::Values(PlayCase{"NormalPitch", 1.f, false, 4}, PlayCase{"DoublePitch", 2.f, false, 2},
                                           PlayCase{"HalfPitch", 0.5f, false, 8}, PlayCase{"Loop", 1.f, true, 1000},
                                           PlayCase{"ZeroPitchHolds", 0.f, false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five ticks make 1.25 s, which wraps to 0.25 s in a clip of 1 s.
TEST_F(AudioTest, LoopWrapsTheTime) {
  AudioSource& s = source(box1);
  s.loop = true;
  s.play();
  run(5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

// Plays the clip from inside a frame, as game code does.
struct PlaysOnFirstUpdate : Component {
  // Must be set before the first tick, since update uses it without a check.
  AudioSource* target = nullptr;
  bool done = false;
  void update() override {
    // Without the flag every update would call play() again and put the time back to 0.
    if (!done) target->play();
    done = true;
  }
};

// The source stands at 0 after the tick that plays it, at 0.25 s after the second, and ends on the
// third at 0.5 s.
TEST_F(AudioTest, ThePartOfAFrameBeforePlayDoesNotCount) {
  AudioSource& s = source(coin);  // 0.5 s
  world.createObject("player").addComponent<PlaysOnFirstUpdate>().target = &s;
  world.tick(0.25f);  // plays here
  world.tick(0.25f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  world.tick(0.25f);
  EXPECT_FALSE(s.isPlaying());
}

// The eight paused ticks last 2 s, longer than the rest of the clip, yet the time stays at 0.5 s.
// Unpausing goes on from there, while play() starts again from 0.
TEST_F(AudioTest, PauseHoldsUnpauseResumesPlayRestartsStopResets) {
  AudioSource& s = source(box1);
  s.play();
  run(2);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  run(8);
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  s.unPause();
  run(1);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
  s.play();
  EXPECT_FLOAT_EQ(s.time(), 0.f);
  run(1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.f);
  s.pause();
  s.unPause();
  EXPECT_FALSE(s.isPlaying()) << "a stopped source stays stopped";
}

// A source held by the listener still reports that it is playing, unlike one paused itself. At a
// time scale of 2 one tick adds 0.5 s, from 0.25 to 0.75.
TEST_F(AudioTest, ListenerPauseHoldsEverySourceAndGameTimeDrivesThem) {
  AudioSource& s = source(box1);
  s.play();
  run(1);
  audio.listener.pause = true;
  run(8);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  audio.listener.pause = false;
  world.setTimeScale(0.f);
  run(8);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  world.setTimeScale(2.f);
  run(1);
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
}

// The clip is set while the object is inactive, so activation finds something to play. Enabling
// the component starts it the same way unless playOnAwake is off.
TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  auto& obj = world.createObject("voice");
  obj.setActive(false);
  auto& s = obj.addComponent<AudioSource>();
  s.clip = box1;
  EXPECT_FALSE(s.isPlaying());
  obj.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.playOnAwake = false;
  s.setEnabled(true);
  EXPECT_FALSE(s.isPlaying());
}

// Volumes outside 0 to 1 are cut to the nearer end. Playing without a clip only logs and leaves
// the source stopped.
TEST_F(AudioTest, VolumeIsClampedAndAClipIsRequired) {
  AudioSource& s = source(nullptr);
  for (auto [in, out] : {std::pair{0.4f, 0.4f}, {1.5f, 1.f}, {-0.2f, 0.f}}) {
    s.setVolume(in);
    EXPECT_FLOAT_EQ(s.volume(), out) << in;
  }
  LogCapture log;
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log.contains("without a clip"));
}

}  // namespace
}  // namespace engine
