#include "hud/level_rig_scene.h"

#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/text_outline.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "level/tower_oclusion_culling.h"

namespace level_rig {
namespace {

constexpr engine::Color kComboGold{1.f, 0.85f, 0.2f};
constexpr engine::Color kComboShadow{0.f, 0.f, 0.f, 0.6f};

engine::GameObject& comboText(engine::World& world, const char* name, engine::GameObject& parent,
                              const engine::Color& color, int sortingOrder) {
  engine::GameObject& g = world.createObject(name, &parent);
  auto& mesh = g.addComponent<engine::TextMesh>();
  mesh.color = color;
  mesh.anchor = engine::TextAnchor::MiddleCenter;
  mesh.alignment = engine::TextAlignment::Center;
  mesh.fontSize = 40;
  mesh.characterSize = 0.01f;
  auto& renderer = g.addComponent<engine::MeshRenderer>();
  renderer.setSharedMaterial(engine::Material::create(std::string("Combo") + name));
  renderer.material().setColor(color.withAlpha(0.f));
  renderer.sortingOrder = sortingOrder;
  return g;
}

/// The combo value that rises over the last group: the text, its shadow and the outline's copies.
VanishingLabel& comboLabel(engine::World& world) {
  engine::GameObject& root = world.createObject("comboLabel");
  engine::GameObject& container = world.createObject("TextContainer", &root);
  VanishingLabel& label = root.addComponent<VanishingLabel>();
  label.textContainer = &container;
  engine::GameObject& shadow = comboText(world, "Shadow", container, kComboShadow, 1);
  shadow.transform().setLocalPosition(glm::vec3(0.01f, -0.01f, 0.01f));
  label.shadowLabel = &shadow;
  engine::GameObject& text = comboText(world, "Text", container, kComboGold, 3);
  text.addComponent<TextOutline>()._OutlineSize = 2.f;
  label.textLabel = &text;
  label.originPos = &world.createObject("Origin", &root);
  engine::GameObject& rest = world.createObject("Final", &root);
  rest.transform().setLocalPosition(glm::vec3(0.f, 0.3f, 0.f));
  label.finalPos = &rest;
  return label;
}

/// The mascot's world figure for the megaphone power-up: parked out of view, it
/// slides to the tower's foot and rises for the win.
TigerHudControl& tigerFigure(engine::World& world) {
  engine::GameObject& root = world.createObject("TigerHud");
  const auto place = [&](const char* name, const glm::vec3& at) {
    engine::GameObject& p = world.createObject(name);
    p.transform().setPosition(at);
    return &p;
  };
  TigerHudControl& figure = root.addComponent<TigerHudControl>();
  figure.hidePosition = place("TigerHudHide", {-3.f, 0.2f, -1.5f});
  figure.megaphonePosition = place("TigerHudMegaphone", {-1.1f, 0.2f, -1.5f});
  figure.winPosition = place("TigerHudWin", {0.f, 0.6f, -1.5f});
  root.transform().setPosition(figure.hidePosition->transform().position());
  engine::GameObject& model = world.createObject("Model", &root);
  model.addComponent<engine::SpriteRenderer>().sprite = "GUI/Tiger";
  model.transform().setLocalScale(glm::vec3(0.5f));
  figure.skeletonModel = &model;
  return figure;
}

}  // namespace

LevelRigObjects buildLevelRig(engine::World& world, GameHuds* huds, TigerControl* tiger) {
  LevelRigObjects out;
  engine::GameObject& rigObject = world.createObject("CameraControll");

  // The drag surface stands between the camera and the tower and covers the
  // view; it is on only while a touch that missed the blocks is down.
  auto& surface = rigObject.addComponent<engine::BoxCollider>();
  surface.center = glm::vec3(0.f, kCameraHeight, -kCameraDistance * 0.5f);
  surface.size = glm::vec3(8.f, 8.f, 0.05f);
  surface.setEnabled(false);

  engine::GameObject& cameraObject = world.createObject("Main Camera", &rigObject);
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setLocalPosition(glm::vec3(0.f, kCameraHeight, -kCameraDistance));
  out.camera = &cameraObject.addComponent<engine::Camera>();
  // The helmet's camera effect, from the power-up folder's template when the
  // level's tower registered it.
  const std::string shieldPath = "PowerUps/ShieldEffect";
  if (world.hasTemplate(shieldPath)) world.instantiate(*world.loadTemplate(shieldPath), &cameraObject, false);
  // Room for the effects laid under the camera in play (the roller's swirl).
  cameraObject.reserveChildren(cameraObject.childCount() + 4);

  engine::GameObject& tolerance = world.createObject("ToleranceLimit", &rigObject);
  tolerance.transform().setLocalPosition(glm::vec3(0.f, 0.5f, 0.f));
  engine::GameObject& killBox = world.createObject("KillBox", &rigObject);
  // Below the view: climbers use the rows the camera shows (a row is 0.21 high).
  killBox.transform().setLocalPosition(glm::vec3(0.f, -0.5f, 0.f));
  engine::GameObject& slow = world.createObject("SlowInstance", &rigObject);
  slow.setActive(false);

  CameraControll& rig = rigObject.addComponent<CameraControll>();
  rig.toleranceLimit = &tolerance;
  rig.killBox = &killBox;
  rig.slowIstance = &slow;
  rig.gameHuds = huds;
  rig.tigerControl = tiger;
  out.rig = &rig;

  out.culling = &world.createObject("TowerOclusionCulling").addComponent<TowerOclusionCulling>();
  // Made after the main camera, which the outline reads as it wakes.
  out.comboLabel = &comboLabel(world);
  out.tigerHud = &tigerFigure(world);
  if (huds) huds->tigerHudControl = out.tigerHud;
  return out;
}

}  // namespace level_rig
