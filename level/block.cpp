// The block cell: creation, colour, visibility and static state, scale,
// selection marks and decals, and the helpers the other block files share.
#include "level/block.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/turn_memo.h"

using engine::GameObject;

CellPresentation* Block::presentation_ = nullptr;

// Keeps a plain pointer shared by all cells and never deletes it, so whoever installs a
// presentation must pass null here before destroying it.
void Block::setPresentation(CellPresentation* p) { presentation_ = p; }
CellPresentation* Block::presentation() { return presentation_; }

// --- shared helpers ------------------------------------------------------------------

Block::LookupCache<TowerControll> Block::towerCache_;

// The stamp also moves when anything below the object changes (a cell renamed
// under the tower, an effect parented to a cell), which a burst of breaks does
// many times a frame. A component found stays its object's first of its kind
// while it lives there, since an object's components only join at the end of
// its list, so a live one still on the object is the answer whatever the stamp.
template <class T>
T* Block::lookUp(LookupCache<T>& c, const GameObject& g) {
  // The cache holds one entry, keyed by the object's address. Asking about another object replaces
  // it, so cells of two towers that take turns on `towerCache_` search anew each time.
  if (c.on == &g) {
    if (c.stamp == g.changeStamp()) {
      // With an unmoved stamp even a cached null counts as the answer, which spares an object
      // without the component a search on each call. Only a destroyed component falls through to a
      // new search.
      if (!c.found || !c.found->destroyed()) return c.found;
    } else if (c.found) {
      // The reference is read first because `c.found` is a raw pointer that may no longer point at
      // a live component. It is used only once `kept` yields that same pointer. A cached null is
      // not reused here, since a moved stamp can mean that the component has since joined.
      if (T* t = c.kept.get(); t == c.found && !t->destroyed() && &t->gameObject() == &g) {
        c.stamp = g.changeStamp();
        return t;
      }
    }
  }
  T* t = g.getComponent<T>();
  c = {&g, g.changeStamp(), t, engine::Ref<T>(t)};
  return t;
}

// Asks the parent first and falls back on the level controller's tower when there is no parent or
// the parent carries none, as can happen to a block outside the grid. Both may be missing, so
// callers must test for null.
TowerControll* Block::tower() const {
  if (GameObject* p = gameObject().parent())
    if (TowerControll* t = lookUp(towerCache_, *p)) return t;
  GameControl* gc = controller();
  return gc ? gc->towerControll.get() : nullptr;
}

GameControl* Block::controller() const { return GameControl::Instance(); }

DataBase* Block::levelData() const {
  GameControl* gc = controller();
  return gc ? gc->gameObject().getComponent<DataBase>() : nullptr;
}

engine::Collider* Block::collider() const { return lookUp(colliderCache_, gameObject()); }

float Block::rowTime() const {
  GameControl* gc = controller();
  return gc ? gc->timeForBlockFall : 0.1f;
}

int Block::towerRows() const {
  TowerControll* t = tower();
  return t ? t->getRen() : 0;
}

int Block::towerCols() const {
  TowerControll* t = tower();
  return t ? t->getCol() : 0;
}

bool Block::effectsAllowed() const { return !ocluded && gameObject().activeInHierarchy(); }

void Block::cue(const std::optional<SoundCue>& s) const {
  if (s && presentation_) presentation_->playSound(*s);
}

void Block::cue(const std::optional<EffectCue>& e) const {
  if (!e || !presentation_) return;
  GameObject* anchor = nullptr;
  switch (e->anchor) {
    case EffectAnchor::JumpPoint: anchor = jumpPoint.get(); break;
    case EffectAnchor::DecalPoint: anchor = decalPoint.get(); break;
    case EffectAnchor::PiecePosition:
      if (WinCondition* w = winConditionInstance.get()) anchor = &w->gameObject();
      break;
    case EffectAnchor::GivenPoint: break;
  }
  // Position and turn come from the same transform. `GivenPoint` and an anchor that is not set
  // both end up at the cell's own transform, so the effect still shows.
  const engine::Transform& at = anchor ? anchor->transform() : transform();
  glm::vec3 euler(0.f);
  if (e->turn == EffectTurn::Anchor) euler = turn_memo::toEuler(at.rotation());
  if (e->turn == EffectTurn::AnchorMinus90X) {
    static const glm::quat minus90X = engine::eulerToQuat(glm::vec3(-90.f, 0.f, 0.f));  // every break asks
    // Multiplying on the right applies the -90 degrees about the anchor's own x axis; the other
    // order would turn about the world's x axis.
    euler = turn_memo::toEuler(at.rotation() * minus90X);
  }
  presentation_->spawnEffect(*e, at.position(), euler, nullptr);
}

// --- engine hooks ---------------------------------------------------------------------

void Block::awake() {
  blockHeight = 0.21f;
  originalColor = color;
  // One chance in four of a face decal; the draw is made either way.
  const float draw = engine::random().range(0.f, 4.f);
  GameObject* mesh = blockMesh.get();
  if (allowDecals && static_cast<int>(draw) == 1 && !decalPrefabOptions.empty() && mesh) {
    // The integer range leaves out its upper end: three options give 0, 1 or 2, each a valid
    // index.
    const int pick = engine::random().range(0, static_cast<int>(decalPrefabOptions.size()));
    TemplateRef t = decalPrefabOptions[static_cast<std::size_t>(pick)];
    if (GameObject* decal = t ? world().instantiate(*t, mesh->transform().position(), mesh->transform().localRotation())
                              : nullptr) {
      if (auto* r = decal->getComponent<engine::Renderer>(); r && decalMat) r->setSharedMaterial(decalMat);
      engine::Transform& dt = decal->transform();
      dt.setPosition(dt.position() + glm::vec3(0.f, 0.0025f, 0.f));
      dt.setLocalScale(glm::vec3(1.05f));
      decal->setParent(&gameObject(), true);
      dt.rotate(glm::vec3(1.f, 0.f, 0.f), 90.f, engine::Space::Self);
      // Truncation makes this a near-even choice: a draw of 0.8 becomes 0 and leaves the decal as
      // it is, 1.2 becomes 1 and turns it.
      if (static_cast<int>(engine::random().range(0.f, 1.99f)) > 0) dt.rotate(glm::vec3(90.f, 0.f, 180.f));
      decalMesh = decal;
    }
  }
}

void Block::start() {
  colateralHit = 'n';
  TowerControll* t = tower();
  delayToDestroy = t ? t->getBaseDelayToDestroy() : 0.1f;
  tmpTimeToDetach = timeToDetach;
  transform().setLocalScale(glm::vec3(1.f));
  GameControl* gc = controller();
  const bool conquer = gc && gc->typeGameplay == GameControl::gamplayType::Conquer;
  // The shift is relative to where the walk point stands, so running this twice on one block would
  // move it 0.04 instead of 0.02.
  if (!conquer)
    if (GameObject* w = walkPoint.get()) w->transform().translate(glm::vec3(0.02f, 0.f, 0.f), engine::Space::Self);
}

// --- colour ------------------------------------------------------------------------

void Block::setMaterial(int matNum) {
  TowerControll* t = tower();
  // A refused code leaves both the colour and the look untouched. Negative codes never pass, which
  // is why setStatic writes its -1 to `color` directly.
  if (!t || matNum < 0 || matNum >= static_cast<int>(t->materials.size())) return;
  color = matNum;
  // Both codes move together, so after a recolour `originalColor` holds the new colour and no
  // longer the one awake stored.
  originalColor = matNum;
  // The look follows the code, so that a recoloured block looks like the pool it returns to.
  if (GameObject* mesh = blockMesh.get())
    if (auto* r = mesh->getComponent<engine::Renderer>(); r && t->materials[static_cast<std::size_t>(matNum)])
      r->setSharedMaterial(t->materials[static_cast<std::size_t>(matNum)]);
}

// Draws evenly among the colours in play other than the current one, without redrawing: it picks
// from one value fewer and steps over the current code. With 5 colours and current 2, r runs from
// 0 to 3; 0 and 1 stay, 2 and 3 become 3 and 4. Returns -1 when there is nothing to choose.
int Block::drawDifferentColour() const {
  TowerControll* t = tower();
  const int n = t ? t->avalibleMaterials : 0;
  // A code outside the colours in play, such as -1 or 99, needs no stepping over, so a single
  // colour in play is then enough for a draw.
  const bool current = color >= 0 && color < n;
  if (n < (current ? 2 : 1)) return -1;  // no other colour in play
  if (!current) return engine::random().range(0, n);
  const int r = engine::random().range(0, n - 1);
  return r >= color ? r + 1 : r;
}

void Block::changeMaterial() {
  const int c = drawDifferentColour();
  if (c < 0) {
    engine::log().warn("block ({}, {}): no other colour in play to change to", ren, col);
    return;
  }
  setMaterial(c);
}

void Block::swapMaterial() {
  const int c = drawDifferentColour();
  if (c < 0) {
    engine::log().warn("block ({}, {}): no other colour in play to swap to", ren, col);
    return;
  }
  // The first argument is unnamed in the overload and has no effect; the starting colour is read
  // from the mesh.
  swapMaterial(0, c);
}

void Block::swapMaterial(int, int matDestiny) {
  GameObject* mesh = blockMesh.get();
  auto* r = mesh ? mesh->getComponent<engine::Renderer>() : nullptr;
  // Must be read before setMaterial, which replaces the shared material and with it the old colour
  // that the tween starts from.
  const engine::Color from = r && r->sharedMaterial() ? r->sharedMaterial()->color() : engine::Color::white;
  setMaterial(matDestiny);
  if (!r) return;
  engine::ITween::Args a;
  a.color = from;
  a.time = timeForSwap;
  engine::ITween::colorFrom(*mesh, a);
}

// Changes the look alone: `color` keeps its code, so whatever goes by the code still sees the old
// colour.
void Block::forceMaterial(std::shared_ptr<engine::Material> nMat) {
  if (GameObject* mesh = blockMesh.get())
    if (auto* r = mesh->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(std::move(nMat));
}

// --- visibility and static state -------------------------------------------------------------

namespace {
void setActive(const engine::Ref<GameObject>& ref, bool on) {
  if (GameObject* g = ref.get()) g->setActive(on);
}
}  // namespace

// Leaves the collider as it was; disableBlock is the call that also turns it off.
void Block::hideBlock() {
  setActive(blockMesh, false);
  setActive(decalMesh, false);
  setActive(comboDecal, false);
  if (WinCondition* w = winConditionInstance.get()) w->hide();
}

void Block::showBlock() {
  if (blockPowerUp* stage = firePowerUpStage.get())
    if (TowerControll* t = tower()) t->forceFirePowerUpStage2(ren, col, stage->powerUpType);
  // The piece is shown below even when these tests fail, so a cell whose piece takes the block's
  // place shows the piece and keeps its mesh hidden.
  if (!powerUpInstance && isPlayableCondition() && !staticBlock) {
    setActive(blockMesh, true);
    setActive(decalMesh, true);
    showComboDecal();
  }
  if (WinCondition* w = winConditionInstance.get()) w->show();
}

void Block::enableBlock() {
  GameObject* mesh = blockMesh.get();
  // Repeats the tests of showBlock so that the collider is not enabled on a cell whose mesh would
  // stay hidden. An active mesh counts as already enabled.
  if ((mesh && mesh->activeSelf()) || powerUpInstance || !isPlayableCondition() || staticBlock) return;
  showBlock();
  if (engine::Collider* c = collider()) c->setEnabled(true);
}

void Block::disableBlock() {
  hideBlock();
  if (engine::Collider* c = collider()) c->setEnabled(false);
}

bool Block::isPlayableCondition() const {
  WinCondition* w = winConditionInstance.get();
  return !w || w->isJail() || w->isBBomb() || w->isBChameleon();
}

void Block::setStatic(bool openBlock, bool ornament, bool staticMaterial) {
  // Set before anything else, so that showBlock and enableBlock no longer bring the mesh back from
  // here on.
  staticBlock = true;
  TowerControll* t = tower();
  const int models = t ? static_cast<int>(t->emptyBlocks.size()) : 0;
  // The bound of count minus 0.1 keeps the truncated draw in range: with 3 models it runs up to
  // 2.9, giving 0, 1 or 2, the last slightly less often. A non-negative index also implies a
  // tower, which the lookup below relies on.
  const int index = models > 0 ? static_cast<int>(engine::random().range(0.f, static_cast<float>(models) - 0.1f)) : -1;
  resetScale();
  if (staticMaterial) {
    disableBlock();
    GameObject* mesh = blockMesh.get();
    TemplateRef model = index >= 0 ? t->emptyBlocks[static_cast<std::size_t>(std::min(index, models - 1))] : nullptr;
    if (model && mesh) {
      const engine::Transform& mt = mesh->transform();
      if (GameObject* g = world().instantiate(*model, mt.position(), mt.rotation())) g->setParent(&gameObject(), true);
    }
    color = -1;
  }
  resetScale();
  if (ornament && !ornaments.empty()) {
    TemplateRef o = ornaments[static_cast<std::size_t>(engine::random().range(0, static_cast<int>(ornaments.size())))];
    if (GameObject* g = o ? world().instantiate(*o, transform().position(), transform().rotation()) : nullptr) {
      g->setParent(&gameObject(), true);
      ornamentInstance = g;
    }
  }
  // The references are cleared along with the objects, so later calls such as selectDecal find no
  // mark and return.
  if (GameObject* d = decalMesh.get()) world().destroy(d);
  decalMesh.reset();
  if (GameObject* d = comboDecal.get()) world().destroy(d);
  comboDecal.reset();
  // Called only when the state differs from the one asked for, so a cell already as wanted is left
  // alone.
  if (openBlock != open) OpenClose();
}

void Block::resetStaticOnOpenBlock() {
  // Frees only a cell that setStatic left with its colour code. One at -1 has its block hidden
  // behind an empty-cell model and stays static even when open.
  if (color != -1 && open) staticBlock = false;
}

// --- scale --------------------------------------------------------------------------

void Block::resetScale() {
  originalScale = 1.f;
  transform().setLocalScale(glm::vec3(1.f));
}

void Block::tutorialScale() {
  transform().setLocalScale(glm::vec3(1.1f));
  if (WinCondition* w = winConditionInstance.get()) {
    // Cleared before the parts are shown. resetScale undoes the enlargement but does not set this
    // flag again.
    w->allowHidePart = false;
    w->showParts();
  }
}

void Block::tutorialPUScale() {
  transform().setLocalScale(glm::vec3(1.14f));
  if (WinCondition* w = winConditionInstance.get()) {
    w->allowHidePart = false;
    w->showParts();
  }
}

// --- selection, markers and decals ------------------------------------------------------------

void Block::selectBlock() { alreadySelected = true; }

void Block::letGoOfMarker(GameObject& marker) {
  if (TowerControll* t = tower())
    t->releaseMarker(marker);
  else
    world().destroy(&marker);
}

void Block::deselectBlock() {
  alreadySelected = false;
  if (GameObject* m = selectionMarker.get()) letGoOfMarker(*m);
  // Once let go, the marker may serve another cell; keeping the reference would let this cell
  // release it a second time.
  selectionMarker.reset();
}

void Block::deselectBlockWithSound() {
  deselectBlock();
  cue(SoundCue{"soundOnStatic", 1.f, SoundRoute::Condition});
}

void Block::addMarker(GameObject* marker) {
  // Passing the marker already worn keeps it; passing null lets the old one go and leaves the cell
  // unmarked.
  if (GameObject* old = selectionMarker.get(); old && old != marker) letGoOfMarker(*old);
  selectionMarker = marker;
  if (!marker) return;
  marker->setParent(&gameObject(), false);
  GameObject* jp = jumpPoint.get();
  const glm::vec3 base = jp ? jp->transform().localPosition() : glm::vec3(0.f);
  marker->transform().setLocalPosition(base + glm::vec3(0.07f, 0.f, 0.f));
}

void Block::selectDecal(int decalNumber) {
  GameObject* mark = comboDecal.get();
  if (!mark || !isComboDecal(comboDecalIndex)) return;
  // Switched off first, so that an out-of-range code or a look without material leaves the face
  // bare.
  mark->setActive(false);
  comboDecalIndex = decalNumber;
  if (!isComboDecal(decalNumber)) return;
  // One mark wears every look, so a cell holds one decal object, not one a look.
  const ComboDecalLook& look = comboDecals[static_cast<std::size_t>(decalNumber)];
  if (look.material) {
    mark->transform().setLocalScale(look.scale);
    if (auto* r = mark->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(look.material);
  }
  // A hidden cell only stores the index; showBlock turns the mark on later.
  if (!ocluded) showComboDecal();
}

void Block::showComboDecal() {
  if (isComboDecal(comboDecalIndex) && comboDecals[static_cast<std::size_t>(comboDecalIndex)].material)
    setActive(comboDecal, true);
}

// --- other -------------------------------------------------------------------------

void Block::fixWinPoint() {
  // Copies height only, keeping the target's x and z: with `jumpPoint` at local y 0.20,
  // `jumpPointC` goes to 0.25. The height is set rather than added, so repeated calls give the
  // same result, and a pair with a missing node is skipped.
  auto lift = [](const NodeRef& target, const NodeRef& from) {
    GameObject* t = target.get();
    GameObject* f = from.get();
    if (!t || !f) return;
    glm::vec3 p = t->transform().localPosition();
    p.y = f->transform().localPosition().y + 0.05f;
    t->transform().setLocalPosition(p);
  };
  lift(winPoint, climbPointC);
  lift(jumpPointC, jumpPoint);
}
