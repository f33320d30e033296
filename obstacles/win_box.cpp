/*
 * Sets up the crown's trigger volume and plays the level's music, its end sounds and the fireworks
 * of a win. buildWinBox puts the object tree together and fills in the clips; start then picks the
 * music by level and resizes the trigger to the tower's rows. A collider tagged NPC is only handed
 * to the callback, which has to be installed for an arrival to have any effect. The win and lose
 * sequences share one flag, so the first to run shuts out the other and any repeat. A win steps
 * through its spawn points by a chain of coroutines.
 */
#include "obstacles/win_box.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/tower.h"

namespace {

constexpr float kDefaultRowHeight = 0.21f;
constexpr float kFireworkSeconds = 0.75f;
constexpr float kMusicSeconds = 84.f;
constexpr float kFireworkLifeSeconds = 2.5f;

bool musicOff() { return engine::prefs().getInt("MusicOff") == 1; }

}  // namespace

void WinBox::awake() {
  if (engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>()) s->stop();
}

void WinBox::start() {
  const GameControl* level = GameControl::Instance();
  if (engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>()) {
    s->clip = obstacles::playsAlternativeMusic(level ? level->level : 1) ? alternativeMusic : baseMusic;
    playMusic();
  }
  // The volume reaches from 1.4 rows below the crown (the top playing row's
  // standing height) to a row above it, round the whole tower.
  const TowerControll* t = level ? level->towerControll.get() : nullptr;
  // Without a tower, or before it has a row height, the default is used. At 0.21 the box is 0.504
  // high with its centre at -0.042, so it runs from -0.294 (1.4 rows down) to 0.21 (one row up).
  const float row = t && t->colHeight > 0.f ? t->colHeight : kDefaultRowHeight;
  if (auto* box = gameObject().getComponent<engine::BoxCollider>()) {
    box->center = {0.f, -0.2f * row, 0.f};
    box->size = {2.4f, 2.4f * row, 2.4f};
  }
}

void WinBox::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& body = other.gameObject();
  if (body.compareTag("NPC") && onCharacterEntered) onCharacterEntered(body);
}

void WinBox::playMusic() {
  engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>();
  if (s && s->clip && !musicOff()) s->play();
}

void WinBox::winSecuence() {
  if (executeOnce) return;
  executeOnce = true;
  if (winSound) engine::audioPlayClipAtPoint(winSound, transform().position(), 1.f);
  startCoroutine(fireworks(0));
}

engine::Routine WinBox::fireworks(int i) {
  co_await engine::waitSeconds(kFireworkSeconds);
  // The wait comes before this test, so three points fire at 0.75, 1.5 and 2.25 seconds and the
  // chain ends at 3. The music stops with the first firework, not when the win begins; an empty
  // list ends the chain before that stop.
  if (i >= static_cast<int>(winSpawnPoints.size())) co_return;
  if (engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>()) s->stop();
  // A spawn point that is gone costs its firework but not its turn: the chain still goes on to the
  // next index.
  if (engine::GameObject* p = winSpawnPoints[static_cast<std::size_t>(i)].get()) {
    if (winFireworkSound) engine::audioPlayClipAtPoint(winFireworkSound, p->transform().position(), 1.f);
    if (winFireWorkPrefab)
      if (engine::GameObject* f = world().instantiate(*winFireWorkPrefab, p->transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f)))
        world().destroy(f, kFireworkLifeSeconds);
  }
  startCoroutine(fireworks(i + 1));
}

void WinBox::looseSecuence() {
  if (executeOnce) return;
  executeOnce = true;
  if (engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>()) s->stop();
  if (loseSound) engine::audioPlayClipAtPoint(loseSound, transform().position(), 1.f);
}

void CrownControll::disableWinBox() {
  if (engine::GameObject* b = winBox.get()) b->setActive(false);
}

namespace obstacles {

// Integer division groups the levels in fives: 1 to 4 give 0 and the base music, 5 to 9 give 1 and
// the alternative, 10 to 14 give 2 and the base again.
bool playsAlternativeMusic(int level) { return (level / 5) % 2 != 0; }

WinBox& buildWinBox(engine::GameObject& crown, const engine::Template* firework) {
  engine::World& w = crown.world();
  CrownControll& control = crown.getComponent<CrownControll>() ? *crown.getComponent<CrownControll>()
                                                                : crown.addComponent<CrownControll>();
  engine::GameObject& boxObject = w.createObject("WinBox", &crown);
  auto& trigger = boxObject.addComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  // A first size from the default row height, which start() replaces once the tower's own height
  // can be read.
  trigger.size = {2.4f, 2.4f * kDefaultRowHeight, 2.4f};
  trigger.center = {0.f, -0.2f * kDefaultRowHeight, 0.f};
  engine::AudioSource& music = boxObject.addComponent<engine::AudioSource>();
  music.playOnAwake = false;
  music.loop = true;
  WinBox& box = boxObject.addComponent<WinBox>();
  // The musics are the sound controller's (the HUD gives it the same clips).
  engine::Audio& audio = w.service<engine::Audio>();
  box.baseMusic = audio.registerClip("Sounds/Music/base", kMusicSeconds);
  box.alternativeMusic = audio.registerClip("Sounds/Music/alternative", kMusicSeconds);
  box.winSound = audio.registerClip("Sounds/winCrown", 2.f);
  box.winFireworkSound = audio.registerClip("Sounds/winFirework", 1.f);
  box.loseSound = audio.registerClip("Sounds/loseCrown", 2.f);
  box.winFireWorkPrefab = firework;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& p = w.createObject("FireworkPoint", &boxObject);
    p.transform().setLocalPosition({-0.5f + 0.5f * static_cast<float>(i), 0.4f, -0.9f});
    box.winSpawnPoints.emplace_back(&p);
  }
  engine::GameObject& camera = w.createObject("WinCameraPosition", &crown);
  camera.transform().setLocalPosition({0.f, 0.6f, 0.f});
  control.winBox = &boxObject;
  control.winCameraPosition = &camera;
  return box;
}

}  // namespace obstacles
