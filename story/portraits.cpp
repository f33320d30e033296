/*
 * Builds the dialogue portraits and switches their faces, size and tint. NPCBehaviour::load
 * registers the templates if needed and instantiates one in the slot, where buildPortrait gives it
 * a picture and a looping skeleton. Expressions are positions in a table per character, and the
 * same names serve as animation names and as picture paths. ActiveNpc and disableNPC pass through
 * to the portrait, which tweens its scale and returns to "Idle".
 */
#include "story/portraits.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/game_object.h"
#include "engine/skeleton.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/scene_layout.h"

namespace {

// Each portrait's expressions by number, from 1; "Idle" for any other.
using Table = std::vector<std::string_view>;
// The position in each table is the expression's number, so new names belong at the end; inserting
// one would renumber those behind it. The same number means different faces: 3 is "Bostezo" here
// but "Pensando" in kDizaro.
const Table kRedazerer = {"Idle",    "Alegre",  "Aplauso",    "Bostezo",  "Cansado", "Diva",   "Emocion",
                          "Idea",    "Leyendo", "Molestia",   "Pensar",   "Preocupado", "Sorpresa",
                          "Triste",  "Saludo",  "Alegre2",    "Aplauso2", "Idle_2", "Idle_3"};
const Table kZazor = {"Idle", "Boztezo", "Cansado", "Preocupado", "Sorpresa", "Idle_02", "Idle_03"};
const Table kRevera = {"Idle", "Desagrado", "Diva", "Idle_02", "Idle_03"};
const Table kDizaro = {"Idle", "Cansado", "Entusiasmo", "Pensando", "Sorpresa", "Idle_02", "Idle_03"};
const Table kVozov = {"Idle", "Entusiasmo", "Sorpresa", "Idle_02", "Idle_03"};

const Table& tableOf(int npcID) {
  switch (npcID) {
    case 2: return kZazor;
    case 3: return kRevera;
    case 4: return kDizaro;
    case 5: return kVozov;
    default: return kRedazerer;
  }
}

// The numbers that get a template. Another portrait also needs its case in tableOf,
// GetNPCtoResources and scaleOf, or it takes the defaults there.
constexpr std::array<int, 5> kPortraits = {1, 2, 3, 4, 5};

/// Seconds of one play of an expression: the still ones breathe slower.
float lengthOf(std::string_view expression) { return expression.rfind("Idle", 0) == 0 ? 3.f : 2.f; }

/// A portrait: the template's root fills its slot; its graphic stands on the
/// slot's bottom, so lighting it up grows it upwards.
void buildPortrait(engine::GameObject& root, int npcID, const std::string& path) {
  engine::World& world = root.world();
  root.addComponent<engine::RectTransform>();
  shell::layout::place(root, shell::layout::kFill);
  AnimationNPcBehaviour& a = root.addComponent<AnimationNPcBehaviour>();
  a.npcID = npcID;
  a.pictures = path;
  engine::GameObject& graphic = world.createObject("Skeleton", &root);
  graphic.addComponent<engine::RectTransform>();
  shell::layout::Place standing = shell::layout::kFill;
  // The pivot at the bottom centre keeps the feet of the graphic in place while it is scaled.
  standing.pivot = {0.5f, 0.f};
  shell::layout::place(graphic, standing);
  engine::Image& picture = graphic.addComponent<engine::Image>();
  picture.raycastTarget = false;
  picture.sprite = path + "/Idle";
  engine::SkeletonAnimation& skeleton = graphic.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  // Each name in the table is registered, so SetExpression, which admits only those names, finds
  // its animation. "Idle_02" runs 3 s, while "Idea" is not an idle pose and runs 2 s.
  for (std::string_view e : tableOf(npcID)) skeleton.addAnimation(std::string(e), lengthOf(e));
  skeleton.setAnimation(0, "Idle", true);
  graphic.transform().setLocalScale(AnimationNPcBehaviour::scaleOf(npcID, false));
  a.skletonNPC.reset(&picture);
  a.skeleton.reset(&skeleton);
}

}  // namespace

std::string_view AnimationNPcBehaviour::expression(int npcID, int number) {
  const Table& t = tableOf(npcID);
  if (number < 1 || static_cast<std::size_t>(number) >= t.size()) return "Idle";
  return t[static_cast<std::size_t>(number)];
}

// The tables last as long as the program, so the span stays valid after the call.
std::span<const std::string_view> AnimationNPcBehaviour::expressions(int npcID) { return tableOf(npcID); }

// A negative x mirrors the picture: portrait 3 when lit gives (-1.4, 1.4, 1.4), and portrait 1
// when dimmed gives (1.4, 1.4, 1.4).
glm::vec3 AnimationNPcBehaviour::scaleOf(int npcID, bool on) {
  const float s = npcID == 2 || npcID == 3 || npcID == 4 || npcID == 5 ? (on ? 1.4f : 1.3f) : (on ? 1.5f : 1.4f);
  return {npcID == 2 || npcID == 3 ? -s : s, s, s};
}

void AnimationNPcBehaviour::UpdateNPCAnimation(int number) { SetExpression(expression(npcID, number)); }

// The name is checked first, so the stored animation, the picture and the skeleton agree on one
// that exists.
void AnimationNPcBehaviour::SetExpression(std::string_view name) {
  const Table& t = tableOf(npcID);
  if (std::find(t.begin(), t.end(), name) == t.end()) name = "Idle";
  animation = std::string(name);
  if (engine::Image* i = skletonNPC.get()) i->sprite = pictures + "/" + animation;
  if (engine::SkeletonAnimation* s = skeleton.get()) s->setAnimation(0, animation, true);
}

// Ends a dimming still in progress so that two tweens do not pull at one scale; the new one starts
// from the current size. The face goes back to "Idle", so a line's expression has to be set after
// this call.
void AnimationNPcBehaviour::EnableNPC() {
  lit = true;
  if (engine::Image* i = skletonNPC.get()) {
    i->color = engine::Color::white;
    engine::Tweens& tw = engine::tweens(world());
    tw.killTweensOf(&i->transform());
    tw.doScale(i->transform(), scaleOf(npcID, true), kLightSeconds);
  }
  SetExpression("Idle");
}

// The grey applies at once, while the shrinking takes kLightSeconds.
void AnimationNPcBehaviour::DisableNPC() {
  lit = false;
  if (engine::Image* i = skletonNPC.get()) {
    i->color = engine::Color{kDim, kDim, kDim, 1.f};
    engine::Tweens& tw = engine::tweens(world());
    tw.killTweensOf(&i->transform());
    tw.doScale(i->transform(), scaleOf(npcID, false), kLightSeconds);
  }
  SetExpression("Idle");
}

std::string NPCBehaviour::GetNPCtoResources(int n) {
  switch (n) {
    case 2: return "NPCAnimateUI/UI_IMG_zazor";
    case 3: return "NPCAnimateUI/UI_IMG_Revera";
    case 4: return "NPCAnimateUI/UI_IMG_Dizaro";
    case 5: return "NPCAnimateUI/UI_IMG_Vozov";
    default: return "NPCAnimateUI/UI_IMG_Davodorid";
  }
}

// Registering first guarantees that the path is known to loadTemplate. Earlier children are not
// removed here: call empty() beforehand to keep one portrait in the slot, since skletoNPC follows
// just the newest.
AnimationNPcBehaviour& NPCBehaviour::load(int characterNumber) {
  engine::World& world = gameObject().world();
  portraits::registerTemplates(world);
  const engine::Template* t = world.loadTemplate(GetNPCtoResources(characterNumber));
  engine::GameObject* g = world.instantiate(*t, &gameObject(), false);
  skletoNPC.reset(g);
  return *g->getComponent<AnimationNPcBehaviour>();
}

AnimationNPcBehaviour* NPCBehaviour::portrait() const {
  engine::GameObject* g = skletoNPC.get();
  return g ? g->getComponent<AnimationNPcBehaviour>() : nullptr;
}

// The flag is set even when the slot is empty; a portrait loaded later is not lit by it.
void NPCBehaviour::ActiveNpc() {
  isActive = true;
  if (AnimationNPcBehaviour* a = portrait()) a->EnableNPC();
}

void NPCBehaviour::disableNPC() {
  isActive = false;
  if (AnimationNPcBehaviour* a = portrait()) a->DisableNPC();
}

void NPCBehaviour::empty(std::string_view keep) {
  engine::GameObject& slot = gameObject();
  // Children are collected before they are destroyed, because immediate removal would shift the
  // indexes during the loop.
  std::vector<engine::GameObject*> gone;
  for (std::size_t i = 0; i < slot.childCount(); ++i) {
    engine::GameObject* c = slot.child(i);
    if (keep.empty() || c->name() != keep) gone.push_back(c);
  }
  for (engine::GameObject* c : gone) slot.world().destroyImmediate(c);
  // Cleared even if a child was kept, so portrait() gives null until skletoNPC is set again.
  skletoNPC.reset();
}

namespace portraits {

void registerTemplates(engine::World& world) {
  for (const int npcID : kPortraits) {
    const std::string path = NPCBehaviour::GetNPCtoResources(npcID);
    // Makes repeated calls harmless, as load() makes one each time, and leaves a template already
    // registered under the path in place.
    if (world.hasTemplate(path)) continue;
    // Number and path are captured by value because the builder runs after this loop has ended.
    world.registerTemplate(path, [npcID, path](engine::GameObject& root) { buildPortrait(root, npcID, path); });
  }
}

}  // namespace portraits
