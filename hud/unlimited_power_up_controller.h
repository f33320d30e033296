#pragma once
// The reward circle: one icon per reward, laid out on a circle around the
// circle's centre with a background effect and two title animations, later put
// away, each icon flying to its target (a power-up button, a counter) or
// shrinking to nothing. Each icon is a pickup (a coin pickup for coins, a
// reward icon for power-ups and boosters) chosen by the reward type's number.
//
// The level HUD sets `types` and shows the circle, whose first frame fills it
// (when `zIsForward` is clear); the gift reveal fills it from granted gifts.
// Times are seconds of game time; the radius is in world units.
#include <algorithm>
#include <string>
#include <vector>

#include "economy/gifts_manager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "hud/pickups.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

/// A reward icon of the circle for a power-up or a booster.
class UnlimitedPowerUpAnimation : public CurveAnimation {
 public:
  engine::Ref<engine::GameObject> powerUpFXGO;  ///< the power-up effect, shown by its clip
  engine::Ref<engine::GameObject> subtitleGO;   ///< optional, with an interface text
  int typeIndex = 0;                            ///< the power-up it shows: 0 block to 4 colour

  /// The base step, then the subtitle is filled and hidden again.
  void awake() override;
  bool onAnimationEvent(const std::string& method) override;
  void PlaySFX() override { playStarSound(); }

  /// Shows the subtitle with the power-up's description; another `typeIndex` keeps the text.
  void AddSubtitle();
  void GetPowerUpAnimation() { startArrival(); }
  void EnterPowerUpCoroutine() { show(powerUpFXGO, true); }
  void StopPSystem() { stopParticleSystems(); }
};

class UnlimitedPowerUpController : public engine::Component {
 public:
  using TypeOfPresent = GiftsManager::TypeOfPresent;
  using Gift = GiftsManager::Gift;

  // --- scene settings -----------------------------------------------------------
  engine::Ref<PickupCoinAnimation> pickupCoin;  ///< the coin icon
  /// One icon per reward type, indexed by the type's number.
  std::vector<engine::Ref<CurveAnimation>> PowerupArray;
  /// What the level HUD presents, set before the circle is shown.
  std::vector<TypeOfPresent> types;
  engine::Ref<engine::GameObject> frameFX;                      ///< the background effect
  engine::Ref<engine::GameObject> frameFXBall;                  ///< a ball in it, placed by the number of icons
  engine::Ref<engine::Animator> amazingAnimator, freeAnimator;  ///< the titles; "Travel" after the put-away
  /// Set: the circle lies in the X-Y plane and its first frame does not fill it.
  /// Clear: the Z-Y plane, filled from `types` on the first frame.
  bool zIsForward = false;
  float scaleOffset = 0.1f;  ///< how much each icon shrinks per extra icon
  /// Anchors of the ball, by number of icons (1 to 5 and more).
  std::vector<engine::Ref<engine::GameObject>> frameFXpos;
  float radius = 1.f;

  /// The type numbers shown, in circle order (reversed by a put-away).
  std::vector<int> activatedContents;

  static constexpr float kPutAwaySpacing = 0.06f;  ///< seconds between two icons leaving
  static constexpr float kShrinkSeconds = 0.5f;
  /// No icon shrinks below this scale however many share the circle.
  static constexpr float kMinIconScale = 0.1f;

  void start() override;

  /// Fills the circle from granted gifts (the gift reveal).
  void PopulateCircle(const std::vector<Gift>& gifts);
  /// Fills the circle from reward types.
  void PopulateCircle(const std::vector<TypeOfPresent>& contents);
  /// Deactivates every icon.
  void ResetVisibility();
  /// Stores `value` at circle position `index`; the transform of that type's icon, or null.
  engine::Transform* SaveContentIndex(int index, TypeOfPresent value);
  /// Places an icon at position `index` of `lenght` on the circle, shrinks and shows it.
  void SetInitialPosition(int index, int lenght, engine::Transform* icon);
  /// Places the ball by the number of icons and shows the background effect.
  void SetBGParticle(int numberObjects);
  /// The gift's description as the title of the icon at circle position `index`.
  void InsertTitle(const Gift& gift, int index);
  void InsertTitle(const Gift& gift) { InsertTitle(gift, 0); }
  /// Raises the title of the icon at position 0 and fills its subtitle.
  void InsertDescription(const Gift& gift);
  /// The coin icon shows picture `index`.
  void ChangeCoin(int index);
  /// Starts the put-away: last placed first, 0.06 s apart, then the titles leave.
  void PutAway();
  /// Every shown icon at double speed.
  void Skip();

  template <class T>
  static std::vector<T>& ReverseArray(std::vector<T>& array) {
    std::reverse(array.begin(), array.end());
    return array;
  }

  /// The icon of a reward type number; null (with a log line) when the circle has none.
  CurveAnimation* iconOf(int type) const;

 private:
  engine::Routine putAwayRoutine();
};
