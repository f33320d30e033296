/*
 * Assembles the room's characters and tools on demand, together with the animator controllers they
 * share. registerTemplates stores one builder per name, and each builder later receives an empty
 * root, on which character() or tool() creates the child objects, the pictures and the behaviour
 * component. Controllers are built on first use and then shared through const pointers, so a
 * change to one reaches every figure using it. buildVolumes stands apart and turns a room layout
 * into trigger boxes.
 */
#include "story/character_templates.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "story/character_clips.h"
#include "story/character_dialog.h"
#include "story/npc_cat.h"
#include "story/npc_person.h"
#include "story/npc_tool.h"
#include "story/room_layout.h"

namespace character_templates {
namespace {

/// A state reached from any state by a trigger, back to Idle when played out.
void triggerState(engine::AnimatorController& c, std::string_view name, float length) {
  // Trigger and state share one name, so a caller needs a single string to play the state. The
  // controller must also have an "Idle" state, the target of the way back.
  c.addTrigger(std::string(name));
  c.addState(std::string(name), length);
  c.addAnyTransition(std::string(name)).whenTrigger(std::string(name));
  // Exit time 1 stands for one full pass: a "Greet" of length 2 runs those 2 through before Idle
  // takes over.
  c.addTransition(std::string(name), "Idle").atExitTime(1.f);
}

/// A looping state held while its bool is set.
void boolState(engine::AnimatorController& c, std::string_view name, float length) {
  // Unlike triggerState there is no exit time, so the state loops until its bool is cleared;
  // whoever sets the bool has to clear it.
  c.addBool(std::string(name));
  c.addState(std::string(name), length, true);
  c.addAnyTransition(std::string(name)).whenBool(std::string(name), true);
  c.addTransition(std::string(name), "Idle").whenBool(std::string(name), false);
}

// Walking follows the "Forward" float across one threshold, 0.1, in both directions, while
// gestures are triggers and held poses are bools. The "Idle" trigger can cut any of them short.
std::shared_ptr<engine::AnimatorController> makePerson() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addState("Idle", 2.f, true);
  c->addState("Walk", 0.8f, true);
  c->addFloat("Forward").addFloat("Turn").addTrigger("Idle");
  c->addTransition("Idle", "Walk").whenGreater("Forward", 0.1f);
  c->addTransition("Walk", "Idle").whenLess("Forward", 0.1f);
  c->addAnyTransition("Idle").whenTrigger("Idle");
  for (std::string_view t : {"Angry", "Clap", "Diva", "Euphoric", "Frustration", "Greet", "HandsOnHips", "Happy", "Laugh",
                             "Nag", "Pickup", "Point", "Say_no", "Stretch", "Surprise", "Tired"})
    triggerState(*c, t, 2.f);
  for (std::string_view b : {"Chat", "Handle_bottom", "Handle_front", "Handle_up", "Think", "Tired_plus"})
    boolState(*c, b, 2.f);
  c->setDefaultState("Idle");
  return c;
}

// The cat has no "Forward" float: its Walk and Run are bools like its other held poses, so code
// that moves it must set and clear them by name.
std::shared_ptr<engine::AnimatorController> makeCat() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addState("Idle", 2.f, true);
  c->addTrigger("Idle");
  c->addAnyTransition("Idle").whenTrigger("Idle");
  for (std::string_view b : {"Affectionate_idle", "Affectionate_sit", "Eat", "Run", "Walk", "Fear"}) boolState(*c, b, 1.f);
  for (std::string_view t : {"LickLegs", "Scratch", "Shake", "Sitting", "Snuggle"}) triggerState(*c, t, 2.f);
  c->setDefaultState("Idle");
  return c;
}

// Both directions hang on the one bool that CharacterDialog sets in ShowDialog and clears in
// HideDialog, so the names must match.
std::shared_ptr<engine::AnimatorController> makeBubble() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addState("Hidden", 1.f, true);
  c->addState("Shown", 1.f, true);
  c->addBool("Show");
  c->addTransition("Hidden", "Shown").whenBool("Show", true);
  c->addTransition("Shown", "Hidden").whenBool("Show", false);
  return c;
}

// Hangs the bubble 2.4 above the person's root and links both ways: the dialog gets the mesh to
// write into, the character gets the dialog. The dialog's myAnimator is left unset here, because
// CharacterDialog::start() fetches it from the same object.
void bubble(engine::World& world, ThirdPersonCharacter& c) {
  engine::GameObject& b = world.createObject("Bubble", &c.gameObject());
  b.transform().setLocalPosition({0.f, 2.4f, 0.f});
  // One controller serves all bubbles; it is built when the first one is.
  static const std::shared_ptr<const engine::AnimatorController> kBubble = makeBubble();
  b.addComponent<engine::Animator>().setController(kBubble);
  engine::TextMesh& text = b.addComponent<engine::TextMesh>();
  text.anchor = engine::TextAnchor::LowerCenter;
  text.alignment = engine::TextAlignment::Center;
  text.color = engine::Color{0.1f, 0.1f, 0.15f};
  text.fontSize = 28;
  CharacterDialog& d = b.addComponent<CharacterDialog>();
  d.m_dialogMesh.reset(&text);
  c.characterDialog.reset(&d);
}

// Lays out the children the character component refers to: the model with its picture, the avatar
// helper, the head mark and the right hand. The behaviour component is added after them and then
// given its references.
void character(engine::World& world, engine::GameObject& root, NPC_ID id) {
  const bool cat = id == NPC_ID::Ravav;
  root.addComponent<engine::AudioSource>().playOnAwake = false;
  engine::SphereCollider& body = root.addComponent<engine::SphereCollider>();
  // At unit scale the body sphere reaches from 0.2 to 0.8 above the root.
  body.center = {0.f, 0.5f, 0.f};
  body.radius = 0.3f;
  // The components are set before the character wakes, so make it last.
  engine::GameObject& model = world.createObject("Model", &root);
  model.addComponent<engine::Animator>().setController(cat ? catController() : personController());
  engine::GameObject& helper = world.createObject("HelperAvatar", &root);
  engine::GameObject& figure = world.createObject("Picture", &model);
  const std::string name(npcName(id));
  figure.transform().setLocalPosition({0.f, cat ? 0.9f : 1.f, 0.f});
  engine::SpriteRenderer& sprite = figure.addComponent<engine::SpriteRenderer>();
  sprite.sprite = "Characters/" + name;
  engine::GameObject& head = world.createObject("DialogHelper", &root);
  head.transform().setLocalPosition({0.f, cat ? 1.2f : 2.3f, 0.f});
  engine::GameObject& hand = world.createObject("RightHand", &root);
  hand.transform().setLocalPosition({0.35f, 1.f, 0.f});
  // The picture hangs under the model, so the cat's ends up 0.9 - 0.5 = 0.4 above the root. The
  // head mark is a child of the root and stays at 1.2.
  if (cat) model.transform().setLocalPosition({0.f, -0.5f, 0.f});
  ThirdPersonCharacter* c = nullptr;
  if (cat) {
    c = &root.addComponent<NPCCat>();
  } else {
    c = &root.addComponent<NPCPerson>();
  }
  c->npcID = id;
  c->patrolAbilityEnable = true;
  c->avatarTransform.reset(&model);
  c->helperAvatarPosition.reset(&helper);
  c->dialogHelper.reset(&head);
  c->rightHand.reset(&hand);
  c->picture.reset(&sprite);
  c->pictureOpen = "Characters/" + name;
  // The closed-eyes picture is found by suffix, so a new character needs both "<name>" and
  // "<name>_blink".
  c->pictureClosed = "Characters/" + name + "_blink";
  if (!cat) bubble(world, *c);
}

// Only "Bowl" gets a second picture and a catFood reference; for other tools the reference stays
// unset. "CatFood" is also a tool of its own and shows the same picture the bowl carries.
void tool(engine::World& world, engine::GameObject& root, std::string_view name) {
  engine::GameObject& figure = world.createObject("Picture", &root);
  figure.addComponent<engine::SpriteRenderer>().sprite = "Characters/Tools/" + std::string(name);
  NPCTool& t = root.addComponent<NPCTool>();
  if (name == "Bowl") {
    engine::GameObject& food = world.createObject("CatFood", &root);
    food.transform().setLocalPosition({0.f, 0.15f, 0.f});
    food.addComponent<engine::SpriteRenderer>().sprite = "Characters/Tools/CatFood";
    t.catFood.reset(&food);
  }
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> personController() {
  static const std::shared_ptr<const engine::AnimatorController> c = makePerson();
  return c;
}

std::shared_ptr<const engine::AnimatorController> catController() {
  static const std::shared_ptr<const engine::AnimatorController> c = makeCat();
  return c;
}

void registerTemplates(engine::World& world) {
  character_clips::registerClips(world);
  // Relies on the ids running from 0 to kNPCCount - 1 without gaps.
  for (int i = 0; i < kNPCCount; ++i) {
    const auto id = static_cast<NPC_ID>(i);
    world.registerTemplate("Prefabs/Characters/" + std::string(npcName(id)),
                           [&world, id](engine::GameObject& root) { character(world, root, id); });
  }
  for (std::string_view name : {"ToolBox", "Hammer", "Bath_props", "Sponge", "Duster", "Bowl", "CatFood"})
    world.registerTemplate("Prefabs/Characters/Tools/" + std::string(name),
                           [&world, name](engine::GameObject& root) { tool(world, root, name); });
}

void buildVolumes(engine::World& world, engine::GameObject& parent, const RoomLayout& layout) {
  for (const auto& [name, volume] : {std::pair{"Exit", layout.exitVolume}, std::pair{"Stairs", layout.stairsVolume}}) {
    engine::GameObject& g = world.createObject(name, &parent);
    // A world position, unlike the local ones used for the figures, so the layout's centre holds
    // wherever the parent stands.
    g.transform().setPosition(volume.centre);
    engine::BoxCollider& box = g.addComponent<engine::BoxCollider>();
    box.size = volume.size;
    box.isTrigger = true;
  }
}

}  // namespace character_templates
