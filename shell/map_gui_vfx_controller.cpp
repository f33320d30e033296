/*
 * Plays the home's pickups by switching on or launching objects the scene provides.
 * TravelCoinsTest launches the leading coin and starts followers(), which makes the other coins
 * one at a time and launches them towards coinFinalPos.
 */
#include "shell/map_gui_vfx_controller.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "hud/pickups.h"

void MapGUIVFXController::SpawnHeart() {
  if (PickupHeartAnimation* h = heartGO.get()) h->gameObject().setActive(true);
}

void MapGUIVFXController::ActivateCoin() {
  if (CurveAnimation* c = coinPrefab.get()) c->gameObject().setActive(true);
}

void MapGUIVFXController::TravelCoinsTest() {
  if (CurveAnimation* c = coinPrefab.get()) c->TriggerTravel();
  startCoroutine(followers(coinAmount));
}

engine::Routine MapGUIVFXController::followers(int n) {
  // The list has n slots but n - 1 followers, so the last slot stays empty. A negative n is taken
  // as 0 before the cast, which would otherwise give a huge size.
  coins.assign(static_cast<std::size_t>(n > 0 ? n : 0), {});
  if (n > 1 && !coinFollower) {
    engine::log().warn("home coins: no follower template; the leading coin flies alone");
    co_return;
  }
  // With 15 coins the spacing is about 0.033 s, and the 14 followers leave within about 0.47 s.
  const float spacing = coinAmount > 0 ? 0.5f / static_cast<float>(coinAmount) : 0.f;
  for (int i = 0; i + 1 < n; ++i) {
    co_await engine::waitSeconds(spacing);
    engine::GameObject* made = world().instantiate(*coinFollower, &gameObject(), glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    CurveAnimation* coin = made ? made->getComponent<CurveAnimation>() : nullptr;
    if (!coin) {
      engine::log().warn("home coins: the follower template makes no coin");
      if (made) world().destroy(made);
      co_return;
    }
    made->setActive(true);
    coin->finalPosGO = coinFinalPos;
    coins[static_cast<std::size_t>(i)].reset(coin);
    coin->TriggerTravel();
    // With n = 15 the last follower is i = 13.
    if (i == n - 2)
      if (auto* last = dynamic_cast<PickupCoinAnimation*>(coin)) {
        if (engine::GameObject* t = last->trail.get()) t->setActive(true);
        if (engine::GameObject* s = last->shards.get()) s->setActive(true);
      }
  }
}
