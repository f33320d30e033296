// The level HUD's two coin offers: extra moves when a level stops without a
// win, and the power-up purchase window of an empty power-up button. Coins are
// the preference "coins", re-read before every use.
#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/game_huds_detail.h"
#include "hud/tiger_control.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/global.h"
#include "shell/sound_control.h"

namespace {

using huds::setScale;
using huds::setShown;
using huds::setText;

/// One in-level power-up on sale, by id 1 to 5.
struct PowerUpOffer {
  // Prices in coins for a single piece and for a pack of three; setPUCost copies them into
  // actualPUCostOne and actualPUCost.
  int priceOne;
  int priceThree;
  std::string_view nameKey;
  std::string_view descriptionKey;
  // The preference that holds the owned stock. The counter below is the running level's copy of
  // it, so a change to one needs the same change to the other.
  std::string_view stockKey;
  int GameControl::*counter;
  // The number bought is appended when it is reported, so a pack of three of "TNT_X" becomes
  // "TNT_X3".
  std::string_view analyticsName;
};

// The position is the id less one: id 4 reads kOffers[3], the area power-up. Reordering rows would
// sell the wrong item.
constexpr PowerUpOffer kOffers[] = {
    {Global::COST_POW_01_X1, Global::COST_POW_01_X3, "vacuumClnr", "pu6", "BlockPowerUp", &GameControl::blockPUCounter,
     "AIRDRIER_X"},
    {Global::COST_POW_02_X1, Global::COST_POW_02_X3, "r_plane", "pu2", "RowPowerUp", &GameControl::rowPUCounter,
     "PLANE_X"},
    {Global::COST_POW_03_X1, Global::COST_POW_03_X3, "nameDrill", "pu3", "ColPowerUp", &GameControl::colPUCounter,
     "HAMMER_X"},
    {Global::COST_POW_04_X1, Global::COST_POW_04_X3, "nameTNT", "pu4", "AreaPowerUp", &GameControl::areaPUCounter,
     "TNT_X"},
    {Global::COST_POW_05_X1, Global::COST_POW_05_X3, "unicorn", "pu7", "ColorPowerUp", &GameControl::colorPUCounter,
     "MEGAPHONE_X"},
};

const PowerUpOffer* offerFor(int idPU) {
  // The upper limit has to match the number of rows in kOffers. Callers must be ready for a null
  // result, which means nothing is sold or changed.
  if (idPU < 1 || idPU > 5) {
    engine::log().warn("power-up offer: unknown power-up id {}", idPU);
    return nullptr;
  }
  return &kOffers[idPU - 1];
}

}  // namespace

// =============================== extra moves ===============================

void GameHuds::requestExtraMoves() {
  GameControl* gc = controller();
  engine::PreferenceStore& store = engine::prefs();
  // Counts a level once, however often the offer opens on it: with maxLevel 12 the first opening
  // raises ContinuesByLevel and stores 12, and the next one finds 12 and skips this.
  if (gc && store.getInt("ContinuesOnLevel") != gc->maxLevel) {
    store.setInt("ContinuesByLevel", store.getInt("ContinuesByLevel") + 1);
    store.setInt("ContinuesOnLevel", gc->maxLevel);
  }

  if (const DataBase* db = levelData()) {
    // Sets both labels and shows exactly one of the two pictures, plusFive or plusChance.
    const auto cause = [&](std::string_view label, std::string_view action, bool fiveMoves) {
      setText(noMoreMovesLabel, inGameText(label));
      setText(addFiveMovesLabel, inGameText(action));
      setShown(plusFive, fiveMoves);
      setShown(plusChance, !fiveMoves);
    };
    const int voodieBallons = db->looseConditionValue("voodieBallons");
    // The order decides when several counters are at zero: moves come first, then bbombs, then
    // pool8s.
    if (db->looseConditionValue("moves") == 0) {
      cause("NoMoves", "AddFiveMoves", true);
    } else if (db->looseConditionValue("bbombs") == 0) {
      cause("BBomb", "AddFiveMoves", true);
    } else if (db->looseConditionValue("pool8s") == 0) {
      cause("pool8", "AddFiveMoves8", false);
    } else if (voodieBallons != 0) {
      // Reached when none of the counters above is at zero. If the tower is not overrun either,
      // the labels keep their previous text.
      if (gc && gc->winChars >= gc->towerHealt) cause("invasion", "AddFiveMovesV", true);
    } else {
      cause("voodieBallons", "AddFiveMovesB", false);
    }
  }

  refreshCoins();
  if (gc) setText(actualCoinsLabel, std::to_string(gc->actualCoins));
  // The price rises at every opening, even if the previous offer was cancelled, and addExtraMoves
  // charges exactly the figure shown here.
  actualMovesCost += Global::INCREMENT_EXTRA_MOVES_COST;
  setText(newMovesCost, std::to_string(actualMovesCost));
  playWindowSound(true);
  openLevelWindow(moreMovesWindow.get());
  movesOfferOpen_ = true;
  // The same close action must be named in hideRequestExtraMoves, which takes it off the stack
  // again.
  windowStackCloseFunctions.push_back(closeAction<GameHuds, &GameHuds::cancelExtraMoves>(*this));
}

void GameHuds::addExtraMoves() {
  // One answer per offer: a press while the window closes changes nothing.
  if (!movesOfferOpen_) return;
  refreshCoins();
  GameControl* gc = controller();
  // Without a controller the stored balance is read directly, so the price is still checked and
  // charged.
  const int coins = gc ? gc->actualCoins : engine::prefs().getInt("coins");
  // Too few coins leaves the offer open and charges nothing; a balance equal to the price is
  // enough.
  if (coins < actualMovesCost) return;
  engine::prefs().setInt("coins", coins - actualMovesCost);
  if (gc) {
    // The controller's copy is lowered along with the preference, so the two agree until the next
    // refresh.
    gc->actualCoins = coins - actualMovesCost;
    gc->GA_extraMoves(actualMovesCost);
  }
  hideRequestExtraMoves();
  setShown(alphaBackground, false);
  // The tower gets all of this help whichever counter stopped the level, so the player is not
  // stopped again at once by another one.
  if (TowerControll* t = tower()) {
    t->addExtraMoves();
    t->normalizeBombsBy(5);
    t->addPool8Chance();
    t->addVoodieBallonChance();
    t->getDownNpcsBy(5);
  }
  if (SoundControl* s = sound()) s->playOneShot(SoundControl::at(s->tigerSounds, 4), s->tigerVolumen);
}

void GameHuds::cancelExtraMoves() {
  // Accepting also clears this flag, so a cancel pressed while the window closes cannot tell the
  // tower to end a level that was just paid for.
  if (!movesOfferOpen_) return;
  hideRequestExtraMoves();
  playWindowSound(false);
  if (TowerControll* t = tower()) t->cancelExtraMoves();
}

// Common closing step of accepting and cancelling. It plays no sound and does not touch the tower,
// which is left to the two callers.
void GameHuds::hideRequestExtraMoves() {
  movesOfferOpen_ = false;
  closeLevelWindow(moreMovesWindow.get());
  hideVideoOption();
  clearLastWindowOnStack(closeAction<GameHuds, &GameHuds::cancelExtraMoves>(*this));
}

// =============================== power-up purchase ===============================

void GameHuds::requestExtraPUPDelayed(std::string_view pupSprite, int pupID) {
  // The name is copied into a string, since the caller's view may no longer be valid after the
  // half-second wait.
  startCoroutine(requestExtraPUPRoutine(std::string(pupSprite), nullptr, pupID));
}

void GameHuds::requestExtraPUPDelayed(engine::Image& picture, int pupID) {
  startCoroutine(requestExtraPUPRoutine({}, &picture, pupID));
}

engine::Routine GameHuds::requestExtraPUPRoutine(std::string pupSprite, engine::Ref<engine::Image> picture,
                                                 int pupID) {
  co_await engine::waitSeconds(0.5f);
  // A button's picture is read from the button: a tap copies no name.
  const engine::Image* img = picture.get();
  requestExtraPUP(img ? std::string_view(img->sprite) : std::string_view(pupSprite), pupID);
}

void GameHuds::requestExtraPUP(std::string_view pupSprite, int pupID) {
  refreshCoins();
  if (const GameControl* gc = controller()) setText(actualCoinsPULabel, std::to_string(gc->actualCoins));
  if (engine::Image* img = powerUpImage.get()) img->sprite.assign(pupSprite.data(), pupSprite.size());
  playWindowSound(true);
  // Remembered for buyPowerUps, which gets only a price and a count. An unknown id leaves the old
  // prices in place, but the purchase refuses it through offerFor.
  idPUPBuy = pupID;
  setPUCost(pupID);
  openLevelWindow(morePUPWindow.get());
  purchaseOpen_ = true;
  windowStackCloseFunctions.push_back(closeAction<GameHuds, &GameHuds::hideRequestExtraPUP>(*this));
}

void GameHuds::setPUCost(int idPU) {
  const PowerUpOffer* o = offerFor(idPU);
  if (!o) return;
  actualPUCostOne = o->priceOne;
  actualPUCost = o->priceThree;
  const DataBase* db = levelData();
  // A missing table or key gives an empty text, so the window never shows the name or description
  // of the item opened before.
  const auto text = [db](std::string_view key) {
    return db ? db->getInGameText(key).value_or(std::string_view{}) : std::string_view{};
  };
  const std::string_view name = text(o->nameKey);
  const std::string_view description = text(o->descriptionKey);
  setText(puDescription, description);
  setText(puTitle2, name);
  setText(puTitle, name);
  setText(puDescription2, description);
  setText(newPUCostOne, std::to_string(actualPUCostOne));
  setText(newPUCost, std::to_string(actualPUCost));
}

// Finds the longest picture name, title and description that the window can be given and reserves
// that room up front, so that filling it later need not allocate.
void GameHuds::reservePurchaseWindow() {
  std::size_t picture = 0;
  for (const auto* b : {&blockPUButton, &rowPUButton, &colPUButton, &areaPUButton, &colorPUButton})
    if (const engine::Button* button = b->get())
      if (const auto* img = button->gameObject().getComponent<engine::Image>())
        picture = std::max(picture, img->sprite.size());
  for (const ImageRef* i : {&powerUpImage, &powerUpImage2})
    if (engine::Image* img = i->get()) img->sprite.reserve(picture);
  const DataBase* db = levelData();
  // The pictures come from the buttons and are done by now; only the texts need the level data.
  if (!db) return;
  std::size_t name = 0, description = 0;
  for (const PowerUpOffer& o : kOffers) {
    name = std::max(name, db->getInGameText(o.nameKey).value_or(std::string_view{}).size());
    description = std::max(description, db->getInGameText(o.descriptionKey).value_or(std::string_view{}).size());
  }
  for (const auto* t : {&puTitle, &puTitle2})
    if (engine::Text* text = t->get()) text->text.reserve(name);
  for (const auto* t : {&puDescription, &puDescription2})
    if (engine::Text* text = t->get()) text->text.reserve(description);
}

// Three must go with actualPUCost and one with actualPUCostOne, because addThreePowerUps works out
// the reported price from the count alone.
void GameHuds::addExtraPUP() { buyPowerUps(actualPUCost, 3); }

void GameHuds::addExtraPUPOne() { buyPowerUps(actualPUCostOne, 1); }

void GameHuds::buyPowerUps(int price, int count) {
  // One purchase per opening: a press while the window closes buys nothing.
  if (!purchaseOpen_ || !offerFor(idPUPBuy)) return;
  refreshCoins();
  GameControl* gc = controller();
  const int coins = gc ? gc->actualCoins : engine::prefs().getInt("coins");
  // With too few coins the window stays open and another choice can still be made.
  if (coins < price) return;
  engine::PreferenceStore& store = engine::prefs();
  {
    // The coins and the stock are one change: kept together or not at all.
    auto batch = store.beginBatch();
    store.setInt("coins", coins - price);
    // Writes the stock to the same store, so it falls inside the open batch together with the
    // coins.
    addThreePowerUps(idPUPBuy, count);
    batch.commit();
  }
  // Changed only after the commit, so the copy in memory does not run ahead of the stored balance.
  if (gc) gc->actualCoins = coins - price;
  hideRequestExtraPUP();
  if (TowerControll* t = tower()) t->addExtraPUP();
  if (SoundControl* s = sound()) s->playOneShot(s->buyPowerUp);
  if (TigerControl* tiger = tigerControl.get()) tiger->buyPOW();
}

// Adds any number, not just three, to both the stored stock and the level's counter. Called inside
// the batch of buyPowerUps, it opens none of its own.
void GameHuds::addThreePowerUps(int idPU, int num) {
  const PowerUpOffer* o = offerFor(idPU);
  if (!o) return;
  engine::PreferenceStore& store = engine::prefs();
  store.setInt(o->stockKey, store.getInt(o->stockKey) + num);
  if (GameControl* gc = controller()) {
    gc->*(o->counter) += num;
    gc->GA_extraPowerUp(num == 3 ? actualPUCost : actualPUCostOne, std::string(o->analyticsName) + std::to_string(num));
  }
}

void GameHuds::cancelExtraPUP() {
  // The purchase clears this flag too, so a late cancel neither closes the window twice nor plays
  // its sound.
  if (!purchaseOpen_) return;
  hideRequestExtraPUP();
  playWindowSound(false);
}

// This is also the action put on the window stack, so closing from there is silent, while
// cancelExtraPUP adds the sound.
void GameHuds::hideRequestExtraPUP() {
  purchaseOpen_ = false;
  closeLevelWindow(morePUPWindow.get());
  setShown(alphaBackground, false);
  clearLastWindowOnStack(closeAction<GameHuds, &GameHuds::hideRequestExtraPUP>(*this));
}

void GameHuds::forceThreePowerUps(int idPU) {
  const PowerUpOffer* o = offerFor(idPU);
  if (!o) return;
  // Replaces the stock instead of adding to it: whether 0 or 4 were owned, the preference and the
  // level's counter both end at 1.
  engine::prefs().setInt(o->stockKey, 1);
  if (GameControl* gc = controller()) gc->*(o->counter) = 1;
}
