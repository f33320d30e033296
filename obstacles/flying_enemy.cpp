// The flying enemy: its template, the tower's list of enemies, the hop or
// planting of each move, its flight, its hits and its death.
#include "obstacles/flying_enemy.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/small_pieces.h"
#include "level/tower.h"

using engine::GameObject;

namespace {

// Builds the enemy's figure in code, puts enemies on tower cells and runs their turns. The tower
// holds references to them in a list and walks it in flyingVoodiesFly; there an enemy counts
// spawnMoves down with its hops and plants when the count is 0. A hop writes the new ren and col
// at once, then a tween carries the figure over and its completion calls stopFly, which starts the
// idle loop. Hits run from onTriggerEnter through getHit to killNPC, whose routine takes the enemy
// off the list before its object is destroyed.
constexpr std::string_view kFly = "Mosca_fly";
constexpr std::string_view kRest = "None";
constexpr std::string_view kDeathEffect = "Conditions/FliyingNPCVoodie03Death";

// The figure's frame is its cell's block frame: the tower's axis at the
// row's foot, the cell's outward side along local -X.
constexpr float kHover = 1.0f;   ///< from the axis to the figure, in front of the cell's face
constexpr float kHalfRow = 0.105f;
constexpr float kHitReach = 0.88f;  ///< the hit volume's centre: inside the cell's outer part
constexpr float kHitRadius = 0.04f;
constexpr float kWingBeat = 40.f;  ///< degrees either way
constexpr float kBeatsPerSecond = 6.f;

std::shared_ptr<engine::Material> colour(const char* name, engine::Color c) {
  std::shared_ptr<engine::Material> m = engine::Material::create(name);
  m->setColor(c);
  return m;
}

// A null material gives a bare node with a transform and no renderer, which is how the pivots and
// holders of the figure are made.
GameObject& part(GameObject& parent, const char* name, glm::vec3 at, glm::vec3 scale,
                 const std::shared_ptr<engine::Material>& material) {
  GameObject& g = parent.world().createObject(name, &parent);
  g.transform().setLocalPosition(at);
  g.transform().setLocalScale(scale);
  if (material) g.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
  return g;
}

/// Beats the wings while the model's animator plays the flight state.
class WingBeat : public engine::Component {
 public:
  engine::Ref<GameObject> left, right;
  void update() override {
    const auto* a = gameObject().getComponent<engine::Animator>();
    const bool beating = a && a->currentStateName() == kFly;
    // The phase counts beats, so sin(phase x 2 pi) runs one full swing per beat: after 1/24 s the
    // phase is 0.25 and the angle 40 degrees. At rest it goes back to 0, so the wings lie level
    // and the next flight starts from there.
    phase_ = beating ? phase_ + world().deltaTime() * kBeatsPerSecond : 0.f;
    const float angle = beating ? kWingBeat * std::sin(phase_ * 6.2831853f) : 0.f;
    if (GameObject* l = left.get()) l->transform().setLocalEulerAngles({angle, 0.f, 0.f});
    if (GameObject* r = right.get()) r->transform().setLocalEulerAngles({-angle, 0.f, 0.f});
  }

 private:
  float phase_ = 0.f;
};

// Built on the first call and shared by the enemies made later, so a change to its states reaches
// them all.
std::shared_ptr<engine::AnimatorController> flightController() {
  static const std::shared_ptr<engine::AnimatorController> ctrl = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->addState(std::string(kRest), 1.f, true);
    c->addState(std::string(kFly), 0.5f, true);
    return c;
  }();
  return ctrl;
}

// Each level of the chain root, Swing, FlyPivot, Model carries its own motion, so the tweens never
// write the same transform: the root travels between cells, FlyPivot swings sideways, and Model
// turns towards the target and holds the animator.
void buildEnemy(GameObject& root) {
  static const std::shared_ptr<engine::Material> body = colour("FlyingEnemyBody", {0.3f, 0.12f, 0.35f});
  static const std::shared_ptr<engine::Material> wing = colour("FlyingEnemyWing", {0.75f, 0.85f, 0.95f});
  static const std::shared_ptr<engine::Material> eye = colour("FlyingEnemyEye", {0.95f, 0.2f, 0.15f});
  root.setTag("NPC");
  FliyingNPC& e = root.addComponent<FliyingNPC>();
  // The sphere sits on the root and not on the model, so the sideways swing does not move it. It
  // spans 0.84 to 0.92 from the axis, short of the figure at 1.0.
  auto& hit = root.addComponent<engine::SphereCollider>();
  hit.isTrigger = true;
  hit.radius = kHitRadius;
  hit.center = {-kHitReach, kHalfRow, 0.f};
  e.actualPosition = &part(root, "ActualPosition", glm::vec3(0.f), glm::vec3(1.f), nullptr);
  // The pivot's parent is scaled so that its swing of 0.33 is half a cell.
  GameObject& swing = part(root, "Swing", {-kHover, kHalfRow, 0.f}, glm::vec3(0.3f), nullptr);
  // The parent's scale of 0.3 turns the local swing of 0.33 into 0.099 world units; changing one
  // means changing the other.
  GameObject& pivot = part(swing, "FlyPivot", glm::vec3(0.f), glm::vec3(1.f), nullptr);
  e.flyPivot = &pivot;
  GameObject& model = part(pivot, "Model", glm::vec3(0.f), glm::vec3(1.f), nullptr);
  model.addComponent<engine::Animator>(flightController());
  e.npcModel = &model;
  part(model, "Body", glm::vec3(0.f), {0.35f, 0.3f, 0.5f}, body);
  part(model, "EyeL", {-0.12f, 0.08f, 0.25f}, glm::vec3(0.1f), eye);
  part(model, "EyeR", {0.12f, 0.08f, 0.25f}, glm::vec3(0.1f), eye);
  auto& beat = model.addComponent<WingBeat>();
  beat.left = &part(model, "WingL", {-0.3f, 0.15f, 0.f}, {0.4f, 0.04f, 0.25f}, wing);
  beat.right = &part(model, "WingR", {0.3f, 0.15f, 0.f}, {0.4f, 0.04f, 0.25f}, wing);
  // Fetched by path, which is why flyingEnemyTemplate registers the death effect before the enemy.
  e.deathParticles = root.world().loadTemplate(std::string(kDeathEffect));
}

void buildDeathEffect(GameObject& root) {
  // A puff of four dark shreds that fly apart and go.
  static const std::shared_ptr<engine::Material> shred = colour("FlyingEnemyShred", {0.3f, 0.12f, 0.35f});
  const glm::vec3 out[] = {{0.06f, 0.03f, 0.f}, {-0.06f, 0.03f, 0.f}, {0.f, 0.06f, 0.03f}, {0.f, -0.03f, -0.04f}};
  auto& tw = engine::tweens(root.world());
  for (const glm::vec3& o : out) {
    GameObject& s = part(root, "Shred", glm::vec3(0.f), glm::vec3(0.025f), shred);
    tw.doLocalMove(s.transform(), o, 0.4f).setEase(engine::Ease::OutQuad);
    // Shrinking waits 0.2 s and then takes 0.4 s, so it ends at 0.6 s; the effect is destroyed at
    // 0.7 s, after both tweens are done.
    tw.doScale(s.transform(), 0.f, 0.4f).setDelay(0.2f);
  }
  root.world().destroy(&root, 0.7f);
}

// Null when there is no HUD, so callers must check it.
TigerControl* mascot() {
  GameHuds* h = GameHuds::current();
  return h ? h->tigerControl.get() : nullptr;
}

void present(std::string_view clip) {
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{clip, 1.f, SoundRoute::Direct});
}

// Where the model aims on a block: its jump point if it has one, otherwise the block's own
// position.
glm::vec3 jumpPosition(const Block& b) {
  const GameObject* j = b.jumpPoint.get();
  return j ? j->transform().position() : b.transform().position();
}

// Null both for an object that is gone and for one without the component, so list walks need just
// one check.
FliyingNPC* enemyOf(const engine::Ref<GameObject>& ref) {
  GameObject* g = ref.get();
  return g ? g->getComponent<FliyingNPC>() : nullptr;
}

}  // namespace

namespace obstacles {

const engine::Template* flyingEnemyTemplate(engine::World& w) {
  const std::string path(FliyingNPC::kTemplatePath);
  if (!w.hasTemplate(std::string(kDeathEffect))) w.registerTemplate(std::string(kDeathEffect), buildDeathEffect);
  if (!w.hasTemplate(path)) w.registerTemplate(path, buildEnemy);
  return w.loadTemplate(path);
}

// Offsets 0 and 1 both give one step, so (0, 0) from a cell means one column left and one row up,
// while (-2, -3) means two rows down and three columns right. Going step by step leaves the edges
// to the tower's own neighbour functions.
TargetCell flightTarget(const TowerControll& t, int row, int column, int dr, int dc) {
  TargetCell to{row, column};
  if (dc < 0)
    for (int i = 0; i < -dc; ++i) to.col = t.rightBlock(to.col);
  else
    for (int i = 0; i < std::max(1, dc); ++i) to.col = t.leftBlock(to.col);
  if (dr < 0)
    for (int i = 0; i < -dr; ++i) to.row = t.downBlock(to.row);
  else
    for (int i = 0; i < std::max(1, dr); ++i) to.row = t.upBlock(to.row);
  return to;
}

}  // namespace obstacles

// --- the tower's enemies -------------------------------------------------------------------

void TowerControll::addFlyingVoodie(int ro, int co) {
  // A missing cell or template returns before the counter is touched, and addFlyingVoodieRandom
  // depends on being able to see that.
  Block* b = blockAt(ro, co);
  if (!b) {
    engine::log().warn("tower: no cell ({}, {}) for a flying enemy", ro, co);
    return;
  }
  if (!flyingVoodiePrefab) flyingVoodiePrefab = obstacles::flyingEnemyTemplate(world());
  if (!flyingVoodiePrefab) return;
  // Counted before the object is made, so a failed instantiate still uses up one enemy.
  --flyingVoodieCounter;
  GameObject* g = world().instantiate(*flyingVoodiePrefab, b->transform().position(), b->transform().rotation());
  FliyingNPC* e = g ? g->getComponent<FliyingNPC>() : nullptr;
  if (!e) return;
  // The cell and the spawn rate must be set before the enemy's first turn: its hops start from ren
  // and col, and its planting count is drawn from the rate. actualBlock stays empty until the
  // first flight.
  e->ren = ro;
  e->col = co;
  e->flyingVoodieSpawnRate = flyingVoodieSpawnRate;
  flyingVoodieList.emplace_back(g);
}

// Places as many enemies as flyingVoodieCounter asks for on random free cells and leaves the
// counter at 0.
void TowerControll::addFlyingVoodieRandom() {
  if (flyingVoodieCounter < 1) return;
  std::vector<Block*> cells;
  cells.reserve(static_cast<std::size_t>(std::max(0, (ren - 1) * col)));
  // Rows run from 0 to ren - 2, leaving out the top row. Static blocks and cells that already have
  // an enemy are skipped; null is passed because no enemy is exempt here.
  for (int c = 0; c < col; ++c)
    for (int r = 0; r <= ren - 2; ++r)
      if (Block* b = blockAt(r, c); b && b != emptyMarker() && !b->staticBlock && !flyingVoodieIn(r, c, nullptr))
        cells.push_back(b);
  // Drawn among the cells that qualify, each taken once, so the draw ends.
  while (flyingVoodieCounter >= 1 && !cells.empty()) {
    const int i = engine::random().range(0, static_cast<int>(cells.size()));
    Block* b = cells[static_cast<std::size_t>(i)];
    cells.erase(cells.begin() + i);
    const int before = flyingVoodieCounter;
    addFlyingVoodie(b->ren, b->col);
    // A call that returned before counting is counted here, so each drawn cell uses up exactly one
    // enemy. With a counter of 3, at most three cells are drawn.
    if (flyingVoodieCounter == before) --flyingVoodieCounter;
  }
  if (flyingVoodieCounter >= 1) {
    engine::log().warn("tower: {} more flying enemies than cells that can take them; they are not placed",
                       flyingVoodieCounter);
    flyingVoodieCounter = 0;
  }
}

// Compares the cells the enemies belong to, not where their figures are, so an enemy in flight
// already occupies its destination. Pass the asking enemy to leave it out of the test, or null to
// test them all.
bool TowerControll::flyingVoodieIn(int aux_ren, int aux_col, const engine::GameObject* actualFlyingVoodie) const {
  for (const auto& ref : flyingVoodieList) {
    const GameObject* g = ref.get();
    const FliyingNPC* e = g ? g->getComponent<FliyingNPC>() : nullptr;
    if (e && g != actualFlyingVoodie && e->ren == aux_ren && e->col == aux_col) return true;
  }
  return false;
}

// Also drops references whose object is gone, so the list cleans itself at each death.
void TowerControll::removeFlyingVoodie(const engine::GameObject* actualFlyingVoodie) {
  std::erase_if(flyingVoodieList, [actualFlyingVoodie](const engine::Ref<GameObject>& r) {
    return !r.get() || r.get() == actualFlyingVoodie;
  });
}

void TowerControll::flyingVoodiesFly() {
  // An enemy planted during the pass flies from the next move on.
  const std::size_t n = flyingVoodieList.size();
  // The size is fixed up front so that enemies added meanwhile wait, and checked again at each
  // step because a removal during the pass would shorten the list.
  for (std::size_t i = 0; i < n && i < flyingVoodieList.size(); ++i)
    if (FliyingNPC* e = enemyOf(flyingVoodieList[i]); e && !e->dying()) e->flyToRandBlock();
}

// --- the enemy ------------------------------------------------------------------------------

TowerControll* FliyingNPC::tower() const {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->towerControll.get() : nullptr;
}

// One turn. A drawn count of 3 gives three hops, and the fourth turn plants and sets the count to
// -1 for a new draw. The loop is bounded, so a full tower cannot hold it: with a radius of 4 it
// makes at most 24 rounds.
void FliyingNPC::flyToRandBlock() {
  TowerControll* t = tower();
  if (!t || dying_) return;
  const int radius = std::max(1, blockRadius);
  // Reads checkPlayOnCol at each call, so a flag changed in one round applies from the next one
  // on, for the planting check too.
  auto valid = [&](const Block* b) { return b && b != t->emptyMarker() && b->isValidForFlyingVoodie(checkPlayOnCol); };
  // Up to 2 x radius tries, then the far try and the planting check take turns.
  for (int round = 0; round < 2 * radius + 2 * kAlternationRounds; ++round) {
    // The upper end is excluded: a rate of 5 draws 1 to 4.
    if (spawnMoves < 0) spawnMoves = engine::random().range(1, flyingVoodieSpawnRate);
    if (spawnMoves == 0) {
      if (valid(t->blockAt(ren, col))) {
        plant(*t);
        --spawnMoves;
        return;
      }
      // The enemy's own cell cannot take a piece, so the count goes back to 1 and a hop is tried
      // instead. If that hop succeeds, the count is 0 again and planting is due next turn.
      spawnMoves = 1;
      continue;
    }
    int dr = engine::random().range(-radius, radius);
    int dc = engine::random().range(-radius, radius);
    if (!checkPlayOnCol) {
      // Pushes the offset out past the near area. With a radius of 4, draws of -4 to -1 become -8
      // to -5, and 0 to 3 become 4 to 7.
      dr = dr < 0 ? dr - radius : dr + radius;
      dc = dc < 0 ? dc - radius : dc + radius;
    }
    const obstacles::TargetCell to = obstacles::flightTarget(*t, ren, col, dr, dc);
    Block* b = t->blockAt(to.row, to.col);
    if (valid(b) && !t->flyingVoodieIn(to.row, to.col, &gameObject())) {
      // The cell is claimed before the flight starts, so enemies later in the same pass see it as
      // taken.
      ren = to.row;
      col = to.col;
      tryBlocks = 0;
      checkPlayOnCol = true;
      flyTo(b->gameObject());
      --spawnMoves;
      return;
    }
    ++tryBlocks;
    // With a radius of 4, tries 1 to 4 are near ones with the flag set and tries 5 to 8 are far
    // ones with it cleared. The eighth failure falls through to the countdown.
    if (tryBlocks < radius) {
      checkPlayOnCol = true;
      continue;
    }
    if (tryBlocks < 2 * radius) {
      checkPlayOnCol = false;
      continue;
    }
    // A failed turn still counts towards the planting. tryBlocks is kept, so the next turn makes a
    // single far try before it counts down again. When the count reaches 0 here, the loop goes on
    // to the planting check in the same turn.
    --spawnMoves;
    if (spawnMoves != 0) return;
  }
}

void FliyingNPC::plant(TowerControll& t) {
  present("flySpawn");
  present("openRandObject");
  GameObject* model = npcModel.get();
  const glm::vec3 at = model ? model->transform().position() : transform().position();
  if (CellPresentation* p = Block::presentation())
    p->spawnEffect(EffectCue{"voodieSpawn", EffectAnchor::GivenPoint, EffectTurn::None, -1}, at, glm::vec3(0.f),
                   nullptr);
  const auto& codes = t.flyingVoodieSpawnCondition;
  // Without spawn codes the sounds and the effect still play, but no piece is added.
  if (codes.empty()) return;
  const int code = codes[static_cast<std::size_t>(engine::random().range(0, static_cast<int>(codes.size())))];
  flyingVoodieSpawnCondition = code;
  // The code packs two numbers as tens and units: 37 passes 3 and 7. The piece goes to ren and
  // col, the enemy's own cell.
  t.addCondition(code / 10, code % 10, ren, col);
}

void FliyingNPC::flyTo(GameObject& blockDest) {
  Block* dest = blockDest.getComponent<Block>();
  // Flying to the block it last flew to would be no flight, so nothing starts; the caller still
  // counts the move.
  if (!dest || dest == actualBlock.get()) return;
  flying = true;
  GameObject* model = npcModel.get();
  const glm::vec3 jump = jumpPosition(*dest);
  // Measured from the model because the root stands on the tower's axis, where the distance would
  // say nothing about the way around it. A distance of 1 gives a flight of 1.3 s.
  const float d = model ? glm::distance(model->transform().position(), jump) : 0.f;
  if (model) {
    const GameObject* up = actualPosition.get();
    model->transform().lookAt(jump, up ? up->transform().up() : glm::vec3(0.f, 1.f, 0.f));
  }
  playState(kFly);
  present("flyFlies");
  const float time = kSecondsPerUnit * d;
  // Both waits add up to the flight time: for 1.3 s the collider goes off at 0.325 s and comes
  // back at about the landing.
  startCoroutine(invinceble(0.25f * time));
  auto& tw = engine::tweens(world());
  // The tween may outlast the enemy, so the callback holds a Ref and checks it rather than
  // capturing this.
  engine::Ref<FliyingNPC> self(this);
  tw.doMove(transform(), blockDest.transform().position(), time).onComplete([self] {
    if (FliyingNPC* e = self.get()) e->stopFly();
  });
  // The move brings the root to the new row's height, and this turn carries the figure around the
  // axis to the new column; both take the same time so that they arrive together.
  tw.doRotate(transform(), blockDest.transform().eulerAngles(), time);
  if (GameObject* pivot = flyPivot.get()) {
    // Out in the first half and back in the second, so the model is centred again on landing.
    tw.doLocalMoveX(pivot->transform(), kSwing, time * 0.5f).setEase(engine::Ease::InSine);
    tw.doLocalMoveX(pivot->transform(), 0.f, time * 0.5f).setEase(engine::Ease::OutSine).setDelay(time * 0.5f);
  }
  actualBlock = dest;
}

engine::Routine FliyingNPC::invinceble(float time) {
  co_await engine::waitSeconds(time);
  setCollider(false);
  co_await engine::waitSeconds(3.f * time);
  // An enemy that died in flight must not get its collider back during the short wait before it is
  // destroyed.
  if (!dying_) setCollider(true);
}

void FliyingNPC::stopFly() {
  flying = false;
  playState(kRest);
  // The raised number makes any idle loop left from an earlier landing stale.
  startCoroutine(randMovementCoroutine(++idleLoop_));
}

engine::Routine FliyingNPC::randMovementCoroutine(int loop) {
  for (;;) {
    co_await engine::waitSeconds(engine::random().range(1.f, 3.f));
    // Now and then the wings beat for a second while the enemy stays put. A flight begun during
    // the wait has already set the state, so it is left alone.
    if (!flying && !dying_) playState(kFly);
    co_await engine::waitSeconds(1.f);
    // A later landing runs its own loop.
    if (flying || dying_ || loop != idleLoop_) co_return;
    playState(kRest);
  }
}

void FliyingNPC::getHit(int hitPower) {
  if (dying_) return;
  hitPoints -= hitPower;
  // Damage beyond the remaining points is fine, since any total below 1 kills.
  if (hitPoints < 1) killNPC();
}

void FliyingNPC::killNPC() {
  if (dying_) return;
  // Set before the routine starts, so a second hit cannot count the goal twice.
  dying_ = true;
  startCoroutine(killNPCCorutine());
}

engine::Routine FliyingNPC::killNPCCorutine() {
  if (GameControl* gc = GameControl::Instance();
      gc && gc->typeOfChallenge == WinCondition::conditionType::flyingVoodie)
    gc->challengeCounter(WinCondition::conditionType::flyingVoodie);
  if (TigerControl* m = mascot()) m->playKill();
  GameControl* gc = GameControl::Instance();
  DataBase* db = gc ? gc->gameObject().getComponent<DataBase>() : nullptr;
  if (db && db->updateWinCondition("flyingVoodies", 1)) spawnUpdateConditionParticle();
  setCollider(false);
  GameObject* model = npcModel.get();
  // Kept from the model, since the root's position is on the axis and the puff belongs where the
  // figure is seen.
  const glm::vec3 at = model ? model->transform().position() : transform().position();
  if (deathSound) {
    GameObject* controller = world().find("SoundControll");
    engine::audioPlayClipAtPoint(deathSound, controller ? controller->transform().position() : glm::vec3(0.f), 1.f);
  }
  if (deathParticles) world().instantiate(*deathParticles, at, glm::quat(1.f, 0.f, 0.f, 0.f));
  // Off the list before the wait, so the cell is free for other enemies while the object lives its
  // last 0.1 s.
  if (TowerControll* t = tower()) t->removeFlyingVoodie(&gameObject());
  co_await engine::waitSeconds(0.1f);
  world().destroy(&gameObject());
}

void FliyingNPC::spawnUpdateConditionParticle() {
  if (CellPresentation* p = Block::presentation()) p->goalParticle(transform().position());
}

void FliyingNPC::onTriggerEnter(engine::Collider& other) {
  // A block coming down through the cell hits; the blocks resting against it do not.
  Block* b = other.gameObject().getComponent<Block>();
  const TowerControll* t = tower();
  // Blocks that are not falling, and the marker for an empty cell, do no harm.
  if (!b || !b->isBussyFalling || (t && b == t->emptyMarker())) return;
  getHit(b->hitPower);
  if (GameObject* g = b->gemInstance.get())
    if (Gem* gem = g->getComponent<Gem>()) gem->pickUpGem();
  // The gem has been collected through the hit, so the block's value is cleared with it.
  b->gemValue = -1;
}

void FliyingNPC::setCollider(bool on) {
  if (engine::Collider* c = gameObject().getComponent<engine::Collider>()) c->setEnabled(on);
}

void FliyingNPC::playState(std::string_view state) {
  GameObject* model = npcModel.get();
  if (engine::Animator* a = model ? model->getComponent<engine::Animator>() : nullptr) a->play(state);
}
