// The crown's win box: the level's music, the win fireworks and the loss
// sound, each sequence at most once, and the tower's loss reaching the box.
#include "obstacles/win_box.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "level/block_fixture.h"
#include "level/tower.h"
#include "tower_characters/npc.h"

using testing_cells::CellWorld;

namespace {

// Test world with one crowned tower. The constructor fixes the level and the sound preference
// first and only then runs a frame, since both are read when the music starts.
struct Crown {
  explicit Crown(int level, bool musicOff = false) {
    // Preferences outlive a single world, so a leftover value is cleared here and again in the
    // destructor.
    engine::prefs().deleteKey("MusicOff");
    if (musicOff) engine::prefs().setInt("MusicOff", 1);
    cw.gc->level = level;
    engine::GameObject& crown = cw.world.createObject("Crown", &cw.tower->gameObject());
    cw.tower->crownInstance = &crown;
    tower_characters::registerCharacterTemplates(cw.world, *cw.tower);
    // May be null when no box hangs under the crown; the music test asserts both pointers before
    // using them.
    box = crown.getComponentInChildren<WinBox>(true);
    music = box ? box->gameObject().getComponent<engine::AudioSource>() : nullptr;
    cw.frame();  // the box's first frame chooses and starts the music
  }
  ~Crown() { engine::prefs().deleteKey("MusicOff"); }
  engine::Audio& audio() { return cw.world.service<engine::Audio>(); }
  // Advances in whole frames of 0.05 s, rounding up: 0.12 s takes three frames.
  void run(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.05f) cw.frame(0.05f);
  }
  int fireworks() const {
    int n = 0;
    // Objects already being destroyed can still be found by tag, so they count as gone.
    for (const engine::GameObject* g : cw.world.findGameObjectsWithTag("Firework")) n += g->isDestroying() ? 0 : 1;
    return n;
  }

  CellWorld cw;
  WinBox* box = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST(WinBoxMusic, TheLevelNumberChoosesTheMusicAndMusicOffKeepsItSilent) {
  struct Case {
    int level;
    bool alternative;
  };
  // The cases sit on the edges of blocks of five levels: an odd level / 5 picks the alternative. 9
  // / 5 = 1 gives it, 10 / 5 = 2 the base music, 15 / 5 = 3 the alternative again.
  for (const Case c : {Case{1, false}, Case{4, false}, Case{5, true}, Case{9, true}, Case{10, false}, Case{14, false},
                       Case{15, true}, Case{20, false}}) {
    Crown crown(c.level);
    ASSERT_TRUE(crown.box && crown.music);
    EXPECT_EQ(crown.music->clip, c.alternative ? crown.box->alternativeMusic : crown.box->baseMusic) << c.level;
    EXPECT_TRUE(crown.music->isPlaying()) << c.level;
  }
  // Silence doesn't skip the choice: the clip is still set, so a later playMusic has something to
  // start.
  Crown silent(5, true);
  EXPECT_EQ(silent.music->clip, silent.box->alternativeMusic);
  EXPECT_FALSE(silent.music->isPlaying());
  silent.box->playMusic();
  EXPECT_FALSE(silent.music->isPlaying());
  // A stored 0 means the same as no key, and the preference is read anew at each playMusic.
  engine::prefs().setInt("MusicOff", 0);
  silent.box->playMusic();
  EXPECT_TRUE(silent.music->isPlaying());
}

TEST(WinBoxSequences, AWinSetsOffOneFireworkPerPointAndStopsTheMusicAtTheFirst) {
  Crown crown(3);
  crown.audio().clearLog();
  crown.box->winSecuence();
  EXPECT_EQ(crown.audio().countPlays("winCrown"), 1u);
  crown.run(0.7f);
  EXPECT_TRUE(crown.music->isPlaying());
  EXPECT_EQ(crown.audio().countPlays("winFirework"), 0u);
  crown.run(0.1f);  // 0.8 s: the first
  EXPECT_FALSE(crown.music->isPlaying());
  EXPECT_EQ(crown.audio().countPlays("winFirework"), 1u);
  EXPECT_EQ(crown.fireworks(), 1);
  crown.run(1.6f);  // 2.4 s: all three, in order at their points
  ASSERT_EQ(crown.audio().countPlays("winFirework"), 3u);
  // Plays are logged in order, so the n-th firework sound must lie at the n-th point; the count
  // asserted above keeps the index below three.
  std::size_t i = 0;
  for (const engine::AudioPlay& p : crown.audio().plays())
    if (p.clip == "winFirework") {
      const glm::vec3 at = crown.box->winSpawnPoints[i++]->transform().position();
      EXPECT_NEAR(glm::distance(p.position, at), 0.f, 1e-4f);
    }
  // The first, lit by 0.8 s, still burns at 2.4 s, so a firework lasts longer than 1.6 s.
  EXPECT_EQ(crown.fireworks(), 3);
  crown.run(3.f);  // each burns out
  EXPECT_EQ(crown.fireworks(), 0);
  EXPECT_EQ(crown.audio().countPlays("winFirework"), 3u);
  // After a win both sequences are spent, the loss included.
  crown.box->winSecuence();
  crown.box->looseSecuence();
  EXPECT_EQ(crown.audio().countPlays("winCrown"), 1u);
  EXPECT_EQ(crown.audio().countPlays("loseCrown"), 0u);
}

TEST(WinBoxSequences, ALossStopsTheMusicOnceAndBarsTheWin) {
  Crown crown(3);
  crown.audio().clearLog();
  crown.box->looseSecuence();
  EXPECT_FALSE(crown.music->isPlaying());
  EXPECT_EQ(crown.audio().countPlays("loseCrown"), 1u);
  crown.box->looseSecuence();
  crown.box->winSecuence();
  // Runs past 0.8 s, when a wrongly started win would light its first firework.
  crown.run(1.f);
  EXPECT_EQ(crown.audio().countPlays("loseCrown"), 1u);
  EXPECT_EQ(crown.audio().countPlays("winCrown"), 0u);
  EXPECT_EQ(crown.audio().countPlays("winFirework"), 0u);
}

TEST(WinBoxSequences, ABoxWithoutPointsOnlySoundsTheWinAndKeepsItsMusic) {
  Crown crown(3);
  // The music stops with the first firework, not with the win itself, so without points nothing
  // ends it.
  crown.box->winSpawnPoints.clear();
  crown.audio().clearLog();
  crown.box->winSecuence();
  crown.run(2.f);
  EXPECT_EQ(crown.audio().countPlays("winCrown"), 1u);
  EXPECT_EQ(crown.audio().countPlays("winFirework"), 0u);
  EXPECT_TRUE(crown.music->isPlaying());
}

TEST(WinBoxSequences, TheTowersLossSoundsTheBox) {
  Crown crown(3);
  crown.audio().clearLog();
  // Goes through the tower rather than the box, relying on the crownInstance set by the
  // constructor; one frame is enough for the loss to arrive.
  crown.cw.tower->looseSecuence();
  crown.run(0.05f);
  EXPECT_TRUE(crown.box->executeOnce);
  EXPECT_EQ(crown.audio().countPlays("loseCrown"), 1u);
}

}  // namespace
