// Sharing a photo: the cache is emptied before the photo is written, the
// outbox keeps the exact text, and a failed capture shares nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "level/game_services.h"
#include "shell/services/share_controller.h"
#include "tables/build_settings.h"

namespace {

namespace fs = std::filesystem;

/// A frame of a set size; a capture writes a one-line file naming the crop.
class FakeFrames : public services::FrameCapture {
 public:
  // The request is recorded before the failure is decided, so asked also holds captures that were
  // refused.
  bool capturePng(const fs::path& file, int width, int height) override {
    asked.push_back({width, height});
    if (failing) return false;
    std::ofstream(file) << width << "x" << height;
    return true;
  }
  // An empty picture is refused even when failing is false. Requests made here are not added to
  // asked, which lists captures of the frame alone.
  bool writePng(const fs::path& file, const services::Picture& picture) override {
    if (failing || picture.empty()) return false;
    std::ofstream(file) << picture.width << "x" << picture.height;
    return true;
  }
  int frameWidth() const override { return 1080; }
  int frameHeight() const override { return 1920; }
  std::vector<std::pair<int, int>> asked;
  bool failing = false;
};

// Gives each test its own folder, preference store and frame source, and hooks them into the
// engine's global slots for as long as the test lives.
class ShareTest : public ::testing::Test {
 protected:
  ShareTest() {
    // The process id and the test's name keep tests running side by side out of each other's
    // folders. Anything left under the same name is removed before the folder is made.
    root = fs::temp_directory_path() /
           ("corvalin-share-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The globals point at members of this fixture, so the destructor must clear them before the
    // members are destroyed.
    engine::setCurrentPrefs(&store);
    engine::device().setCacheBase(root);
    services::install(&frames);
    store.setString("storeURL", "https://store.example/corvalin");
  }
  ~ShareTest() override {
    // The cast gives the null pointer a type, which tells install that it is the frame capture
    // being removed.
    services::install(static_cast<services::FrameCapture*>(nullptr));
    engine::device().setCacheBase({});
    engine::setCurrentPrefs(nullptr);
    fs::remove_all(root);
  }
  // Reads the outbox as one JSON record per line. A file that was never written gives an empty
  // list, while a damaged line makes parse throw and fails the test.
  std::vector<nlohmann::json> outbox() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(root / "share_outbox.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  fs::path root;
  engine::PreferenceStore store;
  FakeFrames frames;
};

TEST_F(ShareTest, ThePhotoReplacesTheCacheAndTheOutboxKeepsTheText) {
  const fs::path cache = engine::device().cacheFolder();
  // The stream is a temporary and closes at the end of the statement, so the old file is complete
  // on disk before the share runs. The listing below must then hold the new photo and nothing
  // else.
  std::ofstream(cache / "old.png") << "old";
  shell::ShareController share(root / "share_outbox.jsonl");
  ASSERT_TRUE(share.TakeSSAndShare());
  EXPECT_EQ(engine::device().listCache(), std::vector<fs::path>{cache / "Screenshot.png"});
  EXPECT_EQ(frames.asked, (std::vector<std::pair<int, int>>{{0, 0}}));  // the whole frame
  const std::vector<nlohmann::json> records = outbox();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["file"], (cache / "Screenshot.png").string());
  EXPECT_EQ(records[0]["subject"], "Share");
  EXPECT_EQ(records[0]["text"], "¡Acompañame en esta aventura!\nhttps://store.example/corvalin");
}

TEST_F(ShareTest, AFailedCaptureSharesNothing) {
  frames.failing = true;
  shell::ShareController share(root / "share_outbox.jsonl");
  EXPECT_FALSE(share.TakeSSAndShare());
  // The second refusal goes through writePng, where both the failing flag and the empty picture
  // stand in the way.
  EXPECT_FALSE(share.ScreenShoot(services::Picture{}));
  EXPECT_TRUE(outbox().empty());
}

TEST_F(ShareTest, TheLevelGrabIsKeptBesideTheSharedPhoto) {
  shell::ShareController share(root / "share_outbox.jsonl");
  // 4 by 2 pixels at four bytes each, 32 bytes in all, so the picture does not count as empty.
  const services::Picture grab{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255)};
  ASSERT_TRUE(share.TakeSSAndShare(shell::ShareController::kText, true, &grab));
  // Order matters: sharing empties the cache, so a grab kept before the share would be gone after
  // it. Keeping it adds no record, which is why the outbox still holds one.
  ASSERT_TRUE(share.ScreenShoot(grab));
  const fs::path cache = engine::device().cacheFolder();
  EXPECT_TRUE(fs::exists(cache / "Screenshot.png"));
  EXPECT_TRUE(fs::exists(cache / "shared img.png")) << "keeping the grab empties nothing";
  EXPECT_EQ(outbox().size(), 1u);
}

// The store address comes from the preference, else from the build; with none
// the text ends where it ends, and the gap is told once.
TEST_F(ShareTest, TheSharedTextCarriesTheStoreAddressOrEndsWithoutALineBreak) {
  shell::ShareController share(root / "share_outbox.jsonl");
  // The fixture's constructor stored an address; without the key the text has to take the one from
  // the build.
  store.deleteKey("storeURL");
  EXPECT_EQ(shell::ShareController::shareText(), std::string(shell::ShareController::kText) + "\n" + CORVALIN_STORE_ADDRESS);
  store.setString("storeURL", "");
  engine::LogCapture log;
  ASSERT_TRUE(share.TakeSSAndShare());
  ASSERT_TRUE(share.TakeSSAndShare());
  const std::vector<nlohmann::json> records = outbox();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["text"], "¡Acompañame en esta aventura!");
  share.Rate();
  // Three calls ran under the capture, two shares and Rate, and together they may leave one such
  // warning. The comparison adds 1 for each line with the phrase, so unrelated warnings are not
  // counted.
  int told = 0;
  for (const std::string& line : log.warnings()) told += line.find("no store address") != std::string::npos;
  EXPECT_EQ(told, 1);
}

}  // namespace
