/*
 * Sets up the single controller and ties it to whichever scene is current. The first copy's
 * awake() reads the preference store, takes the static instance and binds; a later copy passes its
 * music source on, has the instance bind again and destroys itself. Binding looks objects up by
 * name, then fetches the DataBase beside the controller, then prepares the level and reads its
 * counts, each step relying on the one before. start() delays gameStarted and opens the periodic
 * end check, which later bindings restart when a level is present. update() turns the Back key
 * into a HUD call or a fade.
 */
#include "level/game_control.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/scene_fade.h"
#include "level/tower.h"
#include "shell/online.h"

engine::Ref<GameControl> GameControl::instance;

GameControl* GameControl::Instance() { return instance.get(); }

namespace {
// Gives no value when there is no controller, no DataBase or no row. The result is a view, so both
// callers copy it into a string before returning.
std::optional<std::string_view> findInGameText(std::string_view key) {
  const GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  return db ? db->getInGameText(key) : std::nullopt;
}
}  // namespace

std::string GameControl::inGameText(std::string_view key) { return std::string(findInGameText(key).value_or("")); }

std::string GameControl::inGameTextOrKey(std::string_view key) {
  // Only a missing value falls back to the key; a row that holds an empty text stays empty.
  return std::string(findInGameText(key).value_or(key));
}


// Runs in every copy. The values read before the instance test land in the copy's own fields, so
// those of a later copy vanish with it and the instance keeps its level and stocks.
void GameControl::awake() {
  engine::PreferenceStore& store = engine::prefs();
  _allowDataCollection = store.getInt("allowDataCollection", 0) != 0;
  const int storedLevel = store.getInt("maxLevelPP", 0);
  if (storedLevel < 0) engine::log().warn("maxLevelPP holds {}; level 1 is used", storedLevel);
  // A stored 7 gives 7, a stored 0 or no entry gives 1 without a message, and -3 gives 1 after the
  // warning above.
  level = maxLevel = storedLevel < 1 ? 1 : storedLevel;
  isExtraLargeDevice();
  checkMusic();
  rowPUCounter = blockPUCounter = colPUCounter = areaPUCounter = colorPUCounter = 3;

  if (!instance) {
    if (!store.hasKey("DefaultLanguage")) {
      engine::log().info("No existe DefaultLanguage");
      store.setInt("DefaultLanguage", 0);
      store.setInt("SelectedLanguage", 0);
    }
    store.setInt("cardVideo", 0);
    store.setInt("giftVideo", 0);
    const engine::LocalTime now = engine::device().now();
    // Minutes since local midnight, from 0 to 1439: 14:35 is stored as 875.
    const int sesionTime = now.hour * 60 + now.minute;
    store.setInt("sesionTime", sesionTime);
    giftWaitStart_ = engine::device().ticks();
    engine::log().info("sesiontime: {}", sesionTime);
    timeForWaitGif_ = 5;
    // Set before the binding, so code reached from there already finds the controller through
    // Instance().
    instance.reset(this);
    updateActualReferences();
  } else if (instance.get() != this) {
    // The kept controller gets the new scene's music and binds to its objects before this copy
    // goes. The return keeps the copy from being marked to survive scene loads.
    GameControl& keeper = *instance;
    keeper.musicAudioSource = musicAudioSource;
    keeper.updateActualReferences();
    world().destroy(&gameObject());
    return;
  }
  world().dontDestroyOnLoad(gameObject());
  osLang = DataBase::ReturnLanguage();
}

void GameControl::updateActualReferences() {
  engine::World& w = world();
  engine::prefs().setInt("InternetReachable", shell::internetAvailable() ? 1 : 0);

  // The scene references of the managers (their objects where their class does
  // not exist yet) and the objects looked up below, found in one walk of the
  // level's many objects.
  const std::array<std::pair<std::string_view, engine::Ref<engine::GameObject>*>, 22> binds = {{
      {"UIController", &uiController},
      {"Room_items", &roomManager},
      {"RoomEditor", &roomEditor},
      {"Main Camera", &cameraControl},
      {"Sqlite", &dataManager},
      {"TaskManager", &taskManager},
      {"sateMachine", &stateMachine},
      {"NPCManager", &npcManager},
      {"ActionManager", &actionManager},
      {"NotificationsSystem", &notificationSystem},
      {"TaskActionManager", &taskActionManager},
      {"CameraControll", &cameraControll},
      {"SoundControll", &soundControll},
      {"SoundControl_Room", &roomSoundControl},
      {"VFXControl_Room", &roomVFXControl},
      {"VFXControll", &vfxControll},
      {"TowerControll", nullptr},
      {"AdMediationEvents", nullptr},
      {"VideoAdManagerEvents", nullptr},
      {"SocialServicesPrefab", nullptr},
      {"TutorialControll", nullptr},
      {"UI_WI_AN_GameTutorial", nullptr},
  }};
  // Positions in binds, counted from 0. An entry inserted or moved above them shifts these numbers
  // too.
  constexpr std::size_t kTower = 16, kAdEvents = 17, kVideoEvents = 18, kSocial = 19, kTutorial = 20,
                        kTutorialWindow = 21;
  std::array<std::string_view, binds.size()> names{};
  std::array<engine::GameObject*, binds.size()> found{};
  for (std::size_t i = 0; i < binds.size(); ++i) names[i] = binds[i].first;
  w.findEach(names, found);
  // A name that is not found leaves its reference as it was; it is not cleared here.
  for (std::size_t i = 0; i < binds.size(); ++i)
    if (found[i] && binds[i].second) binds[i].second->reset(found[i]);
  if (engine::GameObject* g = found[kTower]) towerControll.reset(g->getComponent<TowerControll>());
  // The scene's Back-key handler registers itself when it is made.

  // Once an object is made here, what the walk found may have changed.
  bool made = false;
  const auto lookUp = [&](std::size_t i) { return made ? w.find(names[i]) : found[i]; };
  if (!lookUp(kAdEvents) && _allowDataCollection && adMediationEventsPrefab) {
    made = true;
    // The name is what the next binding searches for. While the object lives under it, no second
    // one is made.
    if (engine::GameObject* g = w.instantiate(*adMediationEventsPrefab)) g->setName("AdMediationEvents");
  }
  if (!lookUp(kVideoEvents) && _allowDataCollection && VideoaAdManagerPrefab) {
    made = true;
    if (engine::GameObject* g = w.instantiate(*VideoaAdManagerPrefab)) {
      _AdManagerInstance.reset(g->getComponent<VideoAdManager>());
      g->setName("VideoAdManagerEvents");
    }
  }
  if (engine::GameObject* social = lookUp(kSocial)) {
    _socialServicesManager.reset(social);
    _scoreReportmanager.reset(social);
    _achievesManager.reset(social);
  }

  // Must come before the tutorial and level steps below, which both use dataBase.
  dataBase.reset(gameObject().getComponent<DataBase>());
  if (lookUp(kTutorial)) {
    engine::GameObject* tutorial = lookUp(kTutorialWindow);
    if (!tutorial) engine::log().error("the scene has \"TutorialControll\" but no \"UI_WI_AN_GameTutorial\"");
    gameTutorial.reset(tutorial);
    if (dataBase) dataBase->updateLang();
  }
  if (towerControll && dataBase) {
    // Comes before loadDataBase(), which reads the counts from the level data. The restart below
    // is skipped until gameStarted, because startRoutine() then begins the first check itself.
    prepareLevelData();
    // The end check's half-second beat counts from the level's start, not
    // from the game's: a level played after others ends on the same frame.
    if (gameStarted) restartEndCheck();
  }
  if (dataBase) loadDataBase();
  if (towerControll) winSecuenceFire = false;
  numCombo = 0;
}

// Also runs in scenes without a tower, since the binding calls it whenever there is a DataBase.
// Only modes other than Conquer set up the achievements.
void GameControl::loadDataBase() {
  DataBase* db = levelData();
  if (!db) return;
  const auto value = [db](std::string_view key) { return templateInt(db->getDataForLevelDefend(key)); };
  if (typeGameplay != gamplayType::Conquer) {
    db->initAchivements();
    numChars = value("numChars");
    waves = value("waves");
    ironclad = value("ironclad");
    towerHealt = value("towerHealt");
    leftWaves = waves;
  } else {
    numChars = value("numChars");
    waves = leftWaves = value("waves");
    // Not read by a swipe level, but not left over from the level before either.
    ironclad = value("ironclad");
    towerHealt = value("towerHealt");
  }
  stop = false;
}

void GameControl::updateWaves(int spawnPoints) {
  if (spawnPoints < 1) {
    engine::log().error("updateWaves: {} spawn points; the waves are left as they are", spawnPoints);
    return;
  }
  // The remainder is dropped: 20 characters over 3 spawn points give 6 waves. The guard above also
  // keeps a zero from reaching the division.
  waves = leftWaves = numChars / spawnPoints;
}

bool GameControl::powerUps() const {
  return executeAllTiles || executeOneTile || executeBlockPU || executeRowPU || executeColPU || executeAreaPU ||
         executeColorPU;
}

// Clears the two special powers only. The five in-level power-up flags stay armed, so powerUps()
// can still be true afterwards.
void GameControl::resetPowerUps() {
  executeOneTile = false;
  executeAllTiles = false;
}

void GameControl::challengeCounter(int conditionMark) {
  if (conditionMark == static_cast<int>(typeOfChallenge)) ++actualRunChallengeCounter;
}

void GameControl::start() {
  // Keeps a later copy from starting a second delay and end check.
  if (instance.get() != this) return;
  startCoroutine(startRoutine());
  if (_allowDataCollection) InitAdMediation();
}

engine::Routine GameControl::startRoutine() {
  co_await engine::waitSeconds(delayStartGame);
  gameStarted = true;
  restartEndCheck();
}

void GameControl::restartEndCheck() {
  // The old routine is stopped first, so that only one periodic check runs at a time.
  if (statusCheck_) stopCoroutine(statusCheck_);
  statusCheck_ = startCoroutine(statusGameCoroutine());
  statusSince_ = world().timeAsDouble();
}

void GameControl::update() {
  if (instance.get() != this) return;
  if (!world().service<engine::Input>().backDown()) return;
  // With the level HUD present the key belongs to the level view, whatever the scene is called.
  // Otherwise it acts only in "LoadingGame".
  if (cameraControll) {
    LevelView::of(world()).backPressed();
    return;
  }
  if (world().scenes().activeSceneName() == "LoadingGame") {
    comingFrom = u'G';
    fadeInto("IntroGame");
  }
}

void GameControl::fadeInto(const std::string& sceneName) {
  SceneFade* fade = SceneFade::installed();
  if (!fade || !fade->fadeIntoScene(sceneName))
    engine::log().error("no fade overlay; the change to scene '{}' is not made", sceneName);
}

void GameControl::InitAdMediation() {
  // Tested here as well as in start(), because the method is public and can be called directly.
  if (!_allowDataCollection) return;
  AdMediation& ads = world().service<AdMediation>();
  ads.setClientSideCallbacks(true);
  const std::string advertiserId = ads.getAdvertiserId();
  engine::log().info("advertiser id: '{}'", advertiserId);
  ads.validateIntegration();
  // The key is a setting of the installation, never part of the code.
  const std::string appKey = engine::prefs().getString("adMediationAppKey");
  // The network is initialised only when the source is Off and a key is stored; either of the
  // other cases ends with a log line.
  if (ads.source() != AdSource::Off)
    engine::log().info("adverts come from the game's own source; no network key is needed");
  else if (appKey.empty())
    engine::log().warn("no advert application key is set (preference \"adMediationAppKey\"); adverts stay off");
  else
    ads.init(appKey, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
  engine::log().info("isRewardedVideoAvailable: {}", ads.isRewardedVideoAvailable());
}
