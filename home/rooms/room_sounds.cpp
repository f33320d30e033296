#include "home/rooms/room_sounds.h"

#include <string>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/game_control.h"

namespace {

struct RoomClip {
  std::string_view name;
  float length;  ///< seconds
};

// The clips of the rooms and their editor; the curtain's and notice's are in home_clips.
constexpr RoomClip kRoomClips[] = {
    {"button_click", 0.2f},  {"acceptChange", 0.6f}, {"cancelChange", 0.4f}, {"changePropVersion", 0.3f},
    {"placeProp", 0.5f},     {"deleteProp", 0.5f},   {"openWindow", 0.3f},   {"closeWindow", 0.3f},
    {"building", 2.4f},      {"cleaning", 2.f},
    // The windows' and the task list's.
    {"openTaskManagerWindow", 0.4f}, {"closeTaskManagerWindow", 0.4f}, {"giftDaily", 2.f}, {"CoinsGift", 0.8f},
    // The dialogue's: the box opens, the text types (the longest line types in under a second).
    {"openDialogue", 0.4f}, {"typing", 1.f},
};

// Particles: a puff tinted one colour, drawn as a picture of the same colour.
struct Puff {
  std::string_view path;
  engine::Color color;
  float life;                ///< seconds the object lasts; 0 stays until removed
  int count;                 ///< particles thrown at once
  std::string_view picture;  ///< drawn at 100 pixels a world unit
  bool upright;              ///< the picture faces the view whatever way the particle is turned
};
constexpr Puff kPuffs[] = {
    {"VFX/smokeTapPropVersionX", {0.85f, 0.85f, 0.85f, 0.9f}, 0.6f, 6, "FX/Spark", false},
    {"VFX/smokePlaceProp", {1.f, 0.95f, 0.8f, 0.9f}, 0.7f, 8, "FX/Spark", false},
    {"VFX/vfxProp_D", {0.55f, 0.6f, 0.7f, 0.8f}, 0.f, 4, "FX/Spark", false},  // stays while the damaged look shows
    // The story's scenes: a shelf knocked down, the shower left running, the cat out of the bath.
    {"VFX/smokePropDemolition", {0.72f, 0.64f, 0.54f, 0.95f}, 1.2f, 16, "PENTHOUSE/FX/Dust", true},
    {"VFX/showerHeadWater", {0.6f, 0.8f, 1.f, 0.9f}, 1.6f, 20, "PENTHOUSE/FX/ShowerWater", true},
    {"VFX/splashWater", {0.5f, 0.72f, 1.f, 0.9f}, 1.f, 12, "PENTHOUSE/FX/Splash", true},
    // The task scenes: the handyman's work and the duster.
    {"VFX/smokeBuildProp", {0.8f, 0.75f, 0.65f, 0.9f}, 3.f, 14, "PENTHOUSE/FX/Dust", true},
    {"VFX/smokeClean", {0.9f, 0.95f, 1.f, 0.85f}, 3.f, 10, "FX/Spark", false},
};

/// Keeps its object's drawing facing the view: a particle turned to throw
/// along the floor would show its sprite edge on.
class Upright : public engine::Component {
 public:
  void start() override { transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f)); }
};

void buildPuff(engine::World& world, engine::GameObject& root, const Puff& puff) {
  engine::ParticleSystem& ps = root.addComponent<engine::ParticleSystem>();
  const float life = puff.life > 0.f ? puff.life : 1.f;
  ps.main.duration = life * 0.5f;
  ps.main.looping = puff.life <= 0.f;
  ps.main.startLifetime = life * 0.5f;
  ps.main.startSpeed = engine::MinMaxCurve::between(0.5f, 1.5f);
  ps.main.startSize = 0.3f;
  ps.main.startColor = puff.color;
  ps.main.maxParticles = puff.count;
  ps.emission.rateOverTime = 0.f;
  ps.emission.bursts = {engine::ParticleBurst{0.f, puff.count, 1, 0.01f}};
  engine::GameObject* drawn = &root;
  if (puff.upright) {
    drawn = &world.createObject("Flash", &root);
    drawn->addComponent<Upright>();
  }
  engine::SpriteRenderer& r = drawn->addComponent<engine::SpriteRenderer>();
  r.sprite = std::string(puff.picture);
  r.color = puff.color;
  r.sortingOrder = 50;
  if (puff.life > 0.f) world.destroy(&root, puff.life);
}

std::string soundPath(std::string_view name) { return "Sounds/" + std::string(name); }

}  // namespace

namespace room_effects {

void registerTemplates(engine::World& world) {
  for (const Puff& p : kPuffs) {
    const Puff puff = p;
    world.registerTemplate(std::string(p.path),
                           [puff, &world](engine::GameObject& root) { buildPuff(world, root, puff); });
  }
}

void registerClips(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (const RoomClip& c : kRoomClips) audio.registerClip(soundPath(c.name), c.length);
}

}  // namespace room_effects

const engine::AudioClip* RoomSoundControl::clip(std::string_view name) const {
  // The curtain's and the notice's clips are registered by the home's own table.
  return world().service<engine::Audio>().loadClip(soundPath(name));
}

void RoomSoundControl::PlaySound(const engine::AudioClip* sound, float volume) {
  engine::AudioSource* source = general.get();
  if (!source || !sound) return;
  source->stop();
  source->clip = sound;
  source->setVolume(volume);
  source->play();
}

void RoomSoundControl::InstantiatePlaySound(const engine::AudioClip* sound, float volume) {
  if (sound) world().service<engine::Audio>().playClipAtPoint(sound, transform().position(), volume);
}

void RoomSoundControl::PlayClipDelayed(const engine::AudioClip* c, float timeDelay, float volume) {
  if (c) startCoroutine(delayed(c, timeDelay, volume));
}

engine::Routine RoomSoundControl::delayed(const engine::AudioClip* c, float delay, float volume) {
  co_await engine::waitSeconds(delay);
  InstantiatePlaySound(c, volume);
}

void RoomSoundControl::stopPlay() {
  if (engine::AudioSource* source = general.get()) source->stop();
}

engine::AudioSource* RoomSoundControl::musicSource() const {
  if (music) return music.get();
  GameControl* gc = GameControl::Instance();
  return gc ? gc->musicAudioSource.get() : nullptr;
}

void RoomSoundControl::SetMusicVolume(float percentage) {
  engine::AudioSource* m = musicSource();
  if (!m) return;
  engine::Tweens& tweens = world().service<engine::Tweens>();
  tweens.killTweensOf(m);
  // Only the first duck knows the volume to come back to.
  if (duckDepth_++ == 0) defaultMusicVolume = m->volume();
  m->setVolume(defaultMusicVolume * percentage);
}

void RoomSoundControl::SetDefaultMusicVolume(float delay) { startCoroutine(restoreMusic(delay)); }

engine::Routine RoomSoundControl::restoreMusic(float delay) {
  co_await engine::waitSeconds(delay);
  if (duckDepth_ > 0) --duckDepth_;
  if (duckDepth_ > 0) co_return;  // another duck still holds the music down
  engine::AudioSource* m = musicSource();
  if (!m) co_return;
  engine::Ref<engine::AudioSource> ref(m);
  world().service<engine::Tweens>()
      .to([ref] { return ref ? ref->volume() : 0.f; },
          [ref](float v) {
            if (ref) ref->setVolume(v);
          },
          defaultMusicVolume, 0.4f)
      .setTarget(m);
}

bool RoomSoundControl::muted() const { return world().service<engine::Audio>().listener.pause; }

void RoomSoundControl::openWindowSound() {
  if (!muted()) InstantiatePlaySound("openWindow", 0.3f);
}

void RoomSoundControl::closeWindowSound() {
  if (!muted()) InstantiatePlaySound("closeWindow", 0.3f);
}

void RoomSoundControl::PlayButtonSound() {
  if (!muted()) PlaySound("button_click", 0.5f);
}

void RoomSoundControl::PlayCancelSound() {
  if (!muted()) PlaySound("cancelChange", 0.9f);
}

void RoomSoundControl::PlayOpenTaskManager() {
  if (!muted()) InstantiatePlaySound("openTaskManagerWindow", 1.f);
}

void RoomSoundControl::PlayCloseTaskManager() {
  if (!muted()) InstantiatePlaySound("closeTaskManagerWindow", 1.f);
}

void RoomSoundControl::OpenGift() {
  if (!muted()) InstantiatePlaySound("giftDaily", 1.f);
}

void RoomSoundControl::GetCoins(float timeDelay) {
  if (!muted()) PlayClipDelayed("CoinsGift", timeDelay, 1.f);
}

float RoomSoundControl::giftDailyLength() const {
  const engine::AudioClip* c = clip("giftDaily");
  return c ? c->length : 0.f;
}

engine::GameObject* RoomVFXControl::InstantiateParticle(std::string_view path, const glm::vec3& position,
                                                        const glm::vec3& rotation) {
  const engine::Template* t = world().loadTemplate(std::string(path));
  return t ? world().instantiate(*t, position, rotation) : nullptr;
}

engine::GameObject* RoomVFXControl::InstantiateParticle(std::string_view path, engine::Transform& parent,
                                                        const glm::vec3& localPosition,
                                                        const glm::vec3& localRotation) {
  const engine::Template* t = world().loadTemplate(std::string(path));
  if (!t) return nullptr;
  return world().instantiate(*t, &parent.gameObject(), localPosition, engine::eulerToQuat(localRotation));
}
