// The controller's settings, booster stocks, sound switches, daily gates and
// small services, kept in the preference store.
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/crown_ending.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/tower.h"
#include "powerups/items_by_time.h"

namespace {

// Reads and writes go straight to the preference store, so a stock, switch or day saved here is
// what the next getter sees. Some keys work in pairs: an armed flag moves with its stock, and a
// stored day tells whether the count beside it still holds. The sound switches write their key
// first and then call checkMusic, which applies the stored state to the listener and the music.
// Level changes are stored and then read back into level and maxLevel, while timed items are left
// to ItemsByTime.
engine::PreferenceStore& store() { return engine::prefs(); }

// Arming takes one item out of the stock and disarming puts it back: a stock of 3 goes to 2, then
// to 3 again. The previous flag is not looked at, so passing the same state twice moves the stock
// twice; callers must pass real changes only.
void setArmed(std::string_view armedKey, std::string_view stockKey, bool armed) {
  store().setInt(armedKey, armed ? 1 : 0);
  store().setInt(stockKey, store().getInt(stockKey) + (armed ? -1 : 1));
}

}  // namespace

int GameControl::today() { return engine::device().now().dayOfYear; }

// ================================ boosters ================================

int GameControl::helmetBoosterInventory() const { return store().getInt("NumberBoxesPowers"); }
void GameControl::setHelmetBoosterInventory(int stock) { store().setInt("NumberBoxesPowers", stock); }
int GameControl::movesBoosterInventory() const { return store().getInt("NumberBombsPowers"); }
void GameControl::setMovesBoosterInventory(int stock) { store().setInt("NumberBombsPowers", stock); }
int GameControl::combosBoosterInventory() const { return store().getInt("NumberArrowPowers"); }
void GameControl::setCombosBoosterInventory(int stock) { store().setInt("NumberArrowPowers", stock); }

bool GameControl::enableHelmetBooster() const { return store().getInt("BoxPowerActive") == 1; }
void GameControl::setEnableHelmetBooster(bool armed) { setArmed("BoxPowerActive", "NumberBoxesPowers", armed); }
bool GameControl::enableMovesBooster() const { return store().getInt("BombPowerActive") == 1; }
void GameControl::setEnableMovesBooster(bool armed) { setArmed("BombPowerActive", "NumberBombsPowers", armed); }
bool GameControl::enableCombosBooster() const { return store().getInt("ArrowPowerActive") == 1; }
void GameControl::setEnableCombosBooster(bool armed) { setArmed("ArrowPowerActive", "NumberArrowPowers", armed); }

// Each stock gains one before its booster is armed, because arming takes one away. A stock of 2
// goes to 3 and back to 2, so the player's own items are not spent, and the log shows the count in
// between.
void GameControl::registerBooster() {
  setHelmetBoosterInventory(helmetBoosterInventory() + 1);
  engine::log().info("--->>> Helmets: {}", helmetBoosterInventory());
  setEnableHelmetBooster(true);
  setMovesBoosterInventory(movesBoosterInventory() + 1);
  engine::log().info("--->>> Moves: {}", movesBoosterInventory());
  setEnableMovesBooster(true);
  setCombosBoosterInventory(combosBoosterInventory() + 1);
  engine::log().info("--->>> Combos: {}", combosBoosterInventory());
  setEnableCombosBooster(true);
}

bool GameControl::boosterAvailable() const { return initialBooster1 || initialBooster2 || initialBooster3; }

bool GameControl::infinitePUAvailable() const {
  return infiniteWandOnLevel_ || infinitePlaneOnLevel_ || infiniteHammerOnLevel_ || infiniteTNTOnLevel_ ||
         infiniteUnicornOnLevel_;
}

bool GameControl::tutorialPUAvailable() const {
  // Replaying an earlier level gives no tutorial power-up; only the highest level reached can
  // match.
  if (level != maxLevel) return false;
  return maxLevel == tutorialWandOnLevel_ || maxLevel == tutorialPlaneOnLevel_ || maxLevel == tutorialHammerOnLevel_ ||
         maxLevel == tutorialTNTOnLevel_ || maxLevel == tutorialUnicornOnLevel_;
}

void GameControl::registerInfinitePowerUps() {
  for (std::string_view key : {"BlockPowerUp", "RowPowerUp", "ColPowerUp", "AreaPowerUp", "ColorPowerUp"})
    ItemsByTime::registerTimeForItem(key, 120);
}

void GameControl::registerInfiniteBoosters() {
  for (std::string_view key : {"NumberBombsPowers", "NumberBoxesPowers", "NumberArrowPowers"})
    ItemsByTime::registerTimeForItem(key, 120);
}

void GameControl::registerLifesCoinsAndPOWs() {
  // Both values are overwritten, not added to, so a larger balance drops to these amounts.
  store().setInt("Lifes", 5);
  store().setInt("coins", 500);
}

int GameControl::returnNextNonAvailableInfinitePOW() const {
  struct Item {
    std::string_view key;
    int rewardType;
  };
  // The order of the rows is the order of preference and is independent of the reward numbers: the
  // first item not available now wins, and 9 is returned when all of them are.
  static constexpr Item kOrder[] = {{"BlockPowerUp", 0},      {"NumberBombsPowers", 5}, {"ColPowerUp", 2},
                                    {"RowPowerUp", 1},        {"NumberBoxesPowers", 6}, {"AreaPowerUp", 3},
                                    {"NumberArrowPowers", 7}, {"ColorPowerUp", 4}};
  for (const Item& item : kOrder)
    if (!ItemsByTime::isItemAvailable(item.key)) return item.rewardType;
  return 9;
}

int GameControl::returnRandNonAvailableInfinitePOW(const std::vector<int>& taken) const {
  // Reward types by slot; 18 is the "none" type.
  static constexpr int kSlots[8] = {0, 18, 5, 2, 1, 3, 7, 4};
  // The start is random, then the slots are walked in order with wrap-around, so each is tried at
  // most once. Starting at 6 with 7 and 4 taken, slots 6 and 7 are skipped and slot 0 gives type
  // 0. The result is 9 only when every slot's type is taken.
  const int first = engine::random().range(0, 8);
  for (int i = 0; i < 8; ++i) {
    const int type = kSlots[(first + i) % 8];
    if (std::find(taken.begin(), taken.end(), type) == taken.end()) return type;
  }
  return 9;
}

// ================================== sound ==================================

void GameControl::checkMusic() {
  engine::AudioListener& listener = world().service<engine::Audio>().listener;
  const int soundOff = store().getInt("SoundOff");
  // Any stored value other than 1 or 2 leaves the listener as it was.
  if (soundOff == 1)
    listener.pause = true;
  else if (soundOff == 2)
    listener.pause = false;
  engine::AudioSource* music = musicAudioSource.get();
  if (store().getInt("MusicOff") == 1) {
    if (music) music->pause();
    return;
  }
  if (music) music->unPause();
  // Reached only with music on, so the crown ending's music does not start while the switch is
  // off.
  if (TowerControll* t = towerControll.get())
    if (CrownEnding* crown = CrownEnding::on(t->crownInstance.get())) crown->playMusic();
}

void GameControl::disableMusic() {
  store().setInt("MusicOff", 1);
  checkMusic();
}

void GameControl::enableMusic() {
  store().setInt("MusicOff", 0);
  checkMusic();
}

void GameControl::disableSound() {
  store().setInt("SoundOff", 1);
  checkMusic();
}

void GameControl::enableSound() {
  // Writes 2 rather than 0, because checkMusic lifts the listener's pause only on 2.
  store().setInt("SoundOff", 2);
  checkMusic();
}

// Uses the volume and not the pause flag, so the state set from SoundOff survives the video.
// Restoring sets full volume, not the earlier one.
void GameControl::pauseAudioOnVideo() { world().service<engine::Audio>().listener.volume = 0.f; }

void GameControl::restoreAudioAfterVideo() { world().service<engine::Audio>().listener.volume = 1.f; }

// =============================== daily gates ===============================

bool GameControl::isValidShareReward() const {
  // A stored day other than today makes the stored count stale, so it is ignored.
  return store().getInt("ShareDay") != today() || store().getInt("ShareNumber") < 5;
}

void GameControl::saveShareReward() {
  if (store().getInt("ShareDay") == today()) {
    store().setInt("ShareNumber", store().getInt("ShareNumber") + 1);
  } else {
    store().setInt("ShareDay", today());
    store().setInt("ShareNumber", 0);
  }
}

bool GameControl::isValidExtraMove() const { return store().getInt("ExtraMoveDay") != today(); }
void GameControl::saveExtraMove() { store().setInt("ExtraMoveDay", today()); }
bool GameControl::isValidSecondVideoRoulette() const { return store().getInt("RouletteSecondVideoDay") != today(); }
void GameControl::saveSecondVideoDay() { store().setInt("RouletteSecondVideoDay", today()); }

int GameControl::getLevelsPlayedToday() const {
  // Compared with todayDate(), not with the today() of the gates above, so whatever writes this
  // key must use the same form. A count from another day reads as 0.
  return store().getInt("LevelDay") == todayDate() ? store().getInt("LevelsPlayedToday") : 0;
}

int GameControl::getVideosPlayedToday() const {
  return store().getInt("VideosDay") == todayDate() ? store().getInt("VideosPlayedToday") : 0;
}

bool GameControl::checkDate(std::string_view start, std::string_view end) const {
  struct YearDayMonth {
    int year = 0, day = 0, month = 0;
  };
  const auto parse = [](std::string_view text, YearDayMonth& out) {
    // Exactly six digits are required so that the split below gives three parts of two characters
    // and each conversion succeeds. "253112" is read as year 25, day 31, month 12.
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    const std::vector<std::string> parts = splitByParts(text, 2);
    std::from_chars(parts[0].data(), parts[0].data() + 2, out.year);
    std::from_chars(parts[1].data(), parts[1].data() + 2, out.day);
    std::from_chars(parts[2].data(), parts[2].data() + 2, out.month);
    return true;
  };
  YearDayMonth from, to;
  if (!parse(start, from) || !parse(end, to)) {
    engine::log().error("checkDate: '{}' and '{}' must be six digits each (year, day, month); no window", start, end);
    return false;
  }
  const engine::LocalTime now = engine::device().now();
  // Brought to the two-digit form of the parsed years: 2025 becomes 25.
  const int year = now.year - 2000;
  // Each part is compared by itself, not the date as a whole.
  if (year < from.year || now.day < from.day || now.month < from.month || to.year < year || to.day < now.day)
    return false;
  return to.month >= now.month;
}

std::vector<std::string> GameControl::splitByParts(std::string_view text, int n) {
  std::vector<std::string> parts;
  // A step of 0 would never move the loop below forward.
  if (n < 1) {
    engine::log().error("splitByParts: pieces of {} characters; nothing split", n);
    return parts;
  }
  const auto step = static_cast<std::size_t>(n);
  // The last piece may be shorter: "abcde" in twos gives "ab", "cd" and "e". Empty text gives no
  // pieces.
  for (std::size_t at = 0; at < text.size(); at += step) parts.emplace_back(text.substr(at, step));
  return parts;
}

// ============================ photo share and cache ============================

void GameControl::ScreenShootShareProcess(float delay) {
  // The picture is taken and shared later by the coroutine; the share event and the achievement
  // below do not wait for it.
  startCoroutine(ScreenShootShareProcessCoroutine(delay));
  GA_Share(world().scenes().activeSceneName());
  services::achievements().achivementShareScore();
}

engine::Routine GameControl::ScreenShootShareProcessCoroutine(float delay) {
  co_await engine::waitSeconds(delay);
  TakeScreenshot();
  co_await engine::waitSeconds(1.f);
  ShareScreenshot();
}

void GameControl::TakeScreenshot() { services::levelScreenshot().TakeScreenshot(); }

void GameControl::ShareScreenshot() { services::levelScreenshot().ShareScreenshot(); }

void GameControl::ClearCache() { engine::device().clearCache(); }

// ============================== levels and device ==============================

int GameControl::GetWorldNumber(int lvl) const {
  // World w holds levels 25w + 1 to 25w + 25, so level 25 is in world 0 and level 26 in world 1.
  // Levels below 1 or past the last world also give 0.
  for (int w = 0; w < NumerOfWorldsParts; ++w)
    if (25 * w < lvl && lvl < 25 * w + 26) return w;
  return 0;
}

void GameControl::readLevelBack(int stored) {
  // A stored 0 counts as level 1. The selected level follows the highest one, so any earlier
  // selection is lost.
  level = maxLevel = stored == 0 ? 1 : stored;
  // The home header shows the new level once the home view controller exists.
}

void GameControl::forceLevel(int newLevel) {
  store().setInt("maxLevelPP", newLevel);
  readLevelBack(store().getInt("maxLevelPP"));
}

void GameControl::addLevel() {
  store().setInt("maxLevelPP", maxLevel + 1);
  const int stored = store().getInt("maxLevelPP");
  // Holds progress at 350: from there the store receives 351 but both members stay at 350, and
  // another call repeats the same step.
  readLevelBack(stored == 351 ? 350 : stored);
}

void GameControl::removeLevel() {
  // From level 1 this stores 0, which is read back as level 1.
  store().setInt("maxLevelPP", maxLevel - 1);
  readLevelBack(store().getInt("maxLevelPP"));
}

// Also refreshes extraLargeDevice and its safe margin, so those two fields are only as current as
// the last call.
bool GameControl::isExtraLargeDevice() {
  const int w = engine::device().screenWidth();
  const int h = engine::device().screenHeight();
  const int longer = std::max(w, h);
  const int shorter = std::min(w, h);
  // Guards the division below against a zero size, and resets both fields so that no older result
  // remains.
  if (shorter <= 0) {
    engine::log().error("screen of {} x {} pixels; taken as not extra large", w, h);
    extraLargeDevice = false;
    extraLargeDeviceSafeMargin = 0.f;
    return false;
  }
  // Longer over shorter side makes the result the same in both orientations. 2400 x 1080 gives
  // about 2.22 and a margin of 216 pixels; 1920 x 1080 gives about 1.78 and no margin.
  extraLargeDevice = static_cast<float>(longer) / static_cast<float>(shorter) >= 1.8f;
  extraLargeDeviceSafeMargin = extraLargeDevice ? 0.09f * static_cast<float>(longer) : 0.f;
  return extraLargeDevice;
}
