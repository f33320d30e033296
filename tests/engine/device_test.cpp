/*
 * Checks the Device services: calendar and tick conversion, the replaceable clock, language
 * detection, screen orientation, launch data and the cache folder. The clock tests treat time as a
 * signed 64-bit count of 100-nanosecond ticks and probe both ends of that range. Most tests use a
 * fresh Device, but the language test also changes the process environment and has to put it back.
 * The cache tests work in a temporary folder of their own and plant links there to show that
 * listing and clearing stay inside the cache.
 */
#include "engine/device.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(DeviceClock, TicksCountFromYearOne) {
  EXPECT_EQ(Device::toTicks(1, 1, 1), 0);
  EXPECT_EQ(Device::toTicks(1970, 1, 1), 621'355'968'000'000'000LL);
  // 2024 is a leap year, so 29 February lies between these dates and the distance is two days, not
  // one.
  EXPECT_EQ(Device::toTicks(2024, 3, 1) - Device::toTicks(2024, 2, 28), 2 * 86'400 * Device::kTicksPerSecond);
  EXPECT_EQ(Device::toTicks(2023, 13, 1), Device::toTicks(2024, 1, 1)) << "months roll over";
  EXPECT_EQ(Device::toTicks(2024, 1, 0), Device::toTicks(2023, 12, 31)) << "days roll over";
}

TEST(DeviceClock, LocalTimeFieldsFromTicks) {
  struct Case {
    long long ticks;
    LocalTime expected;
  };
  // Day of year counts from 1, so 29 February 2000 is 31 + 29 = 60, and so is 1 March 2025 with 31
  // + 28 + 1. The last case adds one tick less than a full second, which must be dropped and not
  // rounded up to 19:00:01.
  const Case cases[] = {
      {Device::toTicks(2024, 12, 31, 23, 59, 59), {2024, 12, 31, 23, 59, 59, 366, DayOfWeek::Tuesday}},
      {Device::toTicks(2023, 12, 31, 0, 0, 0), {2023, 12, 31, 0, 0, 0, 365, DayOfWeek::Sunday}},
      {Device::toTicks(2000, 2, 29, 12, 30, 5), {2000, 2, 29, 12, 30, 5, 60, DayOfWeek::Tuesday}},
      {0, {1, 1, 1, 0, 0, 0, 1, DayOfWeek::Monday}},
      {Device::toTicks(2025, 3, 1, 19, 0, 0) + 9'999'999, {2025, 3, 1, 19, 0, 0, 60, DayOfWeek::Saturday}},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::toLocalTime(c.ticks), c.expected) << c.ticks;
}

TEST(DeviceClock, ExtremeValuesSaturateOrConvertWithoutOverflow) {
  constexpr long long kLowest = std::numeric_limits<long long>::min();
  constexpr long long kHighest = std::numeric_limits<long long>::max();
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  constexpr int kMinInt = std::numeric_limits<int>::min();
  struct Case {
    int year, month, day, hour, minute, second;
    long long expected;
  };
  // A signed 64-bit tick count reaches about 29,227 years either side of its zero, so years 30000
  // and -30000 must saturate while the last case still fits. The extreme ints also check that sums
  // of days, hours and seconds do not overflow on the way.
  const Case cases[] = {
      {kMaxInt, 1, 1, 0, 0, 0, kHighest},        {kMinInt, 1, 1, 0, 0, 0, kLowest},
      {2024, kMaxInt, 1, 0, 0, 0, kHighest},     {2024, kMinInt, 1, 0, 0, 0, kLowest},
      {2024, 1, kMaxInt, kMaxInt, kMaxInt, kMaxInt, kHighest},
      {2024, 1, kMinInt, kMinInt, kMinInt, kMinInt, kLowest},
      {30000, 1, 1, 0, 0, 0, kHighest},          {-30000, 1, 1, 0, 0, 0, kLowest},
      // Large but representable: 2^31 seconds past the year 2024.
      {2024, 1, 1, 0, 0, kMaxInt, Device::toTicks(2024, 1, 1) + static_cast<long long>(kMaxInt) * 10'000'000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Device::toTicks(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;

  // The ends of the tick range are calendar times too; a round trip keeps them.
  for (long long ticks : {kLowest, kLowest + 1, static_cast<long long>(0x8000000007000000ULL), -1LL, kHighest - 1,
                          kHighest}) {
    const LocalTime t = Device::toLocalTime(ticks);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.hour < 24 && t.second < 60) << ticks;
    const long long back = Device::toTicks(t.year, t.month, t.day, t.hour, t.minute, t.second);
    // LocalTime holds whole seconds, so the way back may lose up to 9,999,999 ticks but must never
    // land later than the start, even for negative ticks. At kLowest the whole second lies below
    // the range; toTicks saturates to kLowest, and the difference is 0.
    EXPECT_LE(ticks - back, 9'999'999) << ticks;
    EXPECT_GE(ticks - back, 0) << ticks;
  }
  EXPECT_EQ(Device::toLocalTime(-1), (LocalTime{0, 12, 31, 23, 59, 59, 366, DayOfWeek::Sunday})) << "1 BC is a leap year";
}

TEST(DeviceClock, InjectedClockDrivesNowAndTicks) {
  Device d;
  long long t = Device::toTicks(2025, 6, 1, 8, 0, 0);
  // The lambda holds t by reference, so changing t moves the device's time without another call.
  // It must not be called after t is gone; here the clock is replaced before the test ends.
  d.setClock([&t] { return t; });
  EXPECT_EQ(d.ticks(), t);
  EXPECT_EQ(d.now().hour, 8);
  const long long start = d.ticks();
  // Adds 90.5 seconds, which takes the clock from 08:00:00 to 08:01:30 and explains the minute of
  // 1 below.
  t += 90 * Device::kTicksPerSecond + 5'000'000;
  // Doubles of tick counts near year 2025 resolve about 10 µs.
  EXPECT_NEAR(Device::secondsBetween(start, d.ticks()), 90.5, 1e-4);
  EXPECT_EQ(d.now().minute, 1);
  EXPECT_LT(Device::secondsBetween(d.ticks(), start), 0.0);

  // A null clock brings back the system clock. The bounds are wide because the real date is
  // unknown to the test.
  d.setClock(nullptr);
  const long long system = d.ticks();
  EXPECT_GT(system, Device::toTicks(2020, 1, 1));
  EXPECT_LT(system, Device::toTicks(2200, 1, 1));
}

TEST(DeviceLanguage, LocaleNamesMapToTheEngineNumbering) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // Encoding and modifier suffixes are ignored and letter case does not matter, as DE_de shows.
  // For zh the region decides between the simplified and traditional forms, and a bare zh gives
  // the plain Chinese value.
  for (Case c : {Case{"es_ES.UTF-8", SystemLanguage::Spanish}, Case{"en_US", SystemLanguage::English},
                 Case{"en", SystemLanguage::English}, Case{"pt_BR.utf8", SystemLanguage::Portuguese},
                 Case{"fr_FR@euro", SystemLanguage::French}, Case{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                 Case{"zh_TW", SystemLanguage::ChineseTraditional}, Case{"zh", SystemLanguage::Chinese},
                 Case{"nb_NO", SystemLanguage::Norwegian}, Case{"sr_RS@latin", SystemLanguage::SerboCroatian},
                 Case{"DE_de", SystemLanguage::German}, Case{"hi_IN", SystemLanguage::Hindi},
                 Case{"C", SystemLanguage::Unknown}, Case{"POSIX", SystemLanguage::Unknown},
                 Case{"", SystemLanguage::Unknown}, Case{"xx_YY", SystemLanguage::Unknown}}) {
    EXPECT_EQ(Device::languageFromLocale(c.locale), c.language) << c.locale;
  }
  // Compared as integers, so that inserting or reordering enumerators fails here even when the
  // names still match.
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Spanish), 34);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Hindi), 43);
  EXPECT_EQ(languageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
  EXPECT_EQ(languageName(SystemLanguage::SerboCroatian), "SerboCroatian");
  EXPECT_EQ(languageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(DeviceLanguage, ReadOnceFromLangUnlessSet) {
  const char* old = std::getenv("LANG");
  // Copied before the first setenv, since changing the environment may invalidate the pointer
  // returned by getenv.
  const std::string saved = old ? old : "";
  ::setenv("LANG", "es_ES.UTF-8", 1);
  Device d;
  EXPECT_EQ(d.systemLanguage(), SystemLanguage::Spanish);
  ::setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(d.systemLanguage(), SystemLanguage::Spanish) << "read once";
  d.setSystemLanguage(SystemLanguage::Japanese);
  EXPECT_EQ(d.systemLanguage(), SystemLanguage::Japanese);
  Device preset;
  // Set before any read, so the explicit choice must win over LANG, which says English at this
  // point.
  preset.setSystemLanguage(SystemLanguage::French);
  EXPECT_EQ(preset.systemLanguage(), SystemLanguage::French);
  // The environment is shared by the whole process, so later tests would see the change. An unset
  // variable is removed again instead of being set to an empty string; old serves here just as a
  // flag.
  if (old) ::setenv("LANG", saved.c_str(), 1); else ::unsetenv("LANG");
}

TEST(DeviceScreen, DefaultsAndOrientationListenersRunOnChangeOnly) {
  Device d;
  EXPECT_EQ(d.screenWidth(), 1080);
  EXPECT_EQ(d.screenHeight(), 1920);
  EXPECT_EQ(d.dpi(), 420.f);
  EXPECT_EQ(d.orientation(), ScreenOrientation::Portrait);

  std::vector<std::string> calls;
  // Each entry joins a listener's letter with the number of the new orientation, so the vector
  // shows both the order of the calls and their argument: a3 is the first listener told of value
  // 3.
  const int first = d.addOrientationListener([&](ScreenOrientation o) { calls.push_back("a" + std::to_string(int(o))); });
  d.addOrientationListener([&](ScreenOrientation o) { calls.push_back("b" + std::to_string(int(o))); });
  // Portrait is already the default, so this call changes nothing and must not notify.
  d.setOrientation(ScreenOrientation::Portrait);
  EXPECT_TRUE(calls.empty());
  d.setOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3"}));
  d.removeOrientationListener(first);
  d.setOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3", "b1"}));
}

TEST(DeviceServices, UrlsAreRecordedQuitIsAFlagExtrasAreReadable) {
  Device d;
  LogCapture capture;
  d.openURL("https://example.invalid/privacy");
  EXPECT_EQ(d.openedURLs(), std::vector<std::string>{"https://example.invalid/privacy"});
  EXPECT_TRUE(capture.contains("https://example.invalid/privacy"));
  EXPECT_FALSE(d.quitRequested());
  // Quitting sets a flag that the caller has to poll; the process carries on, as the lines after
  // it need.
  d.quit();
  EXPECT_TRUE(d.quitRequested());
  d.setLaunchExtras({{"namestring", "Ana"}});
  EXPECT_EQ(d.launchExtra("namestring"), "Ana");
  EXPECT_EQ(d.launchExtra("other"), std::nullopt);
  EXPECT_FALSE(d.networkReachable());
  d.setNetworkReachable(true);
  EXPECT_TRUE(d.networkReachable());
}

class CacheFolder : public ::testing::Test {
 protected:
  CacheFolder() {
    // The random number and process id keep test runs that happen at the same time out of each
    // other's folders.
    base = fs::temp_directory_path() / ("corvalin-dev-" + std::to_string(std::random_device{}()) + std::to_string(::getpid()));
    fs::create_directories(base);
    d.setCacheBase(base);
  }
  ~CacheFolder() override {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    // remove_all deletes symbolic links themselves and does not follow them.
    fs::remove_all(base, ec);
  }
  fs::path base;
  Device d;
};

TEST_F(CacheFolder, ListsAndClearsOnlyItsOwnRegularFiles) {
  // The base folder starts empty, so this call is what creates the cache folder that the next
  // checks and files depend on.
  const fs::path cache = d.cacheFolder();
  ASSERT_EQ(cache, base / "corvalin-cache");
  ASSERT_TRUE(fs::is_directory(cache));
  std::ofstream(cache / "Screenshot.png") << "png";
  std::ofstream(cache / "b.tmp") << "x";
  fs::create_directory(cache / "sub");
  std::ofstream(cache / "sub" / "inner") << "kept";
  std::ofstream(base / "outside.txt") << "kept";
  // Neither link may be listed, followed or removed: following the first would reach outside.txt,
  // and following the second would reach the whole base folder.
  fs::create_symlink(base / "outside.txt", cache / "link-to-outside");
  fs::create_directory_symlink(base, cache / "link-to-base");

  // The order is part of the expectation: capital S sorts before lower-case b. The subfolder, its
  // contents and both links are left out, hence the count of 2 below.
  EXPECT_EQ(d.listCache(), (std::vector<fs::path>{cache / "Screenshot.png", cache / "b.tmp"}));
  EXPECT_EQ(d.clearCache(), 2);
  EXPECT_TRUE(d.listCache().empty());
  EXPECT_TRUE(fs::exists(base / "outside.txt"));
  EXPECT_TRUE(fs::exists(cache / "sub" / "inner"));
  EXPECT_TRUE(fs::is_symlink(cache / "link-to-outside"));
}

TEST_F(CacheFolder, AFolderNameThatIsALinkIsNotUsed) {
  fs::create_directory(base / "elsewhere");
  std::ofstream(base / "elsewhere" / "precious") << "kept";
  // The link has to exist before the first cacheFolder call, which would otherwise create a real
  // folder of that name. An empty path is the refusal, and listing and clearing must then do
  // nothing.
  fs::create_directory_symlink(base / "elsewhere", base / "corvalin-cache");
  LogCapture capture;
  EXPECT_TRUE(d.cacheFolder().empty());
  EXPECT_TRUE(d.listCache().empty());
  EXPECT_EQ(d.clearCache(), 0);
  EXPECT_TRUE(fs::exists(base / "elsewhere" / "precious"));
  EXPECT_TRUE(capture.contains("corvalin-cache"));
}

}  // namespace
}  // namespace engine
