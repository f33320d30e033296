/*
 * Builds, in code, the three booster slots of the replay window and the button that offers a
 * replay for a video. Each slot is a small tree of panels whose parts are handed to a
 * BoosterBehaviour, and the slot's root is then stored in the view. The video button's parts go to
 * a ContinueWithBoosterByVideo on the window. install() registers build() with the level HUD, so
 * it has to run before the replay window is made.
 */
#include "economy/replay_window_slots.h"

#include <array>
#include <cstddef>
#include <string>

#include "economy/booster_behaviour.h"
#include "economy/continue_with_booster_by_video.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/level_hud_scene.h"
#include "shell/play_game_view.h"
#include "shell/scene_layout.h"

namespace replay_window_slots {
namespace {

namespace layout = shell::layout;

constexpr engine::Color kNotice{0.99f, 0.9f, 0.55f};
constexpr engine::Color kBar{0.95f, 0.75f, 0.2f};
constexpr engine::Color kDoIt{0.2f, 0.66f, 0.32f};
constexpr engine::Color kDim{0.f, 0.f, 0.f, 0.55f};
constexpr layout::TextStyle kCount{30, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kOnButton{22, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

// Takes the vertical range first, while a Place holds corners with x first: band(0.3, 0.9, 0.15,
// 0.85) gives {0.15, 0.3} and {0.85, 0.9}.
constexpr layout::Place band(float bottom, float top, float left, float right) { return {{left, bottom}, {right, top}}; }

using layout::panel;

// The text object fills its parent, so the parent's band alone decides where the label stands.
engine::Text& label(engine::World& w, engine::GameObject& parent, const layout::TextStyle& style, const char* text) {
  engine::Text& t = layout::uiObject(w, "Label", parent, layout::kFill).addComponent<engine::Text>();
  layout::style(t, style);
  t.text = text;
  return t;
}

void slot(engine::World& w, engine::GameObject& body, PlayGameView& view, int index) {
  static constexpr std::array<const char*, 3> kNames{"BoosterCombos", "BoosterMoves", "BoosterHelmet"};
  static constexpr std::array<const char*, 3> kIcons{"x2", "+5", "()"};
  const auto i = static_cast<std::size_t>(index);
  // The slots run from 0.06 to 0.32, 0.37 to 0.63 and 0.68 to 0.94, which leaves gaps of 0.05 and
  // equal side margins of 0.06.
  const float left = 0.06f + 0.31f * static_cast<float>(index);
  engine::GameObject& root = layout::uiObject(w, kNames[i], body, band(0.24f, 0.385f, left, left + 0.26f));
  BoosterBehaviour& b = root.addComponent<BoosterBehaviour>();
  // Booster types count from 1, as in PreLevelBoosters, while the arrays here count from 0.
  b.typeBooster = index + 1;
  engine::GameObject& bg = panel(w, "Background", root, layout::kFill, kNotice, layout::Touch::Catch);
  b.bgBooster.reset(&bg);
  engine::Toggle& toggle = bg.addComponent<engine::Toggle>();
  toggle.setIsOnWithoutNotify(false);
  b.ButtonBooster.reset(&toggle);
  // The listener holds a reference that it checks on each call, not a bare pointer, so a toggle
  // that outlives the behaviour does nothing.
  engine::Ref<BoosterBehaviour> self(&b);
  toggle.onValueChanged.addListener([self](bool on) {
    if (BoosterBehaviour* s = self.get()) {
      s->EnableDisableBooster(on);
      s->selectedButton();
    }
  });
  engine::GameObject& icon = panel(w, "Icon", bg, band(0.3f, 0.9f, 0.15f, 0.85f), kBar);
  label(w, icon, kCount, kIcons[i]);
  b.IconBooster.reset(icon.getComponent<engine::Image>());
  // The count starts empty; BoosterBehaviour receives the label through numberBooster.
  b.numberBooster.reset(&label(w, layout::uiObject(w, "Count", bg, band(0.f, 0.3f, 0.55f, 1.f)), kCount, ""));
  engine::GameObject& add = panel(w, "Add", bg, band(0.f, 0.3f, 0.f, 0.4f), kDoIt);
  label(w, add, kOnButton, "+");
  b.addBooster.reset(&add);
  // Buy takes the same band as Count, the lower right of the slot, so the two overlap whenever
  // both are active.
  engine::GameObject& buy = panel(w, "Buy", bg, band(0.f, 0.3f, 0.55f, 1.f), kDoIt);
  label(w, buy, kOnButton, "$");
  b.BuyBosster.reset(buy.getComponent<engine::Image>());
  engine::GameObject& lock = panel(w, "Lock", bg, layout::kFill, kDim);
  // Lock, check and shine are handed over hidden, so a fresh slot looks available and unchosen.
  lock.setActive(false);
  b.lockBoost.reset(&lock);
  engine::GameObject& check = panel(w, "Check", bg, band(0.75f, 1.f, 0.7f, 1.f), kDoIt);
  check.setActive(false);
  b.checkBtn.reset(&check);
  b.colorCheck.reset(check.getComponent<engine::Image>());
  // Hangs from the root and not the background, and its band from -0.05 to 0 puts it just below
  // the slot's lower edge.
  engine::GameObject& shine = panel(w, "Shine", root, band(-0.05f, 0.f, 0.f, 1.f), kBar);
  shine.setActive(false);
  b.vfxShine.reset(&shine);
  // Stored at the slot's own index, so view.boosters keeps the order arrows, moves, helmet.
  view.boosters[i].reset(&root);
}

}  // namespace

void build(engine::World& world, engine::GameObject& window, PlayGameView& view) {
  // A view without a body gets the slots and the video button directly on the window.
  engine::GameObject* body = view.window.get();
  if (!body) body = &window;
  for (int i = 0; i < 3; ++i) slot(world, *body, view, i);

  // The video offer stands where Play does and shows instead of it.
  ContinueWithBoosterByVideo& offer = window.addComponent<ContinueWithBoosterByVideo>();
  // The offer needs Play as well as its own button, since it swaps one for the other. The
  // component sits on the window, so hiding the video button does not switch it off.
  offer.buttonPlay = view.playNow;
  engine::GameObject& video = panel(world, "PlayVideo", *body, band(0.077f, 0.23f, 0.22f, 0.78f), kBar, layout::Touch::Catch);
  // Left empty here; the view keeps the label so that its text can be set later.
  view.txtPlayVideo.reset(&label(world, video, kOnButton, ""));
  engine::Button& press = video.addComponent<engine::Button>();
  // Checked when pressed, like the slot's reference, in case the offer is gone before its button.
  engine::Ref<ContinueWithBoosterByVideo> offerRef(&offer);
  press.onClick.addListener([offerRef] {
    if (ContinueWithBoosterByVideo* o = offerRef.get()) o->playByVideo();
  });
  // Both icons share one spot at the left of the button, one for each booster the offer can show.
  engine::GameObject& combos = panel(world, "BoosterCombosIcon", video, band(0.1f, 0.9f, 0.02f, 0.2f), kNotice);
  engine::GameObject& moves = panel(world, "BoosterMovesIcon", video, band(0.1f, 0.9f, 0.02f, 0.2f), kNotice);
  offer.booster1Image.reset(combos.getComponent<engine::Image>());
  offer.booster2Image.reset(moves.getComponent<engine::Image>());
  // Hidden from the start, so Play is what stands there until the offer takes its place.
  video.setActive(false);
  offer.buttonPlayVideo.reset(&video);
}

void install() { level_hud::setReplayWindowExtras(build); }

}  // namespace replay_window_slots
