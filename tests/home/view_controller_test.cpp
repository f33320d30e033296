// The home view controller's gauge over a prop being changed, its conversion
// of world points to the interface plane, and the built-in interface texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "home_fixture.h"

namespace {

using home_test::HomeWorld;

// gtest builds a new fixture object for each test, so every case starts with its own HomeWorld and
// no fill, sound or offset carries over from the case before.
class PropGauge : public ::testing::Test {
 protected:
  UIController& ui() { return *home.ui(); }
  bool gaugeShown() { return ui().LoaderBackGroud->activeSelf(); }
  HomeWorld home;
};

TEST_F(PropGauge, FollowsTheValueSoundsOnceAndResetsWhenShown) {
  // These references are dereferenced without checks further down, so the test stops here if one
  // is empty instead of crashing later.
  ASSERT_TRUE(ui().LoaderBackGroud && ui().loaderPropImg && ui().homeSound && ui().propLoader);
  EXPECT_FALSE(gaugeShown());
  ui().PropLoader(0.25f, glm::vec3(1.f, 2.f, 0.f));
  home.game.tick();
  EXPECT_TRUE(gaugeShown());
  EXPECT_FLOAT_EQ(ui().loaderPropImg->fillAmount(), 0.25f);
  EXPECT_TRUE(ui().homeSound->isPlaying());
  EXPECT_EQ(ui().homeSound->clip, ui().propLoader);
  // Further steps move the fill without restarting the sound.
  home.game.runSeconds(0.5f);
  // The sound has had half a second to advance. A restart by the next step would throw its time
  // back towards zero and fail the comparison below.
  const float into = ui().homeSound->time();
  ui().PropLoader(0.75f, glm::vec3(1.f, 2.f, 0.f));
  home.game.tick();
  EXPECT_FLOAT_EQ(ui().loaderPropImg->fillAmount(), 0.75f);
  EXPECT_GE(ui().homeSound->time(), into);

  ui().ResetPropLoader();
  EXPECT_FALSE(gaugeShown());
  EXPECT_FLOAT_EQ(ui().loaderPropImg->fillAmount(), 0.f);
  EXPECT_FALSE(ui().homeSound->isPlaying());
  EXPECT_FALSE(ui().propLoaderSoundPlayed);
}

TEST_F(PropGauge, AResetWithTheGaugeHiddenLeavesTheHomeSoundPlaying) {
  // The gauge's own clip is chosen on purpose: the reset may not stop the source just because that
  // clip is on it. What differs from the previous test is that the gauge was not shown first.
  ui().homeSound->clip = ui().propLoader;
  ui().homeSound->play();
  home.game.tick();
  ui().ResetPropLoader();
  EXPECT_TRUE(ui().homeSound->isPlaying());
}

TEST_F(PropGauge, SitsOverThePointOnTheInterfacePlane) {
  engine::Camera* camera = engine::Camera::main();
  ASSERT_TRUE(camera);
  // With the camera at x 0 and y 0, the world origin lies on its axis and has to land on the
  // middle of the screen, which is the second conversion checked below.
  camera->transform().setPosition(glm::vec3(0.f, 0.f, -10.f));
  const glm::vec3 prop(2.f, -1.f, 0.f);
  // On an overlay canvas the plane is the screen's pixels.
  const glm::vec3 screen = camera->worldToScreenPoint(prop);
  const glm::vec3 onPlane = UIController::worldToUISpace(*ui().canvas, prop);
  EXPECT_NEAR(onPlane.x, screen.x, 0.01f);
  EXPECT_NEAR(onPlane.y, screen.y, 0.01f);
  const glm::vec3 centre = UIController::worldToUISpace(*ui().canvas, glm::vec3(0.f));
  EXPECT_NEAR(centre.x, engine::device().screenWidth() * 0.5f, 0.01f);
  EXPECT_NEAR(centre.y, engine::device().screenHeight() * 0.5f, 0.01f);

  // The offset moves the gauge up in y alone: a point at screen height y puts it at y + 7, with x
  // unchanged.
  ui().offsetLoader = 7.f;
  ui().PropLoader(0.5f, prop);
  const glm::vec3 at = ui().LoaderBackGroud->transform().position();
  EXPECT_NEAR(at.x, screen.x, 0.01f);
  EXPECT_NEAR(at.y, screen.y + 7.f, 0.01f);
}

TEST_F(PropGauge, TheElementAlertSoundsItsClip) {
  engine::Audio& audio = home.game.world().service<engine::Audio>();
  // An emptied log means the last play read below can come from nothing but the alert.
  audio.clearLog();
  ui().propBlock();
  ASSERT_TRUE(audio.lastPlay());
  EXPECT_EQ(audio.lastPlay()->clip, "propNotAvailable");
  EXPECT_FLOAT_EQ(audio.lastPlay()->volume, 0.4f);
}

// ---- the built-in interface texts ----

struct UITextCase {
  // Becomes the test's name suffix, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int selected;  // "SelectedLanguage"
  std::string key;
  // Empty when the lookup has to find nothing.
  std::optional<std::string> text;
};

class UITexts : public ::testing::TestWithParam<UITextCase> {};

TEST_P(UITexts, ComeFromTheTableOfTheLanguageInForce) {
  HomeWorld home;
  // The default is Spanish in each case, so the English rows pass only if the selected language
  // wins over it. Both settings are stored before the component exists.
  engine::prefs().setInt("DefaultLanguage", 1);
  engine::prefs().setInt("SelectedLanguage", GetParam().selected);
  engine::GameObject& g = home.game.world().createObject("Texts");
  const UIHashTable& table = g.addComponent<UIHashTable>();
  // The lookup runs without a tick of the world after the component is added, so the tables must
  // already be filled by then.
  EXPECT_EQ(table.GetUITextEditor(GetParam().key), GetParam().text);
  EXPECT_EQ(table.UITextTableESP.size(), 24u);
}

// Keys match exactly: the alert's key has two blanks after "element", and the same words with one
// blank find nothing.
INSTANTIATE_TEST_SUITE_P(
    Home, UITexts,
    ::testing::Values(UITextCase{"EnglishTask", 0, "New_Task", "Task"},
                      UITextCase{"SpanishTask", 1, "New_Task", "Nueva Tarea"},
                      UITextCase{"EnglishKeepsItsOwnSpelling", 0, "Help & comments", "Help & comment"},
                      UITextCase{"SpanishAlertWithTwoBlanks", 1, "That element  can't be changed",
                                 "No se puede seleccionar este objeto"},
                      UITextCase{"OneBlankIsAnotherKey", 0, "That element can't be changed", std::nullopt},
                      UITextCase{"UnknownKey", 1, "Play", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
