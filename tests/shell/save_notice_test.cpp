// The notice that progress cannot be saved: shown once in the game, in whichever
// scene the store refuses its file, and never while saving works.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "shell/save_notice.h"
#include "shell/shell_fixture.h"

namespace {

using shell_test::ShellWorld;

SaveNotice* notice(ShellWorld& s) { return s.world().findObjectOfType<SaveNotice>(true); }

bool shown(ShellWorld& s) {
  SaveNotice* n = notice(s);
  return n && n->panel.get() && n->panel.get()->activeInHierarchy() && n->label.get() &&
         n->label.get()->text == SaveNotice::kMessage;
}

TEST(SaveNoticeTest, ShowsOnceWhenTheStoreCannotSaveAndOutlastsSceneLoads) {
  ShellWorld s;
  engine::LogCapture log;
  // A folder that does not exist cannot hold the file: saving is refused.
  s.store.open(std::filesystem::temp_directory_path() / "corvalin-no-such-folder-4711" / "prefs.db");
  ASSERT_TRUE(s.store.savesRefused());
  s.launch();
  EXPECT_GT(s.runUntil([&] { return shown(s); }, 1.f), 0) << "the player is told at once";
  s.runSeconds(4.5f);
  EXPECT_FALSE(shown(s)) << "the notice goes after a few seconds";
  s.world().scenes().loadScene("RoomTest");
  s.runSeconds(1.f);
  ASSERT_NE(notice(s), nullptr) << "the notice outlasts the splash";
  EXPECT_FALSE(shown(s)) << "and is not shown a second time";
  EXPECT_TRUE(log.contains(std::string(SaveNotice::kMessage)));
}

TEST(SaveNoticeTest, StaysHiddenWhileSavingWorks) {
  ShellWorld s;
  s.launch();
  s.runSeconds(1.f);
  ASSERT_NE(notice(s), nullptr);
  EXPECT_FALSE(shown(s));
}

}  // namespace
