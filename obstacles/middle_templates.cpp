#include "obstacles/middle_templates.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/small_pieces.h"
#include "obstacles/win_condition.h"

namespace obstacles {
namespace {

using engine::Color;
using engine::GameObject;

constexpr float kBlock = 0.19f;        ///< a block model's width and height, world units
constexpr float kBandRadius = 0.93f;   ///< the ring band's distance from the tower's axis
constexpr int kBandMarks = 12;         ///< marks around a ring band
constexpr float kPi = 3.14159265f;

std::shared_ptr<engine::Material> material(const char* name, const Color& c) {
  static std::vector<std::shared_ptr<engine::Material>> made;
  for (const auto& m : made)
    if (m->name == name) return m;
  auto m = engine::Material::create(name);
  m->setColor(c);
  made.push_back(m);
  return m;
}

GameObject& box(GameObject& parent, const char* name, const glm::vec3& at, const glm::vec3& size,
                const std::shared_ptr<engine::Material>& m) {
  GameObject& g = parent.world().createObject(name, &parent);
  g.transform().setLocalPosition(at);
  g.transform().setLocalScale(size);
  g.addComponent<engine::MeshRenderer>().setSharedMaterial(m);
  return g;
}

/// A band of marks around the row's foot, each a short bar along the row,
/// with a lighter tip on the side the row turns to.
void buildRing(GameObject& root, bool right) {
  auto& ring = root.addComponent<RingSwapper>();
  ring.right = right;
  const auto bar = material(right ? "RingRight" : "RingLeft", right ? Color{1.f, 0.6f, 0.15f} : Color{0.2f, 0.8f, 0.9f});
  const auto tip = material("RingTip", Color{1.f, 1.f, 0.9f});
  for (int k = 0; k < kBandMarks; ++k) {
    const float degrees = static_cast<float>(k) * 360.f / kBandMarks;
    const float a = degrees * kPi / 180.f;
    GameObject& mark = root.world().createObject("RingMark", &root);
    // Column c's outward side is -X turned by c's angle about the tower's axis.
    mark.transform().setLocalPosition({-kBandRadius * std::cos(a), 0.012f, kBandRadius * std::sin(a)});
    mark.transform().setLocalEulerAngles({0.f, degrees, 0.f});
    box(mark, "Bar", glm::vec3(0.f), {0.015f, 0.012f, 0.16f}, bar);
    // A column further along the turn lies at a larger angle for a left turn.
    box(mark, "Tip", {0.f, 0.f, right ? -0.09f : 0.09f}, {0.02f, 0.02f, 0.03f}, tip);
  }
}

/// The head (with eyes) or a body piece: a green segment in front of the
/// cell's face; its model turns to the segment's direction.
void buildEater(GameObject& root, int body) {
  auto& eater = root.addComponent<BlockEater>();
  eater.isHead = body < 0;
  GameObject& model = root.world().createObject("Model", &root);
  model.transform().setLocalPosition({0.f, 0.f, kBlock * 0.5f + 0.03f});
  eater.model = &model;
  if (eater.isHead) {
    box(model, "Head", glm::vec3(0.f), glm::vec3(kBlock * 0.75f), material("EaterHead", {0.25f, 0.6f, 0.2f}));
    for (float x : {-0.03f, 0.03f})
      box(model, "Eye", {x, 0.03f, kBlock * 0.38f}, {0.025f, 0.025f, 0.01f}, material("EaterEye", {1.f, 1.f, 1.f}));
    return;
  }
  // A: straight, B and C: turns, D: the tail.
  const glm::vec3 sizes[] = {{kBlock * 0.45f, kBlock * 0.9f, 0.03f},
                             {kBlock * 0.6f, kBlock * 0.6f, 0.03f},
                             {kBlock * 0.6f, kBlock * 0.6f, 0.03f},
                             {kBlock * 0.35f, kBlock * 0.5f, 0.03f}};
  box(model, "Body", glm::vec3(0.f), sizes[body], material("EaterBody", {0.35f, 0.7f, 0.3f}));
}

std::shared_ptr<const engine::AnimatorController> controllerOf(std::initializer_list<std::string_view> states) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addState("Idle", 1.f, true);
  for (std::string_view s : states) c->addState(std::string(s), 0.5f);
  for (std::string_view s : states) c->addTransition(std::string(s), "Idle");
  return c;
}

}  // namespace

void registerMiddleTemplates(engine::World& w) {
  auto once = [&w](std::string_view path, std::function<void(GameObject&)> build) {
    const std::string p(path);
    if (!w.hasTemplate(p)) w.registerTemplate(p, std::move(build));
  };
  once(kRingLeftPath, [](GameObject& root) { buildRing(root, false); });
  once(kRingRightPath, [](GameObject& root) { buildRing(root, true); });
  once(kBlockEaterPath, [](GameObject& root) { buildEater(root, -1); });
  for (int i = 0; i < 4; ++i)
    once(kBlockEaterBodyPaths[static_cast<std::size_t>(i)], [i](GameObject& root) { buildEater(root, i); });
}

const engine::Template* middleTemplate(engine::World& w, std::string_view path) {
  const std::string p(path);
  if (!w.hasTemplate(p)) registerMiddleTemplates(w);
  if (!w.hasTemplate(p)) {
    engine::log().warn("pieces: no template '{}'", p);
    return nullptr;
  }
  return w.loadTemplate(p);
}

void addMiddleParts(GameObject& root, WinCondition& piece) {
  GameObject* model = piece.model.get();
  if (!model) return;
  const float front = kBlock * 0.5f + 0.015f;
  if (piece.isLaserAuto() || piece.isLaserManual()) {
    // Two charge lights side by side and the beep light between them.
    const auto lit = material("LaserCharge", {1.f, 0.85f, 0.2f});
    for (float x : {-0.05f, 0.05f}) {
      GameObject& light = box(root, "ChargeLight", {x, kBlock * 0.32f, front}, {0.03f, 0.03f, 0.01f}, lit);
      light.setActive(false);
      piece.particles.emplace_back(&light);
    }
    GameObject& led = box(root, "BeepLight", {0.f, kBlock * 0.32f, front}, {0.02f, 0.02f, 0.012f},
                          material("LaserBeep", {1.f, 0.2f, 0.2f}));
    led.setActive(false);
    piece.ledOn = &led;
    static const auto controller = controllerOf({kLaserAutoShot, kLaserManualShot});
    model->addComponent<engine::Animator>(controller);
    return;
  }
  if (piece.isBlockGenerator()) {
    // The colour bars double as the cake's colour markers, shown one at a time.
    for (const auto& pin : piece.pins)
      if (GameObject* g = pin.get()) g->setActive(false);
    piece.cakeOptions = piece.pins;
    GameObject& berry = box(root, "Berry", {0.f, kBlock * 0.42f, front}, {0.04f, 0.04f, 0.03f},
                            material("Berry", {0.85f, 0.1f, 0.2f}));
    berry.setActive(false);
    piece.berry = &berry;
    static const auto controller = controllerOf({"cupcake_Idle"});
    piece.animationRoot = &model->addComponent<engine::Animator>(controller);
  }
}

}  // namespace obstacles
