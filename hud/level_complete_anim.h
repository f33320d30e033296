#pragma once
// LevelCompleteAnim, the reward part of the victory panel: the title drops in,
// the coin and star bars and the reward images pop up and the level's extra
// coins are written out; a tap on the panel (`tapButton`, bound by the scene to
// `RewardstoBar`) sends the star and the coins along curved paths into their
// bars, whose numbers then count up before the level is left for home.
//
// It runs when the panel is first shown, which comes after the level-end save
// has added this level's coins to "coins" and its star to "starsWon": the bars
// start from the balances before the level. Times are seconds of game time.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class LevelCompleteAnim : public engine::Component {
 public:
  template <class T>
  using Ref = engine::Ref<T>;
  using Obj = engine::Ref<engine::GameObject>;

  Obj startImage;  ///< the reward's star
  /// The star's button pulse, switched off when the star leaves.
  Ref<engine::Component> startImageBeat;
  Ref<engine::Text> titleWindow;
  Obj coinsImage;  ///< the reward's coins
  Ref<engine::Text> coinsNumber;
  Ref<engine::Text> continueText;  ///< the "tap" prompt
  Ref<engine::Button> tapButton;   ///< full-panel button; starts not interactable
  Obj Shine;                       ///< behind the star
  Obj positionTitle;               ///< where the title comes to rest (its local y)
  Obj coinsBar, starsBar;
  Obj coinIcon, starIcon;                     ///< the icons at the bars, end points of the flights
  std::array<Obj, 3> coinpoints, starpoints;  ///< way-points of the two flights
  Ref<engine::Text> coinBarText, starBarText;

  static constexpr float kSpinDegrees = 600.f;

  LevelCompleteAnim();

  void start() override;

  /// The stored "coins" and "starsWon" on the bars as they are.
  void Awaked();
  /// Bars at the balances before the level; the panel's texts.
  void UpdatetextView();
  /// The entrance; the tap button becomes interactable when the coins are written.
  void scaleStart();
  /// The three way-points of each flight into the first three path points.
  void GetwayPoins();
  /// The flights to the bars (the tap).
  void RewardstoBar();
  /// Counts the bar numbers up, then leaves.
  void writeBarText();
  /// Leaves the level through the HUD's home action.
  void closeWindow();

  void playStarAudio();
  void playCoinAudio();
  void playStarShowAudio();
  void playCoinShowAudio();

  const std::vector<glm::vec3>& starPath() const { return wayPointsStar_; }
  const std::vector<glm::vec3>& coinPath() const { return wayPointsCoin_; }

 private:
  void writeBars();
  void openTap();
  std::vector<glm::vec3> wayPointsCoin_, wayPointsStar_;  ///< three way-points, then the icon
};
