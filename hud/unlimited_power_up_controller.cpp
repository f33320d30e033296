/*
 * Fills a circle with reward icons, one per reward type, and later puts them away one after
 * another. PopulateCircle writes the type numbers into activatedContents in position order.
 * Titles, description, Skip and the put-away find their icons through that list and iconOf, so the
 * circle has to be filled before they have an effect. A type without an icon is logged and passed
 * over. UnlimitedPowerUpAnimation is an icon with an extra subtitle, which awake fills and hides
 * and a later AddSubtitle shows.
 */
#include "hud/unlimited_power_up_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"

// ============================== UnlimitedPowerUpAnimation ==============================

void UnlimitedPowerUpAnimation::awake() {
  CurveAnimation::awake();
  if (!subtitleGO) return;
  AddSubtitle();
  // AddSubtitle switches the object on, so the hiding has to come after it.
  show(subtitleGO, false);
}

bool UnlimitedPowerUpAnimation::onAnimationEvent(const std::string& method) {
  // The base class sees the event only if arrivalEvent returns false.
  return arrivalEvent(*this, method) || CurveAnimation::onAnimationEvent(method);
}

void UnlimitedPowerUpAnimation::AddSubtitle() {
  engine::GameObject* sub = subtitleGO.get();
  if (!sub) return;
  sub->setActive(true);
  // In-game text keys of the power-ups' descriptions, block to colour.
  constexpr std::array<std::string_view, 5> kDescriptionKeys{"pu6", "pu2", "pu3", "pu4", "pu5"};
  // The subtitle object is already active at this point, so an index outside 0 to 4 shows it with
  // the text it had. Within the range, 0 reads "pu6" and 1 reads "pu2".
  if (typeIndex < 0 || typeIndex >= static_cast<int>(kDescriptionKeys.size())) return;
  engine::Text* label = sub->getComponentInChildren<engine::Text>(true);
  if (!label) return;
  std::optional<std::string_view> text;
  if (GameControl* gc = GameControl::Instance())
    if (DataBase* db = gc->dataBase ? gc->dataBase.get() : gc->gameObject().getComponent<DataBase>())
      text = db->getInGameText(kDescriptionKeys[static_cast<std::size_t>(typeIndex)]);
  label->text = std::string(text.value_or(std::string_view{}));
}

// ============================== UnlimitedPowerUpController ==============================

void UnlimitedPowerUpController::start() {
  // A circle with zIsForward set is not filled here and stays as it is until PopulateCircle is
  // called on it.
  if (!zIsForward) PopulateCircle(types);
}

CurveAnimation* UnlimitedPowerUpController::iconOf(int type) const {
  // The type number is the index into PowerupArray, so the array's order must follow the values of
  // TypeOfPresent.
  CurveAnimation* icon = type >= 0 && static_cast<std::size_t>(type) < PowerupArray.size()
                             ? PowerupArray[static_cast<std::size_t>(type)].get()
                             : nullptr;
  if (!icon) engine::log().warn("reward circle '{}' has no icon for reward type {}", name(), type);
  return icon;
}

void UnlimitedPowerUpController::ResetVisibility() {
  for (const auto& icon : PowerupArray)
    if (CurveAnimation* c = icon.get()) c->gameObject().setActive(false);
}

void UnlimitedPowerUpController::PopulateCircle(const std::vector<Gift>& gifts) {
  // The overload for plain types does not hide earlier icons itself, so it is done here. An empty
  // gift list therefore leaves the circle with no icon shown.
  ResetVisibility();
  std::vector<TypeOfPresent> contents;
  contents.reserve(gifts.size());
  for (const Gift& g : gifts) {
    contents.push_back(g.type);
    engine::log().info("daily rewards: {}", GiftsManager::typeName(g.type));
  }
  PopulateCircle(contents);
  // Titles come last because InsertTitle finds the icon through activatedContents, which the call
  // above has just filled.
  for (std::size_t i = 0; i < gifts.size(); ++i)
    if (gifts[i].desText) InsertTitle(gifts[i], static_cast<int>(i));
}

void UnlimitedPowerUpController::PopulateCircle(const std::vector<TypeOfPresent>& contents) {
  const int n = static_cast<int>(contents.size());
  activatedContents.assign(contents.size(), 0);
  if (n == 0) return;
  // A single icon keeps its own place and scale and is only switched on.
  if (n == 1) {
    if (engine::Transform* icon = SaveContentIndex(0, contents[0])) icon->gameObject().setActive(true);
  } else {
    for (int i = 0; i < n; ++i) SetInitialPosition(i, n, SaveContentIndex(i, contents[static_cast<std::size_t>(i)]));
  }
  SetBGParticle(n);
}

engine::Transform* UnlimitedPowerUpController::SaveContentIndex(int index, TypeOfPresent value) {
  const int type = static_cast<int>(value);
  if (index < 0 || static_cast<std::size_t>(index) >= activatedContents.size()) {
    engine::log().warn("reward circle '{}' has no position {}", name(), index);
    return nullptr;
  }
  // The type is stored even if it has no icon, so that later positions keep their index.
  activatedContents[static_cast<std::size_t>(index)] = type;
  CurveAnimation* icon = iconOf(type);
  return icon ? &icon->transform() : nullptr;
}

void UnlimitedPowerUpController::SetInitialPosition(int index, int lenght, engine::Transform* icon) {
  if (!icon || lenght <= 0) return;
  // Whole degrees: seven icons sit 51 degrees apart, with 54 between the last and the first.
  const int step = 360 / lenght;
  // Angle 0 points along +y. Two icons would stand one above the other, so they are turned back by
  // 90 degrees: -90 and 90 put them on either side. Four stand at 0, 90, 180 and 270.
  const float angle = static_cast<float>(step * index - (lenght == 2 ? 90 : 0));
  const float rad = glm::radians(angle);
  const float s = std::sin(rad);
  const float c = std::cos(rad);
  // The circle lies in the xy plane with zIsForward and in the yz plane without it. The offset is
  // added in world axes, so the object's own rotation does not turn it.
  const glm::vec3 offset = zIsForward ? radius * glm::vec3(s, c, 0.f) : radius * glm::vec3(0.f, c, s);
  icon->setPosition(transform().position() + offset);
  // Each icon beyond the first takes one scaleOffset off the scale: four icons lose three. The
  // lower bound below keeps a crowded circle from shrinking them to nothing or to negative scales.
  const float shrink = scaleOffset * static_cast<float>(lenght - 1);
  const glm::vec3 scale = icon->localScale() - glm::vec3(shrink);
  icon->setLocalScale(glm::max(scale, glm::vec3(kMinIconScale)));
  icon->gameObject().setActive(true);
}

void UnlimitedPowerUpController::SetBGParticle(int numberObjects) {
  if (numberObjects <= 0) return;
  engine::GameObject* ball = frameFXBall.get();
  if (ball) {
    engine::GameObject* holder = ball->parent();
    // The ball is placed while its holder is unrotated, and the quarter turn afterwards carries it
    // along. Without this reset, a second call would place it in a holder that is already turned.
    if (holder) holder->transform().setLocalEulerAngles(glm::vec3(0.f));
    // The anchors are chosen by the number of icons, up to five: 2 icons take index 1, and 7 icons
    // take index 4 just as 5 do.
    const std::size_t anchor = static_cast<std::size_t>(std::min(numberObjects, 5) - 1);
    const engine::GameObject* at = anchor < frameFXpos.size() ? frameFXpos[anchor].get() : nullptr;
    if (at)
      ball->transform().setPosition(at->transform().position());
    else
      engine::log().warn("reward circle '{}' has no ball anchor {}", name(), anchor + 1);
    if (holder) holder->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, 90.f));
  }
  if (engine::GameObject* fx = frameFX.get()) fx->setActive(true);
}

void UnlimitedPowerUpController::InsertTitle(const Gift& gift, int index) {
  if (!gift.desText || index < 0 || static_cast<std::size_t>(index) >= activatedContents.size()) return;
  if (CurveAnimation* icon = iconOf(activatedContents[static_cast<std::size_t>(index)])) icon->AddText(*gift.desText);
}

void UnlimitedPowerUpController::InsertDescription(const Gift& /*gift*/) {
  if (activatedContents.empty()) return;
  // The description belongs to the icon at the first position; the gift passed in is not
  // consulted.
  CurveAnimation* icon = iconOf(activatedContents.front());
  if (!icon) return;
  icon->RaiseText();
  // Only this kind of icon has a subtitle; for others the cast gives null and raising the text is
  // all that happens.
  if (auto* powerUp = dynamic_cast<UnlimitedPowerUpAnimation*>(icon)) powerUp->AddSubtitle();
}

void UnlimitedPowerUpController::ChangeCoin(int index) {
  if (PickupCoinAnimation* coin = pickupCoin.get())
    coin->ChangeSprite(index);
  else
    engine::log().warn("reward circle '{}' has no coin icon", name());
}

void UnlimitedPowerUpController::PutAway() { startCoroutine(putAwayRoutine()); }

void UnlimitedPowerUpController::Skip() {
  // Icons that are not visible are left alone, so the skip does not mark one that is not on show.
  for (int type : activatedContents)
    if (CurveAnimation* icon = iconOf(type); icon && icon->gameObject().activeInHierarchy()) icon->IsSkipped(true);
}

engine::Routine UnlimitedPowerUpController::putAwayRoutine() {
  // The stored order stays reversed, so a second put-away goes the other way.
  ReverseArray(activatedContents);
  // A copy of the order, as the circle may be filled again while this runs;
  // a circle of a few icons keeps it in the routine's own frame.
  std::array<int, 16> few{};
  std::vector<int> many;
  const std::size_t n = activatedContents.size();
  if (n <= few.size())
    std::copy(activatedContents.begin(), activatedContents.end(), few.begin());
  else
    many = activatedContents;
  // Both buffers are locals of the coroutine and live on across its waits, so the pointer stays
  // valid. Up to 16 icons use the array, 17 or more the vector.
  const int* order = n <= few.size() ? few.data() : many.data();
  for (std::size_t i = 0; i < n; ++i) {
    const int type = order[i];
    // The wait stands before each icon, so the first one also leaves only after one spacing.
    co_await engine::waitSeconds(kPutAwaySpacing);
    CurveAnimation* icon = iconOf(type);
    if (!icon) continue;
    // An icon with a destination travels there; one without shrinks to nothing where it is.
    if (icon->finalPosGO)
      icon->TriggerTravel();
    else
      engine::tweens().doScale(icon->transform(), 0.f, kShrinkSeconds).setEase(engine::Ease::InBack);
  }
  // The effects and the two animators follow only after the last icon has been sent off, though
  // its own travel or shrinking may still be running.
  if (engine::GameObject* fx = frameFX.get())
    for (engine::ParticleSystem* p : fx->getComponentsInChildren<engine::ParticleSystem>(true)) p->stop(false);
  if (engine::Animator* a = amazingAnimator.get()) a->setTrigger("Travel");
  if (engine::Animator* a = freeAnimator.get()) a->setTrigger("Travel");
}
