// The tower piece: kinds, pins, hits, the hit test, visibility, removal and the
// falling events, and the kind behaviours its cell calls.
#include "obstacles/win_condition.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/end_rubick_execution.h"
#include "obstacles/figures.h"
#include "obstacles/piece_props.h"

using engine::GameObject;

// --- PieceEvent ------------------------------------------------------------------

int PieceEvent::subscribe(Handler h) {
  // Id 0 marks a dropped entry that compact() erases, so a live handler must never be given that
  // id.
  const int id = nextId_++;
  handlers_.emplace_back(id, std::move(h));
  return id;
}

// The entry is blanked first and erased only when no raise is running. Erasing during a raise
// would shift the later handlers under the loop's index, so one could be missed; raise() does the
// compacting itself when it is done.
void PieceEvent::unsubscribe(int id) {
  for (auto& [hid, h] : handlers_)
    if (hid == id) {
      hid = 0;
      h = nullptr;
    }
  if (!raising_) compact();
}

void PieceEvent::raise() {
  raising_ = true;
  // Subscribers added while raising wait for the next raise.
  const std::size_t count = handlers_.size();
  // A handler dropped by an earlier one in this same pass is already empty, so the test skips it.
  // The loop goes by index because a handler may subscribe another and make the vector grow.
  for (std::size_t i = 0; i < count; ++i)
    if (handlers_[i].second) handlers_[i].second();
  raising_ = false;
  compact();
}

void PieceEvent::compact() {
  std::erase_if(handlers_, [](const auto& e) { return e.first == 0; });
}

// --- kind table --------------------------------------------------------------------

namespace {

struct KindInfo {
  std::string_view name;
  std::string_view plural;
  std::string_view templatePath;
  bool gravityOff;
};

// Rows are found by the enum's integer value, so their order must follow conditionType: a row out
// of place would give a kind another's name, template and gravity flag. A missing row would raise
// no compile error but leave an empty one at the end. An empty template path is a valid entry, as
// for bomb and star.
constexpr std::array<KindInfo, WinCondition::kKindCount> kKinds{{
    {"bubble", "bubbles", "Conditions/Bubble", false},
    {"ball", "balls", "Conditions/Ball", false},
    {"ice", "ices", "Conditions/Ice", true},
    {"jail", "jails", "Conditions/Jail", true},
    {"lego", "legos", "Conditions/Lego", true},
    {"colorLego", "colorLegos", "Conditions/ColorLego", true},
    {"prisoner", "prisoners", "Conditions/Prisoner_v2", false},
    {"moneyBox", "moneyBoxs", "Conditions/MoneyBoxes", false},
    {"bomb", "bombs", "", false},
    {"bbomb", "bbombs", "Conditions/BBomb", false},
    {"bchameleon", "bchameleons", "Conditions/ChameleonBlock", false},
    {"randBlock", "randBlocks", "Conditions/RandBlock", false},
    {"randObject", "randObjects", "Conditions/RandObject", false},
    {"toaster", "toasters", "Conditions/Toaster", false},
    {"voodieJail", "voodieJails", "Conditions/VoodieJail", false},
    {"poolColor", "poolColors", "Conditions/PoolColor", false},
    {"pool8", "pool8s", "Conditions/Pool8", false},
    {"iceGenerator", "iceGenerators", "Conditions/IceGenerator", false},
    {"sewingMachine", "sewingMachines", "Conditions/SewingMachine", false},
    {"sandClock", "sandClocks", "Conditions/SandClock", false},
    {"secuencer", "secuencers", "Conditions/Secuencer", false},
    {"randomSecuencer", "randomSecuencers", "Conditions/RandomSecuencer", false},
    {"magnet", "magnets", "Conditions/Magnet", false},
    {"matcher", "matchers", "Conditions/Matcher", false},
    {"ballon", "ballons", "Conditions/Ballon", false},
    {"ballonGenerator", "ballonGenerators", "Conditions/BallonGenerator", false},
    {"laserAuto", "laserAutos", "Conditions/LaserAuto", false},
    {"laserManual", "laserManuals", "Conditions/LaserManual", false},
    {"voodieBallon", "voodieBallons", "Conditions/VoodieBallon", false},
    {"voodieBallonGenerator", "voodieBallonGenerators", "Conditions/VoodieBallonGenerator", false},
    {"randBObject", "randBObjects", "Conditions/RandBObject", false},
    {"flyingVoodie", "flyingVoodies", "Conditions/FliyingNPCVoodie03", false},
    {"reward", "rewards", "Conditions/Reward", false},
    {"blockGenerator", "blockGenerators", "Conditions/BlockGenerator", false},
    {"star", "stars", "", false},
    {"voodie", "voodies", "", false},
    {"mole", "moles", "Conditions/Mole", true},
    {"clam", "clams", "Conditions/Clam", false},
    {"target", "targets", "Conditions/Clam", false},
    {"jelly", "jellys", "Conditions/Jelly", true},
    {"ufo", "ufos", "Conditions/Ufo", false},
    {"curtain", "curtains", "Conditions/Curtain", false},
    {"honeyComb", "honeyCombs", "Conditions/HoneyComb", true},
    {"lightSerie", "lightSeries", "Conditions/LightSerie", true},
    {"pup1", "pup1s", "", false},
    {"pup2", "pup2s", "", false},
    {"pup3", "pup3s", "", false},
}};

// Null stands for a value outside the table, and the four lookups below turn it into an empty view
// or false instead of reading past the array.
const KindInfo* info(conditionType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < WinCondition::kKindCount ? &kKinds[static_cast<std::size_t>(i)] : nullptr;
}

// With no presentation installed the cue is dropped, so hits and removals run the same without a
// view.
void present(const SoundCue& cue) {
  if (CellPresentation* p = Block::presentation()) p->playSound(cue);
}

void presentAt(std::string_view effect, const glm::vec3& position, GameObject* parent = nullptr) {
  if (CellPresentation* p = Block::presentation())
    p->spawnEffect(EffectCue{effect, EffectAnchor::GivenPoint, EffectTurn::None, -1}, position, glm::vec3(0.f), parent);
}

// Falls back from the block's jump point to the block's own position, and to the world origin when
// there is no block. Effects of a piece without a carrier therefore appear at the origin.
glm::vec3 jumpPointOf(const Block* b) {
  if (!b) return glm::vec3(0.f);
  if (GameObject* jp = b->jumpPoint.get()) return jp->transform().position();
  return b->transform().position();
}

/// The three moves a sand clock's hit gives fly from its cell to the moves
/// label in half the HUD's update delay.
void flyMovesToLabel(const glm::vec3& from) {
  VFXControll* vfx = LevelCellPresentation::particles();
  const GameHuds* huds = GameHuds::current();
  if (!vfx || !huds) return;
  engine::Transform* flight = vfx->InstantiateParticle(vfx->updateConditionPrefab, from, glm::vec3(0.f));
  if (!flight) return;
  engine::tweens(vfx->world())
      .doMove(*flight, huds->movesPosition(), huds->delayForUpdate * 0.5f)
      .setEase(engine::Ease::InSine);
}

}  // namespace

std::string_view WinCondition::kindName(conditionType t) {
  const KindInfo* k = info(t);
  return k ? k->name : std::string_view{};
}
std::string_view WinCondition::kindPluralKey(conditionType t) {
  const KindInfo* k = info(t);
  return k ? k->plural : std::string_view{};
}
std::string_view WinCondition::kindTemplatePath(conditionType t) {
  const KindInfo* k = info(t);
  return k ? k->templatePath : std::string_view{};
}
bool WinCondition::kindHasGravityOff(conditionType t) {
  const KindInfo* k = info(t);
  return k && k->gravityOff;
}

// --- engine hooks ---------------------------------------------------------------------

void WinCondition::start() {
  // Read once, before any punch made after this, so that punchScaleOnHit sizes its squash from the
  // resting scale and not from one in mid-tween.
  originalScale = transform().localScale().x;
  gravityOff = kindHasGravityOff(typeCondition);
  if (!expelPoints.empty()) {
    // The way-points are stored as world positions. They stay where the points stood at start,
    // even if the piece moves afterwards, and a way-point that is gone is left out.
    expelPath.clear();
    expelPath.reserve(expelPoints.size());
    for (const NodeRef& p : expelPoints)
      if (GameObject* g = p.get()) expelPath.push_back(g->transform().position());
  }
}

void WinCondition::onEnable() {
  // A piece disabled during its deletion wait never comes back. The removal
  // waits for the frame's destroys: the enabling pass is still walking this object.
  if (gameObject().name() == kDestroyedName)
    world().destroy(&gameObject(), std::numeric_limits<float>::min());
}

// Looks at the direct parent only. A piece that hangs deeper, or has no parent, has no carrier, so
// callers must be ready for null.
Block* WinCondition::carrier() const {
  GameObject* p = gameObject().parent();
  return p ? p->getComponent<Block>() : nullptr;
}

// --- pins ---------------------------------------------------------------------------

bool WinCondition::pinPresentAndActive(int index) const {
  if (index < 0 || index >= static_cast<int>(pins.size())) return false;
  GameObject* g = pins[static_cast<std::size_t>(index)].get();
  // The pin's own flag is read, not that of its parents, so a pin still counts while the piece's
  // block is switched off.
  return g && g->activeSelf();
}

void WinCondition::setPinActive(int index, bool on) {
  // Indexes outside the list are ignored, which lets callers pass a colour or a hit count without
  // checking it against the number of pins.
  if (index < 0 || index >= static_cast<int>(pins.size())) return;
  if (GameObject* g = pins[static_cast<std::size_t>(index)].get()) g->setActive(on);
}

// Brings the pins into line with the kind, hits and forceColorHit, so those three must be set
// before the call. forceColorHit counts from 1 while the slots count from 0, hence the "- 1" in
// each comparison.
void WinCondition::setPins() {
  const int n = static_cast<int>(pins.size());
  const int h = hits;
  switch (typeCondition) {
    // One pin fewer than the hits is left, because the last hit takes the piece itself. With 5
    // pins and 3 hits, slots 2 to 4 are hidden and 0 and 1 stay. With more hits than pins all of
    // them stay.
    case conditionType::ball:
    case conditionType::moneyBox:
      if (h <= n)
        for (int i = std::max(h - 1, 0); i < n; ++i) setPinActive(i, false);
      break;
    case conditionType::jail:
      for (int i = 0; i < n; ++i)
        if (i != forceColorHit - 1) pins[static_cast<std::size_t>(i)].reset();
      break;
    case conditionType::lego:
      randomizePins();
      // With fewer hits than pins, the first h pins stay and share one material, so they no longer
      // differ by colour. Otherwise each slot stands for its colour: the 6 moves isValid to its
      // per-colour test, which needs at least 6 pins and accepts a colour only while its own pin
      // is active.
      if (h < n) {
        for (int i = std::max(h, 0); i < n; ++i) setPinActive(i, false);
        for (int i = 0; i < h; ++i) {
          GameObject* pin = pins[static_cast<std::size_t>(i)].get();
          GameObject* first = pin ? pin->child(0) : nullptr;
          if (auto* r = first ? first->getComponent<engine::Renderer>() : nullptr; r && modifierMaterial)
            r->setSharedMaterial(modifierMaterial);
        }
      } else {
        forceColorHit = 6;
      }
      break;
    case conditionType::colorLego:
      // The shuffle moves positions only, so the slot number still names the colour when the other
      // pins are hidden afterwards.
      randomizePins();
      for (int i = 0; i < n; ++i)
        if (i != forceColorHit - 1) setPinActive(i, false);
      break;
    case conditionType::randObject:
    case conditionType::randBObject:
    case conditionType::poolColor:
      for (int i = 0; i < n; ++i)
        if (i != forceColorHit - 1) setPinActive(i, false);
      break;
    case conditionType::prisoner: {
      if (n == 0) break;
      // Truncating a draw from 0 to n - 0.1 can never give n. With 6 pins the draw ends at 5.9, so
      // slots 0 to 5 can come up, the last a little less often. The empty list was left above
      // because its upper end would be negative.
      const int k = static_cast<int>(engine::random().range(0.f, static_cast<float>(n) - 0.1f));
      for (int i = 0; i < n; ++i)
        if (i != k) setPinActive(i, false);
      break;
    }
    // Mole pins are shrunk to nothing but stay active; showTurtle scales them up again. hideMole
    // comes back through this branch, so it must work on pins already in use as well as on a new
    // piece.
    case conditionType::mole:
      for (const NodeRef& p : pins)
        if (GameObject* g = p.get()) engine::tweens().doScale(g->transform(), glm::vec3(0.f), 0.25f).setEase(engine::Ease::InBack);
      break;
    case conditionType::clam:
      for (const NodeRef& p : pins)
        if (GameObject* g = p.get())
          engine::tweens().doScale(g->transform(), glm::vec3(0.31f, 0.31f, 0.38f), 0.25f).setEase(engine::Ease::OutBack);
      break;
    default:
      break;
  }
}

// Swaps local positions between slots while the slots keep their objects. Code that finds a pin by
// colour or hit number is therefore not affected. If either pin of a pair is gone, that swap is
// skipped.
void WinCondition::interChangePins() {
  const int n = static_cast<int>(pins.size());
  for (int i = 0; i < n; ++i) {
    // The draw of [0, n-1] truncated: n-1 comes up only on the exact top end.
    const int r = static_cast<int>(engine::random().range(0.f, static_cast<float>(n - 1)));
    GameObject* a = pins[static_cast<std::size_t>(i)].get();
    GameObject* b = pins[static_cast<std::size_t>(r)].get();
    if (!a || !b) continue;
    const glm::vec3 old = a->transform().localPosition();
    a->transform().setLocalPosition(b->transform().localPosition());
    b->transform().setLocalPosition(old);
  }
}

void WinCondition::randomizePins() {
  interChangePins();
  for (const NodeRef& p : pins)
    if (GameObject* g = p.get()) {
      const float x = engine::random().range(-15.f, 15.f);
      const float z = engine::random().range(-15.f, 15.f);
      g->transform().setLocalEulerAngles({x, 0.f, z});
    }
}

void WinCondition::randomizePinsZ() {
  for (const NodeRef& p : pins)
    if (GameObject* g = p.get()) g->transform().setLocalEulerAngles({90.f, 0.f, engine::random().range(-15.f, 15.f)});
}

// An index outside the list, such as -1, matches no slot and hides all the pins.
void WinCondition::forcePin(int pinNum) {
  for (int i = 0; i < static_cast<int>(pins.size()); ++i) setPinActive(i, i == pinNum);
}

// The slot arithmetic expects hits to be lowered already, so updateHits has to run first. A ball
// set up with 3 hits shows pins 0 and 1: the first hit leaves 2 and expels pin 1, the second
// leaves 1 and expels pin 0, and the third finds none to expel.
void WinCondition::updatePins(int color) {
  const int h = hits;
  switch (typeCondition) {
    case conditionType::ball:
      if (h >= 1) expelNeddle(h - 1);
      break;
    case conditionType::jail:
    case conditionType::lego:
    case conditionType::colorLego:
      // Without a forced colour the pins go from the highest slot down: hits falling from 3 to 2
      // send off pin 2, the last that setPins left showing. With a forced colour the hit's own
      // colour picks the pin, and if that one is not there the first active pin goes instead.
      if (forceColorHit < 0 && h >= 0 && h < static_cast<int>(pins.size()) && pins[static_cast<std::size_t>(h)])
        expelPin(h);
      else if (pinPresentAndActive(color))
        expelPin(color);
      else
        removeRandomPin();
      break;
    case conditionType::moneyBox:
      if (h >= 1) deletePin(h - 1);
      break;
    case conditionType::mole:
      if (h >= 1) {
        showTurtle(h - 1);
        // This makes the next hideMole call only clear the flag, so the opened mole stays open
        // through one such call. The clam branch does the same for hideClam.
        waitTurn = true;
      }
      break;
    case conditionType::clam:
      if (h >= 1) {
        showChiken(h - 1);
        waitTurn = true;
      }
      break;
    default:
      break;
  }
}

void WinCondition::expelPin(int pinNum) { flyPin(pinNum, false); }
void WinCondition::expelNeddle(int pinNum) { flyPin(pinNum, true); }

void WinCondition::flyPin(int pinNum, bool needle) {
  if (pinNum < 0 || pinNum >= static_cast<int>(pins.size())) return;
  GameObject* pin = pins[static_cast<std::size_t>(pinNum)].get();
  if (!pin) return;
  // Turned upright first so that the spin below starts from the same pose whatever tilt
  // randomizePins gave the pin.
  pin->transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // The piece may be destroyed before the flight ends, so the callback holds a Ref and looks it up
  // then; a captured this could dangle. Until the callback runs the pin is still active and counts
  // as present.
  engine::Ref<WinCondition> self(this);
  auto done = [self, pinNum] {
    if (WinCondition* w = self.get()) w->deletePin(pinNum);
  };
  auto& tw = engine::tweens();
  if (expelPath.empty()) {
    // No way-points: the pin stays where it is for the flight's time.
    tw.to(0.f, 1.f, [](float) {}, 1.3f).setTarget(pin).onComplete(std::move(done));
  } else {
    tw.doPath(pin->transform(), expelPath, 1.3f, engine::PathType::CatmullRom, engine::PathMode::Full3D, 5)
        .setEase(needle ? engine::Ease::Linear : engine::Ease::InSine)
        .onComplete(std::move(done));
  }
  // The spin lasts 1.5 seconds and the flight 1.3, so the pin is switched off while still turning
  // and never seen to stop. FastBeyond360 keeps the full angle: 720 is two whole turns, where a
  // shortest-way rotation would not move at all.
  tw.doLocalRotate(pin->transform(), glm::vec3(needle ? 580.f : 720.f, 0.f, 0.f), 1.5f,
                   engine::RotateMode::FastBeyond360);
}

// Takes the first active pin in slot order; nothing is drawn here. On lego kinds the place still
// varies, because setPins shuffled the positions.
void WinCondition::removeRandomPin() {
  if (!isJail() && typeCondition != conditionType::lego && typeCondition != conditionType::colorLego) return;
  for (int i = 0; i < static_cast<int>(pins.size()); ++i)
    if (pinPresentAndActive(i)) {
      expelPin(i);
      return;
    }
}

// Only switches the pin off. The object and its slot remain, so setPinActive can bring it back and
// destroyCondition can still destroy it.
void WinCondition::deletePin(int pinNum) { setPinActive(pinNum, false); }

void WinCondition::showTurtle(int pinNum) {
  if (pinNum < 0 || pinNum >= static_cast<int>(pins.size())) return;
  if (GameObject* g = pins[static_cast<std::size_t>(pinNum)].get())
    engine::tweens().doScale(g->transform(), glm::vec3(1.f), 0.25f).setEase(engine::Ease::OutBack);
}

// Scales the clam's pin to its opened shape; the clam branch of setPins scales it back to the
// closed one.
void WinCondition::showChiken(int pinNum) {
  if (pinNum < 0 || pinNum >= static_cast<int>(pins.size())) return;
  if (GameObject* g = pins[static_cast<std::size_t>(pinNum)].get())
    engine::tweens().doScale(g->transform(), glm::vec3(0.26f, 0.26f, 0.19f), 0.25f).setEase(engine::Ease::InBack);
}

void WinCondition::setIce(int) {}

// A number outside the pins shows nothing, but the model still gets its random turn about z.
void WinCondition::setJelly(int num) {
  setPinActive(num, true);
  if (GameObject* m = model.get()) m->transform().setLocalEulerAngles({0.f, 0.f, engine::random().range(0.f, 360.f)});
}

// --- hits -------------------------------------------------------------------------------

void WinCondition::updateHits(int) {
  // The three effects read hits as the number left including this one, so the decrement must come
  // last. Lowered first, a piece on its last hit would read 0 and all three would return at once.
  playSoundOnHit();
  punchScaleOnHit();
  spawnParticleOnHit();
  hits -= 1;
}

void WinCondition::playSoundOnHit() {
  const int h = hits;
  if (h < 1) return;
  auto play = [](std::string_view clip, float volume) { present(SoundCue{clip, volume, SoundRoute::Condition}); };
  // These kinds sound on every hit, the last included. The second switch needs two hits left: a
  // ball with 3 hits sounds at 3 and 2 and is silent at 1.
  switch (typeCondition) {
    case conditionType::jail: play("safetyPinBurst", 0.5f); return;
    case conditionType::lego:
    case conditionType::colorLego: play("pinBurst", 1.f); return;
    case conditionType::randBlock: play("openRandBlock", 0.75f); return;
    case conditionType::randObject:
    case conditionType::randBObject: play("openRandObject", 1.f); return;
    case conditionType::voodieJail: play("jailBreak", 1.f); return;
    case conditionType::sandClock: play("clockOpen", 0.25f); return;
    case conditionType::matcher: play("yarnOpen", 1.f); return;
    default: break;
  }
  if (h < 2) return;
  switch (typeCondition) {
    case conditionType::ball: play("yarnNeddleExpeled", 1.f); break;
    case conditionType::moneyBox: play("glassBoxHit", 1.f); break;
    case conditionType::mole: play("turtleInOut", 1.f); break;
    case conditionType::clam: play("eggHatch", 1.f); break;
    default: break;
  }
}

void WinCondition::punchScaleOnHit() {
  if (hits < 1) return;
  switch (typeCondition) {
    case conditionType::ball:
    case conditionType::lego:
    case conditionType::colorLego:
      // Squashes the height by a quarter of the resting scale and widens the other two axes by a
      // fixed 0.05. At a scale of 0.2 the height is punched by -0.05.
      engine::tweens().doPunchScale(transform(), glm::vec3(0.05f, -0.25f * originalScale, 0.05f), 1.f, 4, 0.3f);
      break;
    case conditionType::jail:
      if (Block* b = carrier()) b->punchBlockScale();
      break;
    default:
      break;
  }
}

void WinCondition::spawnParticleOnHit() {
  const int h = hits;
  if (h < 1) return;
  const glm::vec3 at = jumpPointOf(carrier());
  switch (typeCondition) {
    case conditionType::jail: presentAt("particleSafetyPinHit", at); break;
    case conditionType::lego:
    case conditionType::colorLego: presentAt("particleBlockHit", at); break;
    case conditionType::moneyBox:
      // The last hit gives no effect here, in step with the money box's sound, which also needs
      // two hits left.
      if (h >= 2) presentAt("particleOnDestroyBar", at);
      break;
    case conditionType::voodieJail: presentAt("particleOnDestroyBar", at); break;
    case conditionType::randBlock:
      presentAt("particleDestroyBall", at);
      presentAt("particleOpenRandBlock", at);
      break;
    case conditionType::randObject:
    case conditionType::randBObject: presentAt("particleOpenRandObject", at); break;
    case conditionType::sandClock:
      flyMovesToLabel(at);
      presentAt("particleOnSandClock", at);
      break;
    case conditionType::mole: presentAt("particleTurtle", at); break;
    case conditionType::clam: presentAt("particleChiken", at); break;
    default: break;
  }
}

bool WinCondition::isValid(int colorB) const {
  // A forced colour overrides the list of kinds below. With forceColorHit 3 and six pins, setPins
  // leaves slot 2, so colour 2 alone passes, until its pin is switched off. A forceColorHit above
  // the number of pins refuses every colour.
  if (forceColorHit >= 0) {
    const int n = static_cast<int>(pins.size());
    return forceColorHit <= n && colorB >= 0 && colorB < n && pinPresentAndActive(colorB);
  }
  switch (typeCondition) {
    case conditionType::prisoner:
    case conditionType::moneyBox:
    case conditionType::pool8:
    case conditionType::ballon:
    case conditionType::ballonGenerator:
    case conditionType::voodieBallon:
    case conditionType::voodieBallonGenerator:
    case conditionType::laserAuto:
      return false;
    default:
      return true;
  }
}

// --- sequence lights ------------------------------------------------------------------

bool WinCondition::isSecuencerRed() const { return typeCondition == conditionType::secuencer && pinPresentAndActive(0); }
bool WinCondition::isSecuencerGreen() const {
  return typeCondition == conditionType::secuencer && pinPresentAndActive(1);
}
bool WinCondition::isRandomSecuencerRed() const {
  return typeCondition == conditionType::randomSecuencer && pinPresentAndActive(0);
}
bool WinCondition::isRandomSecuencerGreen() const {
  return typeCondition == conditionType::randomSecuencer && pinPresentAndActive(1);
}
// Slot 0 is the red light and slot 1 the green. The kind is not tested here, which is why the
// random sequencer can share it; the is... tests above do check the kind.
void WinCondition::setSecuencerGreen() {
  setPinActive(0, false);
  setPinActive(1, true);
}
void WinCondition::setRandomSecuencerGreen() { setSecuencerGreen(); }

// --- visibility and removal -----------------------------------------------------------------

void WinCondition::setRenderers(bool on) {
  // Only renderers are switched. The active flags stay as they are, so isValid, getMatch and the
  // other pin tests give the same answers while the piece is hidden.
  if (GameObject* m = model.get())
    if (auto* r = m->getComponent<engine::Renderer>()) r->setEnabled(on);
  for (const NodeRef& p : pins)
    if (GameObject* g = p.get())
      if (auto* r = g->getComponent<engine::Renderer>()) r->setEnabled(on);
}

void WinCondition::show() { setRenderers(true); }
void WinCondition::hide() { setRenderers(false); }

// Each of the three removals below calls this once, so a piece must go through just one of them;
// going through two would count it twice.
void WinCondition::countChallenge() {
  if (GameControl* gc = GameControl::Instance()) gc->challengeCounter(static_cast<int>(typeCondition));
}

// Of the three removals only destroyCondition calls this, so a bubble or curtain removed in
// another way is not added to the database here.
void WinCondition::updateDB() {
  GameControl* gc = GameControl::Instance();
  DataBase* db = gc ? gc->gameObject().getComponent<DataBase>() : nullptr;
  if (!db) return;
  if (typeCondition == conditionType::bubble) db->updateWinCondition("bubbles", 1);
  if (typeCondition == conditionType::curtain) db->updateWinCondition("curtains", 1);
}

void WinCondition::destroyCondition(const glm::vec3& partSpawnPoint) {
  countChallenge();
  updateDB();
  present(SoundCue{"bubblePop", 1.f, SoundRoute::Condition});
  presentAt("particleOnDestroyRope", partSpawnPoint);
  // Pins are destroyed through their slots as well, which also reaches one that is no longer a
  // child of the piece. Cleared slots are skipped.
  for (const NodeRef& p : pins)
    if (GameObject* g = p.get()) world().destroy(g);
  world().destroy(&gameObject());
}

void WinCondition::deleteCondition() {
  countChallenge();
  if (gameObject().activeInHierarchy()) {
    startCoroutine(deleteConditionCoroutine());
  } else {
    // No routine runs on an inactive object: left alone, the piece would stay
    // on a pooled block and come back with it.
    world().destroy(&gameObject());
  }
}

engine::Routine WinCondition::deleteConditionCoroutine() {
  // The rename has to come before the wait. If the piece is switched off within that second, the
  // routine cannot be relied on to finish, and this name is what onEnable looks for to remove the
  // piece when it is switched on again.
  gameObject().rename(kDestroyedName);
  co_await engine::waitSeconds(1.f);
  world().destroy(&gameObject());
}

// Removes the piece with no wait, sound or effect, and leaves the pins' objects to whatever owns
// them.
void WinCondition::inmediateDeleteCondition() {
  countChallenge();
  world().destroy(&gameObject());
}

// --- events -----------------------------------------------------------------------------

void WinCondition::prisonerStartFall() {
  if (OnStartFalling.hasSubscribers()) OnStartFalling.raise();
}

void WinCondition::prisonerGoDown() {
  if (OnEndFalling.hasSubscribers()) OnEndFalling.raise();
}

// --- kind behaviours the cell calls ---------------------------------------------------------

int WinCondition::getMatch() const {
  for (int i = 0; i < static_cast<int>(pins.size()); ++i)
    if (pinPresentAndActive(i)) return i;
  // No active pin also gives 0, so the result alone does not tell an empty matcher from one
  // showing symbol 0.
  return 0;
}

void WinCondition::match() {
  const int n = static_cast<int>(pins.size());
  if (n == 0) return;
  // Starting at -1 makes a matcher with no active pin go to symbol 0. Otherwise the next one
  // follows and wraps: with 4 pins, 3 leads to (3 + 1) % 4 = 0. If several are active all go off
  // and the highest counts.
  int a = -1;
  for (int i = 0; i < n; ++i)
    if (pinPresentAndActive(i)) {
      a = i;
      setPinActive(i, false);
    }
  const int k = (a + 1) % n;
  setPinActive(k, true);
  if (matchImgCilinder.size() >= 3 && k < static_cast<int>(matchImgTarget.size()))
    if (GameObject* target = matchImgTarget[static_cast<std::size_t>(k)].get()) {
      const glm::vec3 pose = target->transform().localEulerAngles();
      // Each cylinder draws its own duration, so the three come to rest at different moments, each
      // with its own sound on top of the one played at once below.
      for (std::size_t i = 0; i < 3; ++i)
        if (GameObject* c = matchImgCilinder[i].get())
          engine::tweens()
              .doLocalRotate(c->transform(), pose, engine::random().range(0.33f, 1.f), engine::RotateMode::Fast)
              .setEase(engine::Ease::InOutSine)
              .onComplete([] { present(SoundCue{"matcherChange", 1.f, SoundRoute::Condition}); });
    }
  presentAt("particleBlockHit", jumpPointOf(carrier()));
  present(SoundCue{"matcherChange", 1.f, SoundRoute::Condition});
}

void WinCondition::runMatch(const glm::vec3& onPosition) {
  GameObject* m = model.get();
  if (!m) return;
  // The model leaves the piece before it flies, so it is no longer a child when the piece is
  // removed. Passing true keeps its place in the world.
  m->setParent(nullptr, true);
  auto& tw = engine::tweens();
  tw.doMove(m->transform(), onPosition, 0.25f);
  if (matchImgCilinder.size() >= 3 && matchImgTarget.size() >= 2)
    if (GameObject* target = matchImgTarget[1].get()) {
      const glm::vec3 pose = target->transform().localEulerAngles();
      // The sign turns the middle cylinder against the outer two. An angle of 90 becomes 900, two
      // and a half turns, which FastBeyond360 plays in full.
      const float factor[3] = {10.f, -10.f, 10.f};
      for (std::size_t i = 0; i < 3; ++i)
        if (GameObject* c = matchImgCilinder[i].get())
          tw.doLocalRotate(c->transform(), pose * factor[i], 1.f, engine::RotateMode::FastBeyond360)
              .setEase(engine::Ease::OutBack);
    }
  if (auto* end = m->getComponent<EndRubickExecution>())
    end->setEnabled(true);
  else
    m->addComponent<EndRubickExecution>();  // runs as it is added
}

void WinCondition::laserCharge(int chargeAmount) {
  timerCounter += chargeAmount;
  auto indicator = [this](std::size_t i, bool on) {
    if (i < particles.size())
      if (GameObject* g = particles[i].get()) g->setActive(on);
  };
  // Only 0, 1 and 2 change anything. Any other total is kept in timerCounter but leaves the lights
  // and the beep as they were.
  switch (timerCounter) {
    case 0:
      indicator(0, false);
      indicator(1, false);
      laserTime = 0.f;
      stopCoroutine(beepLoop_);
      break;
    case 1:
    case 2:
      indicator(0, timerCounter == 1);
      indicator(1, timerCounter == 2);
      laserTime = timerCounter == 1 ? 1.4f : 0.7f;
      // The old loop is stopped before the new one starts; otherwise going from 1 to 2 would leave
      // two loops beeping together.
      stopCoroutine(beepLoop_);
      beepLoop_ = startCoroutine(beepLoopCoroutine());
      break;
    default:
      break;
  }
}

engine::Routine WinCondition::beepLoopCoroutine() {
  // laserTime is read again after each wait, so a new value sets the next pause and 0 ends the
  // loop even without a stop.
  while (laserTime > 0.f) {
    present(SoundCue{"laserBeep", 1.f, SoundRoute::Direct});
    startCoroutine(ledFlashCoroutine());
    co_await engine::waitSeconds(laserTime);
  }
}

engine::Routine WinCondition::ledFlashCoroutine() {
  GameObject* led = ledOn.get();
  if (!led) co_return;
  led->setActive(true);
  // The flash is shorter than the gap between beeps: 0.5 seconds for a gap of 1.4 and 0.25 for
  // 0.7, so the light goes out before the next beep.
  if (laserTime > 1.f && laserTime < 2.f)
    co_await engine::waitSeconds(0.5f);
  else if (laserTime > 0.f && laserTime < 1.f)
    co_await engine::waitSeconds(0.25f);
  // Looked up again because the light may have been destroyed during the wait.
  if (GameObject* l = ledOn.get()) l->setActive(false);
}

void WinCondition::normalizeTimerBy(int minVal) {
  // Raises the counter to a minimum and never lowers it: with minVal 5, a 2 becomes 5 and an 8
  // stays. The label is rewritten only on a change.
  if (timerCounter >= minVal) return;
  timerCounter = minVal;
  if (engine::TextMesh* label = timerLabel.get()) label->text = std::to_string(timerCounter);
}

void WinCondition::shakeSewing() {
  // The flag drops calls that come while a shake is running. It clears after 1 second although the
  // punch lasts 1.5, so a new shake may start over the tail of the old one.
  if (!startShakeSewing) startCoroutine(shakeSewingCoroutine());
}

engine::Routine WinCondition::shakeSewingCoroutine() {
  startShakeSewing = true;
  if (GameObject* m = model.get()) engine::tweens().doPunchRotation(m->transform(), glm::vec3(0.f, 10.f, 0.f), 1.5f, 5, 0.3f);
  co_await engine::waitSeconds(1.f);
  startShakeSewing = false;
}

void WinCondition::hitCake(int) {
  if (engine::Animator* a = animationRoot.get()) a->play("cupcake_Idle");
  presentAt("particleBlockHit", jumpPointOf(carrier()));
  present(SoundCue{"cupCake", 1.f, SoundRoute::Condition});
}

void WinCondition::releasePrisoner() {
  for (int i = 0; i < static_cast<int>(pins.size()); ++i) {
    if (!pinPresentAndActive(i)) continue;
    GameObject* figure = pins[static_cast<std::size_t>(i)].get();
    present(SoundCue{"prisoners", 1.f, SoundRoute::Condition, i});
    JumpAndPuff* j = figure->getComponent<JumpAndPuff>();
    // The reset runs while the figure is still a child of the piece, and the jump only after it
    // has left. The slots keep pointing at the freed figures, so destroyCondition would still
    // destroy them, while the other two removals do not touch the pins.
    if (j) j->LocalReset();
    figure->setParent(nullptr, true);
    if (j) {
      j->InstantiateReleaseParent(transform());
      j->jumpAndPuff();
    }
    if (CellPresentation* p = Block::presentation())
      p->spawnEffect(Block::kReleaseEffectCue, figure->transform().transformPoint(glm::vec3(0.f, 0.02f, -0.024f)),
                     figure->transform().eulerAngles(), figure);
  }
}

int WinCondition::figuresToRelease() const {
  if (!isPrisoner()) return 0;
  int n = 0;
  // Uses the same test as releasePrisoner, so asked beforehand it gives the number of figures that
  // call will free.
  for (int i = 0; i < static_cast<int>(pins.size()); ++i) n += pinPresentAndActive(i) ? 1 : 0;
  return n;
}

void WinCondition::releasePool8() {
  for (int i = 0; i < static_cast<int>(pins.size()); ++i) {
    if (!pinPresentAndActive(i)) continue;
    GameObject* figure = pins[static_cast<std::size_t>(i)].get();
    // Every active figure leaves the piece, but one without JumpAndPuff then just stays where it
    // is.
    figure->setParent(nullptr, true);
    // The figure jumps half a unit above the block's jump point and vanishes.
    if (JumpAndPuff* j = figure->getComponent<JumpAndPuff>())
      j->jumpAndPuff(jumpPointOf(carrier()) + glm::vec3(0.f, 0.5f, 0.f));
  }
}

void WinCondition::hideParts() {
  for (const NodeRef& p : partToHide)
    if (GameObject* g = p.get(); g && g->activeSelf())
      if (auto* r = g->getComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

// Parts that are inactive are skipped both here and in hideParts, so a part must be active at both
// calls to have its renderer switched off and on again.
void WinCondition::showParts() {
  for (const NodeRef& p : partToHide)
    if (GameObject* g = p.get(); g && g->activeSelf())
      if (auto* r = g->getComponent<engine::MeshRenderer>()) r->setEnabled(true);
}

// --- set-ups and turn behaviours ------------------------------------------------------------

void WinCondition::setMatch(int num) {
  const int n = static_cast<int>(pins.size());
  if (n == 0) return;
  // Adding n before the second remainder brings negative numbers into range: with 4 pins, -1
  // becomes 3 and 9 becomes 1.
  const int k = ((num % n) + n) % n;
  if (Block* b = carrier())
    if (TowerControll* t = b->tower()) t->lastMatch = k;
  for (int i = 0; i < n; ++i) setPinActive(i, i == k);
  if (matchImgCilinder.size() >= 3 && k < static_cast<int>(matchImgTarget.size()))
    if (GameObject* target = matchImgTarget[static_cast<std::size_t>(k)].get())
      for (std::size_t i = 0; i < 3; ++i)
        if (GameObject* c = matchImgCilinder[i].get())
          c->transform().setLocalEulerAngles(target->transform().localEulerAngles());
}

void WinCondition::setRandMatch() {
  const int n = static_cast<int>(pins.size());
  if (n == 0) return;
  Block* b = carrier();
  TowerControll* t = b ? b->tower() : nullptr;
  const int last = n >= 2 && t ? t->lastMatch : -1;
  // Counted from the piece's column among the symbols other than the last
  // one, so the choice needs no redraw; a single symbol repeats.
  const int choices = last >= 0 && last < n ? n - 1 : n;
  const int r = engine::random().range(0, choices);
  const int start = ((col % n) + n) % n;
  int k = start;
  // Counts the allowed symbols from the start until the drawn one is reached. With 4 pins, column
  // 6, last symbol 3 and r = 1: the start is 2, which counts as 0; 3 is skipped; 0 counts as 1 and
  // is taken.
  for (int step = 0, seen = -1; step < n; ++step) {
    const int candidate = (start + step) % n;
    if (candidate == last) continue;
    if (++seen == r) {
      k = candidate;
      break;
    }
  }
  setMatch(k);
}

bool WinCondition::updateTimer(int val) {
  // False has two meanings: the piece is no running bbomb, or this call brought the timer to 0 or
  // below. From 2 a step of -1 gives 1 and true; from 1 it gives 0 and false, and later calls
  // leave the counter alone.
  if (typeCondition != conditionType::bbomb || timerCounter < 1) return false;
  timerCounter += val;
  if (engine::TextMesh* label = timerLabel.get()) label->text = std::to_string(timerCounter);
  return timerCounter > 0;
}

void WinCondition::startShake() {
  GameObject* m = model.get();
  if (ShakeBomb* shaker = m ? m->getComponent<ShakeBomb>() : nullptr) shaker->shakeBomb();
}

void WinCondition::startFan() {
  GameObject* f = fan.get();
  if (!f) return;
  // The sound needs only the fan object; the spin also needs a Fan component on it.
  present(SoundCue{"fan", 1.f, SoundRoute::Condition});
  if (Fan* spinner = f->getComponent<Fan>()) spinner->speedUPFan(1000.f);
}

namespace {
constexpr float kInflated = 0.85f * 0.19f;  ///< a full balloon's size, world units (a block is 0.19)
}  // namespace

void WinCondition::inflateBallon() {
  if (GameObject* m = model.get())
    engine::tweens().doScale(m->transform(), glm::vec3(kInflated), 1.5f).setEase(engine::Ease::OutBounce);
}
void WinCondition::inflateVoodieBallon() { inflateBallon(); }
// Sets at once the size that inflateBallon reaches after 1.5 seconds, 0.85 * 0.19 = 0.1615 on each
// axis.
void WinCondition::inflateBallonInmediate() {
  if (GameObject* m = model.get()) m->transform().setLocalScale(glm::vec3(kInflated));
}
void WinCondition::inflateVoodieBallonInmediate() { inflateBallonInmediate(); }

void WinCondition::hideMole() {
  // A mole struck from 2 hits to 1 has waitTurn set, so the first call only clears it. If no
  // further hit comes, the second call finds the flag down, restores 2 hits and shrinks the pins
  // again.
  if (hits == 1 && !waitTurn) {
    hits = 2;
    present(SoundCue{"turtleInOut", 1.f, SoundRoute::Condition});
    setPins();
  } else {
    waitTurn = false;
  }
}

void WinCondition::hideClam() {
  // Follows the same two steps as hideMole: one call clears the flag, the next restores 2 hits,
  // and setPins then scales the pins back to their closed shape.
  if (hits == 1 && !waitTurn) {
    hits = 2;
    present(SoundCue{"eggHatch", 1.f, SoundRoute::Condition});
    setPins();
  } else {
    waitTurn = false;
  }
}
