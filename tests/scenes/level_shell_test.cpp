// The shell's parts of the shipped level scene: the share (the overlay is in
// the grabbed frame and the pause button is not, the shutter is heard, and the
// grab itself is shared and kept) and the dimmed backgrounds of its windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game_world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "shell/screen_shoot.h"
#include "shell/window_animation.h"

namespace {

using scenes_test::GameWorld;

/// A frame of a set size whose capture notes what was on screen.
class WatchingFrames : public services::FrameCapture {
 public:
  // Stands in for the screen grab: at the moment of the grab it notes whether each watched object
  // is active, which a check made afterwards could not tell. The picture it returns has the
  // requested size, four bytes a pixel, so its width later tells which picture was passed on.
  bool capture(services::Picture& out, int, int, int width, int height) override {
    // A null pointer is noted as not shown, so a grab made before the test sets the watched
    // objects is still recorded.
    overlayShown.push_back(overlay && overlay->activeInHierarchy());
    pauseShown.push_back(pause && pause->activeInHierarchy());
    out = services::Picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 7)};
    return true;
  }
  int frameWidth() const override { return 1080; }
  int frameHeight() const override { return 1920; }
  // Not owned: both point into the loaded scene and are set once it has been built.
  const engine::GameObject* overlay = nullptr;
  const engine::GameObject* pause = nullptr;
  std::vector<bool> overlayShown, pauseShown;
};

class RecordingShare : public services::Sharing {
 public:
  bool ScreenShoot(const services::Picture& p) override {
    kept.push_back(p.width);
    return true;
  }
  bool TakeSSAndShare(std::string_view text, bool withStore, const services::Picture* p) override {
    // A share without a picture is noted as -1, which no real width can equal.
    shared.push_back(p ? p->width : -1);
    (void)text;
    (void)withStore;
    return true;
  }
  std::vector<int> shared, kept;
};

TEST(LevelShare, TheGrabWithTheOverlayAndTheShutterIsWhatIsSharedAndKept) {
  GameWorld game;
  WatchingFrames frames;
  RecordingShare share;
  // Both fakes live on this test's stack, so the null installs at the end must take them away
  // before they are destroyed.
  services::install(&frames);
  services::install(&share);
  game.load("Conquer1");
  game.run(1.f);
  GameControl* gc = GameControl::Instance();
  ASSERT_NE(gc, nullptr);
  engine::GameObject* rig = gc->cameraControll.get();
  ASSERT_NE(rig, nullptr);
  const CameraControll* camera = rig->getComponent<CameraControll>();
  ASSERT_TRUE(camera && camera->mainScreenShoot);
  const ScreenShoot* grab = camera->mainScreenShoot->getComponent<ScreenShoot>();
  ASSERT_TRUE(grab && !grab->enableItems.empty());
  GameHuds* huds = GameHuds::current();
  ASSERT_TRUE(huds && huds->pauseButton);
  frames.overlay = grab->enableItems.front().get();
  frames.pause = &huds->pauseButton->gameObject();
  ASSERT_EQ(frames.overlay->name(), "ShareOverlay");
  engine::Audio& audio = game.world->service<engine::Audio>();
  // Drops what the scene played while it loaded and ran, so that the count below holds only the
  // share's own shutter.
  audio.clearLog();

  gc->ScreenShootShareProcess(0.f);
  game.run(1.5f);
  EXPECT_EQ(audio.countPlays("cameraShuter"), 1u);
  // Comparing whole lists checks the number of grabs too: a second grab would add an entry and
  // fail here.
  EXPECT_EQ(frames.overlayShown, std::vector<bool>{true});
  EXPECT_EQ(frames.pauseShown, std::vector<bool>{false});
  EXPECT_FALSE(frames.overlay->activeInHierarchy()) << "put away after the grab";
  EXPECT_TRUE(frames.pause->activeInHierarchy());
  // The fake screen is 1080 wide and the expected grab 1079, so a picture of the full frame width
  // would not pass.
  EXPECT_EQ(share.shared, std::vector<int>{1079}) << "the grab, one column short of the screen, is shared";
  EXPECT_EQ(share.kept, std::vector<int>{1079});
  services::install(static_cast<services::Sharing*>(nullptr));
  services::install(static_cast<services::FrameCapture*>(nullptr));
}

TEST(LevelWindowBackgrounds, ThePauseWindowOpensOverItsDimAndTakesItAwayOnClosing) {
  GameWorld game;
  game.load("Conquer1");
  game.run(1.f);
  GameHuds* huds = GameHuds::current();
  ASSERT_NE(huds, nullptr);
  engine::GameObject* pause = huds->pauseWindow.get();
  ASSERT_NE(pause, nullptr);
  const WindowAnimation* animation = pause->getComponent<WindowAnimation>();
  ASSERT_TRUE(animation && animation->backgroundManager);
  const BackgroundManager& backgrounds = *animation->backgroundManager;
  // The window's level picks its dim from the list; at() throws if the list has no entry for that
  // level.
  const engine::Image* dim = backgrounds.backgrounds.at(static_cast<std::size_t>(animation->windowLevel)).get();
  ASSERT_NE(dim, nullptr);
  const engine::GameObject& holder = backgrounds.gameObject();
  EXPECT_LT(holder.siblingIndex(), pause->siblingIndex()) << "drawn beneath the window";
  // The dim has to start hidden, or the check after the pause would prove nothing.
  EXPECT_FALSE(dim->gameObject().activeInHierarchy());
  GameControl::Instance()->gameStarted = true;  // past the level's intro
  huds->onPause();
  // Leaves the fade time to end, as the next check wants the dim's alpha within 0.001 of its
  // maximum and not on its way there.
  game.run(0.6f);
  ASSERT_TRUE(dim->gameObject().activeInHierarchy());
  EXPECT_NEAR(dim->color.a, backgrounds.alphaMax, 1e-3f);
  huds->onContinue();
  game.run(0.6f);
  EXPECT_FALSE(dim->gameObject().activeInHierarchy());
}

}  // namespace
