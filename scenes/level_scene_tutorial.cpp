/*
 * Puts the tutorial's pieces on the HUD canvas and its 3D hand in the world, then stores
 * references to them in one GameTutorial component. Three small helpers make a rect, its Image and
 * its label, and the builder combines them. The pieces start hidden, so the finished tutorial
 * shows nothing until something activates them. The HUD has to be built first, because its gauges
 * and buttons become pointing targets and its tiger control is given a callback that reports
 * whether the tutorial is running.
 */
#include "scenes/level_scene_tutorial.h"

#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "tutorial/attention.h"
#include "tutorial/game_tutorial.h"

namespace level_tutorial_scene {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kMask{0.f, 0.f, 0.f, 0.45f};
constexpr Color kWindow{0.13f, 0.17f, 0.3f, 0.95f};
constexpr Color kOk{0.2f, 0.66f, 0.3f};
constexpr Color kHand{1.f, 0.86f, 0.62f};
constexpr Color kBubble{1.f, 1.f, 1.f, 0.92f};
constexpr Color kPaw{1.f, 1.f, 1.f, 0.f};  // faded in by the trail

// Callers either stretch the rect between two anchors and leave the size at zero, or pin it to a
// single anchor point and give an explicit size.
GameObject& ui(engine::World& w, const std::string& name, GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
               glm::vec2 size = {0.f, 0.f}, glm::vec2 at = {0.f, 0.f}) {
  GameObject& g = w.createObject(name, &parent);
  engine::RectTransform& rt = g.addComponent<engine::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.sizeDelta = size;
  rt.setAnchoredPosition(at);
  return g;
}

// Images let touches through unless asked otherwise; of the pieces built here, the OK button alone
// asks to catch them.
engine::Image& paint(GameObject& g, Color c, bool catchesTouches = false) {
  engine::Image& img = g.addComponent<engine::Image>();
  img.color = c;
  img.raycastTarget = catchesTouches;
  return img;
}

// The label is inset by 5% of the parent at the sides and 10% at top and bottom. It takes no
// touches, so a press on a button's caption still reaches the button.
engine::Text& text(engine::World& w, const std::string& name, GameObject& parent, int fontSize) {
  GameObject& g = ui(w, name, parent, {0.05f, 0.1f}, {0.95f, 0.9f});
  engine::Text& t = g.addComponent<engine::Text>();
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = Color::white;
  t.raycastTarget = false;
  return t;
}

/// Four paw prints that fade in along a short line.
void registerPawTrail(engine::World& w) {
  // A repeated call keeps the template that is already registered.
  if (w.hasTemplate(kPawTrail)) return;
  // The builder captures nothing and takes the world from the root it is given, so it does not
  // depend on this call's arguments staying alive.
  w.registerTemplate(kPawTrail, [](GameObject& root) {
    for (int i = 0; i < 4; ++i) {
      GameObject& paw = root.world().createObject("Paw" + std::to_string(i), &root);
      // The paws sit at 0, 0.05, 0.10 and 0.15 along the trail's local z axis.
      paw.transform().setLocalPosition({0.f, 0.f, 0.05f * static_cast<float>(i)});
      paw.transform().setLocalScale(glm::vec3(0.03f));
      engine::SpriteRenderer& s = paw.addComponent<engine::SpriteRenderer>();
      s.sprite = "GUI/Paw";
      s.color = kPaw;
    }
    HintBehaviour& trail = root.addComponent<HintBehaviour>();
    trail.pawDuration = 0.6f;
    trail.loopDuration = 1.f;
  });
}

}  // namespace

GameTutorial* buildLevelTutorial(engine::World& w, engine::Scene& /*scene*/, GameHuds* huds) {
  // Leaves before the marker object is created, so the game controller is not told to bind a
  // tutorial that has no objects.
  if (!huds) return nullptr;
  GameObject& canvas = huds->gameObject();
  w.createObject("TutorialControll");

  GameObject& root = ui(w, "UI_WI_AN_GameTutorial", canvas, {0.f, 0.f}, {1.f, 1.f});
  GameTutorial& t = root.addComponent<GameTutorial>();
  // The HUD is given the tutorial's object rather than its component; the link on that object
  // holds the reference to the component.
  root.addComponent<GameTutorialLink>().tutorial.reset(&t);
  huds->gameTutorial.reset(&root);

  // The mask dims the tower; touches pass through it to the highlighted cells.
  GameObject& mask = ui(w, "TowerMask", root, {0.f, 0.f}, {1.f, 1.f});
  paint(mask, kMask);
  mask.setActive(false);
  t.towerMask.reset(&mask);

  GameObject& window = ui(w, "DialogWindow", root, {0.06f, 0.62f}, {0.94f, 0.8f});
  paint(window, kWindow);
  t.dialogText.reset(&text(w, "DialogText", window, 22));
  GameObject& ok = ui(w, "OkButton", window, {0.5f, 0.f}, {0.5f, 0.f}, {120.f, 56.f}, {0.f, -20.f});
  paint(ok, kOk, true);
  engine::Button& okButton = ok.addComponent<engine::Button>();
  // The click handler holds a reference and checks it on each press, so a press does nothing once
  // the reference yields no tutorial.
  engine::Ref<GameTutorial> ref(&t);
  okButton.onClick.addListener([ref] {
    if (GameTutorial* g = ref.get()) g->onDialogWindowOk();
  });
  text(w, "Caption", ok, 22).text = "OK";
  ok.addComponent<ButtonBeats>();
  // The button is switched off separately from its window, so opening the window alone shows the
  // text without OK.
  ok.setActive(false);
  window.setActive(false);
  t.dialogWindow.reset(&window);
  t.dialogOkButton.reset(&ok);

  GameObject& hand = ui(w, "Hand", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {64.f, 64.f});
  // Both pictures start inactive inside an inactive hand, so pointing takes two steps: activate
  // the hand and then one of its pictures.
  for (const bool left : {true, false}) {
    GameObject& picture = ui(w, left ? "HandPointLeft" : "HandPointRight", hand, {0.f, 0.f}, {1.f, 1.f});
    engine::Image& img = paint(picture, Color::white);
    img.sprite = left ? "GUI/HandLeft" : "GUI/HandRight";
    PointerBeat& bounce = picture.addComponent<PointerBeat>();
    bounce.moveOrientation = PointerBeat::Orientation::vertical;
    bounce.move = 6.f;
    picture.setActive(false);
    (left ? t.handPointLeft : t.handPointRight).reset(&img);
  }
  hand.setActive(false);
  t.hand.reset(&hand);

  GameObject& avatar = ui(w, "Avatar", root, {0.f, 0.f}, {0.f, 0.f}, {180.f, 180.f}, {0.f, 220.f});
  paint(avatar, Color{1.f, 0.6f, 0.2f}).sprite = "GUI/Tiger";
  GameObject& bubble = ui(w, "DialogBack", avatar, {0.5f, 1.f}, {0.5f, 1.f}, {320.f, 110.f}, {0.f, 70.f});
  paint(bubble, kBubble);
  // The bubble stays active but at scale zero, so showing the avatar does not show its speech
  // until the bubble is scaled up.
  bubble.transform().setLocalScale(glm::vec3(0.f));
  engine::Text& bubbleText = text(w, "Dialog", bubble, 18);
  // Overrides the helper's white, which would vanish on the nearly white bubble.
  bubbleText.color = Color::black;
  avatar.setActive(false);
  t.avatar.reset(&avatar);
  t.dialogBack.reset(&bubble);
  t.dialog.reset(&bubbleText);

  GameObject& skip = ui(w, "SkipText", root, {0.5f, 0.f}, {0.5f, 0.f}, {300.f, 40.f}, {0.f, 30.f});
  // The tutorial holds the inner label, while the inactive object is the label's parent; the
  // parent must be activated for the text to show.
  t.skipText.reset(&text(w, "Text", skip, 16));
  skip.setActive(false);

  // The 3D hand points at tower cells; its hint controller lays paw trails beside it.
  registerPawTrail(w);
  GameObject& hand3d = w.createObject("Hand3d");
  GameObject& pointer = w.createObject("Pointer", &hand3d);
  pointer.transform().setLocalScale(glm::vec3(0.08f));
  // The hand gets a material of its own, so tinting it colours nothing else.
  std::shared_ptr<engine::Material> skin = engine::Material::create("TutorialHand");
  skin->setColor(kHand);
  pointer.addComponent<engine::MeshRenderer>().setSharedMaterial(skin);
  HintController& paws = hand3d.addComponent<HintController>();
  // Loading the template relies on the registration above having run.
  paws._HintPrefab = w.loadTemplate(kPawTrail);
  paws._SecondsToFirstSpawn = 1.f;
  paws._SecondsToRespawn = 4.f;
  hand3d.setActive(false);
  t.hand3d.reset(&hand3d);

  // The HUD elements the hands point at.
  const auto of = [](auto& ref) -> GameObject* {
    // Turns a component reference into its game object, or null when the HUD lacks that element,
    // so a missing button leaves an empty target instead of a null dereference.
    auto* c = ref.get();
    return c ? &c->gameObject() : nullptr;
  };
  t.healthLevel.reset(of(huds->healthSlider));
  t.coinCounter = huds->globalCoinsBar;
  t.timeCounter.reset(of(huds->timeText));
  t.conditions = huds->winConditionsZone;
  t.freezeButton.reset(of(huds->freezeButton));
  t.reverseButton.reset(of(huds->reverseButton));
  t.pushButton.reset(of(huds->pushButton));
  t.slowButton.reset(of(huds->slowButton));
  t.swapButton.reset(of(huds->swapButton));
  t.chainButton.reset(of(huds->chainButton));

  if (TigerControl* tiger = huds->tigerControl.get()) {
    // Evaluated at each call rather than now, so the answer follows later changes: true while the
    // component exists and disableTutorial is false, and false otherwise.
    tiger->tutorialRunning = [ref] {
      const GameTutorial* g = ref.get();
      return g && !g->disableTutorial;
    };
  }
  return &t;
}

}  // namespace level_tutorial_scene
