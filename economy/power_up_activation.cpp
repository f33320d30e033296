/*
 * Lets the player choose boosters before a level and keeps the panel's counts, ticks and
 * free-period countdowns in step with the stored state. Work runs by booster type 1 to 3: slot()
 * maps a type to its widgets and selection number, and the shared methods act through that
 * mapping. checkActivations() redraws from PreLevelBoosters, choose() toggles one booster or opens
 * the shop, and onDisable() gives up choices that were not paid. The small components after it
 * show the stocks, prepare a level's goals and stars, and place an object by screen orientation;
 * forceLevel() has to run before set(), which reads the level it kept.
 */
#include "economy/power_up_activation.h"

#include <optional>

#include "economy/booster_store.h"
#include "economy/buy_mini_store.h"
#include "economy/pre_level_boosters.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "powerups/booster_machines.h"
#include "shell/window_animation.h"

namespace {

// An unset reference is passed over, so optional labels such as textBomb need no check at the call
// sites.
void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* w = t.get()) w->text = s;
}

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

/// The moves booster shows as chosen, one less, while the tutorial holds it.
bool tutorialBoost() { return engine::prefs().getInt("TutorialBoost") == 1; }

/// The prices of one and of three in the mini shop, by type.
constexpr int kMiniPrices[][2] = {{18, 59}, {18, 59}, {25, 70}};

}  // namespace

// Holds pointers into the component's own fields, so writing through `selected` changes the panel
// itself. A Slot is made on demand and must not outlive the panel.
struct PowerUpActivation::Slot {
  engine::Ref<engine::Text>* count;
  engine::Ref<engine::GameObject>* check;
  int* selected;
  const std::string* sprite;
  engine::Ref<engine::GameObject>* buy;
  engine::Ref<engine::GameObject>* timer;
};

// The button names do not follow the types: btnBuyBomb and btnTimerBomb belong to type 1, while
// type 2 uses btnBuyMoves and btnTimerMoves. A type outside 1 to 3 is treated as 1, as normalType
// does.
PowerUpActivation::Slot PowerUpActivation::slot(int type) {
  switch (PreLevelBoosters::normalType(type)) {
    case 2: return {&textBomb, &palomitaBomba, &selectedBomb, &bombSpriteMoves, &btnBuyMoves, &btnTimerMoves};
    case 3: return {&textBox, &palomitaCajas, &selectedBox, &boxSpriteShield, &btnBuyShield, &btnTimerShield};
    default: return {&textArrow, &palomitaFlechas, &selectedArrow, &arrowSpritePowers, &btnBuyBomb, &btnTimerBomb};
  }
}

void PowerUpActivation::start() { checkActivations(); }

void PowerUpActivation::onEnable() { checkActivations(); }

// A countdown may be out of date after time in the background, so it is started again. One free
// type is enough to trigger it, because checkActivations handles all three.
void PowerUpActivation::onApplicationFocus(bool focused) {
  if (!focused) return;
  for (int type = 1; type <= 3; ++type)
    if (PreLevelBoosters::isFree(type)) {
      checkActivations();
      return;
    }
}

void PowerUpActivation::onDisable() {
  // Left open, the mini shop would greet the next opening of the panel.
  if (WindowAnimation* w = store.get()) w->gameObject().setActive(false);
  // Left armed, a choice closed without its level would reach a later level
  // started elsewhere without ever being paid for.
  for (int type = 1; type <= 3; ++type) {
    Slot s = slot(type);
    // A booster armed by other means, such as grantArmed, still has 1 here and keeps its flag.
    if (*s.selected != 0) continue;
    // A paid booster stays armed because its level is starting; disarming it would hand the stock
    // back. With a stock of 5, a chosen booster reads 4: given up it reads 5 again, paid it still
    // reads 4, since the stock itself is then 4.
    if (PreLevelBoosters::armed(type) && !PreLevelBoosters::paid(type)) PreLevelBoosters::disarm(type);
    *s.selected = 1;
    show(*s.check, false);
    showCount(type);
  }
}

// Computes the label from stock and choice each time. A stock of 3 reads 2 while chosen, but stays
// 3 during a free period, when the start takes nothing.
void PowerUpActivation::showCount(int type) {
  Slot s = slot(type);
  const bool chosen = *s.selected == 0 || (PreLevelBoosters::normalType(type) == 2 && tutorialBoost());
  const bool free = PreLevelBoosters::isFree(type);
  // What the level button will take is shown as taken already.
  const int shown = PreLevelBoosters::stock(type) - (chosen && !free ? 1 : 0);
  setText(*s.count, std::to_string(shown));
}

void PowerUpActivation::checkActivations() {
  for (int type = 1; type <= 3; ++type) {
    Slot s = slot(type);
    // A panel without the moves buy button has no moves booster to refresh.
    if (type == 2 && !btnBuyMoves) continue;
    const bool free = PreLevelBoosters::isFree(type);
    // Buy button and countdown exclude each other: exactly one of the two is switched on for a
    // type.
    show(*s.buy, !free);
    show(*s.timer, free);
    if (!free) showCount(type);
    engine::GameObject* timer = s.timer->get();
    // The countdown is named after the stock key because the free period is stored under that same
    // name.
    if (auto* countdown = free && timer ? timer->getComponent<powerups::TimerPowerUp>() : nullptr) {
      countdown->setName(std::string(PreLevelBoosters::keys(type).stock));
      countdown->runTimer(PreLevelBoosters::freeSeconds(type));
    }
  }
  // "comprar" is an interface text, not an in-game one.
  const GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  // Without a database or an entry the text is empty and the labels read just " 1" and " 3".
  const std::string buy(db ? db->getGUI_Text("comprar").value_or("") : std::string_view());
  setText(textBuy1, buy + " 1");
  setText(textBuy2, buy + " 3");
  // The tick shows although selectedBomb may still be 1; showCount takes one off in the same
  // situation, so tick and number agree.
  if (tutorialBoost()) show(palomitaBomba, true);
}

void PowerUpActivation::loadItems() {
  for (int type = 1; type <= 3; ++type) showCount(type);
}

// Works as a toggle. A second press disarms the booster and restores its count, and a press with
// nothing to spend leads to the shop without arming anything.
void PowerUpActivation::choose(int type) {
  Slot s = slot(type);
  if (*s.selected != 1) {
    PreLevelBoosters::disarm(type);
    *s.selected = 1;
    show(*s.check, false);
    showCount(type);
    return;
  }
  // A free period allows the choice even with a stock of 0.
  if (PreLevelBoosters::stock(type) < 1 && !PreLevelBoosters::isFree(type)) {
    openMiniShop(type);
    return;
  }
  PreLevelBoosters::choose(type);
  *s.selected = 0;
  show(*s.check, true);
  showCount(type);
}

// Goes by the stored armed flag and not by `selected`, so it also catches boosters armed outside
// this panel. disarm returns any stock already taken.
void PowerUpActivation::disablePower() {
  for (int type = 1; type <= 3; ++type) {
    if (!PreLevelBoosters::armed(type)) continue;
    Slot s = slot(type);
    PreLevelBoosters::disarm(type);
    *s.selected = 1;
    show(*s.check, false);
    showCount(type);
  }
}

void PowerUpActivation::openMiniShop(int type) {
  // Normalising first keeps the price index within the table: type 3 reads row 2, 25 and 70, and
  // an unknown type such as 7 becomes 1 and reads row 0.
  const int t = PreLevelBoosters::normalType(type);
  const PreLevelBoosters::Keys& keys = PreLevelBoosters::keys(t);
  if (engine::Image* img = itemPower.get()) img->sprite = *slot(t).sprite;
  setText(costPower, std::to_string(kMiniPrices[t - 1][0]));
  setText(costPower2, std::to_string(kMiniPrices[t - 1][1]));
  setText(tittle, GameControl::inGameText(keys.title));
  setText(descripcion, GameControl::inGameText(keys.description));
  WindowAnimation* window = store.get();
  if (!window) return;
  // The booster shop sells it; its own prices are the shop's.
  if (auto* shop = window->gameObject().getComponent<BoosterStore>()) shop->updateInfo(t);
  // A mini shop of its own sells at the selection's prices.
  if (auto* mini = window->gameObject().getComponent<BuyMiniStore>()) {
    mini->power = t;
    mini->cost1 = kMiniPrices[t - 1][0];
    mini->cost2 = kMiniPrices[t - 1][1];
  }
  // Opened last, once the texts, picture and prices are those of this booster.
  window->ShowWindow();
}

// Read once at start; later stock changes do not reach these labels.
void GetInitialPower::start() {
  setText(Arrows, std::to_string(PreLevelBoosters::stock(1)));
  setText(Bombs, std::to_string(PreLevelBoosters::stock(2)));
  setText(Boxes, std::to_string(PreLevelBoosters::stock(3)));
}

// Without a game controller the level becomes 0.
void SetConditions::forceLevel() {
  const GameControl* gc = GameControl::Instance();
  level_ = gc ? gc->level : 0;
  setText(txtLvl, GameControl::inGameText("LeadLevel") + " " + std::to_string(level_));
}

void SetConditions::set() {
  for (auto* t : {&arrowtxt, &bombtxt, &boxtxt})
    if (engine::Text* w = t->get()) w->setEnabled(true);
  show(palomitaArrow, false);
  show(palomitaBox, false);
  // While the tutorial holds the moves booster its tick has to survive this reset.
  if (!tutorialBoost()) show(palomitaBomb, false);
  for (auto* b : {&btnFlechas, &btnBombas, &btnCajas})
    if (engine::Button* w = b->get()) w->interactable = true;
  const GameControl* gc = GameControl::Instance();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  GoalSlots slots{};
  // When the level's conditions cannot be read, showGoals is not called and no empty goals are
  // handed over.
  if (db && db->readConditionsForLevel(level_, &slots))
    if (HintsManager* h = objetivos.get()) h->showGoals(slots);
}

void SetConditions::setDificultySign(bool isItHard) {
  if (engine::GameObject* g = dificultySign.get()) g->setActive(isItHard);
}

void SetConditions::setStars(int stars) {
  // A count outside 0 to 3 leaves the stars as they are.
  if (stars < 0 || stars > 3) return;
  const engine::Ref<engine::GameObject>* all[] = {&star1, &star2, &star3};
  // Star i is lit when i < stars, so 2 lights the first two and turns off the third. setActive is
  // called only on a change.
  for (int i = 0; i < 3; ++i)
    if (engine::GameObject* g = all[i]->get(); g && g->activeSelf() != (i < stars)) g->setActive(i < stars);
}

void SetPosition::update() {
  const engine::ScreenOrientation o = engine::device().orientation();
  const bool portrait = o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
  glm::vec3 p = transform().localPosition();
  // Any orientation that is not one of the two portrait ones gets 10, not only landscape; x and z
  // are kept.
  p.y = portrait ? 88.f : 10.f;
  transform().setLocalPosition(p);
}
