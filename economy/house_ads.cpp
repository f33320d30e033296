/*
 * Builds a full-screen advert panel in code, counts it down and tells listeners of AdMediation how
 * it went. The static open creates the object tree and fills in the panel's fields; start then
 * raises the opening events and launches the run coroutine. Either run reaching zero or closeEarly
 * from the button leads to finish, which raises the closing events and destroys the whole tree.
 * The finished_ flag is shared by both paths, so that an advert ends once.
 */
#include "economy/house_ads.h"

#include <cmath>

#include "economy/ad_mediation.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/scene_layout.h"

namespace {

namespace layout = shell::layout;

constexpr engine::Color kCover{0.05f, 0.07f, 0.12f, 0.97f};
constexpr engine::Color kCard{0.93f, 0.8f, 0.35f};
constexpr engine::Color kClose{0.78f, 0.3f, 0.26f};
constexpr layout::TextStyle kTitle{34, engine::TextAnchor::MiddleCenter, layout::palette::onButton};
constexpr layout::TextStyle kCount{60, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kOnButton{22, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

engine::GameObject& part(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at) {
  engine::GameObject& g = world.createObject(name, &parent);
  g.addComponent<engine::RectTransform>();
  layout::place(g, at);
  return g;
}

// The vertical limits come first in the arguments, but the result is ordered as corners: band(0.4,
// 0.65, 0.2, 0.8) gives {0.2, 0.4} and {0.8, 0.65}.
constexpr layout::Place band(float bottom, float top, float left = 0.1f, float right = 0.9f) {
  return {{left, bottom}, {right, top}};
}

}  // namespace

HouseAdPanel& HouseAdPanel::open(engine::World& world, Kind kind, std::string placement, float seconds) {
  engine::GameObject& root = world.createObject("HouseAdvert");
  root.addComponent<engine::RectTransform>();
  engine::Canvas& canvas = root.addComponent<engine::Canvas>();
  canvas.fitToScreen();
  canvas.sortingOrder = 1000;  // above every scene's canvas and the fade
  world.dontDestroyOnLoad(root);
  engine::GameObject& cover = part(world, "Cover", root, layout::kFill);
  layout::panel(cover, kCover, layout::Touch::Catch);
  engine::Text& title = part(world, "Title", cover, band(0.7f, 0.8f)).addComponent<engine::Text>();
  layout::style(title, kTitle);
  title.text = kind == Kind::RewardedVideo ? "A word from Corvalin" : "Corvalin";
  engine::GameObject& card = part(world, "Card", cover, band(0.4f, 0.65f, 0.2f, 0.8f));
  layout::panel(card, kCard);
  engine::Text& count = part(world, "Countdown", card, layout::kFill).addComponent<engine::Text>();
  layout::style(count, kCount);
  engine::GameObject& closeObject = part(world, "HouseAdvertClose", cover, band(0.2f, 0.27f, 0.3f, 0.7f));
  layout::panel(closeObject, kClose, layout::Touch::Catch);
  engine::Text& caption = part(world, "Label", closeObject, layout::kFill).addComponent<engine::Text>();
  layout::style(caption, kOnButton);
  caption.text = "Close";
  // The component goes on the root, so destroying its object in finish takes the cover, card and
  // button with it. Its fields have to be set before start and run read them.
  HouseAdPanel& panel = root.addComponent<HouseAdPanel>();
  panel.kind = kind;
  panel.placement = std::move(placement);
  panel.seconds = seconds;
  panel.countdown.reset(&count);
  // The listener reaches the panel through a Ref and checks it on each press, so a press that
  // finds no panel does nothing.
  engine::Ref<HouseAdPanel> self(&panel);
  closeObject.addComponent<engine::Button>().onClick.addListener([self] {
    if (HouseAdPanel* p = self.get()) p->closeEarly();
  });
  return panel;
}

void HouseAdPanel::start() {
  AdMediation& ads = world().service<AdMediation>();
  // The opening events are raised before the coroutine starts, so listeners hear them ahead of the
  // closing ones even when seconds is 0 and the count has no steps.
  if (kind == Kind::RewardedVideo) {
    ads.onRewardedVideoAdOpened.raise();
    ads.onRewardedVideoAdStarted.raise();
  } else {
    ads.onInterstitialAdShowSucceeded.raise();
  }
  startCoroutine(run());
}

engine::Routine HouseAdPanel::run() {
  // A fraction is rounded up to whole steps: 4.2 shows 5, 4, 3, 2, 1 and lasts about five seconds.
  // The flag is tested at each step and again after the loop, since the close button can end the
  // advert during a wait.
  for (int left = static_cast<int>(std::ceil(seconds)); left > 0 && !finished_; --left) {
    if (engine::Text* t = countdown.get()) t->text = std::to_string(left);
    co_await engine::waitSecondsRealtime(1.f);
  }
  if (!finished_) finish(true);
}

void HouseAdPanel::closeEarly() {
  if (finished_) return;
  engine::log().info("house advert '{}' closed before its end", placement);
  finish(false);
}

void HouseAdPanel::finish(bool watched) {
  // Set before any event is raised, so a listener that calls closeEarly in response returns at
  // once instead of ending the advert a second time.
  finished_ = true;
  AdMediation& ads = world().service<AdMediation>();
  if (kind == Kind::RewardedVideo) {
    // The reward carries the placement given to open, and closed comes last whether or not the
    // video was watched. For an interstitial, watched makes no difference.
    if (watched) {
      ads.onRewardedVideoAdEnded.raise();
      ads.onRewardedVideoAdRewarded.raise(placement);
    }
    ads.onRewardedVideoAdClosed.raise();
  } else {
    ads.onInterstitialAdClosed.raise();
  }
  world().destroy(&gameObject());
}
