// The photo window on a bare world with a recording camera and frame: the
// square snapshot across the screen's middle, the framed cut less its border
// (with the frame's scale), the camera's steps in order, and a glide that
// never ends only delays the photo.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_services.h"
#include "shell/share_moments_view.h"

namespace {

constexpr float kStep = 1.f / 60.f;

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

class RecordingFrames : public services::FrameCapture {
 public:
  bool capture(services::Picture& out, int x, int y, int w, int h) override {
    asked.push_back({x, y, w, h});
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return true;
  }
  std::vector<Rect> asked;
};

class RecordingStage : public PhotoStage {
 public:
  explicit RecordingStage(std::vector<std::string>& steps, bool glides) : steps_(steps), glides_(glides) {}
  glm::vec3 cameraPosition() const override { return {1.f, 2.f, -10.f}; }
  void CenterCamera(const glm::vec2& at, std::function<void()> done) override {
    steps_.push_back("centre " + std::to_string(std::lround(at.x * 100)) + "," + std::to_string(std::lround(at.y * 100)));
    if (glides_ && done) done();
  }
  void ZoomCamera(float size, float seconds) override {
    steps_.push_back("zoom " + std::to_string(std::lround(size * 10)) + " in " + std::to_string(std::lround(seconds * 10)));
  }
  void RestartCameraSize() override { steps_.push_back("restore"); }
  void PlaySound(std::string_view clip, float) override { steps_.push_back(std::string(clip)); }

 private:
  std::vector<std::string>& steps_;
  bool glides_;
};

class ShareMomentsBare : public ::testing::Test {
 protected:
  ShareMomentsBare() {
    engine::device().setScreenSize(1080, 1920);
    services::install(&frames);
    engine::GameObject& root = world.createObject("ShareMomentsView");
    engine::RectTransform& rootRect = root.addComponent<engine::RectTransform>();
    rootRect.sizeDelta = {540.f, 960.f};  // half the screen: canvas units are two pixels
    view = &root.addComponent<ShareMomentsView>();
    view->principalRectTransform.reset(&rootRect);
    engine::GameObject& content = world.createObject("Content", &root);
    content.addComponent<engine::RectTransform>();
    photo = &world.createObject("PanelPhoto", &content);
    engine::RectTransform& photoRect = photo->addComponent<engine::RectTransform>();
    photoRect.sizeDelta = {400.f, 300.f};
    view->panelPhoto.reset(&photoRect);
    view->photographyContent.reset(&content);
    content.setActive(false);
  }
  ~ShareMomentsBare() override { services::install(static_cast<services::FrameCapture*>(nullptr)); }
  void use(bool glides) { view->stage = std::make_unique<RecordingStage>(steps, glides); }
  void run(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }

  engine::World world;
  RecordingFrames frames;
  ShareMomentsView* view = nullptr;
  engine::GameObject* photo = nullptr;
  std::vector<std::string> steps;
};

TEST_F(ShareMomentsBare, SnapsTheMiddleSquareThenCutsTheFrameLessItsBorder) {
  use(true);
  view->ShareMoment(6, 3, false);
  run(2.3f);  // 0.3 + 0.55 + 1 + 0.6 s, and the frames between
  EXPECT_FALSE(view->framed());
  EXPECT_FALSE(view->photographyContent->activeSelf());
  run(0.3f);
  ASSERT_TRUE(view->framed());
  EXPECT_TRUE(view->photographyContent->activeSelf());
  EXPECT_EQ(steps, (std::vector<std::string>{"centre 823,232", "zoom 30 in 5", "takePhoto"}));
  // The square is as tall as the screen, so it reaches past both sides of a tall one;
  // the frame is 800 x 600 pixels about the centre.
  EXPECT_EQ(frames.asked, (std::vector<Rect>{{-420, 0, 1920, 1920}, {142, 662, 796, 596}}));
  EXPECT_EQ(view->tempTexture2D.width, 796);

  view->CloseWindow(false);
  EXPECT_FALSE(view->running());
  EXPECT_FALSE(view->framed());
  EXPECT_EQ(steps.back(), "restore");
}

TEST_F(ShareMomentsBare, TheFramesVerticalScaleScalesTheCut) {
  use(true);
  photo->transform().setLocalScale({1.f, 0.5f, 1.f});
  view->ShareMoment(4, 0, false);
  run(2.6f);
  ASSERT_EQ(frames.asked.size(), 2u);
  EXPECT_EQ(frames.asked[1], (Rect{342, 812, 396, 296}));
  EXPECT_EQ(view->typePicture, "PERSON_PICTURE");
  EXPECT_EQ(view->posTargetPhoto, glm::vec3(1.f, 2.f, -10.f));  // where the camera stands
}

TEST_F(ShareMomentsBare, AGlideThatNeverEndsOnlyDelaysThePhoto) {
  use(false);
  engine::LogCapture log;
  view->ShareMoment(6, 1, false);
  view->ShareMoment(5, 0, false);  // a second moment meanwhile is refused
  run(ShareMomentsView::kCenterTimeout + 2.8f);
  EXPECT_TRUE(view->framed());
  EXPECT_EQ(view->typePicture, "ROOM_PICTURE");
  EXPECT_EQ(log.warnings().size(), 1u);
  EXPECT_EQ(frames.asked.size(), 2u);
}

}  // namespace
