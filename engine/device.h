#pragma once
// The device the game runs on: local clock, language, screen, links, quitting, launch
// extras, the game's cache folder and network reachability. Everything is settable so
// that tests and the headless build decide what the game sees. This is the only place
// that reads the wall clock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The engine's language numbering; the numbers are stored in preferences.
enum class SystemLanguage : int {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
  Hindi = 43,
};

/// "English", "ChineseSimplified", ...; "Unknown" for numbers outside the list.
std::string_view languageName(SystemLanguage language);

enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

enum class ScreenOrientation : int { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

/// A local calendar time (no time zone: the clock already is local).
struct LocalTime {
  int year = 1;
  int month = 1;      ///< 1 to 12
  int day = 1;        ///< 1 to 31
  int hour = 0;       ///< 0 to 23
  int minute = 0;
  int second = 0;
  int dayOfYear = 1;  ///< 1 to 366
  DayOfWeek dayOfWeek = DayOfWeek::Monday;

  bool operator==(const LocalTime&) const = default;
};

class Device {
 public:
  /// A clock source answers the local time in ticks.
  using Clock = std::function<long long()>;
  using OrientationListener = std::function<void(ScreenOrientation)>;

  /// 100 ns ticks in one second.
  static constexpr long long kTicksPerSecond = 10'000'000;

  Device();

  // ---- Clock ----
  /// Local time now.
  LocalTime now() const;
  /// Local time now in 100 ns ticks since 0001-01-01 00:00 (the value kept in preferences).
  long long ticks() const;
  /// Replaces the clock source; an empty function restores the system clock.
  void setClock(Clock clock);

  static LocalTime toLocalTime(long long ticks);
  /// Ticks of a calendar time; month and day are taken as given (1-based) and values
  /// outside their range roll over. A time beyond the range of ticks gives the
  /// smallest or largest tick value.
  static long long toTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  /// `to` − `from` in seconds, computed as doubles (ticks / 10^7).
  static double secondsBetween(long long fromTicks, long long toTicks);
  /// The system's local clock in ticks.
  static long long systemTicks();

  // ---- Language ----
  /// Read from LANG the first time it is asked, unless set before.
  SystemLanguage systemLanguage() const;
  void setSystemLanguage(SystemLanguage language);
  /// The language of a locale name such as "es_ES.UTF-8"; Unknown when not recognised.
  static SystemLanguage languageFromLocale(std::string_view locale);

  // ---- Screen ----
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Pixels per inch.
  float dpi() const { return dpi_; }
  void setScreenSize(int width, int height);
  void setDpi(float dpi) { dpi_ = dpi; }
  ScreenOrientation orientation() const { return orientation_; }
  /// Listeners run, in subscription order, only when the orientation changes.
  void setOrientation(ScreenOrientation orientation);
  /// Returns an id for `removeOrientationListener`.
  int addOrientationListener(OrientationListener listener);
  void removeOrientationListener(int id);

  // ---- Links, quitting, launch ----
  /// Headless: logged and recorded, nothing is opened.
  void openURL(std::string_view url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  /// Asks the main loop to stop.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void setLaunchExtras(std::map<std::string, std::string> extras) { launchExtras_ = std::move(extras); }
  const std::map<std::string, std::string>& launchExtras() const { return launchExtras_; }
  std::optional<std::string> launchExtra(std::string_view key) const;

  // ---- Cache folder ----
  /// Folder under which "corvalin-cache" is made; default the system temporary folder.
  void setCacheBase(std::filesystem::path base) { cacheBase_ = std::move(base); }
  /// "<base>/corvalin-cache", created when missing. Empty (and logged) when it cannot be
  /// made or is not the game's own folder (a symbolic link, another owner).
  std::filesystem::path cacheFolder() const;
  /// Regular files directly inside the cache folder, sorted by name.
  std::vector<std::filesystem::path> listCache() const;
  /// Deletes the regular files directly inside the cache folder; links and folders are
  /// left alone. Returns how many files were deleted.
  int clearCache() const;

  // ---- Network ----
  bool networkReachable() const { return networkReachable_; }
  void setNetworkReachable(bool reachable) { networkReachable_ = reachable; }

 private:
  Clock clock_;
  mutable std::optional<SystemLanguage> language_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  float dpi_ = 420.f;
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  std::vector<std::pair<int, OrientationListener>> orientationListeners_;
  int nextListenerId_ = 1;
  std::vector<std::string> openedURLs_;
  bool quitRequested_ = false;
  std::map<std::string, std::string> launchExtras_;
  std::filesystem::path cacheBase_;
  bool networkReachable_ = false;
};

/// The process-wide device.
Device& device();

}  // namespace engine
