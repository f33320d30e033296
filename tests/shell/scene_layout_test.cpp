// The shell's screens as a person meets them: where the controls lie on
// screens of several sizes, that presses on them reach the right control, and
// that nothing decorative catches a touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/ui_events.h"
#include "shell/comic_panels.h"
#include "shell/privacity_script.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellWorld;

// Slack for rounding in the layout sums. inside() forgives half a pixel of overhang, overlap()
// half a pixel of shared edge, and hasArea() takes anything thinner as nothing.
constexpr float kEps = 0.5f;  // pixels

// Maps two opposite corners through the object's transform, so scaling by its parents counts. The
// minimum and the absolute difference keep the size positive when a scale mirrors the object. The
// object must have a RectTransform.
engine::Rect screenRect(const engine::GameObject& g) {
  const engine::Rect r = g.getComponent<engine::RectTransform>()->rect();
  const glm::vec3 a = g.transform().transformPoint({r.x, r.y, 0.f});
  const glm::vec3 b = g.transform().transformPoint({r.x + r.width, r.y + r.height, 0.f});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Edges may coincide. Asking it both ways round, as the cover and backdrop checks do, therefore
// means that the two rectangles are equal within kEps.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.x >= outer.x - kEps && inner.y >= outer.y - kEps &&
         inner.x + inner.width <= outer.x + outer.width + kEps &&
         inner.y + inner.height <= outer.y + outer.height + kEps;
}

// Neighbours that touch count as apart. If a ends at 100 and b starts at 99.6, then 99.6 + 0.5 is
// not below 100, so there is no overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x + kEps < b.x + b.width && b.x + kEps < a.x + a.width && a.y + kEps < b.y + b.height &&
         b.y + kEps < a.y + a.height;
}

engine::Rect screenOf(int w, int h) { return {0.f, 0.f, static_cast<float>(w), static_cast<float>(h)}; }

// Sets the device screen for one test and gives the old one back.
class ScreenSizeGuard {
 public:
  // The old size is read in the initialiser list, before the body replaces it. Build the guard
  // before loading a scene, so that the scene is laid out for the new size.
  ScreenSizeGuard(int w, int h) : w_(engine::device().screenWidth()), h_(engine::device().screenHeight()) {
    engine::device().setScreenSize(w, h);
  }
  ~ScreenSizeGuard() { engine::device().setScreenSize(w_, h_); }
  // A copy would put the old size back a second time, perhaps in the middle of another test, so
  // copying is ruled out.
  ScreenSizeGuard(const ScreenSizeGuard&) = delete;
  ScreenSizeGuard& operator=(const ScreenSizeGuard&) = delete;

 private:
  int w_, h_;
};

// The button or toggle a press on this object goes to.
engine::Selectable* controlFor(engine::GameObject* g) {
  // Climbs from the object itself towards the root and takes the nearest match, so a hit on a
  // caption or a checkmark resolves to the control that holds it. Other kinds of Selectable are
  // passed over, and a null start gives null.
  for (; g; g = g->parent())
    for (engine::Selectable* s : g->getComponents<engine::Selectable>())
      if (dynamic_cast<engine::Button*>(s) || dynamic_cast<engine::Toggle*>(s)) return s;
  return nullptr;
}

// The object counts as being under itself, so a text placed directly on a control or on the cover
// is included.
bool isUnder(const engine::GameObject* g, const engine::GameObject& ancestor) {
  for (; g; g = g->parent())
    if (g == &ancestor) return true;
  return false;
}

// Drawn with some area: a window scaled away to nothing (a closed one that
// stays for its Back key) is out of a finger's reach and out of sight.
bool hasArea(const engine::GameObject& g) {
  const engine::Rect r = screenRect(g);
  // Both sides must exceed kEps: a window flattened along one axis alone is already out of reach.
  return r.width > kEps && r.height > kEps;
}

// The controls a finger can reach: buttons and toggles drawn by a touch-catching image.
std::vector<engine::Selectable*> reachableControls(engine::World& world) {
  std::vector<engine::Selectable*> out;
  for (engine::Selectable* s : world.findObjectsOfType<engine::Selectable>()) {
    const auto* image = s->gameObject().getComponent<engine::Image>();
    // The image must sit on the control's own object; one on a child does not make it reachable
    // here. Whether something else lies in front is not asked, which is why the layout test also
    // casts a ray at each control.
    if (s->gameObject().activeInHierarchy() && image && image->enabled() && image->raycastTarget &&
        hasArea(s->gameObject()))
      out.push_back(s);
  }
  return out;
}

// Depth first, the root included, and the first match wins. Searching below one screen keeps
// objects of the same name in other scenes out of the result.
engine::GameObject* findUnder(engine::GameObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (engine::GameObject* child : root.children())
    if (engine::GameObject* g = findUnder(*child, name)) return g;
  return nullptr;
}

struct ScreenSize {
  std::string name;
  int width, height;
};
// gtest finds this by argument type and prints the name in failure messages instead of raw bytes.
// It has to stay in the namespace of the type.
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }

class ConsentLayoutTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  // Runs after the members are built, so the size guard has already set the screen when the scene
  // loads. The tick gives the layout a frame before anything is measured.
  void SetUp() override {
    s.world().scenes().loadScene("Policy");
    s.tick();
  }
  ShellWorld s;
  ScreenSizeGuard size{GetParam().width, GetParam().height};
};

TEST_P(ConsentLayoutTest, ControlsLieOnScreenApartCaptionedAndCatchTheirPresses) {
  const engine::Rect screen = screenOf(GetParam().width, GetParam().height);
  std::vector<engine::Selectable*> controls = reachableControls(s.world());
  std::set<std::string> names;
  for (engine::Selectable* c : controls) names.insert(c->gameObject().name());
  // Equality rather than inclusion: a control that has gone missing fails, and so does a new one
  // nobody listed.
  EXPECT_EQ(names, (std::set<std::string>{"PolicyButton", "TermsButton", "Age15Toggle", "Age16Toggle", "AcceptToggle",
                                          "PlayButton"}));

  const engine::UiEvents& ui = s.world().service<engine::UiEvents>();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    engine::GameObject& g = controls[i]->gameObject();
    const engine::Rect r = screenRect(g);
    EXPECT_TRUE(inside(r, screen)) << g.name() << " leaves the screen";
    EXPECT_GT(r.width, 40.f) << g.name();
    EXPECT_GT(r.height, 20.f) << g.name();
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(overlap(r, screenRect(controls[j]->gameObject())))
          << g.name() << " overlaps " << controls[j]->gameObject().name();
    bool captioned = false;
    // The caption must belong to this control, hold some text and fit within its bounds. A text
    // that merely lies over the control does not count.
    for (engine::Text* t : s.world().findObjectsOfType<engine::Text>())
      if (isUnder(&t->gameObject(), g) && !t->text.empty() && inside(screenRect(t->gameObject()), r)) captioned = true;
    EXPECT_TRUE(captioned) << g.name() << " has no caption inside it";
    engine::Graphic* hit = ui.raycast(r.center());
    // The ray may hit a child graphic, so the hit is traced up to its control; hitting nothing
    // gives null and fails. No choice has been made yet, so Play's cover is showing, and a press
    // there must still resolve to PlayButton.
    EXPECT_EQ(hit ? controlFor(&hit->gameObject()) : nullptr, controls[i]) << "a press on " << g.name();
  }
}

TEST_P(ConsentLayoutTest, TextsBesideTheControlsAreReadableAndOverlapNone) {
  const engine::Rect screen = screenOf(GetParam().width, GetParam().height);
  const std::vector<engine::Selectable*> controls = reachableControls(s.world());
  PrivacityScript* policy = s.world().findObjectOfType<PrivacityScript>();
  ASSERT_NE(policy, nullptr);
  // The cover stands in for Play, caption and all, while Play is refused.
  engine::GameObject* cover = policy->playDisable.get();
  ASSERT_NE(cover, nullptr);
  const engine::Rect coverRect = screenRect(*cover), playRect = screenRect(*policy->playEnable);
  EXPECT_TRUE(inside(coverRect, playRect) && inside(playRect, coverRect));
  int loose = 0;
  for (engine::Text* t : s.world().findObjectsOfType<engine::Text>()) {
    // Hidden texts and those scaled to nothing are left out, since nobody can read them or be
    // hindered by them.
    if (!t->gameObject().activeInHierarchy() || !hasArea(t->gameObject())) continue;
    const engine::Rect r = screenRect(t->gameObject());
    EXPECT_TRUE(inside(r, screen)) << t->gameObject().name();
    EXPECT_FALSE(t->raycastTarget) << t->gameObject().name() << " catches touches";
    // Fonts grow with the screen: at least 16 px on a 540x960 screen.
    EXPECT_GE(static_cast<float>(t->fontSize) / std::min(screen.width / 540.f, screen.height / 960.f), 16.f)
        << t->gameObject().name();
    // A caption lies over its own control by design and would fail the overlap check below, as
    // would the texts of the cover, which sits on Play.
    if (controlFor(&t->gameObject())) continue;
    if (isUnder(&t->gameObject(), *cover)) continue;
    ++loose;
    EXPECT_FALSE(t->text.empty()) << t->gameObject().name();
    for (engine::Selectable* c : controls)
      EXPECT_FALSE(overlap(r, screenRect(c->gameObject())))
          << t->gameObject().name() << " overlaps " << c->gameObject().name();
  }
  // The fixed count catches a text that has vanished or been hidden, which the loop alone would
  // pass over in silence.
  EXPECT_EQ(loose, 3) << "the title, the subtitle and the age question";
}

INSTANTIATE_TEST_SUITE_P(Screens, ConsentLayoutTest,
                         ::testing::Values(ScreenSize{"Phone540x960", 540, 960},
                                           ScreenSize{"Phone1080x1920", 1080, 1920},
                                           ScreenSize{"Tall1080x2400", 1080, 2400},
                                           ScreenSize{"Tablet1536x2048", 1536, 2048},
                                           ScreenSize{"Landscape960x540", 960, 540}),
                         [](const auto& info) { return info.param.name; });

// Presses made on a fresh consent screen and all that must hold afterwards: stored keys, toggles,
// cover and log. Every case starts with a store of its own, so none depends on another.
struct PressCase {
  std::string name;
  std::vector<std::string> presses;  // controls pressed at their centres, in order
  int policyShown;
  int consent;  // -1: not written
  std::vector<std::string> on;  // toggles on afterwards
  const char* logLine;  // null: none expected
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ConsentPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(ConsentPressTest, PressesOnTheScreenDoWhatTheControlsSay) {
  const PressCase& c = GetParam();
  ShellWorld s;
  ScreenSizeGuard size(540, 960);
  s.world().scenes().loadScene("Policy");
  s.tick();
  PrivacityScript* policy = s.world().findObjectOfType<PrivacityScript>();
  ASSERT_NE(policy, nullptr);
  engine::GameObject& screen = policy->gameObject();
  engine::Input& input = s.world().service<engine::Input>();
  // Capturing begins once the screen is up, ahead of the presses whose log lines are checked.
  engine::LogCapture log;
  for (const std::string& name : c.presses) {
    engine::GameObject* control = findUnder(screen, name);
    ASSERT_NE(control, nullptr) << name;
    // The centre is worked out anew for each press, from where the control lies at that moment.
    const glm::vec2 at = screenRect(*control).center();
    // Finger down and finger up fall on separate frames, so each is handled by a tick of its own,
    // as with a real tap.
    input.touchDown(at);
    s.tick();
    input.touchUp(at);
    s.tick();
  }
  EXPECT_EQ(s.store.getInt("PolicyShown"), c.policyShown);
  // Asking hasKey first keeps "never written" (-1) apart from a stored 0. Play before any choice
  // leaves the key out, while "AcceptPressedTwiceIsOff" ends with 0 in the store although Play was
  // refused.
  EXPECT_EQ(s.store.hasKey("allowDataCollection") ? s.store.getInt("allowDataCollection") : -1, c.consent);
  for (const char* name : {"Age15Toggle", "Age16Toggle", "AcceptToggle"}) {
    engine::GameObject* g = findUnder(screen, name);
    ASSERT_NE(g, nullptr);
    // All three toggles are compared, not just those pressed, so an age toggle that came on along
    // with the other would fail.
    const bool expected = std::find(c.on.begin(), c.on.end(), name) != c.on.end();
    EXPECT_EQ(g->getComponent<engine::Toggle>()->isOn(), expected) << name;
    EXPECT_EQ(findUnder(*g, "Checkmark")->activeSelf(), expected) << name << "'s mark shows its state";
  }
  EXPECT_EQ(policy->playDisable->activeSelf(), c.policyShown == 0) << "the cover shows while Play is refused";
  // With a null line the log is not looked at.
  if (c.logLine) {
    EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentPressTest,
    ::testing::Values(
        PressCase{"PlayBeforeAnyChoice", {"PlayButton"}, 0, -1, {}, nullptr},
        PressCase{"AdultAcceptsAndPlays",
                  {"Age16Toggle", "AcceptToggle", "PlayButton"},
                  1,
                  1,
                  {"Age16Toggle", "AcceptToggle"},
                  "Enabling data collection"},
        PressCase{"YoungAcceptsAndPlays",
                  {"Age15Toggle", "AcceptToggle", "PlayButton"},
                  1,
                  0,
                  {"Age15Toggle", "AcceptToggle"},
                  "Disabling data collection"},
        PressCase{"AcceptPressedTwiceIsOff", {"Age16Toggle", "AcceptToggle", "AcceptToggle", "PlayButton"}, 0, 0,
                  {"Age16Toggle"}, nullptr},
        PressCase{"PrivacyLink", {"PolicyButton"}, 0, -1, {}, "no privacy policy address"},
        PressCase{"TermsLink", {"TermsButton"}, 0, -1, {}, "no terms address"}),
    [](const auto& info) { return info.param.name; });

// The blockers are empty by default, so just a scene with a card in front has to name any.
struct SceneCase {
  std::string scene;
  const char* backdrop;  // the object that must cover the screen; null where the rooms are the backdrop
  float seconds;         // run before looking
  // Panels that keep presses from what lies behind them (a card over the room).
  std::vector<std::string> blockers = {};
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

// The home shows its rooms through the main camera: the plain backdrop is put
// away and the sky behind the city fills the camera's view.
void expectRoomsAreTheBackdrop(engine::World& world) {
  // Only a backdrop that is showing fails; a home without one passes this loop.
  for (const engine::Image* image : world.findObjectsOfType<engine::Image>(true)) {
    if (image->gameObject().name() == "Backdrop") {
      EXPECT_FALSE(image->gameObject().activeInHierarchy()) << "the plain backdrop covers the rooms";
    }
  }
  const engine::Camera* camera = engine::Camera::main(world);
  ASSERT_NE(camera, nullptr);
  const engine::GameObject* sky = world.find("Sky");
  ASSERT_NE(sky, nullptr) << "no sky behind the rooms";
  const engine::SpriteRenderer* picture = sky->getComponent<engine::SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  const std::optional<engine::Sprite> sprite = engine::resources().loadSprite(picture->sprite);
  ASSERT_TRUE(sprite.has_value()) << picture->sprite;
  // Drawn at 100 pixels a unit, about its object's centre.
  const glm::vec2 half = glm::vec2(sprite->width, sprite->height) / 200.f;
  // The bounds start inverted, far beyond any screen position, so the first corner replaces both
  // of them.
  glm::vec2 lo{1e9f}, hi{-1e9f};
  for (const glm::vec2 corner : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, half.y)}) {
    // The corner goes through the sky's own transform first, so its scale and position count, and
    // then through the camera into pixels.
    const glm::vec3 at = camera->worldToScreenPoint(sky->transform().transformPoint({corner, 0.f}));
    lo = glm::min(lo, glm::vec2(at));
    hi = glm::max(hi, glm::vec2(at));
  }
  const engine::Rect skyRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  const engine::Camera::PixelRect view = camera->pixelRect();
  // Checked one way only: the sky may reach past the view but must not fall short of it.
  EXPECT_TRUE(inside({view.x, view.y, view.width, view.height}, skyRect))
      << "the sky at " << skyRect.x << "," << skyRect.y << " " << skyRect.width << "x" << skyRect.height
      << " leaves the screen's edges bare";
}

class SceneLayoutTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneLayoutTest, BackdropCoversTheScreenAndOnlyControlsCatchTouches) {
  const SceneCase& c = GetParam();
  ShellWorld s;
  ScreenSizeGuard size(540, 960);
  s.world().scenes().loadScene(c.scene);
  // The time differs by scene, because some need their fade or first animation behind them before
  // their resting look can be judged.
  s.runSeconds(c.seconds);
  ASSERT_TRUE(s.active(c.scene));
  if (c.backdrop) {
    engine::GameObject* backdrop = s.world().find(c.backdrop);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->activeInHierarchy());
    const engine::Rect r = screenRect(*backdrop);
    const engine::Rect screen = screenOf(540, 960);
    // Inside both ways: the backdrop has to match the screen, neither leaving a gap nor spilling
    // over its edges.
    EXPECT_TRUE(inside(r, screen) && inside(screen, r)) << c.backdrop << " at " << r.x << "," << r.y << " " << r.width
                                                        << "x" << r.height;
  } else {
    expectRoomsAreTheBackdrop(s.world());
  }
  for (engine::Graphic* g : s.world().findObjectsOfType<engine::Graphic>()) {
    if (!g->raycastTarget || !hasArea(g->gameObject())) continue;
    // The fade overlay blocks presses while it darkens the screen.
    const std::string& name = g->gameObject().name();
    const bool blocker =
        name == "FadeScreen" || std::find(c.blockers.begin(), c.blockers.end(), name) != c.blockers.end();
    // Whatever catches touches must lead to a button or toggle or be a listed blocker. A
    // decoration left as a raycast target would swallow presses meant for what lies behind it.
    EXPECT_TRUE(blocker || controlFor(&g->gameObject())) << name << " catches touches";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayoutTest,
                         ::testing::Values(SceneCase{"Splash", "ZelvoBackground", 0.1f},
                                           SceneCase{"Policy", "Backdrop", 0.1f}, SceneCase{"Comic", "Page", 2.f},
                                           SceneCase{"IntroGame", "IntroBackground", 0.5f},
                                           // Past the fade, the first dialogue over the room.
                                           SceneCase{"RoomTest", nullptr, 2.f, {"DialogueBox"}}),
                         [](const auto& info) { return info.param.scene; });

glm::vec2 centre(const engine::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

TEST(ComicLayoutTest, EachClipBringsItsPanelInAndThePanelsRestInsideThePageApart) {
  ShellWorld s;
  ScreenSizeGuard size(540, 960);
  s.world().scenes().loadScene("Comic");
  const ComicPanels* art = s.world().findObjectOfType<ComicPanels>(true);
  ASSERT_NE(art, nullptr);
  const std::vector<std::string> panels{"Comic_01", "Comic_02", "Comic_03", "Comic_04"};
  // The panel and hero are looked up through the art on each call, so every check sees the current
  // object, or null if it is gone.
  const auto panel = [&](std::size_t i) { return art->panels[i].get(); };
  const auto hero = [&](std::size_t i) { return art->heroes[i].get(); };
  for (std::size_t i = 0; i < panels.size(); ++i) {
    ASSERT_NE(panel(i), nullptr);
    EXPECT_EQ(panel(i)->name(), panels[i]);
  }
  // One look at the comic. At 1.6 s the first clip is 0.1 s into its 0.45 s, so its panel is still
  // moving and see-through; by 3.3 s it rests. At 7.6 s the clip begun at 7.333 s has brought no
  // fifth panel, only a new picture for the fourth hero.
  struct Moment {
    float at;  // seconds after the comic starts
    std::size_t shown;
    const char* newestHero;  // the picture of the newest panel's hero
    bool atRest;             // the newest panel has finished coming in
    bool fading = false;     // the newest panel is still partly see-through
  };
  // The clips start at 1.5, 3.5, 4.833, 5.833, 7.333 and 9.866 s; a panel takes 0.45 s to come in.
  const std::vector<Moment> moments{
      {1.4f, 0, nullptr, true},
      {1.6f, 1, "Comic/HeroSurprised", false, true},
      {3.3f, 1, "Comic/HeroSurprised", true},
      {3.6f, 2, "Comic/HeroCarry", false, true},
      {4.7f, 2, "Comic/HeroCarry", true},
      {5.f, 3, "Comic/HeroLook", false},
      {5.75f, 3, "Comic/HeroLook", true},
      {6.f, 4, "Comic/HeroPhone", false},
      {7.2f, 4, "Comic/HeroPhone", true},
      {7.6f, 4, "Comic/HeroCheer", true},
      {11.f, 4, "Comic/HeroCheer", true},
  };
  const engine::Rect page = screenRect(art->gameObject());
  // An x of -1 marks a panel whose centre has not been noted while it was coming in; the slide
  // check is left out for it.
  std::vector<glm::vec2> entering(panels.size(), glm::vec2(-1.f));
  float now = 0.f;
  for (const Moment& m : moments) {
    SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
    // Times count from the start of the comic, so only the gap is run: from 1.4 to 1.6 s that is
    // 0.2 s. The moments must stay in rising order.
    s.runSeconds(m.at - now);
    now = m.at;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) shown += panel(i) && panel(i)->activeInHierarchy() ? 1 : 0;
    ASSERT_EQ(shown, m.shown);
    // Has to come before the subtraction below: with no panel shown, shown - 1 would wrap round to
    // a huge index.
    if (shown == 0) continue;
    // Panels appear in index order, so the last of those shown is the newest.
    const std::size_t newest = shown - 1;
    ASSERT_NE(hero(newest), nullptr);
    EXPECT_EQ(hero(newest)->sprite, m.newestHero);
    const auto fade = [&](std::size_t i) { return panel(i)->getComponent<engine::CanvasGroup>()->alpha; };
    if (m.fading) {
      EXPECT_GT(fade(newest), 0.f) << panels[newest];
      EXPECT_LT(fade(newest), 1.f) << panels[newest] << " fades in";
    }
    const engine::Rect r = screenRect(*panel(newest));
    if (!m.atRest) {
      // A moving panel only has its centre noted. It may still lie off the page or across a
      // neighbour, so the resting checks wait for a later moment.
      entering[newest] = centre(r);
      continue;
    }
    // Where it came to is not where it came from.
    if (entering[newest].x >= 0.f) {
      EXPECT_GT(glm::length(centre(r) - entering[newest]), 20.f) << panels[newest] << " slid in";
    }
    // Every panel shown so far is checked again, not just the newest, so a late arrival that
    // pushes or covers an earlier one is caught.
    for (std::size_t i = 0; i < shown; ++i) {
      const engine::Rect ri = screenRect(*panel(i));
      EXPECT_TRUE(inside(ri, page)) << panels[i];
      EXPECT_EQ(fade(i), 1.f) << panels[i] << " shows whole once at rest";
      for (std::size_t j = i + 1; j < shown; ++j) {
        EXPECT_FALSE(overlap(ri, screenRect(*panel(j)))) << panels[i] << " overlaps " << panels[j];
      }
    }
  }
}

TEST(ComicLayoutTest, TheLastHeroJumpsWithItsCheer) {
  ShellWorld s;
  ScreenSizeGuard size(540, 960);
  s.world().scenes().loadScene("Comic");
  s.runSeconds(7.2f);
  const ComicPanels* art = s.world().findObjectOfType<ComicPanels>(true);
  ASSERT_TRUE(art && art->heroes[3] && art->burst);
  const engine::GameObject* hero = &art->heroes[3]->gameObject();
  const engine::GameObject* burst = art->burst.get();
  // Measured at 7.2 s, 0.133 s before the cheer starts at 7.333 s. Screen y grows upwards, so a
  // larger value later means the hero is off the ground.
  const float standing = screenRect(*hero).y;
  EXPECT_FALSE(burst->activeInHierarchy()) << "no burst before the cheer";
  s.runSeconds(0.35f);  // 0.22 s into "Comic_05"
  EXPECT_GT(screenRect(*hero).y, standing + 10.f) << "in the air";
  EXPECT_TRUE(burst->activeInHierarchy());
  s.runSeconds(1.f);
  // By now it is 8.55 s, about 1.2 s into the cheer. The check is one-sided: the hero may be up to
  // 4 pixels above the first reading, and lower is accepted.
  EXPECT_LT(screenRect(*hero).y, standing + 4.f) << "landed";
}

}  // namespace
