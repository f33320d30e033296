// The developer panel: numbers typed in its fields, and the full reset, which
// asks first, keeps the consent answer and exists only in development builds.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "economy/reset_view.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/settings_view.h"

namespace {

// Sets up the panel with a confirmation box and a single input field, each test on its own store.
class ResetPanel : public ::testing::Test {
 protected:
  ResetPanel() {
    engine::setCurrentPrefs(&store);
    world = std::make_unique<engine::World>();
    panel = &world->createObject("ResetView").addComponent<ResetView>();
    panel->confirmReset.reset(&world->createObject("Confirm", &panel->gameObject()));
    field = &world->createObject("Field").addComponent<engine::InputField>();
    panel->coinsInput.reset(field);
    world->tick(0.f);
  }
  ~ResetPanel() override {
    // Destroyed before the store is detached, so components going away still have their
    // preferences.
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  ResetView* panel = nullptr;
  engine::InputField* field = nullptr;
};

// The whole text has to be one integer that fits an int. A minus sign is accepted; a leading
// space, a fraction, a trailing letter or a value above 2147483647 gives no number instead of a
// partial one.
TEST_F(ResetPanel, OnlyWholeNumbersAreRead) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"", std::nullopt}, {"12", 12}, {"-3", -3}, {"1.5", std::nullopt}, {"7a", std::nullopt},
               {" 4", std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& c : cases) {
    field->setText(c.text);
    EXPECT_EQ(ResetView::number(panel->coinsInput), c.value) << '"' << c.text << '"';
  }
}

TEST_F(ResetPanel, TheResetAsksFirstAndKeepsTheConsentAnswer) {
  store.setInt("allowDataCollection", 1);
  store.setInt("PolicyShown", 1);
  store.setInt("coins", 500);
  store.setInt("maxLevelPP", 30);
  bool storyRewritten = false;
  // The callback refers to a local variable, so it must not run after the test body ends.
  panel->resetStory = [&] { storyRewritten = true; };

  panel->ResetGame();
  EXPECT_EQ(store.getInt("coins"), 500) << "nothing goes before the answer";
  // The question appears in a development build; elsewhere the box stays closed.
  EXPECT_EQ(panel->confirmReset->activeSelf(), shell::kDevelopmentBuild);
  panel->CancelResetGame();
  EXPECT_EQ(store.getInt("coins"), 500);

  // The cancelled request does not carry over, so the reset is asked for again before confirming.
  panel->ResetGame();
  panel->ConfirmResetGame();
  if (shell::kDevelopmentBuild) {
    EXPECT_FALSE(store.hasKey("coins"));
    EXPECT_FALSE(store.hasKey("maxLevelPP"));
    EXPECT_TRUE(storyRewritten);
  } else {
    EXPECT_EQ(store.getInt("coins"), 500) << "a shipped build has no reset";
    EXPECT_FALSE(storyRewritten);
  }
  // Holds in both kinds of build, hence outside the branch.
  EXPECT_EQ(store.getInt("allowDataCollection"), 1);
  EXPECT_EQ(store.getInt("PolicyShown"), 1);
}

}  // namespace
