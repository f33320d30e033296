/*
 * Checks the victory panel's reward animation step by step against the game clock. The fixture's
 * constructor fills the saved balances and wires an inactive panel by hand; show() then activates
 * it, and the tests advance frames through the shared level world. Control runs from the entrance,
 * which ends by making the tap button interactable, through one accepted tap, to the flights, the
 * count in the bars and the exit that leftForHome() detects. A test must call show() before it
 * reads what the animation writes.
 */
#include "hud/level_complete_anim.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game_huds_fixture.h"

using engine::GameObject;

namespace {

using huds_test::kFrame;

/// Stands in for the star's button pulse, which only has to be switched off.
class Beat : public engine::Component {};

const glm::vec3 kStarIcon{-400.f, 900.f, 0.f};
const glm::vec3 kCoinIcon{400.f, 900.f, 0.f};
constexpr int kBalance = 560;    ///< coins after the level-end save
constexpr int kStarsWon = 8;     ///< stars after the level-end save
constexpr int kExtraCoins = 60;  ///< what a win with more than 100 moves left brings

// Measures the straight distance, not each axis. The flight test widens eps to 0.5, since it reads
// the landing at a chosen moment.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

/// A won level whose end save has run, and the victory panel's reward part
/// built as the level scene holds it, not yet shown.
class LevelComplete : public ::testing::Test {
 protected:
  // The panel is switched off before the component is added, so all references can be assigned
  // before show() activates it. The star, the coins and both bars begin at scale 0, which lets the
  // entrance test see them pop up to 1.
  LevelComplete() {
    w.store.setInt("coins", kBalance);
    w.store.setInt("starsWon", kStarsWon);
    w.gc->extraCoins = kExtraCoins;

    engine::World& world = *w.world;
    GameObject& panel = world.createObject("VictoryReward");
    panel.setActive(false);
    anim = &panel.addComponent<LevelCompleteAnim>();
    auto text = [&](const char* name, GameObject& parent) -> engine::Text& {
      return world.createObject(name, &parent).addComponent<engine::Text>();
    };
    auto object = [&](const char* name, GameObject& parent, glm::vec3 at, float scale) -> GameObject& {
      GameObject& g = world.createObject(name, &parent);
      g.transform().setLocalPosition(at);
      g.transform().setLocalScale(glm::vec3(scale));
      return g;
    };

    // The title starts at y 300 and rests at y 120, so its height alone tells whether the drop has
    // happened.
    engine::Text& title = text("Title", panel);
    title.transform().setLocalPosition(glm::vec3(0.f, 300.f, 0.f));
    anim->titleWindow = &title;
    anim->positionTitle = &object("TitleRest", panel, {0.f, 120.f, 0.f}, 1.f);
    GameObject& star = object("Star", panel, {-100.f, 0.f, 0.f}, 0.f);
    anim->startImage = &star;
    anim->startImageBeat = &star.addComponent<Beat>();
    GameObject& shine = object("Shine", panel, {-100.f, 0.f, 0.f}, 1.f);
    shine.setActive(false);
    anim->Shine = &shine;
    anim->coinsImage = &object("Coins", panel, {100.f, 0.f, 0.f}, 0.f);
    engine::Text& number = text("CoinsNumber", panel);
    number.text = "0";
    anim->coinsNumber = &number;
    engine::Text& prompt = text("Continue", panel);
    prompt.gameObject().setActive(false);
    anim->continueText = &prompt;
    engine::Button& tap = world.createObject("Tap", &panel).addComponent<engine::Button>();
    tap.interactable = false;
    // The listener asks the Ref for the component on each click and does nothing when it gets
    // null, instead of calling through a kept raw pointer.
    engine::Ref<LevelCompleteAnim> self = anim;
    tap.onClick.addListener([self] {
      if (LevelCompleteAnim* a = self.get()) a->RewardstoBar();
    });
    anim->tapButton = &tap;
    GameObject& coinBar = object("CoinBar", panel, {300.f, 900.f, 0.f}, 0.f);
    GameObject& starBar = object("StarBar", panel, {-300.f, 900.f, 0.f}, 0.f);
    anim->coinsBar = &coinBar;
    anim->starsBar = &starBar;
    anim->coinBarText = &text("Number", coinBar);
    anim->starBarText = &text("Number", starBar);
    anim->coinIcon = &object("CoinIcon", panel, kCoinIcon, 1.f);
    anim->starIcon = &object("StarIcon", panel, kStarIcon, 1.f);
    // For i = 0, 1, 2 the coin way points are (180, 200), (260, 400) and (340, 600), leading up to
    // the coin icon at (400, 900). The star's points mirror them on the left.
    for (int i = 0; i < 3; ++i) {
      const float f = static_cast<float>(i + 1);
      anim->coinpoints[static_cast<std::size_t>(i)] =
          &object("CoinWay", panel, {100.f + 80.f * f, 200.f * f, 0.f}, 1.f);
      anim->starpoints[static_cast<std::size_t>(i)] =
          &object("StarWay", panel, {-100.f - 80.f * f, 200.f * f, 0.f}, 1.f);
    }
  }

  // The frame after activation belongs to the elapsed time, which is why the entrance test expects
  // 2.4 s plus one kFrame.
  void show() {
    anim->gameObject().setActive(true);
    w.frame();
  }
  std::string text(const engine::Ref<engine::Text>& t) const { return t->text; }
  // A key without a text becomes an empty string, which could match an empty label; the first test
  // therefore also requires the "victory" text to be non-empty.
  std::string inGame(const char* key) const { return std::string(w.db->getInGameText(key).value_or("")); }
  // A null clip counts as zero plays, so a sound that is not assigned fails the expected count
  // instead of being dereferenced.
  std::size_t plays(const engine::AudioClip* clip) const { return clip ? w.plays(clip->name) : 0u; }
  bool tap() { return anim->tapButton->click(); }
  // The exit leaves two traces, and both must be present, so a half-done exit does not count as
  // leaving.
  bool leftForHome() const { return w.gc->comingFrom == u'G' && w.store.getInt("levelEndsFine") == 2; }

  huds_test::LevelWorld w;
  engine::Ref<LevelCompleteAnim> anim;
};

// The saved balances already contain the reward: 560 coins with 60 won must show as 500, and 8
// stars as 7.
TEST_F(LevelComplete, TheBarsStartFromTheBalancesBeforeTheLevel) {
  show();
  EXPECT_EQ(text(anim->coinBarText), std::to_string(kBalance - kExtraCoins));
  EXPECT_EQ(text(anim->starBarText), std::to_string(kStarsWon - 1));
  EXPECT_EQ(text(anim->titleWindow), inGame("victory"));
  EXPECT_EQ(text(anim->continueText), inGame("tapSkip"));
  EXPECT_FALSE(inGame("victory").empty());
}

TEST_F(LevelComplete, TheEntranceWritesTheRewardThenOpensTheTap) {
  show();
  w.run(0.9f);
  EXPECT_NEAR(anim->titleWindow->transform().localPosition().y, 300.f, 1e-3f);
  w.run(0.5f);  // 1.4 s: the title is down, the bars and images are popping up
  EXPECT_NEAR(anim->titleWindow->transform().localPosition().y, 120.f, 1e-3f);
  EXPECT_EQ(plays(SoundControl::at(w.sound->starSounds, 2)), 1u);
  EXPECT_TRUE(anim->Shine->activeSelf());

  const engine::Text& number = *anim->coinsNumber;
  ASSERT_TRUE(w.runUntil([&] { return anim->tapButton->interactable; }, 2.f));
  EXPECT_NEAR(w.world->time(), 2.4f + kFrame, 3.f * kFrame) << "the tap opens when the coins are written";
  EXPECT_EQ(number.text, std::to_string(kExtraCoins));
  EXPECT_EQ(plays(SoundControl::at(w.sound->coinSounds, 0)), 1u);
  EXPECT_TRUE(anim->continueText->gameObject().activeSelf());
  for (const auto& g : {anim->coinsBar, anim->starsBar, anim->startImage, anim->coinsImage})
    EXPECT_NEAR(g->transform().localScale().x, 1.f, 1e-3f) << g->name();
}

// The taps come at about 1.1 s and 1.3 s, well before the button opens at about 2.4 s. Running on
// to about 4.3 s shows that an early tap is not remembered and replayed once the button is open.
TEST_F(LevelComplete, ATapBeforeTheButtonIsInteractableDoesNothing) {
  show();
  w.run(1.1f);
  EXPECT_FALSE(tap());
  w.run(0.2f);
  EXPECT_FALSE(tap());
  w.run(3.f);
  EXPECT_TRUE(near(anim->startImage->transform().localPosition(), glm::vec3(-100.f, 0.f, 0.f)));
  EXPECT_EQ(text(anim->coinBarText), std::to_string(kBalance - kExtraCoins));
  EXPECT_FALSE(leftForHome());
  EXPECT_TRUE(anim->tapButton->interactable) << "the early taps did not close the button";
}

TEST_F(LevelComplete, TheTapFliesTheRewardsOnceCountsTheBarsUpAndGoesHome) {
  show();
  ASSERT_TRUE(w.runUntil([&] { return anim->tapButton->interactable; }, 3.f));

  ASSERT_TRUE(tap());
  EXPECT_FALSE(anim->tapButton->interactable);
  EXPECT_FALSE(anim->continueText->gameObject().activeSelf());
  EXPECT_FALSE(anim->startImageBeat->enabled());
  EXPECT_FALSE(tap()) << "the flights run once";

  w.run(0.45f);
  // The icon constants are local positions while the flights are read in world space; the two
  // agree because the panel keeps its default transform.
  EXPECT_TRUE(near(anim->startImage->transform().position(), kStarIcon, 0.5f));
  EXPECT_TRUE(near(anim->coinsImage->transform().position(), kCoinIcon, 0.5f));
  EXPECT_EQ(plays(w.sound->achiveStar), 1u);
  EXPECT_EQ(plays(SoundControl::at(w.sound->coinSounds, 1)), 1u);
  EXPECT_EQ(text(anim->coinBarText), std::to_string(kBalance - kExtraCoins)) << "the count waits for the coins";
  EXPECT_FALSE(leftForHome());

  w.run(0.9f);  // 1.35 s after the tap: counting
  EXPECT_FALSE(leftForHome());
  EXPECT_NEAR(anim->startImage->transform().localScale().x, 0.f, 1e-3f);
  EXPECT_NEAR(anim->coinsImage->transform().localScale().x, 0.f, 1e-3f);
  // Leaving must come last: when both traces appear, the bars already have to read 560 and 8.
  ASSERT_TRUE(w.runUntil([&] { return leftForHome(); }, 0.5f));
  EXPECT_EQ(text(anim->coinBarText), std::to_string(kBalance));
  EXPECT_EQ(text(anim->starBarText), std::to_string(kStarsWon));
  EXPECT_NEAR(anim->startImage->transform().localEulerAngles().z, 240.f, 0.5f) << "600 degrees: beyond a full turn";
}

}  // namespace
