#pragma once
// The older pre-level panel and its companions. `PowerUpActivation` chooses
// boosters before a level: a choice only marks the booster armed, and the map's
// level button pays for it when the level starts (`PreLevelBoosters::payArmed`);
// a booster with no stock and no free period opens the booster shop instead.
// The counts shown are derived from the stock and the choice, never read back
// from a label. `GetInitialPower` shows the three stocks, `SetConditions` a
// level's number, goals and stars (the level kept as a number), `SetPosition`
// moves its object by the screen's orientation.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class HintsManager;
class WindowAnimation;

class PowerUpActivation : public engine::Component {
 public:
  engine::Ref<engine::Button> btnFlechas, btnBombas, btnCajas;
  engine::Ref<engine::Text> textArrow, textBomb, textBox;  ///< textBomb may be absent
  engine::Ref<engine::GameObject> palomitaFlechas, palomitaBomba, palomitaCajas;
  int selectedArrow = 1, selectedBomb = 1, selectedBox = 1;  ///< 1 not chosen, 0 chosen
  engine::Ref<WindowAnimation> store;  ///< the mini shop: the booster shop's window
  engine::Ref<engine::Text> costPower, costPower2, tittle, descripcion, textBuy1, textBuy2;
  engine::Ref<engine::Image> itemPower;
  std::string arrowSpritePowers, bombSpriteMoves, boxSpriteShield;
  engine::Ref<engine::GameObject> btnBuyBomb, btnTimerBomb, btnBuyMoves, btnTimerMoves, btnBuyShield, btnTimerShield;

  void start() override;     ///< checkActivations
  void onEnable() override;  ///< checkActivations: the stocks may have moved while it was away
  void onApplicationFocus(bool focused) override;
  /// A choice not paid for when the panel goes is given up.
  void onDisable() override;

  void ActivarPowerArrow() { choose(1); }
  void ActivarPowerBomb() { choose(2); }
  void ActivarPowerBox() { choose(3); }
  void ComprarArrow() { openMiniShop(1); }
  void ComprarBomba() { openMiniShop(2); }
  void ComprarCaja() { openMiniShop(3); }
  /// Unchooses every chosen booster (the mini shop calls it).
  void disablePower();
  void loadItems();
  void checkActivations();

 private:
  struct Slot;
  Slot slot(int type);
  void choose(int type);
  void openMiniShop(int type);
  void showCount(int type);
};

class GetInitialPower : public engine::Component {
 public:
  engine::Ref<engine::Text> Arrows, Bombs, Boxes;  ///< Bombs may be absent
  void start() override;
};

class SetConditions : public engine::Component {
 public:
  engine::Ref<engine::Text> txtLvl;
  engine::Ref<HintsManager> objetivos;
  engine::Ref<engine::GameObject> star1, star2, star3;
  engine::Ref<engine::Text> arrowtxt, bombtxt, boxtxt;
  engine::Ref<engine::GameObject> palomitaArrow, palomitaBox, palomitaBomb;
  engine::Ref<engine::Button> btnFlechas, btnBombas, btnCajas;
  engine::Ref<engine::GameObject> dificultySign;  ///< may be absent

  /// Shows "LeadLevel" and the game controller's level, and keeps that number.
  void forceLevel();
  /// Readies the panel for the kept level and shows its goals.
  void set();
  void setDificultySign(bool isItHard);
  void setStars(int stars);
  int level() const { return level_; }

 private:
  int level_ = 0;
};

class SetPosition : public engine::Component {
 public:
  void update() override;
};
