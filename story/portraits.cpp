#include "story/portraits.h"

#include <array>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/scene_layout.h"

namespace {

using Table = std::vector<std::string_view>;
const Table kRedazerer = {"Alegre",  "Aplauso",    "Bostezo",  "Cansado", "Diva",   "Emocion",
                          "Idea",    "Leyendo",    "Molestia", "Pensar",  "Preocupado", "Sorpresa",
                          "Triste",  "Saludo",     "Alegre2",  "Aplauso2", "Idle_2", "Idle_3"};
const Table kZazor = {"Boztezo", "Cansado", "Preocupado", "Sorpresa", "Idle_02", "Idle_03"};
const Table kRevera = {"Desagrado", "Diva", "Idle_02", "Idle_03"};
const Table kDizaro = {"Cansado", "Entusiasmo", "Pensando", "Sorpresa", "Idle_02", "Idle_03"};
const Table kVozov = {"Entusiasmo", "Sorpresa", "Idle_02", "Idle_03"};

const Table& tableOf(int npcID) {
  switch (npcID) {
    case 2: return kZazor;
    case 3: return kRevera;
    case 4: return kDizaro;
    case 5: return kVozov;
    default: return kRedazerer;
  }
}

// The listener is greyed to 123 of 255.
constexpr float kDim = 123.f / 255.f;

engine::Color shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// Lit and dimmed scales; Zazor and Revera face the other way.
glm::vec3 scaleOf(int npcID, bool lit) {
  const float s = npcID == 1 ? (lit ? 1.5f : 1.4f) : (lit ? 1.4f : 1.3f);
  return {npcID == 2 || npcID == 3 ? -s : s, s, s};
}

}  // namespace

std::string_view AnimationNPcBehaviour::expression(int npcID, int number) {
  const Table& t = tableOf(npcID);
  if (number < 1 || static_cast<std::size_t>(number) > t.size()) return "Idle";
  return t[static_cast<std::size_t>(number) - 1];
}

engine::Color AnimationNPcBehaviour::tintOf(int npcID) {
  switch (npcID) {
    case 2: return {0.36f, 0.55f, 0.85f};
    case 3: return {0.85f, 0.42f, 0.55f};
    case 4: return {0.45f, 0.7f, 0.4f};
    case 5: return {0.8f, 0.62f, 0.3f};
    default: return {0.95f, 0.5f, 0.26f};
  }
}

void AnimationNPcBehaviour::UpdateNPCAnimation(int number) { animation = std::string(expression(npcID, number)); }

void AnimationNPcBehaviour::EnableNPC() {
  lit = true;
  if (engine::Image* i = skletonNPC.get()) i->color = shade(tintOf(npcID), 1.f);
  gameObject().transform().setLocalScale(scaleOf(npcID, true));
}

void AnimationNPcBehaviour::DisableNPC() {
  lit = false;
  if (engine::Image* i = skletonNPC.get()) i->color = shade(tintOf(npcID), kDim);
  gameObject().transform().setLocalScale(scaleOf(npcID, false));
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

AnimationNPcBehaviour& NPCBehaviour::load(int characterNumber, const std::string& name) {
  engine::World& world = gameObject().world();
  const std::string path = GetNPCtoResources(characterNumber);
  engine::GameObject& g = world.createObject(path.substr(path.rfind('/') + 1), &gameObject());
  g.addComponent<engine::RectTransform>();
  shell::layout::place(g, shell::layout::kFill);
  AnimationNPcBehaviour& a = g.addComponent<AnimationNPcBehaviour>();
  a.npcID = AnimationNPcBehaviour::portraitOf(characterNumber);
  engine::Image& picture = g.addComponent<engine::Image>();
  picture.raycastTarget = false;
  a.skletonNPC.reset(&picture);
  // The speaker's initial, large, on the picture.
  engine::GameObject& initial = world.createObject("Initial", &g);
  initial.addComponent<engine::RectTransform>();
  shell::layout::place(initial, shell::layout::kFill);
  engine::Text& letter = initial.addComponent<engine::Text>();
  shell::layout::style(letter, {96, engine::TextAnchor::MiddleCenter, engine::Color{1.f, 1.f, 1.f, 0.9f}});
  if (!name.empty()) letter.text = name.substr(0, 1);
  skletoNPC.reset(&g);
  return a;
}

AnimationNPcBehaviour* NPCBehaviour::portrait() const {
  engine::GameObject* g = skletoNPC.get();
  return g ? g->getComponent<AnimationNPcBehaviour>() : nullptr;
}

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
  std::vector<engine::GameObject*> gone;
  for (std::size_t i = 0; i < slot.childCount(); ++i) {
    engine::GameObject* c = slot.child(i);
    if (keep.empty() || c->name() != keep) gone.push_back(c);
  }
  for (engine::GameObject* c : gone) slot.world().destroyImmediate(c);
  skletoNPC.reset();
}
