// The home's heart and coin pickups over the windows: a heart that flies to the
// header's lives bar when the header finds more lives than it showed, and a
// stream of coins to the coins bar when it finds more coins.
#include <memory>
#include <string>

#include "economy/buy_lives_view.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/pickups.h"
#include "scenes/home_scene.h"
#include "shell/default_window_manager.h"
#include "shell/map_gui_vfx_controller.h"
#include "shell/scene_layout.h"
#include "shell/ui_controller.h"

namespace home_scene {
namespace {

namespace layout = shell::layout;

constexpr const char* kCoinFollower = "Home/CoinFollower";
constexpr float kFlight = 0.7f;  ///< seconds from the middle of the screen to a bar

/// "Travel" starts the flight, which ends with "Finish" and the arrival.
std::shared_ptr<const engine::AnimatorController> flightClips() {
  static const std::shared_ptr<const engine::AnimatorController> clips = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->addTrigger("Travel").addTrigger("Finish").addTrigger("close");
    c->addState("Idle", 1.f, true);
    c->addState("Travel", 0.2f);
    c->addState("Finish", 0.3f);
    c->addTransition("Idle", "Travel").whenTrigger("Travel");
    c->addAnyTransition("Finish").whenTrigger("Finish");
    c->addTransition("Finish", "Idle").atExitTime(1.f);
    c->addEvent("Travel", 1.f, "TravelToTarget");
    c->addEvent("Finish", 0.f, "EnterPowerUpCoroutine");
    c->addEvent("Finish", 0.5f, "GetPowerUpAnimation");
    c->addEvent("Finish", 1.f, "StopPSystem");
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return clips;
}

/// A picture filling its parent that takes no presses.
engine::Image& picture(engine::World& world, const char* name, engine::GameObject& parent, const char* sprite) {
  engine::GameObject& g = world.createObject(name, &parent);
  g.addComponent<engine::RectTransform>();
  layout::place(g, layout::kFill);
  engine::Image& image = g.addComponent<engine::Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

/// A coin: its picture, its flight, a trail and shards shown while it flies.
PickupCoinAnimation& coin(engine::World& world, engine::GameObject& g) {
  picture(world, "Picture", g, "GUI/Coin");
  g.addComponent<engine::Animator>(flightClips());
  PickupCoinAnimation& c = g.addComponent<PickupCoinAnimation>();
  c.isFollower = true;  // the controller sends the stream
  c.travelDuration = kFlight;
  engine::Image& trail = picture(world, "Trail", g, "FX/Spark");
  trail.color = engine::Color{1.f, 0.85f, 0.3f, 0.6f};
  c.trail.reset(&trail.gameObject());
  engine::Image& shards = picture(world, "Shards", g, "FX/Spark");
  c.shards.reset(&shards.gameObject());
  shards.gameObject().setActive(false);
  return c;
}

engine::GameObject& hiddenObject(engine::World& world, const char* name, engine::GameObject& parent,
                                 const layout::Place& at) {
  engine::GameObject& g = world.createObject(name, &parent);
  g.setActive(false);  // built before it plays
  g.addComponent<engine::RectTransform>();
  layout::place(g, at);
  return g;
}

}  // namespace

void buildPickups(engine::World& world, engine::GameObject& root, UIController& ui) {
  DefaultWindowManager* header = ui.defaultWindow ? ui.defaultWindow->getComponent<DefaultWindowManager>() : nullptr;
  if (!header || !header->livesBar || !header->coinsBar) return;
  constexpr layout::Place kMiddle{{0.44f, 0.47f}, {0.56f, 0.53f}};

  engine::GameObject& controllerObject = world.createObject("MapGUIVFX", &root);
  controllerObject.addComponent<engine::RectTransform>();
  layout::place(controllerObject, kMiddle);
  MapGUIVFXController& vfx = controllerObject.addComponent<MapGUIVFXController>();

  // The heart: shown, then put away towards the lives bar.
  engine::GameObject& heartObject = hiddenObject(world, "PickupHeart", controllerObject, layout::kFill);
  heartObject.addComponent<engine::Animator>(flightClips());
  PickupHeartAnimation& heart = heartObject.addComponent<PickupHeartAnimation>();
  heart.hasText = false;
  heart.disableInstead = true;
  heart.travelDuration = kFlight;
  heart.finalPosGO.reset(&header->livesBar->gameObject());
  GetLife& appear = heartObject.addComponent<GetLife>();
  appear.heart.reset(&picture(world, "Heart", heartObject, "GUI/PickupHeart").gameObject());
  vfx.heartGO.reset(&heart);

  // The leading coin and the template of those that follow it.
  engine::GameObject& leadObject = hiddenObject(world, "PickupCoin", controllerObject, layout::kFill);
  PickupCoinAnimation& lead = coin(world, leadObject);
  lead.disableInstead = true;
  lead.finalPosGO.reset(&header->coinsBar->gameObject());
  vfx.coinPrefab.reset(&lead);
  vfx.coinFinalPos.reset(&header->coinsBar->gameObject());
  if (!world.hasTemplate(kCoinFollower))
    world.registerTemplate(kCoinFollower, [&world](engine::GameObject& g) {
      g.addComponent<engine::RectTransform>();
      layout::place(g, layout::kFill);
      coin(world, g);
    });
  vfx.coinFollower = world.loadTemplate(kCoinFollower);

  engine::Ref<MapGUIVFXController> v(&vfx);
  header->onLivesGained.addListener([v] {
    if (MapGUIVFXController* c = v.get()) c->SpawnHeart();
  });
  header->onCoinsGained.addListener([v] {
    if (MapGUIVFXController* c = v.get()) {
      c->ActivateCoin();
      c->TravelCoinsTest();
    }
  });
}

}  // namespace home_scene
