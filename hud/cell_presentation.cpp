/*
 * Turns the cue names that level cells ask for into sounds and particle effects. Constant tables
 * pair each clip name with a pointer to a SoundControl member, so the same table serves to play a
 * slot and to fill it when it is empty. A sound goes from its name to a clip and on to the player
 * method its route picks; an effect goes through the template lookup to the registry on the game
 * controller. The objects found are kept between calls, while the controller is read afresh each
 * time. Without a player or registry a cue is dropped quietly; an unknown name is logged once.
 */
#include "hud/cell_presentation.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_modifiers.h"
#include "hud/vfx_templates.h"
#include "level/game_control.h"
#include "shell/sound_control.h"

namespace {

// A missing asset is reported once per name, not on every cell that asks.
void warnOnce(std::string_view kind, std::string_view name) {
  // The key is kind, colon and name, so a name missing both as a sound and as an effect gives two
  // warnings. The set lives as long as the program: a later level does not report the same name
  // again.
  static std::set<std::string, std::less<>> reported;
  if (!reported.emplace(std::string(kind) + ":" + std::string(name)).second) return;
  engine::log().warn("cell presentation: no {} named '{}'", kind, name);
}


using Clip = SoundControl::Clip;
using ClipField = Clip SoundControl::*;
using ClipsField = SoundControl::Clips SoundControl::*;
using TemplateField = VFXControll::TemplateRef VFXControll::*;

// The key is both the name a cue uses and the asset name that giveClips puts after "Sounds/", so
// changing one changes both. The written size must equal the number of entries: a smaller one does
// not compile, and a larger one leaves entries with a null member pointer, which giveClips would
// follow.
constexpr std::array<std::pair<std::string_view, ClipField>, 71> kClips{{
    {"achiveCombo", &SoundControl::achiveCombo},
    {"ballonBurst", &SoundControl::ballonBurst},
    {"ballonFree", &SoundControl::ballonFree},
    {"bbombExplode", &SoundControl::bbombExplode},
    {"bbombOpen", &SoundControl::bbombOpen},
    {"blockUnestiched", &SoundControl::blockUnestiched},
    {"bubblePop", &SoundControl::bubblePop},
    {"chicken", &SoundControl::chicken},
    {"cupCake", &SoundControl::cupCake},
    {"glassBoxPop", &SoundControl::glassBoxPop},
    {"hitBlocks", &SoundControl::hitBlocks},
    {"laserBeep", &SoundControl::laserBeep},
    {"matcherChange", &SoundControl::matcherChange},
    {"matcherOpen", &SoundControl::matcherOpen},
    {"moveBlocks", &SoundControl::moveBlocks},
    {"openRandObject", &SoundControl::openRandObject},
    {"openRandBlock", &SoundControl::openRandBlock},
    {"pinCushionPop", &SoundControl::pinCushionPop},
    {"pool8", &SoundControl::pool8},
    {"poolBall", &SoundControl::poolBall},
    {"rewardDestroy", &SoundControl::rewardDestroy},
    {"rewardOpen", &SoundControl::rewardOpen},
    {"sewing", &SoundControl::sewing},
    {"soundOnOpenClose", &SoundControl::soundOnOpenClose},
    {"soundOnStatic", &SoundControl::soundOnStatic},
    {"spotLightBreak", &SoundControl::spotLightBreak},
    {"spotLightOn", &SoundControl::spotLightOn},
    {"swapSound", &SoundControl::swapSound},
    {"turtle", &SoundControl::turtle},
    {"yarnPop", &SoundControl::yarnPop},
    {"ballonInflate", &SoundControl::ballonInflate},
    {"bbombTick", &SoundControl::bbombTick},
    {"bchameleonSwap", &SoundControl::bchameleonSwap},
    {"jailBreak", &SoundControl::jailBreak},
    {"jailMove", &SoundControl::jailMove},
    {"jailMove2", &SoundControl::jailMove2},
    {"laserOpen", &SoundControl::laserOpen},
    {"conditionAchived", &SoundControl::conditionAchived},
    // The power-up shots and paper planes.
    {"arrowPU", &SoundControl::arrowPU},
    {"oilLampPU", &SoundControl::oilLampPU},
    {"bombPU", &SoundControl::bombPU},
    {"fireworkPU", &SoundControl::fireworkPU},
    {"crossComboPU", &SoundControl::crossComboPU},
    {"bigCrossComboPU", &SoundControl::bigCrossComboPU},
    {"bombBombComboPU", &SoundControl::bombBombComboPU},
    {"tntPU", &SoundControl::tntPU},
    // The in-level boosters' start sounds.
    {"airDrierPU", &SoundControl::airDrierPU},
    {"planePU", &SoundControl::planePU},
    {"hammerPU", &SoundControl::hammerPU},
    {"megaphonePU", &SoundControl::megaphonePU},
    {"laserFire", &SoundControl::laserFire},
    {"laserRafage", &SoundControl::laserRafage},
    {"paperFold", &SoundControl::paperFold},
    {"paperFly", &SoundControl::paperFly},
    {"triplePaperFly", &SoundControl::triplePaperFly},
    {"paperCrash", &SoundControl::paperCrash},
    // The obstacles' turn and hit sounds.
    {"bbombAlarm", &SoundControl::bbombAlarm},
    {"fan", &SoundControl::fan},
    {"turtleInOut", &SoundControl::turtleInOut},
    {"eggHatch", &SoundControl::eggHatch},
    {"safetyPinBurst", &SoundControl::safetyPinBurst},
    {"pinBurst", &SoundControl::pinBurst},
    {"clockOpen", &SoundControl::clockOpen},
    {"yarnOpen", &SoundControl::yarnOpen},
    {"yarnNeddleExpeled", &SoundControl::yarnNeddleExpeled},
    {"glassBoxHit", &SoundControl::glassBoxHit},
    // The middle turn.
    {"ringSwapperSwapps", &SoundControl::ringSwapperSwapps},
    {"snakeEatBlock", &SoundControl::snakeEatBlock},
    // The flying enemy and the tower characters.
    {"flySpawn", &SoundControl::flySpawn},
    {"flyFlies", &SoundControl::flyFlies},
    {"voodieSpawn", &SoundControl::voodieSpawn},
}};
/// Clips of a list slot, by the variant a cue asks for: the prisoner's three
/// figures.
constexpr std::array<std::pair<std::string_view, int>, 1> kClipListSizes{{{"prisoners", 3}}};
constexpr float kClipSeconds = 0.5f;

// Slots that hold several clips, of which the cue's variant picks one. A name in kClipListSizes
// must also stand here, because giveClips uses the lookup's result without a null test.
constexpr std::array<std::pair<std::string_view, ClipsField>, 3> kClipLists{{
    {"coinSounds", &SoundControl::coinSounds},
    {"prisoners", &SoundControl::prisoners},
    {"scaleOnDestroy", &SoundControl::scaleOnDestroy},
}};


// Works for each table of name and member pointer pairs: the return type is the declared type of
// the pair's second element, so the pointer comes back by value. A miss gives a null member
// pointer, which callers can test like a plain one.
template <typename Table>
auto lookUp(const Table& table, std::string_view name) -> decltype(table[0].second) {
  for (const auto& [key, field] : table)
    if (key == name) return field;
  return nullptr;
}

// Every cell that falls or breaks sounds, many in a frame of a burst: the
// level's sound player is kept while it lives on the controller's sound
// object (where it is found first), and the last clip name's entry is kept.
SoundControl* levelSound() {
  static engine::Ref<SoundControl> kept;
  const GameControl* gc = GameControl::Instance();
  const engine::GameObject* g = gc ? gc->soundControll.get() : nullptr;
  // The kept player is used only while it is alive and sits on the object the present controller
  // names. A new controller with another sound object therefore fails the test and leads to a new
  // search.
  if (g)
    if (SoundControl* s = kept.get(); s && !s->destroyed() && &s->gameObject() == g) return s;
  SoundControl* s = SoundControl::current();
  // One found elsewhere, by the world's search for an enabled one, need not be
  // the first on its object should the controller take that object later.
  kept.reset(s && &s->gameObject() == g ? s : nullptr);
  return s;
}

// Remembers only the last hit, which is enough for a burst that repeats one sound. Misses are not
// remembered, so an unknown name walks the whole table each time.
ClipField clipNamed(std::string_view name) {
  static std::string_view lastName;
  static ClipField lastField = nullptr;
  if (lastField && name == lastName) return lastField;
  for (const auto& [key, field] : kClips)
    if (key == name) {
      // The view is taken from the table's key, which lives as long as the program, and not from
      // the argument, whose text may be gone by the next call.
      lastName = key;
      lastField = field;
      return field;
    }
  return nullptr;
}

}  // namespace

LevelCellPresentation& LevelCellPresentation::instance() {
  static LevelCellPresentation presentation;
  return presentation;
}

void LevelCellPresentation::install() {
  if (!Block::presentation()) Block::setPresentation(&instance());
}

void LevelCellPresentation::giveClips(SoundControl& sound, engine::Audio& audio) {
  // Only empty slots are filled, so a clip that was set earlier stays in place.
  for (const auto& [name, field] : kClips)
    if (!(sound.*field)) sound.*field = audio.registerClip("Sounds/" + std::string(name), kClipSeconds);
  for (const auto& [name, count] : kClipListSizes) {
    SoundControl::Clips& list = sound.*lookUp(kClipLists, name);
    // Counting starts at the list's present size. With one clip there and a count of 3, i runs
    // over 1 and 2 and adds prisoners1 and prisoners2; a list of three or more is left as it is.
    for (int i = static_cast<int>(list.size()); i < count; ++i)
      list.push_back(audio.registerClip("Sounds/" + std::string(name) + std::to_string(i), kClipSeconds));
  }
}

VFXControll* LevelCellPresentation::particles() {
  // Kept like the sound player: asked for every effect of a burst.
  static engine::KeptComponent<VFXControll> kept;
  // The object is read from the controller on each call, so the kept component is asked for on the
  // object of the current level and not on an earlier one.
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  return g ? kept.on(*g) : nullptr;
}

void LevelCellPresentation::playSound(const SoundCue& cue) {
  SoundControl* s = levelSound();
  if (!s) return;
  // This route is tested before any name: it ignores the cue's clip, variant and volume.
  if (cue.route == SoundRoute::BlockDestroy) {
    s->destroyBlockSound();
    return;
  }
  // The open sounds of pieces are the controller's own rate-limited family.
  if (cue.clip == "openCondition1Sound") return s->openCondition1Sound();
  if (cue.clip == "openCondition2Sound") return s->openCondition2Sound();
  if (cue.clip == "openCondition3Sound") return s->openCondition3Sound();
  // A gem's coin clip by its value; past the last clip, the last one.
  if (cue.clip == "playCoinSound") return s->playCoinSound(cue.variant);

  Clip clip = nullptr;
  // Single slots are tried before lists. No name stands in both tables, so the order only decides
  // which search runs first; the variant has no effect on a single slot.
  if (ClipField f = clipNamed(cue.clip)) {
    clip = s->*f;
  } else if (ClipsField list = lookUp(kClipLists, cue.clip)) {
    clip = SoundControl::at(s->*list, cue.variant);
  } else {
    warnOnce("sound", cue.clip);
    return;
  }
  // The route picks the player method that gets the clip. BlockDestroy has already returned above,
  // so its case here does nothing.
  switch (cue.route) {
    case SoundRoute::Direct: s->playOneShot(clip, cue.volume); break;
    case SoundRoute::Condition: s->destroyConditionSound(clip, cue.volume); break;
    case SoundRoute::Hit: s->hitBlockSound(clip, cue.volume); break;
    case SoundRoute::HitDelayed: s->hitBlockSoundDelayed(clip, 0.05f, cue.volume); break;
    case SoundRoute::BlockDestroy: break;
  }
}

void LevelCellPresentation::spawnEffect(const EffectCue& cue, const glm::vec3& position,
                                        const glm::vec3& eulerDegrees, engine::GameObject* parent) {
  VFXControll* vfx = particles();
  // Without a registry the call ends before the name is looked up, so an unknown effect is not
  // reported then.
  if (!vfx) return;
  const vfx_templates::Effect* named = vfx_templates::effectNamed(cue.effect);
  const TemplateField f = named ? named->field : nullptr;
  // An unknown name and a known one without a template field end the same way, with one warning
  // and no particle.
  if (!f) {
    warnOnce("effect", cue.effect);
    return;
  }
  engine::Transform* made = parent ? vfx->InstantiateParticle(vfx->*f, position, eulerDegrees, parent)
                                   : vfx->InstantiateParticle(vfx->*f, position, eulerDegrees);
  if (!made || f != &VFXControll::VFX_InGame_Block_Break) return;
  // The break takes the block's colour; codes outside the table give black.
  if (auto* m = made->gameObject().getComponentInChildren<VFXBaseModuleModifier>(true)) {
    // Codes 0 to 5 are passed to blockColor, so 5 gets its block colour while 6 and -1 turn black.
    // The range has to change together with the colours blockColor knows.
    const bool known = cue.colour >= 0 && cue.colour <= 5;
    m->SetStartColor(known ? vfx->blockColor(cue.colour) : engine::Color::black, true);
  }
}

void LevelCellPresentation::goalParticle(const glm::vec3& from) {
  if (VFXControll* vfx = particles()) vfx->spawnUpdateConditionParticle(from);
}
