/*
 * Exercises asset look-up against real files in a temporary folder: text, sprites, the checks on
 * paths and links, and the choice of the default assets folder. The fixture puts the assets root
 * one level below its base, so a test can plant files outside the root and still have them removed
 * at the end. Tests write files or register entries, look them up through the shared `res`, and
 * often read the captured log to tell a refusal from a plain miss. Changing the root in mid-test
 * shows that earlier results do not carry over.
 */
#include "engine/resources.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder tree and a `Resources` already pointed at it.
class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    // The random number and the process id keep test programs running at the same time out of each
    // other's folders.
    base = fs::temp_directory_path() / ("corvalin-res-" + std::to_string(std::random_device{}()) + std::to_string(::getpid()));
    root = base / "assets";
    fs::create_directories(root / "TowerTemplates");
    fs::create_directories(root / "GUI_Hints");
    res.setRoot(root);
  }
  ~ResourcesTest() override {
    std::error_code ec;
    // The error code form does not throw on a failed removal, which in a destructor would end the
    // program. Links are removed themselves, not followed, so a link back to `base` does no harm.
    fs::remove_all(base, ec);
  }
  void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so a look-up right
    // after it sees all the bytes.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Builds just the first 29 bytes of a PNG: signature and chunk start (16), width and height with
  // the high byte first (8), and the five remaining header fields. There is no checksum or pixel
  // data, so a sprite loaded from it shows that the header is enough.
  static std::string png(std::uint32_t w, std::uint32_t h) {
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    return bytes + std::string("\x08\x06\0\0\0", 5);
  }

  fs::path base;
  fs::path root;
  Resources res;
};

// Files appear in reverse order of preference (.csv, .txt, bare name), so each new one must win
// over those already there. It also shows that an earlier answer is not reused once a better match
// exists.
TEST_F(ResourcesTest, TextTriesTheExtensionsInOrder) {
  write(root / "TowerTemplates/stars.csv", "csv");
  EXPECT_EQ(res.loadText("TowerTemplates/stars"), "csv");
  write(root / "TowerTemplates/stars.txt", "txt");
  EXPECT_EQ(res.loadText("TowerTemplates/stars"), "txt");
  write(root / "TowerTemplates/stars", "bare");
  EXPECT_EQ(res.loadText("TowerTemplates/stars"), "bare");
  EXPECT_EQ(res.loadText("TowerTemplates/stars.csv"), "csv") << "a full name works too";
  // The bare name is tried first and finds this folder, which must not end the search before
  // `.txt`.
  fs::create_directories(root / "CSV/PropRoomName");
  write(root / "CSV/PropRoomName.txt", "a folder of the same name is skipped");
  EXPECT_EQ(res.loadText("CSV/PropRoomName"), "a folder of the same name is skipped");
}

TEST_F(ResourcesTest, RegisteredTextWinsAndAByteOrderMarkIsDropped) {
  // The literal is split because the digit 1 would otherwise be read as part of the `\xBF` escape.
  write(root / "TowerTemplates/td1 - 3.txt", "\xEF\xBB\xBF" "1,2");
  EXPECT_EQ(res.loadText("TowerTemplates/td1 - 3"), "1,2");
  // Registered after the file was read, and still it takes over.
  res.addText("TowerTemplates/td1 - 3", "from memory");
  EXPECT_EQ(res.loadText("TowerTemplates/td1 - 3"), "from memory");
  res.addText("CSV/DialoguesESP", "only in memory");
  EXPECT_TRUE(res.exists("CSV/DialoguesESP"));
  EXPECT_EQ(res.loadText("CSV/DialoguesESP"), "only in memory");
}

// `exists` serves as a silent probe, while `loadText` reports a miss with the path asked for.
TEST_F(ResourcesTest, MissingTextIsAbsentWithALogLineButExistsStaysQuiet) {
  LogCapture capture;
  EXPECT_FALSE(res.exists("TowerTemplates/td1 - 999"));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(res.loadText("TowerTemplates/td1 - 999"), std::nullopt);
  EXPECT_TRUE(capture.contains("TowerTemplates/td1 - 999"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
  // The targets really exist, so the refusals below cannot be mistaken for missing files.
  write(base / "secret.txt", "secret");
  write(base / "secret.png", png(1, 1));
  fs::create_symlink(base / "secret.txt", root / "link.txt");
  fs::create_symlink(base, root / "up");
  // The path is judged before the registry is asked, so registering a bad name does not make it
  // readable.
  res.addText("../secret", "registered under a bad name");
  // The length of 8 keeps the zero byte and the `x` after it; without it the string would be plain
  // `secret`.
  const std::vector<std::string> paths{"../secret", "TowerTemplates/../../secret", "..", (base / "secret").string(),
                                      std::string("secret\0x", 8), "", "link", "up/secret"};
  for (const std::string& path : paths) {
    LogCapture capture;
    EXPECT_EQ(res.loadText(path), std::nullopt) << path;
    EXPECT_FALSE(res.exists(path)) << path;
    EXPECT_EQ(res.loadSprite(path), std::nullopt) << path;
    EXPECT_FALSE(capture.lines().empty()) << path;
  }
  // Two dots are refused as a whole path component, not wherever they occur in a name.
  write(root / "a..b.txt", "dots inside a name are fine");
  EXPECT_EQ(res.loadText("a..b"), "dots inside a name are fine");
}

TEST_F(ResourcesTest, SpritesComeFromTheRegistryOrAPngHeader) {
  write(root / "GUI_Hints/moves.png", png(128, 64));
  // The sprite keeps the full path it was asked for and takes its short name from the last
  // component.
  EXPECT_EQ(res.loadSprite("GUI_Hints/moves"), (Sprite{"GUI_Hints/moves", "moves", 128, 64}));
  res.addSprite("GUI_Hints/moves", 1, 2);
  EXPECT_EQ(res.loadSprite("GUI_Hints/moves")->width, 1);

  LogCapture capture;
  write(root / "GUI_Hints/fake.png", "not an image at all, just text");
  EXPECT_EQ(res.loadSprite("GUI_Hints/fake"), std::nullopt);
  EXPECT_TRUE(capture.contains("fake.png"));
  // Twenty bytes end right after the width, so the height is missing.
  write(root / "GUI_Hints/short.png", png(5, 5).substr(0, 20));
  EXPECT_EQ(res.loadSprite("GUI_Hints/short"), std::nullopt);
  EXPECT_EQ(res.loadSprite("GUI_Hints/none"), std::nullopt);
  EXPECT_TRUE(capture.contains("GUI_Hints/none"));
}

// Sizes differ between the two roots, so a sprite kept from the old root would show up as 128
// wide.
TEST_F(ResourcesTest, ASpriteReadBeforeANewRootIsReadAgainFromTheNewOne) {
  write(root / "GUI_Hints/moves.png", png(128, 64));
  EXPECT_EQ(res.loadSprite("GUI_Hints/moves")->width, 128);
  write(base / "other/GUI_Hints/moves.png", png(32, 16));
  res.setRoot(base / "other");
  EXPECT_EQ(res.loadSprite("GUI_Hints/moves"), (Sprite{"GUI_Hints/moves", "moves", 32, 16}));
  // This folder is never created: setting such a root is accepted, and the look-up then finds
  // nothing.
  res.setRoot(base / "empty");
  EXPECT_EQ(res.loadSprite("GUI_Hints/moves"), std::nullopt);
}

// Each read checks where a link leads now: one read inside before does not let
// it lead out later.
TEST_F(ResourcesTest, ALinkTurnedOutOfTheFolderIsRefusedAfterAReadInside) {
  write(root / "inside.txt", "inside");
  write(base / "secret.txt", "secret");
  fs::create_symlink(root / "inside.txt", root / "moved.txt");
  EXPECT_EQ(res.loadText("moved"), "inside");
  // The same name now leads elsewhere, so a verdict remembered from the first read would let the
  // outside text through.
  fs::remove(root / "moved.txt");
  fs::create_symlink(base / "secret.txt", root / "moved.txt");
  LogCapture capture;
  EXPECT_EQ(res.loadText("moved"), std::nullopt);
  EXPECT_FALSE(res.exists("moved"));
  EXPECT_TRUE(capture.contains("leads outside the assets folder"));
  EXPECT_EQ(res.loadText("inside"), "inside");
}

// Links that stay inside the folder are followed to the file, however they
// chain; what is not a regular file is passed over for the next extension.
TEST_F(ResourcesTest, LinksInsideTheFolderLeadToTheirFileAndOtherKindsArePassedOver) {
  write(root / "real/a.txt", "a");
  fs::create_directory_symlink(root / "real", root / "alias");
  fs::create_symlink(root / "real/a.txt", root / "one.txt");
  // A relative target counts from the link's own folder, so this chain runs `two.txt`, `one.txt`,
  // `real/a.txt`.
  fs::create_symlink("one.txt", root / "two.txt");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a look-up
  // that did so would hang the test.
  ASSERT_EQ(::mkfifo((root / "pipe.txt").c_str(), 0600), 0);
  write(root / "pipe.csv", "after the pipe");
  fs::create_directories(root / "folder.txt");
  write(root / "folder.csv", "after the folder");
  write(root / "tiny.png", png(3, 2));
  fs::create_symlink(root / "tiny.png", root / "real/linked.png");
  const std::vector<std::pair<std::string, std::string>> texts{
      {"alias/a", "a"}, {"one", "a"}, {"two", "a"}, {"pipe", "after the pipe"}, {"folder", "after the folder"}};
  // The second round reaches the same files through a link to the root. The links inside still
  // name the real folder, so the check has to compare resolved locations and not the spelling of
  // the root.
  for (const bool linkedRoot : {false, true}) {
    if (linkedRoot) {
      fs::create_directory_symlink(root, base / "linked");
      res.setRoot(base / "linked");
    }
    for (const auto& [path, text] : texts) {
      EXPECT_EQ(res.loadText(path), text) << path << (linkedRoot ? " through a linked root" : "");
      EXPECT_TRUE(res.exists(path)) << path;
    }
    EXPECT_EQ(res.loadSprite("alias/linked"), (Sprite{"alias/linked", "linked", 3, 2}));
    EXPECT_FALSE(res.exists("real")) << "a folder is no text";
  }
}

// Every look-up, whatever it finds, gives back what it opened: a game that
// resolves its assets for hours must not run out of descriptors.
TEST_F(ResourcesTest, LookingFilesUpKeepsNothingOpen) {
  write(root / "plain.txt", "plain");
  ASSERT_EQ(::mkfifo((root / "pipe.txt").c_str(), 0600), 0);
  fs::create_directories(root / "folder.txt");
  write(base / "outside.txt", "outside");
  fs::create_symlink(base / "outside.txt", root / "out.txt");
  fs::create_symlink(root / "gone.txt", root / "dangling.txt");
  write(root / "tiny.png", png(3, 2));
  const auto lookUpAll = [&] {
    // One path per outcome: a regular file, a pipe, a folder, a link leading outside, a link to
    // nothing, and no file at all.
    for (const char* path : {"plain", "pipe", "folder", "out", "dangling", "missing"}) {
      (void)res.loadText(path);
      (void)res.exists(path);
    }
    (void)res.loadSprite("tiny");
  };
  const auto openCount = [] {
    std::error_code ec;
    // Listing the folder opens a descriptor of its own. It is counted in both measurements, so the
    // comparison still holds.
    const auto n = std::distance(fs::directory_iterator("/proc/self/fd", ec), fs::directory_iterator());
    return ec ? -1 : n;
  };
  lookUpAll();  // whatever the first look-ups open for good (the log) is open before counting
  const auto before = openCount();
  if (before < 0) GTEST_SKIP() << "no /proc to count descriptors in";
  // A single descriptor left open in any round would already raise the count.
  for (int i = 0; i < 20; ++i) lookUpAll();
  EXPECT_EQ(openCount(), before);
  EXPECT_EQ(res.loadText("plain"), "plain");
}

// Files are checked against the root they are read from: after a move, a link
// back into the old root leads outside.
TEST_F(ResourcesTest, ALinkIntoTheOldRootIsRefusedAfterANewRoot) {
  write(root / "kept.txt", "the old root's text");
  EXPECT_EQ(res.loadText("kept"), "the old root's text");
  fs::create_directories(base / "other");
  // The target is an absolute path into the first root, which was a valid place to read from until
  // the root changed.
  fs::create_symlink(root / "kept.txt", base / "other" / "back.txt");
  write(base / "other" / "own.txt", "the new root's text");
  res.setRoot(base / "other");
  LogCapture capture;
  EXPECT_EQ(res.loadText("back"), std::nullopt);
  EXPECT_TRUE(capture.contains("leads outside the assets folder"));
  EXPECT_EQ(res.loadText("own"), "the new root's text");
}

// --- the default assets folder ---------------------------------------------------------------

struct AssetsLayoutCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::vector<std::string> folders;  // created under the temporary base
  std::string executable;            // relative to the base
  std::string expected;              // relative to the base; "" for the working folder's "assets"
};

// Adds parameters through the interface class, because `ResourcesTest` already brings in the test
// base class and `TestWithParam` would bring it in twice.
class DefaultAssetsRootTest : public ResourcesTest, public ::testing::WithParamInterface<AssetsLayoutCase> {};

TEST_P(DefaultAssetsRootTest, FindsTheFolderBesideTheProgramThenTheInstalledOne) {
  const AssetsLayoutCase& c = GetParam();
  for (const std::string& folder : c.folders) fs::create_directories(base / folder);
  // The program file itself is not created: the answer depends on its path and on the folders
  // around it.
  const fs::path found = defaultAssetsRoot(base / c.executable);
  EXPECT_EQ(found, c.expected.empty() ? fs::path("assets") : base / c.expected);
}

// The installed place is reached from the program's folder by going up one level:
// `usr/bin/corvalin` leads to `usr/share/corvalin/assets`. With folders in both places the one
// beside the program wins, and a `share/corvalin` without `assets` in it does not count.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DefaultAssetsRootTest,
    ::testing::Values(
        AssetsLayoutCase{"BuildFolder", {"build/assets"}, "build/corvalin", "build/assets"},
        AssetsLayoutCase{"Installed", {"usr/bin", "usr/share/corvalin/assets"}, "usr/bin/corvalin",
                         "usr/share/corvalin/assets"},
        AssetsLayoutCase{"BesideWinsOverInstalled", {"usr/bin/assets", "usr/share/corvalin/assets"},
                         "usr/bin/corvalin", "usr/bin/assets"},
        AssetsLayoutCase{"InstalledWithoutAssets", {"usr/bin", "usr/share/corvalin"}, "usr/bin/corvalin", ""},
        AssetsLayoutCase{"NothingPackaged", {"opt/bin"}, "opt/bin/corvalin", ""}),
    [](const ::testing::TestParamInfo<AssetsLayoutCase>& info) { return std::string(info.param.name); });

// The entry beside the program must be a directory; a regular file of that name is passed over, as
// if nothing were there.
TEST_F(ResourcesTest, AFileNamedAssetsIsNoAssetsFolder) {
  fs::create_directories(base / "bin");
  write(base / "bin/assets", "not a folder");
  EXPECT_EQ(defaultAssetsRoot(base / "bin/corvalin"), fs::path("assets"));
  EXPECT_EQ(defaultAssetsRoot(fs::path()), fs::path("assets")) << "no executable known";
}

// The test programs run from the build folder, which links the source tree's assets.
TEST(DefaultAssetsRoot, TheBuildFolderLeadsToThePackagedAssets) {
  const fs::path exe = executablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::is_regular_file(exe)) << exe;
  // No `setRoot` here: a new object takes its root from the running program's location, so this
  // test needs the build folder's `assets` in place.
  const Resources fresh;
  EXPECT_EQ(fresh.root(), exe.parent_path() / "assets");
  EXPECT_TRUE(fresh.exists("CSV/PropRoomName")) << fresh.root();
}

}  // namespace
}  // namespace engine
