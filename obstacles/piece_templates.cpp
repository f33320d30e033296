/*
 * Turns a constant table, one row per template path, into the objects that obstacle pieces are
 * copied from. Registration stores a builder per path in the world, and `pieceTemplate` registers
 * on demand before it looks a path up. When a builder runs, `build` puts a `WinCondition` on the
 * root and then adds the model, icon, pins, laser or cake parts and moving props, in that order,
 * since later steps read what earlier ones stored. The pin and hit counts that other code asks for
 * come from the same table, so they agree with what is built.
 */
#include "obstacles/piece_templates.h"

#include <array>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"
#include "obstacles/figures.h"
#include "obstacles/middle_templates.h"
#include "obstacles/piece_props.h"

namespace obstacles {
namespace {

using engine::Color;
using engine::GameObject;
using Kind = conditionType;

/// How a template's pins look.
enum class Pins {
  None,
  Needles,  ///< thin white needles across the top, one per hit past the first
  Studs,    ///< grey studs on the face
  Colours,  ///< one bar per block colour, pin i in colour i
  Lights,   ///< pin 0 red, pin 1 green
  Figures,  ///< small figures on the face
  Symbols,  ///< matcher symbols, one shown at a time
  Shells,   ///< mole and clam: what comes out when hit
  Spot,     ///< jelly: one stain
};

// One row of `kLooks`. Rows are filled by position, so a new or moved field must be matched in
// each row; `laserH` comes last with a default, so only the lasers name it. Two rows may share a
// kind, as the horizontal and vertical lasers do, but the path has to differ because it is the
// template's key.
struct Look {
  std::string_view path;
  Kind kind;
  Color body;         ///< alpha 0: no body, the block shows through
  // A size of 0.9 gives a body of 0.171 units on each side, from a block of 0.19.
  float size;         ///< of the body, as a fraction of the block
  std::string_view icon;  ///< a glyph tag of the renderer, or a short text
  bool glyph;
  Pins pins;
  // Pin i of the piece is the i-th one made, so for `Colours` the count of 6 gives one bar to each
  // colour code.
  int pinCount;
  // Copied to the piece's `hits`. Mole and clam take 2, the other rows 1.
  int hits;
  bool laserH = true;
};

// Block colours in colour-code order, as the tower draws them.
constexpr std::array<Color, 6> kPinColours = {Color{1.f, 0.85f, 0.1f}, Color{0.9f, 0.15f, 0.15f},
                                              Color{0.15f, 0.4f, 0.95f}, Color{0.6f, 0.2f, 0.8f},
                                              Color{0.2f, 0.8f, 0.3f},  Color{1.f, 0.55f, 0.1f}};

// Used for the jail and chameleon rows: with alpha 0 `build` makes an empty model object instead
// of a coloured box.
constexpr Color kNone{0.f, 0.f, 0.f, 0.f};

// clang-format off
const Look kLooks[] = {
    {"Conditions/Bubble",                Kind::bubble,                {0.7f, 0.9f, 1.f, 0.35f},  1.08f, "bubble",  true,  Pins::None,    0, 1},
    {"Conditions/Curtain",               Kind::curtain,               {0.55f, 0.1f, 0.25f, 0.8f}, 1.06f, "||",     false, Pins::None,    0, 1},
    {"Conditions/Ball",                  Kind::ball,                  {0.85f, 0.3f, 0.55f},      0.8f,  "ball",    true,  Pins::Needles, 5, 1},
    {"Conditions/Ice",                   Kind::ice,                   {0.75f, 0.92f, 1.f, 0.85f}, 1.f,  "ice",     true,  Pins::None,    0, 1},
    {"Conditions/Jail",                  Kind::jail,                  kNone,                     1.f,   "jail",    true,  Pins::Colours, 6, 1},
    {"Conditions/Lego",                  Kind::lego,                  {0.8f, 0.8f, 0.82f},       0.9f,  "L",       false, Pins::Studs,   6, 1},
    {"Conditions/ColorLego",             Kind::colorLego,             {0.95f, 0.95f, 0.95f},     0.9f,  "C",       false, Pins::Colours, 6, 1},
    {"Conditions/Prisoner_v2",           Kind::prisoner,              {0.4f, 0.25f, 0.15f},      0.85f, "prisoner", true, Pins::Figures, 3, 1},
    {"Conditions/MoneyBoxes",            Kind::moneyBox,              {0.6f, 0.85f, 0.9f, 0.8f}, 0.9f,  "$",       false, Pins::Studs,   3, 1},
    {"Conditions/BBomb",                 Kind::bbomb,                 {0.12f, 0.12f, 0.14f},     0.5f,  "",        false, Pins::None,    0, 1},
    {"Conditions/ChameleonBlock",        Kind::bchameleon,            kNone,                     1.f,   "~",       false, Pins::None,    0, 1},
    {"Conditions/RandBlock",             Kind::randBlock,             {0.45f, 0.45f, 0.5f},      0.9f,  "?",       false, Pins::None,    0, 1},
    {"Conditions/RandObject",            Kind::randObject,            {0.55f, 0.35f, 0.2f},      0.85f, "?",       false, Pins::Colours, 6, 1},
    {"Conditions/Toaster",               Kind::toaster,               {0.7f, 0.7f, 0.72f},       0.85f, "T",       false, Pins::None,    0, 1},
    {"Conditions/VoodieJail",            Kind::voodieJail,            {0.3f, 0.3f, 0.35f},       0.9f,  "#",       false, Pins::None,    0, 1},
    {"Conditions/PoolColor",             Kind::poolColor,             {0.1f, 0.45f, 0.2f},       0.8f,  "O",       false, Pins::Colours, 6, 1},
    {"Conditions/Pool8",                 Kind::pool8,                 {0.05f, 0.05f, 0.05f},     0.7f,  "8",       false, Pins::Figures, 1, 1},
    {"Conditions/IceGenerator",          Kind::iceGenerator,          {0.5f, 0.8f, 1.f},         1.f,   "*",       false, Pins::None,    0, 1},
    {"Conditions/SewingMachine",         Kind::sewingMachine,         {0.85f, 0.85f, 0.8f},      0.9f,  "S",       false, Pins::None,    0, 1},
    {"Conditions/SandClock",             Kind::sandClock,             {0.9f, 0.8f, 0.5f},        0.8f,  "+3",      false, Pins::None,    0, 1},
    {"Conditions/Secuencer",             Kind::secuencer,             {0.25f, 0.25f, 0.3f},      0.9f,  "",        false, Pins::Lights,  2, 1},
    {"Conditions/RandomSecuencer",       Kind::randomSecuencer,       {0.35f, 0.25f, 0.4f},      0.9f,  "",        false, Pins::Lights,  2, 1},
    {"Conditions/Magnet",                Kind::magnet,                {0.85f, 0.1f, 0.1f},       0.8f,  "U",       false, Pins::None,    0, 1},
    {"Conditions/Matcher",               Kind::matcher,               {0.95f, 0.9f, 0.8f},       0.9f,  "",        false, Pins::Symbols, kMatcherSymbols, 1},
    {"Conditions/Ballon",                Kind::ballon,                {1.f, 0.4f, 0.4f},         0.4f,  "^",       false, Pins::None,    0, 1},
    {"Conditions/BallonGenerator",       Kind::ballonGenerator,       {0.9f, 0.55f, 0.55f},      1.f,   "^^",      false, Pins::None,    0, 1},
    {"Conditions/LaserAuto",             Kind::laserAuto,             {0.6f, 0.1f, 0.1f},        0.9f,  "<>",      false, Pins::None,    0, 1, true},
    {"Conditions/LaserAutoV",            Kind::laserAuto,             {0.6f, 0.1f, 0.1f},        0.9f,  "<>",      false, Pins::None,    0, 1, false},
    {"Conditions/LaserManual",           Kind::laserManual,           {0.6f, 0.45f, 0.1f},       0.9f,  "-",       false, Pins::None,    0, 1, true},
    {"Conditions/LaserManualV",          Kind::laserManual,           {0.6f, 0.45f, 0.1f},       0.9f,  "|",       false, Pins::None,    0, 1, false},
    {"Conditions/VoodieBallon",          Kind::voodieBallon,          {0.6f, 0.3f, 0.8f},        0.4f,  "^",       false, Pins::None,    0, 1},
    {"Conditions/VoodieBallonGenerator", Kind::voodieBallonGenerator, {0.7f, 0.5f, 0.85f},       1.f,   "^^",      false, Pins::None,    0, 1},
    {"Conditions/RandBObject",           Kind::randBObject,           {0.35f, 0.2f, 0.1f},       0.85f, "??",      false, Pins::Colours, 6, 1},
    {"Conditions/Reward",                Kind::reward,                {1.f, 0.85f, 0.2f},        0.6f,  "reward",  true,  Pins::None,    0, 1},
    {"Conditions/BlockGenerator",        Kind::blockGenerator,        {0.95f, 0.75f, 0.8f},      0.9f,  "G",       false, Pins::Colours, 6, 1},
    {"Conditions/Mole",                  Kind::mole,                  {0.35f, 0.55f, 0.3f},      0.9f,  "m",       false, Pins::Shells,  2, 2},
    {"Conditions/Clam",                  Kind::clam,                  {0.95f, 0.9f, 0.75f},      0.85f, "c",       false, Pins::Shells,  2, 2},
    {"Conditions/Jelly",                 Kind::jelly,                 {1.f, 0.5f, 0.75f, 0.8f},  1.f,   "jelly",   true,  Pins::Spot,    1, 1},
    {"Conditions/Ufo",                   Kind::ufo,                   {0.55f, 0.6f, 0.65f},      0.8f,  "U",       false, Pins::Figures, 1, 1},
    {"Conditions/HoneyComb",             Kind::honeyComb,             {0.95f, 0.7f, 0.1f},       0.95f, "H",       false, Pins::None,    0, 1},
    {"Conditions/LightSerie",            Kind::lightSerie,            {0.2f, 0.2f, 0.3f},        0.9f,  "*",       false, Pins::None,    0, 1},
};
// clang-format on

constexpr float kBlock = 0.19f;  ///< width and height of a block's model, world units

// Each call makes a new material, so recolouring one part's material does not touch the other
// parts built beside it.
std::shared_ptr<engine::Material> material(std::string name, const Color& c) {
  std::shared_ptr<engine::Material> m = engine::Material::create(std::move(name));
  m->setColor(c);
  return m;
}

// Size is given as the local scale, which children would inherit. That is why icons, pins and
// props hang from the root and not from the model: scaling the model then leaves them alone.
GameObject& box(GameObject& parent, const char* name, const glm::vec3& at, const glm::vec3& size,
                std::shared_ptr<engine::Material> m) {
  GameObject& g = parent.world().createObject(name, &parent);
  g.transform().setLocalPosition(at);
  g.transform().setLocalScale(size);
  g.addComponent<engine::MeshRenderer>().setSharedMaterial(std::move(m));
  return g;
}

// Returns the text component so that a caller can keep it and change the text later, as `build`
// does for the bomb's timer.
engine::TextMesh& label(GameObject& parent, std::string_view text, const glm::vec3& at) {
  GameObject& g = parent.world().createObject("Label", &parent);
  g.transform().setLocalPosition(at);
  auto& t = g.addComponent<engine::TextMesh>();
  t.text = std::string(text);
  t.anchor = engine::TextAnchor::MiddleCenter;
  t.alignment = engine::TextAlignment::Center;
  t.characterSize = 0.06f;
  t.fontSize = 13;
  return t;
}

// The figure's moods: it blinks now and then and leaps off when released.
std::shared_ptr<const engine::AnimatorController> figureMoods() {
  // Built once, on the first figure, and then shared as const by the animators of all figures.
  // Per-figure state therefore must not be put in here.
  static const auto moods = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->addTrigger("Blink").addTrigger("Escape");
    c->addState("Idle", 1.f, true);
    c->addState("Blink", 0.2f);
    c->addState("Escape", 2.5f);
    c->addTransition("Idle", "Blink").whenTrigger("Blink");
    // Exit time 1 lets the 0.2 s blink play to its end before the figure goes back to idling.
    c->addTransition("Blink", "Idle").atExitTime(1.f);
    // Starts from any state, so a release in the middle of a blink does not wait for the blink to
    // end. No transition leads from "Escape" back to "Idle".
    c->addAnyTransition("Escape").whenTrigger("Escape");
    c->setDefaultState("Idle");
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return moods;
}

// A figure on the face. Prisoner and 8-ball figures stand turned (90, 0, 0),
// the pose their squash and release animations return to, so their body
// turns back to face out.
GameObject& figure(GameObject& root, Kind kind, const glm::vec3& at) {
  const glm::vec3 size{0.04f, 0.08f, 0.02f};
  auto look = material("Figure", {1.f, 0.8f, 0.6f});
  // The ufo's pin also comes through here but gets a plain box: it has no moods and no fall
  // animation, and `addProps` gives it its own movement.
  if (kind != Kind::prisoner && kind != Kind::pool8) return box(root, "Figure", at, size, std::move(look));
  // The figure is an unscaled parent with the sized box below it, so the animations can work on
  // the parent's scale around 1 while the body keeps its proportions.
  GameObject& g = root.world().createObject("Figure", &root);
  g.transform().setLocalPosition(at);
  g.transform().setLocalEulerAngles({90.f, 0.f, 0.f});
  GameObject& body = box(g, "Body", glm::vec3(0.f), size, std::move(look));
  // The parent's 90 degrees and the body's -90 about the same axis cancel, so the box stands
  // upright as seen from the root.
  body.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});
  g.addComponent<engine::Animator>(figureMoods());
  auto& j = g.addComponent<JumpAndPuff>();
  // Only prisoners are marked to escape; the figure of the 8-ball has the same body and curves
  // without it.
  j.escapes = kind == Kind::prisoner;
  // Falling: stretched up and squeezed across within a tenth of the fall
  // time, held (the curves clamp past their end); landing: one squash that
  // settles back to the figure's own scale.
  j.fallScaleXCurve = engine::AnimationCurve{{0.f, 0.f, 0.f, 0.f}, {0.1f, -0.15f, 0.f, 0.f}};
  j.fallScaleYCurve = engine::AnimationCurve{{0.f, 0.f, 0.f, 0.f}, {0.1f, 0.2f, 0.f, 0.f}};
  // The landing curves begin at the values the fall curves hold at their end, -0.15 across and 0.2
  // up, so the scale does not jump on landing. They swing to 0.25 and -0.3 at time 0.1 and are
  // back at 0 by 0.4. Change one pair and the other has to follow.
  j.endFallScaleXCurve = engine::AnimationCurve{{0.f, -0.15f, 0.f, 0.f}, {0.1f, 0.25f, 0.f, 0.f}, {0.4f, 0.f, 0.f, 0.f}};
  j.endFallScaleYCurve = engine::AnimationCurve{{0.f, 0.2f, 0.f, 0.f}, {0.1f, -0.3f, 0.f, 0.f}, {0.4f, 0.f, 0.f, 0.f}};
  return g;
}

// Makes the row's pins as children of the root and stores them in `w.pins` in index order. That
// order carries meaning: it ties a bar to its colour and tells the red light from the green one,
// so do not sort or skip entries.
void addPins(GameObject& root, WinCondition& w, const Look& look) {
  // Half a block plus a small gap, 0.107, puts the pins just in front of the block's face.
  const float front = kBlock * 0.5f + 0.012f;
  for (int i = 0; i < look.pinCount; ++i) {
    // Spreads the pins evenly from -0.5 to 0.5. Five needles get -0.5, -0.25, 0, 0.25 and 0.5,
    // which times 0.7 of a block puts the outer ones at about 0.067 from the centre. A single pin
    // takes 0, which also avoids dividing by zero.
    const float f = look.pinCount > 1 ? static_cast<float>(i) / static_cast<float>(look.pinCount - 1) - 0.5f : 0.f;
    GameObject* pin = nullptr;
    switch (look.pins) {
      case Pins::Needles:
        pin = &box(root, "Needle", {f * kBlock * 0.7f, kBlock * 0.42f, front}, {0.008f, 0.07f, 0.008f},
                   material("Needle", {0.95f, 0.95f, 0.95f}));
        break;
      case Pins::Studs:
        pin = &box(root, "Stud", {f * kBlock * 0.7f, kBlock * 0.3f, front}, {0.025f, 0.025f, 0.02f},
                   material("Stud", {0.55f, 0.55f, 0.6f}));
        break;
      case Pins::Colours:
        // The bars do not use the spread: all of them lie on the same spot and start active. The
        // remainder keeps the colour index in range, so a seventh pin would get the first colour
        // again.
        pin = &box(root, "ColourPin", {0.f, 0.f, front}, {kBlock * 0.8f, kBlock * 0.2f, 0.015f},
                   material("ColourPin", kPinColours[static_cast<std::size_t>(i) % kPinColours.size()]));
        break;
      case Pins::Lights:
        pin = &box(root, "Light", {f * kBlock * 0.5f, kBlock * 0.2f, front}, {0.04f, 0.04f, 0.02f},
                   material("Light", i % 2 == 0 ? Color{0.95f, 0.1f, 0.1f} : Color{0.1f, 0.95f, 0.2f}));
        pin->setActive(i % 2 == 0);  // red until it is its turn
        break;
      case Pins::Figures:
        pin = &figure(root, look.kind, {f * kBlock * 0.5f, 0.f, front});
        break;
      case Pins::Symbols:
        // Like the colour bars, the symbols overlap at the centre, and beyond six they repeat the
        // colours.
        pin = &box(root, "Symbol", {0.f, 0.f, front}, {0.07f, 0.07f, 0.015f},
                   material("Symbol", kPinColours[static_cast<std::size_t>(i) % kPinColours.size()]));
        break;
      case Pins::Shells:
        pin = &box(root, "Shell", {f * kBlock * 0.4f, kBlock * 0.25f, front}, {0.05f, 0.04f, 0.02f},
                   material("Shell", {0.3f, 0.75f, 0.35f}));
        break;
      case Pins::Spot:
        pin = &box(root, "Spot", {0.f, 0.f, front}, {0.06f, 0.06f, 0.01f}, material("Spot", {0.9f, 0.2f, 0.5f}));
        // The stain starts hidden, so a new jelly looks whole.
        pin->setActive(false);
        break;
      case Pins::None:
        break;
    }
    if (pin) w.pins.emplace_back(pin);
  }
  // The same two kinds that get a `JumpAndPuff` in `figure`; the ufo's plain figure has none. Only
  // room is reserved here, one slot per figure in each list, and no listener is added.
  if (look.pins == Pins::Figures && (look.kind == Kind::prisoner || look.kind == Kind::pool8)) {
    // Each figure hears the piece's falls from its first frame.
    w.OnStartFalling.reserve(static_cast<std::size_t>(look.pinCount));
    w.OnEndFalling.reserve(static_cast<std::size_t>(look.pinCount));
  }
}

// The props that animate a kind's pieces: the bomb's shake, the ice
// generator's fan (with its wind and the gear it drives), the enemy jail's
// rattle, the bubble's slow turn, the balloons' wobble, the reward's coin, the
// money box's crystal, the lasers' scrolling beam and the ufo's flip. The
// moving parts among them are the piece's hideable parts: the tutorial and the
// win sequence hide them, so only the pieces themselves hold the eye.
void addProps(GameObject& root, WinCondition& w, Kind kind) {
  GameObject* model = w.model.get();
  // Checked once for all kinds, although only some props sit on the model. `build` sets the model
  // before it calls this.
  if (!model) return;
  const float front = kBlock * 0.5f + 0.015f;
  switch (kind) {
    // Adding the component does not shake anything yet; the loop waits for a call to `shakeBomb`.
    case Kind::bbomb: model->addComponent<ShakeBomb>(); break;
    case Kind::iceGenerator: {
      GameObject& blades = box(root, "Fan", {0.f, kBlock * 0.3f, front}, {0.12f, 0.02f, 0.01f},
                               material("Fan", {0.85f, 0.95f, 1.f}));
      GameObject& wind = box(root, "Wind", {0.f, kBlock * 0.3f, kBlock * 0.5f + 0.05f}, {0.1f, 0.1f, 0.005f},
                             material("Wind", {0.8f, 0.95f, 1.f, 0.4f}));
      // Hidden until `speedUPFan` shows it; the ramp hides it again at its end.
      wind.setActive(false);
      blades.addComponent<Fan>().wind = &wind;
      // The piece keeps the blades so that their `Fan` can be reached when it has to speed up.
      w.fan = &blades;
      w.partToHide.emplace_back(&blades);
      // The box and the `gearRotation` must hold the same material, or the scrolling would not
      // show on the gear. So the pointer is copied into the box first and moved into the component
      // last.
      auto belt = material("Gear", {0.6f, 0.65f, 0.7f});
      GameObject& gear = box(root, "Gear", {0.f, -kBlock * 0.25f, front}, {0.05f, 0.05f, 0.01f}, belt);
      auto& g = gear.addComponent<gearRotation>();
      // The gear turns against the blades and has no speed of its own, so it follows the fan's
      // speeding up and slowing down too.
      g.followTarget = &blades;
      g.materialOffset = std::move(belt);
      w.partToHide.emplace_back(&gear);
      break;
    }
    case Kind::voodieJail: model->addComponent<voodieJailBehaviour>(); break;
    case Kind::bubble: model->addComponent<Bubble>(); break;
    case Kind::ballon:
    case Kind::voodieBallon:
      // The knot wobbles on its own: the balloon's body is scaled by its inflation.
      w.partToHide.emplace_back(
          &box(root, "Knot", {0.f, -kBlock * 0.22f, 0.f}, {0.03f, 0.03f, 0.03f}, material("Knot", {0.9f, 0.9f, 0.9f})));
      // `back()` is the knot added just above, so nothing may be added to the list between the two
      // statements.
      w.partToHide.back()->addComponent<BalloonBounce>();
      break;
    case Kind::reward:
      w.partToHide.emplace_back(&box(root, "Coin", {0.f, kBlock * 0.3f, front}, {0.06f, 0.06f, 0.01f},
                                     material("Coin", {1.f, 0.82f, 0.15f})));
      w.partToHide.back()->addComponent<CoinRotation>();
      break;
    case Kind::moneyBox:
      w.partToHide.emplace_back(&box(root, "Crystal", {0.f, -kBlock * 0.2f, front}, {0.04f, 0.06f, 0.02f},
                                     material("Crystal", {0.6f, 0.9f, 1.f, 0.9f})));
      w.partToHide.back()->addComponent<CrystalRotation>();
      break;
    case Kind::laserAuto:
    case Kind::laserManual: {
      // The long side follows the firing direction: 0.171 by 0.015 for a horizontal laser, the two
      // swapped for a vertical one. `directionIsH` must therefore be set before the props are
      // added.
      const glm::vec3 size = w.directionIsH ? glm::vec3{kBlock * 0.9f, 0.015f, 0.005f} : glm::vec3{0.015f, kBlock * 0.9f, 0.005f};
      w.partToHide.emplace_back(&box(root, "Beam", {0.f, 0.f, front}, size, material("Beam", {1.f, 0.25f, 0.2f, 0.8f})));
      w.partToHide.back()->addComponent<BridgeOffset>();
      break;
    }
    case Kind::ufo:
      // Works on the pins that `addPins` has stored, so it would do nothing if the props were
      // added first.
      for (const auto& pin : w.pins)
        if (GameObject* p = pin.get()) p->addComponent<FlipOnTurn>();
      break;
    default: break;
  }
}

// Fills an empty root from one table row. The order matters: kind, hits and direction come first,
// then the model, and the props last because they use the model, the pins and the direction.
void build(GameObject& root, const Look& look) {
  // Named after the kind and not the path, so both orientations of a laser carry the same object
  // name.
  root.setName(std::string(WinCondition::kindName(look.kind)));
  auto& w = root.addComponent<WinCondition>();
  w.typeCondition = look.kind;
  w.hits = look.hits;
  w.directionIsH = look.laserH;
  if (look.body.a > 0.f) {
    GameObject& model = box(root, "Model", glm::vec3(0.f), glm::vec3(kBlock * look.size),
                            material(std::string(look.path), look.body));
    w.model = &model;
  } else {
    // Kinds without a body still get a model object, at scale 1 and with no renderer, so `w.model`
    // is set for each kind and components can be put on it.
    GameObject& model = root.world().createObject("Model", &root);
    w.model = &model;
  }
  // At 0.115 the icon's centre lies slightly in front of the pins' centres at 0.107.
  const glm::vec3 face{0.f, 0.f, kBlock * 0.5f + 0.02f};
  if (!look.icon.empty()) {
    // A glyph is an empty object whose tag names the picture to draw; other icons are written out
    // as text.
    if (look.glyph) {
      GameObject& icon = root.world().createObject("Icon", &root);
      icon.setTag(std::string(look.icon));
      icon.transform().setLocalPosition(face);
      icon.transform().setLocalScale(glm::vec3(0.6f));
    } else {
      label(root, look.icon, face);
    }
  }
  // The bomb's row has no icon, so this label is the only text on its face. It starts empty, to be
  // filled through `timerLabel`.
  if (look.kind == Kind::bbomb) w.timerLabel = &label(root, "", face);
  addPins(root, w, look);
  addMiddleParts(root, w);
  addProps(root, w, look.kind);
}

}  // namespace

// The first row of the kind answers. That is enough for the lasers, whose two rows have equal
// counts. A result of 0 can mean either a kind without pins or a kind that is not in the table.
int templatePinCount(conditionType kind) {
  for (const Look& l : kLooks)
    if (!l.path.empty() && l.kind == kind) return l.pinCount;
  return 0;
}

// Each row has at least 1 hit, so here 0 does mean that the kind has no row.
int templateHits(conditionType kind) {
  for (const Look& l : kLooks)
    if (!l.path.empty() && l.kind == kind) return l.hits;
  return 0;
}

void registerPieceTemplates(engine::World& w) {
  for (const Look& look : kLooks) {
    if (look.path.empty()) continue;
    const std::string p(look.path);
    // A path the world already knows keeps its template, so calling this again changes nothing.
    // The builder holds a reference to its row and may run long after this function returns; that
    // works because `kLooks` lives as long as the program, and a local copy of the row would not.
    if (!w.hasTemplate(p)) w.registerTemplate(p, [&look](GameObject& root) { build(root, look); });
  }
}

const engine::Template* pieceTemplate(engine::World& w, std::string_view path) {
  const std::string p(path);
  // The first miss registers the whole table, so later lookups of its paths find them at once. A
  // path that some other code registered is returned as well, without being in the table.
  if (!w.hasTemplate(p)) registerPieceTemplates(w);
  // Still missing after registering means that the path is in neither place. Callers get null and
  // have to check for it.
  if (!w.hasTemplate(p)) {
    engine::log().warn("pieces: no template '{}'", p);
    return nullptr;
  }
  return w.loadTemplate(p);
}

}  // namespace obstacles
