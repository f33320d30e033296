// Photo moments on the shipped home scene, drawn by the software renderer:
// each target kind frames, writes "Screenshot.png" and reports its closing
// once; a failed read or write of the picture logs once and still closes; the
// developer panel's test photo sends no event and gives the home back.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/frame_capture.h"
#include "app/png_writer.h"
#include "app/scene_renderer.h"
#include "engine/device.h"
#include "engine/log.h"
#include "home/home_fixture.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "shell/services/share_controller.h"
#include "shell/share_moments_view.h"

namespace {

namespace fs = std::filesystem;

/// The events' names with their "Scene" value, as "FBShare PERSON_PICTURE".
class SceneEvents : public services::Analytics {
 public:
  void event(std::string_view name, services::EventFields fields) override {
    std::string line(name);
    for (const services::EventField& f : fields)
      if (f.name == "Scene") line += " " + std::get<std::string>(f.value);
    lines.push_back(line);
  }
  std::vector<std::string> lines;
};

/// The game's capture, with its reading or writing made to fail.
class Frames : public app::FrameCaptureService {
 public:
  using app::FrameCaptureService::FrameCaptureService;
  bool capture(services::Picture& out, int x, int y, int w, int h) override {
    return !failRead && app::FrameCaptureService::capture(out, x, y, w, h);
  }
  bool writePng(const fs::path& file, const services::Picture& p) override {
    return !failWrite && app::FrameCaptureService::writePng(file, p);
  }
  bool failRead = false, failWrite = false;
};

int count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class PhotoMoments : public ::testing::Test {
 protected:
  PhotoMoments() : frames(home.game.world()), share(folder.path() / "share_outbox.jsonl") {
    engine::device().setCacheBase(folder.path());
    services::install(&share);
    services::install(&events);
    home.game.gc()->setAllowDataCollection(true);
    view = home.find<ShareMomentsView>();
    if (view) view->UpdatetextView();
  }
  ~PhotoMoments() override {
    services::install(static_cast<services::Sharing*>(nullptr));
    services::install(static_cast<services::Analytics*>(nullptr));
    engine::device().setCacheBase({});
  }

  /// A paid photo task's hand-off, as the task card leaves it and the list's closing reads it.
  void photoTask(int type, int id) {
    StateMachineGame* m = home.machine();
    m->socialTask = true;
    m->UpdateSocialTaskParameters(type, id);
    m->GetNextState(Views::taskView);
  }
  bool framedWithin(float seconds) { return home.game.runUntil([&] { return view->framed(); }, seconds) > 0; }
  std::vector<nlohmann::json> outbox() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder.path() / "share_outbox.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  /// Closing reports reach the state machine as "Default".
  static int reports(const engine::LogCapture& log) { return count(log.lines(), "Default"); }

  home_test::HomeWorld home;
  home_test::TempFolder folder;
  Frames frames;
  shell::ShareController share;
  SceneEvents events;
  ShareMomentsView* view = nullptr;
};

struct Kind {
  const char* name;
  int type, id;
  const char* picture;
};

class PhotoKinds : public PhotoMoments, public ::testing::WithParamInterface<Kind> {};

TEST_P(PhotoKinds, FramesWritesTheFramedPictureAndReportsOnce) {
  ASSERT_TRUE(view);
  const Kind k = GetParam();
  engine::LogCapture log;
  photoTask(k.type, k.id);
  ASSERT_TRUE(view->running());
  EXPECT_TRUE(home.shown("ShareMomentsView"));
  ASSERT_TRUE(framedWithin(5.f));
  EXPECT_EQ(view->typePicture, k.picture);
  EXPECT_TRUE(home.shown("BtnShare"));
  EXPECT_TRUE(home.shown("BtnCloseWindow"));
  const int w = view->tempTexture2D.width, h = view->tempTexture2D.height;
  // The frame's opening on a 1080 x 1920 screen, less two pixels a side.
  EXPECT_GT(w, 800);
  EXPECT_GT(h, 700);
  // The cut is opaque and held without its alpha, as the still is.
  EXPECT_EQ(view->tempTexture2D.channels, 3);
  EXPECT_EQ(view->tempTexture2D.rgba.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  const services::Picture cut = view->tempTexture2D;
  // The preview shows the still it took, a square as tall as the screen.
  const engine::Image* preview = view->previewPhoto.get();
  ASSERT_TRUE(preview && preview->picture);
  EXPECT_EQ(preview->picture->width, 1920);
  EXPECT_EQ(preview->picture->height, 1920);
  // Held without its alpha and without the black sides: the window holds it
  // beside the framed cut.
  EXPECT_EQ(preview->picture->channels, 3);
  EXPECT_EQ(preview->picture->rgba.size(), std::size_t{1080} * 1920 * 3);
  // And a screenshot shows it: the frame's opening is not the room seen
  // through an open frame.
  {
    app::SceneRenderer renderer;
    app::Framebuffer withStill(270, 480), openFrame(270, 480);
    renderer.render(home.game.world(), withStill);
    const std::shared_ptr<const services::Picture> still = preview->picture;
    const_cast<engine::Image*>(preview)->picture.reset();
    renderer.render(home.game.world(), openFrame);
    const_cast<engine::Image*>(preview)->picture = still;
    int changed = 0;
    for (int y = 0; y < withStill.height(); ++y)
      for (int x = 0; x < withStill.width(); ++x) changed += withStill.pixel(x, y) != openFrame.pixel(x, y) ? 1 : 0;
    // The opening is over 800 x 700 screen pixels: a sixteenth of that here.
    EXPECT_GT(changed, 800 * 700 / 16 / 2);
  }

  ASSERT_TRUE(home.press("BtnShare"));
  EXPECT_FALSE(view->running());
  EXPECT_FALSE(home.shown("PhotographyContent"));
  const fs::path file = engine::device().cacheFolder() / "Screenshot.png";
  EXPECT_EQ(engine::device().listCache(), std::vector<fs::path>{file});
  const auto png = app::readPng(file);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, w);
  EXPECT_EQ(png->height, h);
  // The file holds the cut's pixels, each opaque.
  int differ = 0;
  for (std::size_t i = 0, j = 0; i + 3 < png->rgba.size() && j + 2 < cut.rgba.size(); i += 4, j += 3)
    differ += png->rgba[i] != cut.rgba[j] || png->rgba[i + 1] != cut.rgba[j + 1] ||
              png->rgba[i + 2] != cut.rgba[j + 2] || png->rgba[i + 3] != 255;
  EXPECT_EQ(differ, 0);
  const std::vector<nlohmann::json> records = outbox();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["text"].get<std::string>().rfind("¡Acompañame en esta aventura!\n", 0), 0u);
  EXPECT_EQ(count(events.lines, std::string("FBShare ") + k.picture), 1);
  EXPECT_EQ(reports(log), 1);
  EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();

  EXPECT_FALSE(preview->picture) << "the still outlives its window";
  view->CloseWindow(true);  // a late close changes nothing
  home.game.runSeconds(0.5f);
  EXPECT_EQ(reports(log), 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, PhotoKinds,
                         ::testing::Values(Kind{"Person", 4, 1, "PERSON_PICTURE"}, Kind{"Cat", 5, 4, "CAT_PICTURE"},
                                           Kind{"Room", 6, 3, "ROOM_PICTURE"}, Kind{"Prop", 7, 1, "PROP_PICTURE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoMoments, TheCameraCentresOnTheRoomPointOrTheProp) {
  ASSERT_TRUE(view);
  EXPECT_EQ(ShareMomentsView::roomPhotoPoint(3), glm::vec2(8.23f, 2.32f));
  EXPECT_EQ(ShareMomentsView::roomPhotoPoint(0), glm::vec2(0.f));
  EXPECT_EQ(ShareMomentsView::roomPhotoPoint(8), glm::vec2(0.f));
  photoTask(6, 9);
  EXPECT_EQ(view->posTargetPhoto, glm::vec3(0.f));
  EXPECT_EQ(view->cameraFocusSize, 3.f);
  ASSERT_TRUE(framedWithin(5.f));
  view->CloseWindow(true);

  RoomEditor* editor = home.find<RoomEditor>();
  ASSERT_TRUE(editor);
  const PropBehaviour* prop = editor->GetPropBehaviour(1);
  ASSERT_TRUE(prop);
  photoTask(7, 1);
  EXPECT_EQ(view->posTargetPhoto, prop->transform().position());
  ASSERT_TRUE(framedWithin(5.f));
  view->CloseWindow(true);

  // A kind outside the table keeps the last centre and zoom, with no picture kind.
  photoTask(9, 1);
  EXPECT_EQ(view->typePicture, "");
  EXPECT_EQ(view->posTargetPhoto, prop->transform().position());
}

TEST_F(PhotoMoments, AFailedReadOrWriteLogsOnceAndStillCloses) {
  ASSERT_TRUE(view);
  for (const bool atWrite : {false, true}) {
    SCOPED_TRACE(atWrite ? "write" : "read");
    frames.failRead = !atWrite;
    frames.failWrite = atWrite;
    engine::LogCapture log;
    photoTask(4, 1);
    if (atWrite) {
      ASSERT_TRUE(framedWithin(5.f));
      ASSERT_TRUE(home.press("BtnShare"));
    } else {
      home.game.runUntil([&] { return !view->running(); }, 5.f);
    }
    EXPECT_FALSE(view->running());
    EXPECT_FALSE(home.shown("PhotographyContent"));
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(reports(log), 1);
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(events.lines.empty());
  }
}

TEST_F(PhotoMoments, TheTestPhotoSendsNoEventAndGivesTheHomeBack) {
  ASSERT_TRUE(view);
  engine::LogCapture log;
  view->ShareMoment(6, 1, true);
  ASSERT_TRUE(framedWithin(5.f));
  ASSERT_TRUE(home.press("BtnShare"));
  EXPECT_EQ(outbox().size(), 1u);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(reports(log), 0);  // the default view opens instead
  EXPECT_TRUE(home.shown("DefaultWindow"));
}

TEST_F(PhotoMoments, WithoutConsentThePhotoIsShownButNotShared) {
  ASSERT_TRUE(view);
  home.game.gc()->setAllowDataCollection(false);
  view->UpdatetextView();
  engine::LogCapture log;
  photoTask(5, 4);
  ASSERT_TRUE(framedWithin(5.f));
  EXPECT_FALSE(home.shown("BtnShare"));
  ASSERT_TRUE(home.press("BtnCloseWindow"));
  EXPECT_FALSE(view->running());
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(reports(log), 1);
}

}  // namespace
