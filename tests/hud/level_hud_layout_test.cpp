// The level HUD's layout contract: what a player can press sits on the screen
// and off the tower's middle, the top bar's parts do not cover one another,
// the windows open centred with their buttons and texts inside, the bars show
// their values, and colour goals show their block colour.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "hud/game_huds_fixture.h"
#include "hud/level_hud_layout.h"
#include "shell/play_game_view.h"

namespace huds_test {
namespace {

/// A widget's rect in screen pixels (the overlay canvas's world space).
engine::Rect screenRect(const engine::GameObject& g) {
  // An object with no RectTransform gives a default rect instead of a crash, so callers test
  // hasArea first where an empty result could hide a mistake.
  const auto* rt = g.getComponent<engine::RectTransform>();
  if (!rt) return {};
  const engine::Rect r = rt->rect();
  // The bounds start inside out, so the first corner replaces both. All four corners are
  // transformed, not just two, because under a rotation any of them can be the outermost; the
  // result is the upright box around the widget.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec2 corner : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
    const glm::vec2 p(g.transform().transformPoint({corner, 0.f}));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Both sides must exceed half a pixel, so a widget collapsed along one axis counts as not drawn.
bool hasArea(const engine::Rect& r) { return r.width > 0.5f && r.height > 0.5f; }

// The rects must share more than half a pixel on both axes, so neighbours that merely touch do not
// count. With a spanning x 0 to 100, b starting at 99.6 is clear (100.1 < 100 fails), while b
// starting at 99 overlaps (99.5 < 100).
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  constexpr float kSlack = 0.5f;
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

// Here the slack works the other way and forgives: inner may stick out by up to half a pixel on
// each side. Against an outer rect starting at 0, an x of -0.4 passes and -0.6 fails.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string describe(const engine::Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
         std::to_string(r.height);
}

/// Active objects under `root` (itself included) that carry a T.
template <class T>
std::vector<T*> activeUnder(engine::GameObject& root) {
  std::vector<T*> out;
  // The second check looks at the whole parent chain, so a root that sits under a switched-off
  // object yields nothing even if its own children are on.
  for (T* c : root.getComponentsInChildren<T>(false))
    if (c->gameObject().activeInHierarchy()) out.push_back(c);
  return out;
}

// --- during play, on several screens -------------------------------------------------------------

struct Screen {
  // Becomes the test's name suffix, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* name;
  int width;
  int height;
};
// googletest finds this by argument lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

/// The HUD alone on a screen of the case's size, its windows closed and the goals intro put away.
class HudOnScreen : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    // The preferences and the screen size are global state, so both are set before the HUD is
    // built and its layout is worked out from this case's size.
    engine::setCurrentPrefs(&store);
    engine::device().setScreenSize(GetParam().width, GetParam().height);
    world = std::make_unique<engine::World>();
    engine::Scene scene;
    huds = level_hud::buildLevelHud(*world, scene);
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use huds
    // without checking it.
    ASSERT_NE(huds, nullptr);
    huds->windowConditionOut();
    // Half a minute is not needed, only enough frames for the intro to leave and the layout to
    // settle before anything is measured.
    for (int i = 0; i < 30; ++i) world->tick(kFrame);
  }
  void TearDown() override {
    // The world goes first, while the preferences are still current for whatever its objects do as
    // they are destroyed. The global pointer is then cleared because the store dies with the
    // fixture.
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }

  engine::Rect screen() const {
    return {0.f, 0.f, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  }
  /// The part of the screen the tower's middle shows on.
  engine::Rect towerMiddle() const {
    // Half the width and two fifths of the height, centred. On 1080 x 1920 that is x 270 to 810
    // and y 576 to 1344.
    const engine::Rect s = screen();
    return {s.width * 0.25f, s.height * 0.3f, s.width * 0.5f, s.height * 0.4f};
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  // Points into the world and is not owned here; it is invalid once TearDown resets the world.
  GameHuds* huds = nullptr;
};

TEST_P(HudOnScreen, WhatCanBePressedIsOnTheScreenAndOffTheTowersMiddle) {
  int buttons = 0;
  for (engine::Button* b : activeUnder<engine::Button>(huds->gameObject())) {
    const engine::Rect r = screenRect(b->gameObject());
    // Buttons without area cannot be pressed, so they are neither checked nor counted.
    if (!hasArea(r)) continue;
    ++buttons;
    EXPECT_TRUE(inside(r, screen())) << b->name() << " at " << describe(r);
    EXPECT_FALSE(overlap(r, towerMiddle())) << b->name() << " at " << describe(r);
  }
  // The lower bound keeps the loop from passing on an empty or half-built HUD.
  EXPECT_GE(buttons, 6) << "the pause button and the five power-up buttons";
  // Texts lie over the tower in places and in windows; a press on one reaches what is below.
  for (const engine::Text* t : huds->gameObject().getComponentsInChildren<engine::Text>(true))
    EXPECT_FALSE(t->raycastTarget) << t->name() << " under " << t->gameObject().parent()->name();
  // Buttons are not the only things that take a press: any graphic with raycastTarget set, even a
  // clear panel, would keep touches from the tower, so every active one is checked.
  for (engine::Graphic* g : activeUnder<engine::Graphic>(huds->gameObject())) {
    const engine::Rect r = screenRect(g->gameObject());
    if (g->raycastTarget && hasArea(r)) {
      EXPECT_FALSE(overlap(r, towerMiddle())) << g->name() << " catches touches over the tower at " << describe(r);
    }
  }
}

TEST_P(HudOnScreen, TheTopBarsPartsDoNotCoverOneAnother) {
  struct Part {
    const char* name;
    engine::GameObject* object;
  };
  const std::vector<Part> parts = {
      {"moves number", &huds->timeText->gameObject()},   {"moves caption", &huds->movesText->gameObject()},
      {"points", &huds->actualPoints->gameObject()},     {"goals caption", &huds->objectivesLabel->gameObject()},
      {"goals", huds->winConditionsZone.get()},          {"star bar", &huds->starSliderBar->gameObject()},
      {"health bar", &huds->healthSlider->gameObject()}, {"pause button", &huds->pauseButton->gameObject()},
  };
  const engine::Rect s = screen();
  // Screen y grows upwards, so the top quarter starts at three quarters of the height: y 1440 to
  // 1920 on a 1920-pixel-high screen.
  const engine::Rect topQuarter{0.f, s.height * 0.75f, s.width, s.height * 0.25f};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const engine::Rect a = screenRect(*parts[i].object);
    // A collapsed part could pass the checks below while showing nothing, so it ends the test
    // here.
    ASSERT_TRUE(hasArea(a)) << parts[i].name;
    EXPECT_TRUE(inside(a, topQuarter)) << parts[i].name << " at " << describe(a);
    // Starting at i + 1 compares each pair once: 28 pairs for the eight parts.
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(overlap(a, screenRect(*parts[j].object))) << parts[i].name << " and " << parts[j].name;
  }
}

// The first two screens share one shape at different scales, which tests scaling alone; the other
// two change the shape, to a taller one and to one wider than high.
INSTANTIATE_TEST_SUITE_P(Screens, HudOnScreen,
                         ::testing::Values(Screen{"Portrait540", 540, 960}, Screen{"Portrait1080", 1080, 1920},
                                           Screen{"TallPhone", 720, 1600}, Screen{"Landscape", 1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

// --- the windows ---------------------------------------------------------------------------------

struct WindowCase {
  const char* name;
  // Both steps are functions because the level and its windows do not exist yet when the cases are
  // listed; the test calls them on the level it has built.
  std::function<void(LevelWorld&)> open;
  std::function<engine::GameObject*(GameHuds&)> window;
  // A lower bound on the buttons with area, not an exact count; 0 means the window need not have
  // any.
  int minButtons;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class OpenWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(OpenWindow, OpensCentredWithItsButtonsAndTextsInside) {
  LevelWorld level;
  level.startGame();
  level.run(2.5f);  // past the windows' placement at the level start
  // The window is opened, then given a second of frames so that it is measured at rest and not on
  // its way in.
  GetParam().open(level);
  level.run(1.f);
  engine::GameObject* w = GetParam().window(*level.huds);
  ASSERT_TRUE(LevelWorld::shown(w));
  const engine::Rect screen{0.f, 0.f, 1080.f, 1920.f};
  const engine::Rect box = screenRect(*w);
  EXPECT_TRUE(inside(box, screen)) << describe(box);
  // Within one pixel of the screen's centre at (540, 960).
  EXPECT_NEAR(box.center().x, screen.center().x, 1.f);
  EXPECT_NEAR(box.center().y, screen.center().y, 1.f);

  // Holds the buttons seen so far; each new one is compared with these, so every remembered pair
  // is tested once.
  std::vector<engine::Rect> pressable;
  for (engine::Button* b : activeUnder<engine::Button>(*w)) {
    const engine::Rect r = screenRect(b->gameObject());
    if (!hasArea(r)) continue;
    EXPECT_TRUE(inside(r, box)) << b->name() << " at " << describe(r);
    for (const engine::Rect& other : pressable) EXPECT_FALSE(overlap(r, other)) << b->name() << " covers a button";
    // "Tap" is compared with the buttons before it but never remembered, so later buttons may lie
    // over it and it does not count towards minButtons. This makes the order of the buttons in the
    // hierarchy matter.
    if (b->name() != "Tap") pressable.push_back(r);
  }
  EXPECT_GE(static_cast<int>(pressable.size()), GetParam().minButtons);
  for (engine::Text* t : activeUnder<engine::Text>(*w)) {
    const engine::Rect r = screenRect(t->gameObject());
    // Empty or collapsed texts draw nothing, so their place and size do not matter.
    if (t->text.empty() || !hasArea(r)) continue;
    EXPECT_TRUE(inside(r, box)) << t->name() << " \"" << t->text << "\" at " << describe(r);
    EXPECT_GE(t->fontSize, 24) << t->name() << ": readable on a 1080-pixel-wide screen";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OpenWindow,
    ::testing::Values(
        WindowCase{"Pause", [](LevelWorld& l) { l.huds->onPause(); },
                   [](GameHuds& h) { return h.pauseWindow.get(); }, 3},
        WindowCase{"Won", [](LevelWorld& l) {
                     // The won view is the pause window opened after a win, which is why this case
                     // reads the same window as "Pause" but asks for fewer buttons.
                     l.huds->onWin();
                     l.huds->onPause();
                   },
                   [](GameHuds& h) { return h.pauseWindow.get(); }, 1},
        WindowCase{"ExtraMoves", [](LevelWorld& l) { l.huds->requestExtraMoves(); },
                   [](GameHuds& h) { return h.moreMovesWindow.get(); }, 2},
        WindowCase{"PowerUpPurchase", [](LevelWorld& l) { l.huds->requestExtraPUP("GUI/AreaPowerUp", 4); },
                   [](GameHuds& h) { return h.morePUPWindow.get(); }, 3},
        WindowCase{"Replay", [](LevelWorld& l) { l.huds->openReplayWindow(); },
                   [](GameHuds& h) { return h.newReplayWindow->window.get(); }, 2},
        WindowCase{"Victory", [](LevelWorld& l) {
                     // The flag is set by hand in place of a win that was played out, and before
                     // onWining runs.
                     l.gc->winSecuenceFire = true;
                     l.huds->onWining();
                   },
                   [](GameHuds& h) { return h.victoryPanel.get(); }, 0}),
    [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

TEST(FloatMenu, OpensBesideThePauseButtonAndOnTheScreen) {
  LevelWorld level;
  level.startGame();
  level.run(2.5f);
  // Measured before the menu opens, because the button may be hidden or moved once it is open.
  const engine::Rect pause = screenRect(level.huds->pauseButton->gameObject());
  level.huds->onOpenFloatMenu();
  level.run(0.5f);
  engine::GameObject& menu = level.huds->floatMenu->gameObject();
  ASSERT_TRUE(menu.activeInHierarchy());
  const engine::Rect box = screenRect(menu);
  EXPECT_TRUE(inside(box, {0.f, 0.f, 1080.f, 1920.f})) << describe(box);
  EXPECT_TRUE(overlap(box, pause)) << "it opens where the pause button was";
  const std::vector<engine::Button*> items = activeUnder<engine::Button>(menu);
  EXPECT_EQ(items.size(), 4u);
  for (engine::Button* b : items) EXPECT_TRUE(inside(screenRect(b->gameObject()), box)) << b->name();
}

// --- bars and goals ------------------------------------------------------------------------------

TEST(StarBar, MarkersSitOnItsSixtyFourUnitsAndItsFillFollowsTheValue) {
  LevelWorld level;
  engine::Slider& bar = *level.huds->starSliderBar;
  // rect() is in the bar's own units, not screen pixels; starting at -32 with a width of 64 puts
  // the bar's origin in its middle.
  const engine::Rect span = bar.gameObject().getComponent<engine::RectTransform>()->rect();
  EXPECT_FLOAT_EQ(span.x, -32.f);
  EXPECT_FLOAT_EQ(span.width, 64.f);
  for (const engine::Image* marker :
       {level.huds->starSlider1.get(), level.huds->starSlider2.get(), level.huds->starSlider3.get()}) {
    // The local position is compared with the bar's own range of -32 to 32, so this relies on the
    // markers being placed relative to the bar's middle.
    const float x = marker->transform().localPosition().x;
    EXPECT_GE(x, -32.f);
    EXPECT_LE(x, 32.f);
  }
  const SliderFill* view = bar.gameObject().getComponent<SliderFill>();
  ASSERT_NE(view, nullptr);
  // The values cover empty, partly filled, exactly full and beyond the maximum: 250 of 1000 gives
  // 0.25, and 4000 must stop at 1 instead of running past the bar's end.
  for (const float points : {0.f, 250.f, 1000.f, 4000.f}) {
    bar.setMaxValue(1000.f);
    bar.setValue(points);
    // The fill is read only after a frame, which carries the slider's new value to the image.
    level.frame();
    EXPECT_FLOAT_EQ(view->fill->fillAmount(), std::min(points, 1000.f) / 1000.f) << points << " points";
  }
}

struct HealthCase {
  int characters;
  bool shown;
};
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.characters << " characters"; }

class HealthBar : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthBar, ShowsOnlyWhileCharactersClimbTheTower) {
  // The character count is set in the set-up callback, so it is in place before the first frame
  // decides whether the bar shows.
  LevelWorld level(GameControl::gamplayType::Defend, 30, [this](LevelWorld& l) { l.gc->numChars = GetParam().characters; });
  level.frame();
  const SliderFill* view = level.huds->healthSlider->gameObject().getComponent<SliderFill>();
  ASSERT_NE(view, nullptr);
  // With no parts the loop below would pass without checking anything.
  ASSERT_FALSE(view->parts.empty());
  for (const auto& part : view->parts) EXPECT_EQ(part->activeInHierarchy(), GetParam().shown) << part->name();
}

INSTANTIATE_TEST_SUITE_P(Characters, HealthBar,
                         ::testing::Values(HealthCase{0, false}, HealthCase{4, true}));

struct GoalColourCase {
  // The goal's key in the level data. A colour key counts from 1 and the code from 0, so "color3"
  // goes with 2.
  const char* key;
  int colourCode;  ///< -1: not a colour goal
};
void PrintTo(const GoalColourCase& c, std::ostream* os) { *os << c.key; }

class GoalIcon : public ::testing::TestWithParam<GoalColourCase> {};

TEST_P(GoalIcon, AColourGoalWithoutItsPictureShowsItsBlockColour) {
  // The shipped pictures are out of reach: an assets folder without them.
  struct BareAssets {
    // This initializer runs before the constructor's body, so it saves the old root before it is
    // replaced. The destructor puts it back even when an ASSERT leaves the test early, which keeps
    // later tests on the real assets.
    std::filesystem::path shipped = engine::resources().root();
    BareAssets() {
      const std::filesystem::path bare = std::filesystem::path(::testing::TempDir()) / "corvalin_no_pictures";
      std::filesystem::create_directories(bare);
      engine::resources().setRoot(bare);
    }
    ~BareAssets() { engine::resources().setRoot(shipped); }
  } bare;
  // The index is the colour code, and the materials are added to the tower in the same order. All
  // six differ, so a wrong index shows up as a wrong colour.
  const std::vector<engine::Color> colours = {{1.f, 0.85f, 0.1f}, {0.9f, 0.15f, 0.15f}, {0.15f, 0.4f, 0.95f},
                                              {0.6f, 0.2f, 0.8f}, {0.2f, 0.8f, 0.3f},   {1.f, 0.55f, 0.1f}};
  // Built after the bare root is set, so picture look-ups find nothing, and destroyed before the
  // root is restored.
  LevelWorld level(GameControl::gamplayType::Defend, 30, [this, &colours](LevelWorld& l) {
    for (std::size_t c = 0; c < colours.size(); ++c) {
      auto m = engine::Material::create("Colour" + std::to_string(c));
      m->setColor(colours[c]);
      l.tower->materials.push_back(m);
    }
    // Cleared first, so the goal set next is the only one and lands in the first hint of each
    // panel.
    l.db->resetConditions();
    l.db->setWinCondition(GetParam().key, 7);
  });
  level.huds->setConditions();
  // The panel shown during play and the one in the intro are filled separately, so both are
  // checked.
  for (const HintsManager* panel : {level.huds->mainContionManager.get(), level.huds->initialContionManager.get()}) {
    const Hint& first = *panel->m_hintsArray[0];
    ASSERT_TRUE(first.gameObject().activeSelf());
    ASSERT_EQ(first.m_amount, 7);
    // White leaves the icon untinted. For "color3" the code 2 picks colours[2], the blue one.
    const engine::Color expected =
        GetParam().colourCode < 0 ? engine::Color::white : colours[static_cast<std::size_t>(GetParam().colourCode)];
    EXPECT_EQ(first.m_icon->color, expected) << GetParam().key;
  }
}

// "colorLegos" starts like a colour key but is not one, so matching the prefix alone would tint it
// wrongly.
INSTANTIATE_TEST_SUITE_P(Goals, GoalIcon,
                         ::testing::Values(GoalColourCase{"color1", 0}, GoalColourCase{"color3", 2},
                                           GoalColourCase{"color5", 4}, GoalColourCase{"color6", 5},
                                           GoalColourCase{"balls", -1}, GoalColourCase{"colorLegos", -1}),
                         [](const ::testing::TestParamInfo<GoalColourCase>& i) { return std::string(i.param.key); });

TEST(GoalPanel, ShownGoalsAreCentredAsAGroup) {
  for (const int goals : {1, 2, 3}) {
    LevelWorld level(GameControl::gamplayType::Defend, 30, [goals](LevelWorld& l) {
      l.db->resetConditions();
      const char* keys[] = {"color1", "color2", "color3"};
      for (int i = 0; i < goals; ++i) l.db->setWinCondition(keys[i], 5);
    });
    level.frame();
    const HintsManager& panel = *level.huds->mainContionManager;
    // The checks below take this list to run from left to right, with the first hint leftmost and
    // the last rightmost.
    const std::vector<Hint*> shown = panel.getActiveHints();
    ASSERT_EQ(static_cast<int>(shown.size()), goals);
    const float middle = screenRect(panel.gameObject()).center().x;
    const float left = screenRect(shown.front()->gameObject()).x;
    const engine::Rect last = screenRect(shown.back()->gameObject());
    // The group is centred when its two outer edges are equally far from the panel's middle. With
    // the middle at 500, a group from 440 to 560 gives 60 on both sides.
    EXPECT_NEAR(middle - left, last.x + last.width - middle, 1.f) << goals << " goals";
    // Comparing neighbours is enough for a row in order; with one goal the loop does not run.
    for (std::size_t i = 1; i < shown.size(); ++i)
      EXPECT_FALSE(overlap(screenRect(shown[i - 1]->gameObject()), screenRect(shown[i]->gameObject())));
  }
}

}  // namespace
}  // namespace huds_test
