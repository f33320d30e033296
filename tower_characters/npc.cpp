// The tower character: its start, hits, helmet, death and the end-of-level flags.
#include "tower_characters/npc.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/waypoint_follower.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_services.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/pointer.h"

namespace {

constexpr int kVoodieChallenge = static_cast<int>(WinCondition::conditionType::voodie);

struct Speeds {
  float conquerMove, conquerAnim, otherMove, otherAnim;  ///< otherAnim < 0: unchanged
};

// Factors for the base speed and the animator, by kind and game type. With a base of 3 a fauno
// moves at 4.5 in Conquer and 3.6 elsewhere. The negative `otherAnim` of the default kinds leaves
// the animator's own rate alone.
Speeds speedsFor(NPC::npcType t) {
  switch (t) {
    case NPC::npcType::fauno: return {1.5f, 2.f, 1.2f, 1.f};
    case NPC::npcType::spider: return {1.2f, 1.5f, 1.2f, 1.5f};
    default: return {1.f, 1.5f, 1.f, -1.f};
  }
}

DataBase* levelData() {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->gameObject().getComponent<DataBase>() : nullptr;
}

/// The tower cell a way-point belongs to; null for a free point.
Block* cellOf(const engine::GameObject* point) { return point ? point->getComponentInParent<Block>() : nullptr; }

float distance(const engine::GameObject* a, const engine::GameObject* b) {
  return glm::distance(a->transform().position(), b->transform().position());
}

TowerControll* levelTower() {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->towerControll.get() : nullptr;
}

/// The character's own clips play at the level's sound controller.
void playAtSoundController(const engine::AudioClip* clip) {
  if (!clip) return;
  engine::GameObject* controller = engine::world().find("SoundControll");
  engine::audioPlayClipAtPoint(clip, controller ? controller->transform().position() : glm::vec3(0.f), 1.f);
}

/// One of the character's own effects, turned about x like an upright burst.
void burstAt(engine::World& world, const engine::Template* effect, const glm::vec3& at, const glm::vec3& euler) {
  if (effect) world.instantiate(*effect, at, engine::eulerToQuat(euler));
}

glm::vec3 positionOf(const NPC::NodeRef& node, const engine::Transform& fallback) {
  const engine::GameObject* g = node.get();
  return g ? g->transform().position() : fallback.position();
}

constexpr glm::vec3 kUpright{-90.f, 0.f, 0.f};

}  // namespace

engine::Animator* NPC::bodyAnimator() const {
  engine::GameObject* body = npcModel.get();
  return body ? body->getComponent<engine::Animator>() : nullptr;
}

engine::WaypointFollower* NPC::follower() const {
  engine::GameObject* body = npcModel.get();
  return body ? body->getComponent<engine::WaypointFollower>() : nullptr;
}

engine::Collider* NPC::bodyCollider() const {
  engine::GameObject* body = npcModel.get();
  return body ? body->getComponent<engine::Collider>() : nullptr;
}

void NPC::setBodyCollider(bool on) {
  if (engine::Collider* c = bodyCollider()) c->setEnabled(on);
}

// The base speed is read before the factors are applied to it; without a level database the field
// keeps its preset value. A path assigned before this point reaches the follower only here.
void NPC::start() {
  GameControl* gc = GameControl::Instance();
  if (DataBase* db = levelData()) speed = templateFloat(db->getDataForLevelDefend("npcBaseSpeed"));
  if (gc) {
    typeGameplay = gc->typeGameplay;
    const Speeds s = speedsFor(typeNpc);
    const bool conquer = typeGameplay == GameControl::gamplayType::Conquer;
    if (conquer) {
      setSpeed(speed * s.conquerMove, s.conquerAnim);
    } else if (s.otherAnim >= 0.f) {
      setSpeed(speed * s.otherMove, s.otherAnim);
    } else {
      speed *= s.otherMove;
    }
    // Climbers walk over opened blocks; invaders scale the tower's face.
    if (engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>())
      source->clip = conquer ? walkSound : scaleSound;
  }
  if (!walkPath.empty()) newWalkPath(walkPath);
  startCoroutine(invulnerableCoroutine());
  if (typeGameplay == GameControl::gamplayType::Conquer) startCoroutine(idleLoop());
  startCoroutine(positionWatchdog());
}

engine::Routine NPC::idleLoop() {
  for (;;) {
    // The wait grows with the index, so characters do not fidget together: index 0 waits 10 s,
    // index 3 waits 13 s.
    co_await engine::waitSeconds(static_cast<float>(npcID + 10));
    if (engine::Animator* a = bodyAnimator()) a->setBool("idle2", true);
    co_await engine::waitSeconds(0.5f);
    if (engine::Animator* a = bodyAnimator()) a->setBool("idle2", false);
  }
}

// Ten times a second, puts a character whose height fell below zero back on its cell. With neither
// a body nor `actualPosition` the height counts as 0, so nothing happens.
engine::Routine NPC::positionWatchdog() {
  for (;;) {
    co_await engine::waitSeconds(0.1f);
    engine::GameObject* p = actualPosition.get();
    engine::GameObject* body = npcModel.get();
    const float y = body ? body->transform().position().y : (p ? p->transform().position().y : 0.f);
    if (!dying_ && !winner && y < 0.f) resetNPCPosition();
  }
}

// Index and follower are reset together, since `reachPathPosition` counts along the same list that
// the follower walks. The body does not set off until `moveOnPath` plays the follower.
void NPC::newWalkPath(std::vector<NodeRef> points) {
  walkPath = std::move(points);
  walkPathIndex = 0;
  engine::WaypointFollower* f = follower();
  if (!f) return;
  f->setPoints(walkPath);
  // The callback may outlive the character, so it holds a checked reference instead of `this`.
  engine::Ref<NPC> self(this);
  f->setOnPointReached([self](int) {
    if (NPC* n = self.get()) n->reachPathPosition();
  });
  f->stop();
  f->rewind();
}

// The collider doubles as a gate: it is off for the half second after `start` or a survived hit,
// and no move begins in that time.
void NPC::moveOnPath() {
  engine::Collider* c = bodyCollider();
  if ((c && !c->enabled()) || isCaptured() || dying_) return;
  if (typeGameplay == GameControl::gamplayType::Conquer && !walkPath.empty()) {
    // The clamp keeps the index valid for any non-empty path. A Conquer path that begins and ends
    // at the same point, or has just one, leads nowhere; if the current way-point's cell is open,
    // the climber dies instead of moving.
    const auto i = static_cast<std::size_t>(std::clamp(walkPathIndex, 0, static_cast<int>(walkPath.size()) - 1));
    Block* at = cellOf(walkPath[i].get());
    if (at && at->open && walkPath.front().get() == walkPath.back().get()) {
      killNPC();
      return;
    }
  }
  engine::WaypointFollower* f = follower();
  if (!f) return;
  f->setSpeed(speed);
  f->play();
  setAnimation();
}

// Called by the follower, but progress is judged by distance: at 0.9 from the current point and
// 0.1 from the next the index advances by one, at equal distances it waits. Once the index is at
// the last point, further calls do nothing.
void NPC::reachPathPosition() {
  const int n = static_cast<int>(walkPath.size());
  if (n < 2 || walkPathIndex >= n - 1) return;
  engine::GameObject* body = npcModel.get();
  engine::GameObject* current = walkPath[static_cast<std::size_t>(walkPathIndex)].get();
  engine::GameObject* next = walkPath[static_cast<std::size_t>(walkPathIndex + 1)].get();
  if (!body || !current || !next) return;
  if (distance(body, current) <= distance(body, next)) return;  // not past the current point yet
  ++walkPathIndex;
  TowerControll* t = levelTower();
  const int rows = t ? t->ren : 0;
  if (Block* cell = cellOf(next)) {
    // This runs before `col` is overwritten below, because the old column tells whether the
    // invader moved sideways. The turn is level, and is skipped when the block is straight above
    // or below, which gives no direction.
    if (typeGameplay == GameControl::gamplayType::Defend && cell->col != col) {
      const glm::vec3 at = body->transform().position();
      const glm::vec3 face = cell->transform().position();
      if (glm::vec3 d = face - at; d.x != 0.f || d.z != 0.f) body->transform().lookAt({face.x, at.y, face.z});
    }
    // Also compared before the update. Standing here limits a move to one cell; the top row is
    // exempt so that the character runs on to its last point. With 10 rows, entering row 8 stops
    // it and entering row 9 does not.
    const bool otherCell = cell->ren != ren || cell->col != col;
    if (otherCell && cell->ren < rows - 1) forceStand();
    ren = cell->ren;
    col = cell->col;
    actualBlock = cell;
    if (ren + 1 == rows) reachTopFlag = true;
    if (typeNpc == npcType::spider && ren > 0 && t)
      if (Block* below = t->blockAt(ren - 1, col); below && below->webReady) below->fireWeb(webMaterial, webParticle);
  }
  // With 4 points this holds on the advances to index 2 and 3. If `forceStand` has stopped the
  // follower above, the animation further down is not renewed, so the standing pose stays.
  if (walkPathIndex >= n - 2) {
    if (winner && walkPathIndex >= n - 1) disablePath();
    startCoroutine(comboCoroutine());
  }
  // The top box: a character arriving at the last point of the top row is up.
  if (reachTopFlag && walkPathIndex >= n - 1) reachTop();
  else if (engine::WaypointFollower* f = follower(); f && f->running()) setAnimation();
}

// Measures from `spawnPoint`, or from the body without one, to the meshes of both cells. At 1.4 to
// its own and 0.6 to the next, the character takes the next cell's row and column; a tie keeps the
// old. `actualBlock` and the path index do not change.
void NPC::updateToNearestBlock() {
  const auto next = static_cast<std::size_t>(walkPathIndex + 1);
  if (next >= walkPath.size()) return;
  TowerControll* t = levelTower();
  Block* here = t ? t->blockAt(ren, col) : nullptr;
  Block* there = cellOf(walkPath[next].get());
  engine::GameObject* from = spawnPoint ? spawnPoint.get() : npcModel.get();
  if (!here || !there || !from) return;
  engine::GameObject* hereMesh = here->blockMesh ? here->blockMesh.get() : &here->gameObject();
  engine::GameObject* thereMesh = there->blockMesh ? there->blockMesh.get() : &there->gameObject();
  if (distance(from, hereMesh) > distance(from, thereMesh)) {
    ren = there->ren;
    col = there->col;
  }
}

// The tag of the current way-point decides, not that of the next. The same point listed twice in a
// row picks the last column: "Grab" then gives "walk" instead of "climb". The last point or an
// unknown tag gives "idle".
std::string_view NPC::selectAnimation() const {
  const auto i = static_cast<std::size_t>(walkPathIndex);
  if (i + 1 >= walkPath.size()) return "idle";
  const engine::GameObject* current = walkPath[i].get();
  if (!current) return "idle";
  const bool same = walkPath[i + 1].get() == current;
  struct Row {
    std::string_view tag, other, sameName;
  };
  static constexpr Row kTable[] = {{"Walk", "walk", "idle"},   {"Climb", "climb", "climb"}, {"Jump", "jump", "jump"},
                                   {"Fall", "fall", "fall"},   {"Stand", "walk", "idle"},   {"Grab", "climb", "walk"},
                                   {"Scale", "scale", "scale"}, {"ScaleLR", "scaleLR", "scaleLR"}};
  for (const Row& r : kTable)
    if (current->tag() == r.tag) return same ? r.sameName : r.other;
  return "idle";
}

void NPC::setAnimation() { applyAnimation(selectAnimation()); }

// Clears the flags of other animations, so an earlier one does not linger; "idle" has no flag here
// and clears them all. The two exit flags rise with any other name.
void NPC::applyAnimation(std::string_view name) {
  if (engine::Animator* a = bodyAnimator()) {
    static constexpr std::string_view kFlags[] = {"climb", "walk",  "jump",      "fall",  "scale",    "scaleLR",
                                                  "scaleIdle", "idle2", "exitIdle2", "combo", "exitCombo"};
    const bool moving = name != "idle";
    for (std::string_view f : kFlags)
      a->setBool(f, f == name || (moving && (f == "exitIdle2" || f == "exitCombo")));
  }
  engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>();
  if (!source) return;
  Block* cell = actualBlock.get();
  const bool hidden = cell && cell->isOcluded();
  // The loop starts only when silent, so successive steps do not restart it. A jump or fall
  // replaces it with one clip, and anything else, climbing included, stops it.
  if (name == "walk" || name == "scale" || name == "scaleLR") {
    if (!hidden && !source->isPlaying()) source->play();
  } else if (name == "jump" || name == "fall") {
    source->stop();
    if (!hidden) playAtSoundController(jumpSound);
  } else {
    source->stop();
  }
}

void NPC::disablePath() {
  if (engine::GameObject* holder = wayPoint.get()) holder->setActive(false);
  if (engine::WaypointFollower* f = follower()) f->stop();
}

Block* NPC::getFinalPathElementPos() const { return walkPath.empty() ? nullptr : cellOf(walkPath.back().get()); }

// `winner` is set at once, before the routine starts, so that `getHit` and `killNPC` ignore the
// character from here on. Conquer leaves `leftChars` unchanged.
void NPC::reachTop() {
  if (winner || dying_) return;  // one arrival per character
  winner = true;
  if (GameControl* gc = GameControl::Instance()) {
    gc->winChars += 1;
    if (typeGameplay != GameControl::gamplayType::Conquer) gc->leftChars = std::max(0, gc->leftChars - 1);
  }
  startCoroutine(winRoutine());
}

// The tower is told first; the burst then covers the moment the body vanishes 0.2 s later. Only
// the body is deactivated, and the component stays to finish the routine and silence its source.
engine::Routine NPC::winRoutine() {
  co_await engine::waitSeconds(0.1f);
  if (TowerControll* t = levelTower()) t->aNpcReachTop(this);
  playAtSoundController(winSound);
  tower_characters::presentSpawnEffect(positionOf(spawnPoint, transform()));
  co_await engine::waitSeconds(0.2f);
  if (engine::GameObject* body = npcModel.get()) body->setActive(false);
  co_await engine::waitSeconds(1.f);
  if (engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>()) source->stop();
}

// With the preset `comboMin` of 6, a collection of 6 plays the combo and 5 does not; the count is
// cleared either way, after the waits.
engine::Routine NPC::comboCoroutine() {
  if (tmpCollection >= comboMin) {
    co_await engine::waitSeconds(0.5f);
    if (engine::Animator* a = bodyAnimator()) a->setBool("combo", true);
    if (Block* cell = actualBlock.get(); !(cell && cell->isOcluded()))
      burstAt(world(), winParticles, positionOf(npcModel, transform()), kUpright);
    co_await engine::waitSeconds(0.5f);
    // Read again after the wait, since the character may have changed cells meanwhile.
    Block* cell = actualBlock.get();
    if (!(cell && cell->isOcluded())) playAtSoundController(winSound);
  }
  co_await engine::waitSeconds(0.1f);
  if (engine::Animator* a = bodyAnimator()) a->setBool("combo", false);
  tmpCollection = 0;
}

void NPC::setSpeed(float movement, float animation) {
  speed = movement;
  if (engine::Animator* a = bodyAnimator()) a->speed = animation;
}

void NPC::pauseMovement() {
  if (engine::WaypointFollower* f = follower()) f->stop();
}

bool NPC::isCaptured() const {
  Block* b = actualBlock.get();
  return b && b->capturedNPC.get() == this;
}

// With 2 hit points, a hit of 1 leaves 1 and is survived; the next takes it to 0 and kills. A
// survivor stops where it is until another `moveOnPath`.
void NPC::getHit(int hitPower) {
  // A winner has been counted as got away; its body stays shown a moment.
  if (dying_ || winner) return;
  hitPoints -= hitPower;
  if (hitPoints < 1) {
    killNPC();
    return;
  }
  startCoroutine(invulnerableCoroutine());
  burstAt(world(), surviveHitParticle, positionOf(spawnPoint, transform()), glm::vec3(0.f));
  playAtSoundController(surviveSound);
  if (ironCladPiece)
    expelHelmet();
  else if (engine::GameObject* body = npcModel.get())
    body->transform().setLocalScale(glm::vec3(1.f));
  forceStand();
}

// The protection lies in the disabled collider alone. The check after the wait keeps a character
// that died meanwhile from getting its collider back before it is destroyed.
engine::Routine NPC::invulnerableCoroutine() {
  setBodyCollider(false);
  co_await engine::waitSeconds(0.5f);
  if (!dying_) setBodyCollider(true);
}

// The flight points are read as positions now, so the path stays put if the character moves on.
// Lost points are skipped; with none left the helmet is hidden at once instead of after the 2 s
// flight.
void NPC::expelHelmet() {
  engine::GameObject* helmet = ironCladPiece.get();
  if (!helmet) return;
  expelPath.clear();
  for (const NodeRef& p : expelPoints)
    if (engine::GameObject* g = p.get()) expelPath.push_back(g->transform().position());
  auto& tw = engine::tweens();
  engine::Ref<NPC> self(this);
  auto hideHelmet = [self] {
    if (NPC* n = self.get()) n->deleteHelmet();
  };
  if (expelPath.empty())
    hideHelmet();
  else
    tw.doPath(helmet->transform(), expelPath, 2.f, engine::PathType::CatmullRom, engine::PathMode::Full3D, 5)
        .setEase(engine::Ease::Linear)
        .onComplete(std::move(hideHelmet));
  // `FastBeyond360` keeps the whole 580 degrees, one full turn and 220 more, where the shortest
  // way would drop the full turn.
  tw.doLocalRotate(helmet->transform(), {580.f, 0.f, 0.f}, 2.f, engine::RotateMode::FastBeyond360);
}

void NPC::deleteHelmet() {
  if (engine::GameObject* helmet = ironCladPiece.get()) helmet->setActive(false);
}

// Turns on "scale" and "scaleIdle" together and clears the rest. The follower stops without a
// rewind and `walkPathIndex` stays, so the next `moveOnPath` goes on along the same path.
void NPC::forceStand() {
  if (engine::Animator* a = bodyAnimator()) {
    static constexpr std::string_view kFlags[] = {"climb", "walk",  "jump",      "fall",  "scale",    "scaleLR",
                                                  "scaleIdle", "idle2", "exitIdle2", "combo", "exitCombo"};
    for (std::string_view f : kFlags) a->setBool(f, f == "scale" || f == "scaleIdle");
  }
  pauseMovement();
  if (engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>()) source->pause();
}

void NPC::killNPC() {
  if (dying_ || winner) return;
  dying_ = true;
  startCoroutine(deathCoroutine());
}

// Counters, the win condition and the tower are updated before the only wait. `killNPC` sets
// `dying_` before starting this, so one death is not counted twice.
engine::Routine NPC::deathCoroutine() {
  GameControl* gc = GameControl::Instance();
  if (gc) {
    gc->challengeCounter(kVoodieChallenge);
    services::achievements().achivementAddVoodie();
    gc->leftChars -= 1;
  }
  if (DataBase* db = levelData(); db && db->updateWinCondition("chars", 1)) spawnUpdateConditionParticle();
  if (const CameraControll* rig = CameraControll::level())
    if (TigerControl* mascot = rig->tigerControl.get()) mascot->playKill();
  setBodyCollider(false);
  if (TowerControll* t = levelTower()) t->aNpcDie(this);
  // Played away from the character, whose own source goes with it 0.1 s later.
  playAtSoundController(deathSound);
  // The burst shows where the player sees the character: at its pointer while
  // the pointer is up, else on the figure; without a pointer there is none.
  if (Neddle* pointer = dynamic_cast<Neddle*>(npcMarker.get())) {
    const glm::vec3 at = pointer->neddleIsOn ? pointer->transform().position() : positionOf(spawnPoint, transform());
    burstAt(world(), deathParticles, at, glm::vec3(0.f));
    pointer->needleOff();
  }
  disablePath();
  if (TowerControll* t = levelTower()) t->checkDangerousNPC();
  co_await engine::waitSeconds(0.1f);
  world().destroy(&gameObject());
}

// While the pointer's holder is still under the character it is destroyed with it. `anchorPointer`
// moves it to the camera rig, and then it must be removed here or it would stay there.
void NPC::onDestroy() {
  Neddle* pointer = dynamic_cast<Neddle*>(npcMarker.get());
  engine::GameObject* holder = pointer ? pointer->gameObject().parent() : nullptr;
  if (holder && !holder->isChildOf(gameObject())) world().destroy(holder);
}

void NPC::spawnUpdateConditionParticle() {
  if (CellPresentation* p = Block::presentation()) p->goalParticle(transform().position());
}

void NPC::winSecuenceByTime(float timeToWait) { startCoroutine(winByTimeCoroutine(timeToWait)); }

engine::Routine NPC::winByTimeCoroutine(float timeToWait) {
  co_await engine::waitSeconds(timeToWait);
  if (engine::Animator* a = bodyAnimator()) a->setBool("win", true);
}

void NPC::looseSecuence() {
  if (engine::Animator* a = bodyAnimator()) a->setBool("loose", true);
}

// Works from `ren` and `col`, so those must name an existing cell; otherwise it logs and leaves
// the character where it is.
void NPC::resetNPCPosition() {
  TowerControll* t = levelTower();
  Block* b = t ? t->blockAt(ren, col) : nullptr;
  if (!b) {
    engine::log().warn("npc: no block at row {} column {} to stand on", ren, col);
    return;
  }
  engine::GameObject* walk = b->walkPoint.get();
  const glm::vec3 at = walk ? walk->transform().position() : b->transform().position();
  engine::GameObject* body = npcModel.get();
  engine::Transform& moved = body ? body->transform() : transform();
  moved.setPosition(at);
  const glm::vec3 face = b->transform().position();
  if (glm::vec3 d = face - at; d.x != 0.f || d.z != 0.f) moved.lookAt({face.x, at.y, face.z});
  actualBlock = b;
  // Must come before `newWalkPath`: it reads the old path and index, and the new path starts from
  // the row and column it may change.
  updateToNearestBlock();
  t->npcChar = this;
  newWalkPath(t->findInvaderPath(ren, col));
  moveOnPath();
}

namespace tower_characters {

void presentSpawnEffect(const glm::vec3& at) {
  CellPresentation* p = Block::presentation();
  if (!p) return;
  p->spawnEffect(EffectCue{"voodieSpawn", EffectAnchor::GivenPoint, EffectTurn::None, -1}, at, kUpright, nullptr);
}

void presentSpawn(const glm::vec3& at) {
  presentSpawnEffect(at);
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{"voodieSpawn", 1.f, SoundRoute::Direct});
}

// Links both ways: the pointer needs its target, and `npcMarker` is how `deathCoroutine` and
// `onDestroy` find the pointer.
void followWithPointer(Neddle& pointer, NPC& npc) {
  // The body climbs; the root stays where the character came in.
  engine::GameObject* body = npc.npcModel.get();
  pointer.targetToFollow = body ? body : &npc.gameObject();
  pointer.npcToFollow = &npc;
  pointer.portraitMaterial = npc.portrait;
  npc.npcMarker = &pointer;
}

// Needs `followWithPointer` first, as it finds the pointer through `npcMarker`. The pointer's
// parent is moved, not the pointer itself, so the pivots go along.
void anchorPointer(NPC& npc, engine::GameObject& rig) {
  Neddle* pointer = dynamic_cast<Neddle*>(npc.npcMarker.get());
  engine::GameObject* holder = pointer ? pointer->gameObject().parent() : nullptr;
  if (holder) holder->setParent(&rig, false);
}

}  // namespace tower_characters
