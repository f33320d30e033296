/*
 * Supplies the game with local time, a language, screen state and a cache folder on disk, each
 * read from the system or from a value set by the caller. Time travels as one tick count: ticks()
 * takes it from the replaceable clock or from systemTicks, toLocalTime splits it into calendar
 * fields, and toTicks joins such fields again, both counting days from kDayOne. Cache work first
 * goes through cacheFolder, which creates and checks the folder, and then through
 * forEachRegularFile. An empty path from cacheFolder means that there is no usable cache, and the
 * callers then do nothing.
 */
#include "engine/device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;

constexpr long long kTicksPerDay = 86'400LL * Device::kTicksPerSecond;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr long long kUnixEpochTicks = 621'355'968'000'000'000LL;

// Day 0 of the tick count. It lies 719,162 days before 1970-01-01, and 719,162 * 864,000,000,000
// ticks gives kUnixEpochTicks, so the two constants must stay in step.
constexpr chr::sys_days kDayOne = chr::sys_days{chr::year{1} / chr::January / 1};

// Rounds towards minus infinity, where plain division rounds towards zero. Times before year 1 and
// months before January thus fall into the earlier day or year: floorDiv(-1, 12) is -1, not 0.
long long floorDiv(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Indexed by the number of each SystemLanguage, so the order must follow the enum exactly. That is
// why "Unknown" (42) stands before "Hindi" (43).
constexpr std::array<std::string_view, 44> kLanguageNames{
    "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian",     "Catalan",           "Chinese",
    "Czech",     "Danish",     "Dutch",     "English",    "Estonian",      "Faroese",           "Finnish",
    "French",    "German",     "Greek",     "Hebrew",     "Hungarian",     "Icelandic",         "Indonesian",
    "Italian",   "Japanese",   "Korean",    "Latvian",    "Lithuanian",    "Norwegian",         "Polish",
    "Portuguese", "Romanian",  "Russian",   "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",   "Thai",       "Turkish",   "Ukrainian",  "Vietnamese",    "ChineseSimplified", "ChineseTraditional",
    "Unknown",   "Hindi"};

struct LanguageCode {
  std::string_view code;  // ISO 639-1 (and a few older codes)
  SystemLanguage language;
};

// Compared exactly with a lower-cased code, so entries must be written in lower case. Several
// codes may lead to one language, as "no", "nb" and "nn" do.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, and a plain char may be negative for
  // bytes above 127, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Calls `visit(dirFd, name)` for each regular file directly inside `folder`, without
// following any symbolic link (the folder itself included).
template <typename Visit>
void forEachRegularFile(const fs::path& folder, Visit&& visit) {
  // The open descriptor stays bound to this very folder, so the later calls relative to it still
  // reach the same folder if its path is renamed or replaced.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    log().warn("Device: cannot open the cache folder \"{}\": {}", folder.string(), std::strerror(errno));
    return;
  }
  // On success the stream takes over dirFd and closedir closes it too; the descriptor is closed by
  // hand only when this call fails.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    // This test also drops "." and "..", which are directories, and entries that vanished after
    // they were read.
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  // Visited after the listing, so that deleting does not disturb it.
  for (const std::string& name : names) visit(dirFd, name.c_str());
  ::closedir(dir);
}

}  // namespace

std::string_view languageName(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

Device::Device() = default;

long long Device::systemTicks() {
  const auto now = chr::system_clock::now();
  const auto sinceEpoch = chr::duration_cast<chr::duration<long long, std::ratio<1, kTicksPerSecond>>>(now.time_since_epoch());
  const std::time_t seconds = chr::system_clock::to_time_t(now);
  std::tm local{};
  long long offsetSeconds = 0;
  // The offset in force at this moment, daylight saving included, so ticks can jump forwards or
  // back when it changes. If the conversion fails, the offset stays 0 and the result is UTC.
  if (::localtime_r(&seconds, &local)) offsetSeconds = local.tm_gmtoff;
  return kUnixEpochTicks + sinceEpoch.count() + offsetSeconds * kTicksPerSecond;
}

long long Device::ticks() const { return clock_ ? clock_() : systemTicks(); }

LocalTime Device::now() const { return toLocalTime(ticks()); }

void Device::setClock(Clock clock) { clock_ = std::move(clock); }

// Splits ticks into whole days since kDayOne and a remainder that is never negative. For -1 tick,
// days is -1 and inDay is 863,999,999,999, which gives 23:59:59 on 31 December of year 0.
LocalTime Device::toLocalTime(long long ticks) {
  const long long days = floorDiv(ticks, kTicksPerDay);
  // The remainder, not ticks - days * kTicksPerDay: that product leaves 64 bits near the ends.
  long long inDay = ticks % kTicksPerDay;
  if (inDay < 0) inDay += kTicksPerDay;
  const chr::sys_days date = kDayOne + chr::days{days};
  const chr::year_month_day ymd{date};
  LocalTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const long long secondOfDay = inDay / kTicksPerSecond;
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  t.dayOfYear = static_cast<int>((date - chr::sys_days{ymd.year() / chr::January / 1}).count()) + 1;
  // c_encoding counts from Sunday as 0, just as DayOfWeek does, so a plain cast is enough.
  t.dayOfWeek = static_cast<DayOfWeek>(chr::weekday{date}.c_encoding());
  return t;
}

long long Device::toTicks(int year, int month, int day, int hour, int minute, int second) {
  constexpr long long kLowest = std::numeric_limits<long long>::min();
  constexpr long long kHighest = std::numeric_limits<long long>::max();
  // Ticks cover about 29,000 years either side of year 1; the calendar's years stop at 32,767.
  constexpr long long kYearLimit = 30'000;
  // Months and days outside their range roll over into the next or previous ones.
  const long long monthIndex = static_cast<long long>(month) - 1;
  // Month 0 of 2024 has monthIndex -1 and yearShift -1, so m becomes -1 + 12 + 1 = 12, December
  // 2023. Month 14 has index 13 and shift 1, which is February of the next year.
  const long long yearShift = floorDiv(monthIndex, 12);
  const long long fullYear = static_cast<long long>(year) + yearShift;
  if (fullYear > kYearLimit) return kHighest;
  if (fullYear < -kYearLimit) return kLowest;
  const auto m = static_cast<unsigned>(monthIndex - yearShift * 12 + 1);
  const chr::year_month_day first{chr::year{static_cast<int>(fullYear)}, chr::month{m}, chr::day{1}};
  // The day is added as a plain count to the first of the month, so day 0 is the last day of the
  // month before and 31 April becomes 1 May.
  const long long days = (chr::sys_days{first} - kDayOne).count() + static_cast<long long>(day) - 1;
  // Widened before multiplying, so that large int hours or minutes cannot overflow. Hour 25 simply
  // carries over to 1:00 on the next day.
  const long long seconds = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
  // Exact in 128 bits (the day product alone may leave 64 bits near the ends while the
  // sum does not); beyond the range of ticks the result saturates.
  const __int128 total = static_cast<__int128>(days) * kTicksPerDay + static_cast<__int128>(seconds) * kTicksPerSecond;
  if (total > kHighest) return kHighest;
  if (total < kLowest) return kLowest;
  return static_cast<long long>(total);
}

double Device::secondsBetween(long long fromTicks, long long toTicks) {
  // Converting before subtracting avoids integer overflow for times far apart. The price is
  // precision: around the year 2025 the seconds count is near 6.4e10, where neighbouring doubles
  // are about 8 microseconds apart.
  return static_cast<double>(toTicks) / 1e7 - static_cast<double>(fromTicks) / 1e7;
}

SystemLanguage Device::systemLanguage() const {
  if (!language_) {
    const char* lang = std::getenv("LANG");
    // Kept even when the result is Unknown, so a later change to LANG goes unnoticed; only
    // setSystemLanguage replaces the value.
    language_ = languageFromLocale(lang ? lang : "");
  }
  return *language_;
}

void Device::setSystemLanguage(SystemLanguage language) { language_ = language; }

SystemLanguage Device::languageFromLocale(std::string_view locale) {
  // language[_REGION][.charset][@modifier]; a script or region picks the Chinese variant.
  const std::string text = lower(locale.substr(0, locale.find_first_of(".@")));
  const std::size_t split = text.find_first_of("_-");
  // Both views point into text, which must outlive them. For "zh_TW.UTF-8" text is "zh_tw", code
  // "zh" and region "tw", which gives ChineseTraditional; "zh" alone or with a region not listed
  // below falls through to the table and gives Chinese.
  const std::string_view code = std::string_view(text).substr(0, split);
  const std::string_view region = split == std::string::npos ? std::string_view{} : std::string_view(text).substr(split + 1);
  if (code == "zh" && !region.empty()) {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
  }
  for (const LanguageCode& entry : kLanguageCodes)
    if (entry.code == code) return entry.language;
  return SystemLanguage::Unknown;
}

void Device::setScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void Device::setOrientation(ScreenOrientation orientation) {
  if (orientation == orientation_) return;
  // Stored before the listeners run, so one that reads orientation() sees the new value, and one
  // that sets the same value again returns at once instead of recursing.
  orientation_ = orientation;
  // A copy: a listener may subscribe or unsubscribe while being called.
  const auto listeners = orientationListeners_;
  // Because of the copy, a listener removed during this round is still called, and one added
  // during it first hears of the next change.
  for (const auto& [id, listener] : listeners) listener(orientation);
}

int Device::addOrientationListener(OrientationListener listener) {
  // Ids count upwards and are not handed out again after a removal, so an old id cannot remove
  // somebody else's listener.
  const int id = nextListenerId_++;
  orientationListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Device::removeOrientationListener(int id) {
  std::erase_if(orientationListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Device::openURL(std::string_view url) {
  log().info("Device: open URL {}", url);
  openedURLs_.emplace_back(url);
}

std::optional<std::string> Device::launchExtra(std::string_view key) const {
  const auto it = launchExtras_.find(std::string(key));
  if (it == launchExtras_.end()) return std::nullopt;
  return it->second;
}

fs::path Device::cacheFolder() const {
  std::error_code ec;
  // With an error code the lookup returns an empty path on failure instead of throwing, and the
  // check below catches that.
  const fs::path base = cacheBase_.empty() ? fs::temp_directory_path(ec) : cacheBase_;
  if (base.empty()) {
    log().warn("Device: no temporary folder for the cache: {}", ec.message());
    return {};
  }
  const fs::path folder = base / "corvalin-cache";
  // Creating first and accepting EEXIST leaves no gap between a test and the creation. Only the
  // last level is made, so a base that does not exist fails here.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    log().warn("Device: cannot create the cache folder \"{}\": {}", folder.string(), std::strerror(errno));
    return {};
  }
  struct stat st {};
  // EEXIST only says that something has this name. lstat looks at a link itself, so a link fails
  // the directory test, and the owner check matters because other users can create names in a
  // shared temporary folder.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    log().warn("Device: \"{}\" is not the game's own cache folder; the cache is not used", folder.string());
    return {};
  }
  return folder;
}

std::vector<fs::path> Device::listCache() const {
  std::vector<fs::path> files;
  const fs::path folder = cacheFolder();
  if (folder.empty()) return files;
  forEachRegularFile(folder, [&](int, const char* name) { files.push_back(folder / name); });
  // readdir promises no order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

int Device::clearCache() const {
  const fs::path folder = cacheFolder();
  // A return of 0 can thus mean an unusable folder as well as one with nothing to delete.
  if (folder.empty()) return 0;
  int deleted = 0;
  forEachRegularFile(folder, [&](int dirFd, const char* name) {
    // unlinkat removes the entry itself: a name swapped for a link meanwhile loses only the link.
    if (::unlinkat(dirFd, name, 0) == 0)
      ++deleted;
    else
      log().warn("Device: cannot delete \"{}\" from the cache: {}", name, std::strerror(errno));
  });
  return deleted;
}

Device& device() {
  // Built on the first call, and the language guarantees that this happens once even if threads
  // race for it. The methods themselves take no lock.
  static Device instance;
  return instance;
}

}  // namespace engine
