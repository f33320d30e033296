/*
 * Moves, scales, turns, colours, punches and shakes objects over time, and feeds changing numbers
 * to callbacks. The static entry points check their arguments and fill a pooled Record through
 * make(). Each frame update() walks live_, calls begin() once a record's delay has passed to
 * capture its starting values, and then apply() to write the eased state. Ended records are only
 * marked by release(); compact() returns their slots and path rooms for reuse once no walk over
 * live_ is in progress, which Busy keeps count of.
 */
#include "engine/itween.h"

#include <cmath>
#include <numbers>

#include "engine/free_list.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Samples per segment a path move measures its length with.
constexpr int kPathResolution = 10;

// The end is returned as it is at t 1, because a + (b - a) can round away from b: in floats, going
// from 100000000 to 1 would end at 0. Values of t beyond 1, as spring gives, carry on past b.
glm::vec3 mix3(const glm::vec3& a, const glm::vec3& b, float t) { return t == 1.f ? b : a + (b - a) * t; }
glm::vec4 mix4(const glm::vec4& a, const glm::vec4& b, float t) { return t == 1.f ? b : a + (b - a) * t; }
glm::vec3 xyz(const glm::vec4& v) { return {v.x, v.y, v.z}; }
glm::vec4 toVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color toColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

Ease toEase(ITween::EaseType e) {
  using E = ITween::EaseType;
  switch (e) {
    case E::linear: return Ease::Linear;
    case E::easeInQuad: return Ease::InQuad;
    case E::easeOutQuad: return Ease::OutQuad;
    case E::easeInOutQuad: return Ease::InOutQuad;
    case E::easeInCubic: return Ease::InCubic;
    case E::easeOutCubic: return Ease::OutCubic;
    case E::easeInOutCubic: return Ease::InOutCubic;
    case E::easeInQuart: return Ease::InQuart;
    case E::easeOutQuart: return Ease::OutQuart;
    case E::easeInOutQuart: return Ease::InOutQuart;
    case E::easeInQuint: return Ease::InQuint;
    case E::easeOutQuint: return Ease::OutQuint;
    case E::easeInOutQuint: return Ease::InOutQuint;
    case E::easeInSine: return Ease::InSine;
    case E::easeOutSine: return Ease::OutSine;
    case E::easeInOutSine: return Ease::InOutSine;
    case E::easeInExpo: return Ease::InExpo;
    case E::easeOutExpo: return Ease::OutExpo;
    case E::easeInOutExpo: return Ease::InOutExpo;
    case E::easeInCirc: return Ease::InCirc;
    case E::easeOutCirc: return Ease::OutCirc;
    case E::easeInOutCirc: return Ease::InOutCirc;
    case E::easeInBounce: return Ease::InBounce;
    case E::easeOutBounce: return Ease::OutBounce;
    case E::easeInOutBounce: return Ease::InOutBounce;
    case E::easeInBack: return Ease::InBack;
    case E::easeOutBack: return Ease::OutBack;
    case E::easeInOutBack: return Ease::InOutBack;
    case E::easeInElastic: return Ease::InElastic;
    case E::easeOutElastic: return Ease::OutElastic;
    case E::easeInOutElastic: return Ease::InOutElastic;
    // These two have no counterpart in Ease; evaluate() handles them before it comes here.
    case E::spring:
    case E::punch: break;
  }
  return Ease::Linear;
}

}  // namespace

// The spring starts at exactly 0 and ends at exactly 1. At t 0.4, rest is 0.6, its cube 0.216 and
// the cosine -1, so the result is 1.216.
float ITween::evaluate(EaseType ease, float t) {
  t = clamp(t, 0.f, 1.f);
  if (ease == EaseType::spring) {
    // About 20 % past the end at 0.4, settled by 1.
    const float rest = 1.f - t;
    return 1.f - rest * rest * rest * std::cos(2.5f * std::numbers::pi_v<float> * t);
  }
  if (ease == EaseType::punch) return punchWave(t, kPunchSwings, 1.f);
  return engine::evaluate(toEase(ease), t);
}

// Guards a walk over live_. Walks can nest, as when a callback inside update() stops another
// object's tweens, so this counts them, and only the last one to leave compacts. Compacting
// earlier would shift the indices under the outer loop.
struct ITween::Busy {
  explicit Busy(ITween& s) : service(s) { ++service.busy_; }
  ~Busy() {
    if (--service.busy_ == 0 && service.dirty_) service.compact();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  ITween& service;
};

ITween::ITween(World& world) : world_(world) {}

// Rooms are named by index, and their points and curve storage stay with them between uses. The
// free list gets capacity for every room as rooms are added, so returning one in compact() makes
// no allocation.
std::uint32_t ITween::takePathRoom() {
  if (freePathRooms_.empty()) {
    pathRooms_.emplace_back();
    freePathRooms_.reserve(pathRooms_.size());
    return static_cast<std::uint32_t>(pathRooms_.size() - 1);
  }
  const std::uint32_t i = freePathRooms_.back();
  freePathRooms_.pop_back();
  return i;
}

void ITween::reservePaths(std::size_t paths, std::size_t points) {
  // A path built once over as many points, the lead included, keeps room for as many.
  const std::vector<glm::vec3> sample(points);
  const glm::vec3 lead(0.f);
  // `paths` is a total, not an addition: with 4 rooms present and 6 asked for, 2 are built. Rooms
  // already there are left as they are.
  while (pathRooms_.size() < paths) {
    PathRoom& room = pathRooms_.emplace_back();
    room.points.reserve(points);
    room.path.build(sample, PathType::CatmullRom, kPathResolution, &lead);
    freePathRooms_.reserve(pathRooms_.size());
    freePathRooms_.push_back(static_cast<std::uint32_t>(pathRooms_.size() - 1));
  }
}
ITween::~ITween() = default;

void ITween::reserve(std::size_t records) {
  const std::size_t had = pool_.size();
  if (records <= had) return;
  // A record index sits in either live_ or free_, so each list gets room for the whole pool.
  live_.reserve(records);
  free_.reserve(records);
  pool_.resize(records);
  addFreeUnder(free_, had, records);
}

ITween::Record* ITween::make(GameObject& obj, Kind kind, const Args& args) {
  float time = args.time;
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(time >= 0.f)) {
    log().warn("tween on '{}': time {} refused; using 0", obj.name(), time);
    time = 0.f;
  }
  float delay = args.delay;
  if (!(delay >= 0.f)) {
    log().warn("tween on '{}': delay {} refused; using 0", obj.name(), delay);
    delay = 0.f;
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(pool_.size());
    pool_.emplace_back();
  }
  Record& r = pool_[index];
  // Read before the slot is wiped, so the number goes on rising from one tween in this slot to the
  // next.
  const std::uint32_t generation = r.generation + 1;
  r = Record{};
  r.generation = generation;
  r.alive = true;
  r.kind = kind;
  r.ease = args.easeType;
  r.loop = args.loopType;
  r.isLocal = args.isLocal;
  r.moveToPath = args.moveToPath;
  // A tween made in frame 10 first runs in frame 11, wherever in the frame it was made.
  r.firstFrame = world_.frameCount() + 1;
  r.time = time;
  r.delay = delay;
  // guard turns null when the object is gone; owner is only ever compared as an address, to find
  // an object's tweens.
  r.guard.reset(&obj);
  r.owner = &obj;
  r.onStart = args.onStart;
  r.onUpdate = args.onUpdate;
  r.onComplete = args.onComplete;
  r.onUpdateName = args.onUpdateName;
  // Kept apart from the reference so that a named target that has since gone is not mistaken for
  // none given.
  r.hasReceiverTarget = args.onUpdateTarget != nullptr;
  r.receiver.reset(args.onUpdateTarget);
  live_.push_back(index);
  return &r;
}

// Picks what a colour tween writes to; the first match wins, in the order sprite, renderer, text
// mesh. The material is held weakly, so a tween does not keep it alive. Returns false when the
// object has none of the three.
bool ITween::bindColor(GameObject& obj, Record& r) {
  if (auto* sprite = obj.getComponent<SpriteRenderer>()) {
    r.sink = ColorSink::Sprite;
    r.colorComponent.reset(sprite);
    return true;
  }
  if (auto* renderer = obj.getComponent<Renderer>()) {
    r.sink = ColorSink::Material;
    r.material = renderer->material().weak_from_this();
    return true;
  }
  if (auto* text = obj.getComponent<TextMesh>()) {
    r.sink = ColorSink::TextMesh;
    r.colorComponent.reset(text);
    return true;
  }
  return false;
}

// Gives white when the target is gone or was never bound.
Color ITween::readColor(const Record& r) const {
  switch (r.sink) {
    case ColorSink::Sprite:
      if (auto* c = static_cast<SpriteRenderer*>(r.colorComponent.get())) return c->color;
      break;
    case ColorSink::Material:
      if (auto m = r.material.lock()) return m->color();
      break;
    case ColorSink::TextMesh:
      if (auto* c = static_cast<TextMesh*>(r.colorComponent.get())) return c->color;
      break;
    case ColorSink::None:
      break;
  }
  return Color::white;
}

void ITween::writeColor(Record& r, const Color& color) {
  switch (r.sink) {
    case ColorSink::Sprite:
      if (auto* c = static_cast<SpriteRenderer*>(r.colorComponent.get())) c->color = color;
      break;
    case ColorSink::Material:
      if (auto m = r.material.lock()) m->setColor(color);
      break;
    case ColorSink::TextMesh:
      if (auto* c = static_cast<TextMesh*>(r.colorComponent.get())) c->color = color;
      break;
    case ColorSink::None:
      break;
  }
}

// --- entry points ------------------------------------------------------------------

bool ITween::moveTo(GameObject& obj, const Args& args) {
  ITween& s = obj.world().service<ITween>();
  // A path wins over a position when both are given. The points are copied now, but the curve is
  // built in begin(), when the object's position at the real start is known.
  if (!args.path.empty()) {
    Record* r = s.make(obj, Kind::MovePath, args);
    r->pathRoom = s.takePathRoom();
    s.pathRooms_[r->pathRoom].points.assign(args.path.begin(), args.path.end());
    return true;
  }
  if (!args.position) {
    log().warn("moveTo on '{}' without a position or a path", obj.name());
    return false;
  }
  // start and end are four-part vectors for every kind: x, y, z for positions, scales and angles,
  // all four for colours, x alone for valueTo.
  s.make(obj, Kind::Move, args)->end = glm::vec4(*args.position, 0.f);
  return true;
}

bool ITween::scaleTo(GameObject& obj, const Args& args) {
  if (!args.scale) {
    log().warn("scaleTo on '{}' without a scale", obj.name());
    return false;
  }
  obj.world().service<ITween>().make(obj, Kind::Scale, args)->end = glm::vec4(*args.scale, 0.f);
  return true;
}

bool ITween::rotateTo(GameObject& obj, const Args& args) {
  if (!args.rotation) {
    log().warn("rotateTo on '{}' without a rotation", obj.name());
    return false;
  }
  obj.world().service<ITween>().make(obj, Kind::Rotate, args)->end = glm::vec4(*args.rotation, 0.f);
  return true;
}

bool ITween::lookTo(GameObject& obj, const Args& args) {
  if (!args.lookTarget) {
    log().warn("lookTo on '{}' without a look target", obj.name());
    return false;
  }
  obj.world().service<ITween>().make(obj, Kind::Look, args)->end = glm::vec4(*args.lookTarget, 0.f);
  return true;
}

bool ITween::colorTo(GameObject& obj, const Args& args) {
  if (!args.color && !args.alpha) {
    log().warn("colorTo on '{}' without a colour", obj.name());
    return false;
  }
  if (!args.color) return fadeTo(obj, args);
  ITween& s = obj.world().service<ITween>();
  // Binding is tried on a local record first, so a failure takes no slot from the pool.
  Record probe;
  if (!s.bindColor(obj, probe)) {
    log().warn("colour tween on '{}': no sprite renderer, renderer or text mesh", obj.name());
    return false;
  }
  Record* r = s.make(obj, Kind::Color, args);
  r->sink = probe.sink;
  r->colorComponent = probe.colorComponent;
  r->material = probe.material;
  // Mode 0 has its whole end colour now, and begin() reads the start.
  r->colorMode = 0;
  Color end = *args.color;
  // A separate alpha overrides the colour's own.
  if (args.alpha) end.a = *args.alpha;
  r->end = toVec(end);
  return true;
}

bool ITween::fadeTo(GameObject& obj, const Args& args) {
  if (!args.alpha) {
    log().warn("fadeTo on '{}' without an alpha", obj.name());
    return false;
  }
  ITween& s = obj.world().service<ITween>();
  Record probe;
  if (!s.bindColor(obj, probe)) {
    log().warn("colour tween on '{}': no sprite renderer, renderer or text mesh", obj.name());
    return false;
  }
  Record* r = s.make(obj, Kind::Color, args);
  r->sink = probe.sink;
  r->colorComponent = probe.colorComponent;
  r->material = probe.material;
  // Mode 1 knows only the final alpha; begin() copies the rest of the end from the colour found
  // then.
  r->colorMode = 1;
  r->end.w = *args.alpha;
  return true;
}

bool ITween::colorFrom(GameObject& obj, const Args& args) {
  if (!args.color && !args.alpha) {
    log().warn("colorFrom on '{}' without a colour", obj.name());
    return false;
  }
  ITween& s = obj.world().service<ITween>();
  Record probe;
  if (!s.bindColor(obj, probe)) {
    log().warn("colour tween on '{}': no sprite renderer, renderer or text mesh", obj.name());
    return false;
  }
  Record* r = s.make(obj, Kind::Color, args);
  r->sink = probe.sink;
  r->colorComponent = probe.colorComponent;
  r->material = probe.material;
  // Mode 2 fixes both ends here, and begin() leaves them alone. Read later, the current colour
  // would already be the one written below.
  r->colorMode = 2;
  const Color current = s.readColor(*r);
  Color from = args.color.value_or(current);
  if (args.alpha) from.a = *args.alpha;
  r->start = toVec(from);
  r->end = toVec(current);
  // Written at once, so the object shows the starting colour through any delay. With only alpha 0
  // given on an opaque red object, it turns invisible red now and fades back to opaque.
  s.writeColor(*r, from);
  return true;
}

// The owner sets the tween's lifetime and is also where a named update goes when no other target
// is given.
bool ITween::valueTo(GameObject& owner, const Args& args) {
  if (!args.onUpdate && args.onUpdateName.empty()) {
    log().warn("valueTo on '{}' has nowhere to deliver its value", owner.name());
    return false;
  }
  Record* r = owner.world().service<ITween>().make(owner, Kind::Value, args);
  r->start.x = args.from;
  r->end.x = args.to;
  return true;
}

bool ITween::punchPosition(GameObject& obj, const Args& args) {
  if (!args.amount) {
    log().warn("punchPosition on '{}' without an amount", obj.name());
    return false;
  }
  // For punches and shakes, end holds the size of the swing, not a destination; apply() adds it,
  // scaled, to the start.
  obj.world().service<ITween>().make(obj, Kind::PunchPosition, args)->end = glm::vec4(*args.amount, 0.f);
  return true;
}

bool ITween::punchScale(GameObject& obj, const Args& args) {
  if (!args.amount) {
    log().warn("punchScale on '{}' without an amount", obj.name());
    return false;
  }
  obj.world().service<ITween>().make(obj, Kind::PunchScale, args)->end = glm::vec4(*args.amount, 0.f);
  return true;
}

bool ITween::shakePosition(GameObject& obj, const Args& args) {
  if (!args.amount) {
    log().warn("shakePosition on '{}' without an amount", obj.name());
    return false;
  }
  obj.world().service<ITween>().make(obj, Kind::Shake, args)->end = glm::vec4(*args.amount, 0.f);
  return true;
}

int ITween::stop(GameObject& obj) {
  // Without a tween service in the world there is nothing to stop, and the answer is 0.
  ITween* s = obj.world().findService<ITween>();
  return s ? s->stopAll(obj) : 0;
}

int ITween::count(const GameObject& obj) {
  const ITween* s = obj.world().findService<ITween>();
  return s ? s->countOf(obj) : 0;
}

// Ends every tween of the object where it stands, without calling onComplete. Under Busy,
// release() only marks, so live_ keeps its shape during the loop.
int ITween::stopAll(const GameObject& obj) {
  Busy busy(*this);
  int n = 0;
  for (std::uint32_t index : live_) {
    Record& r = pool_[index];
    if (r.alive && r.owner == &obj) {
      release(r);
      ++n;
    }
  }
  return n;
}

int ITween::countOf(const GameObject& obj) const {
  int n = 0;
  // The alive test matters because ended records stay in live_ until the next compact().
  for (std::uint32_t index : live_) n += pool_[index].alive && pool_[index].owner == &obj;
  return n;
}

// An object can have tweens in two separate services, so both are cleared and their counts added.
int killAllOn(GameObject& obj) {
  int n = 0;
  if (auto* fluent = obj.world().findService<Tweens>()) n += fluent->killTweensOn(obj);
  if (auto* table = obj.world().findService<ITween>()) n += table->stopAll(obj);
  return n;
}

// --- the frame -----------------------------------------------------------------------

void ITween::onObjectDestroyed(GameObject& obj) {
  // Matching tweens must end now: once the object's memory is reused, a new object could have the
  // same address and be taken for their owner.
  Busy busy(*this);
  for (std::uint32_t index : live_)
    if (Record& r = pool_[index]; r.alive && r.owner == &obj) release(r);
}

void ITween::release(Record& r) {
  // A second release of the same record does nothing, so its slot cannot be freed twice.
  if (!r.alive) return;
  r.alive = false;
  dirty_ = true;
  if (busy_ == 0) compact();
}

// Closes the gaps in place and keeps the order of the living. With live_ holding 4, 7, 2 and
// record 7 ended, it becomes 4, 2, and 7 goes to free_.
void ITween::compact() {
  std::size_t w = 0;
  for (std::uint32_t index : live_) {
    Record& r = pool_[index];
    if (r.alive) {
      live_[w++] = index;
    } else {
      // Drop what the callbacks hold now rather than when the slot is reused.
      r.onStart = nullptr;
      r.onUpdate = nullptr;
      r.onComplete = nullptr;
      if (r.pathRoom != kNoPathRoom) {
        freePathRooms_.push_back(r.pathRoom);
        r.pathRoom = kNoPathRoom;
      }
      free_.push_back(index);
    }
  }
  live_.resize(w);
  dirty_ = false;
}

// Runs once per tween, on the first update past the delay, so changes made to the object during
// the delay count towards the start. update() has just checked guard, so the object is there.
// Later loops keep the values captured here.
void ITween::begin(Record& r) {
  r.started = true;
  GameObject* obj = r.guard.get();
  Transform& t = obj->transform();
  switch (r.kind) {
    case Kind::Move:
      r.start = glm::vec4(r.isLocal ? t.localPosition() : t.position(), 0.f);
      break;
    case Kind::MovePath: {
      const glm::vec3 here = r.isLocal ? t.localPosition() : t.position();
      PathRoom& room = pathRooms_[r.pathRoom];
      // With moveToPath the object's current position leads the curve, so it travels to the first
      // point instead of jumping there.
      room.path.build(room.points, PathType::CatmullRom, kPathResolution, r.moveToPath ? &here : nullptr);
      break;
    }
    case Kind::Scale:
    case Kind::PunchScale:
      r.start = glm::vec4(t.localScale(), 0.f);
      break;
    case Kind::Rotate: {
      const glm::vec3 from = r.isLocal ? t.localEulerAngles() : t.eulerAngles();
      const glm::vec3 to = xyz(r.end);
      r.start = glm::vec4(from, 0.f);
      // The end is rewritten as the start plus the angle difference on each axis. From 350 with a
      // difference of 20 the end is 370, so plain interpolation passes through 360 rather than
      // sweeping back through 180.
      r.end = glm::vec4(from.x + deltaAngle(from.x, to.x), from.y + deltaAngle(from.y, to.y),
                        from.z + deltaAngle(from.z, to.z), 0.f);
      break;
    }
    case Kind::Look: {
      r.startRot = t.rotation();
      // A target closer than a millionth of a unit gives no direction to normalize, so the object
      // then keeps its rotation.
      const glm::vec3 dir = xyz(r.end) - t.position();
      // Looks along +Z, as Transform::lookAt does.
      r.endRot = glm::length(dir) < 1e-6f ? r.startRot : glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
      break;
    }
    case Kind::Color:
      if (r.colorMode != 2) {
        r.start = toVec(readColor(r));
        if (r.colorMode == 1) {
          const float alpha = r.end.w;
          r.end = r.start;
          r.end.w = alpha;
        }
      }
      break;
    case Kind::PunchPosition:
    case Kind::Shake:
      // Punched and shaken positions are local ones, whatever isLocal says.
      r.start = glm::vec4(t.localPosition(), 0.f);
      break;
    case Kind::Value:
      break;
  }
  if (r.onStart) {
    // Moved out before the call, so what the callback captured is let go right after it instead of
    // being held for the tween's whole life.
    auto fn = std::move(r.onStart);
    r.onStart = nullptr;
    fn();
  }
}

void ITween::deliver(Record& r, float value) {
  if (r.onUpdate) r.onUpdate(value);
  // The callback above may have stopped this tween, in which case the named update is not sent.
  if (r.onUpdateName.empty() || !r.alive) return;
  // A given target that has gone yields null here and does not fall back to the owner.
  GameObject* target = r.hasReceiverTarget ? r.receiver.get() : r.guard.get();
  // Every receiver on the target is offered the value, even after one has taken it, because the
  // call stands before the `||`.
  bool delivered = false;
  if (target)
    for (const auto& c : target->components())
      if (auto* receiver = dynamic_cast<ITweenReceiver*>(c.get()))
        delivered = receiver->onITweenUpdate(r.onUpdateName, value) || delivered;
  // Warns once per tween, not once per frame.
  if (!delivered && !r.warned) {
    r.warned = true;
    log().warn("value tween: no receiver took '{}' on '{}'", r.onUpdateName, target ? target->name() : "(gone)");
  }
}

void ITween::apply(Record& r, float progress, bool last) {
  GameObject* obj = r.guard.get();
  Transform& t = obj->transform();
  // A reversed run plays the same curve backwards: progress 0.25 becomes 0.75, and a linear value
  // from 0 to 8 reads 6 on its way back. At the end of such a run the position is 0, which is the
  // start value.
  const float position = r.reverse ? 1.f - progress : progress;
  const float e = evaluate(r.ease, position);
  switch (r.kind) {
    case Kind::Move:
      if (r.isLocal)
        t.setLocalPosition(mix3(xyz(r.start), xyz(r.end), e));
      else
        t.setPosition(mix3(xyz(r.start), xyz(r.end), e));
      break;
    case Kind::MovePath:
      if (r.isLocal)
        t.setLocalPosition(pathRooms_[r.pathRoom].path.pointAt(e));
      else
        t.setPosition(pathRooms_[r.pathRoom].path.pointAt(e));
      break;
    case Kind::Scale:
      t.setLocalScale(mix3(xyz(r.start), xyz(r.end), e));
      break;
    case Kind::Rotate:
      if (r.isLocal)
        t.setLocalEulerAngles(mix3(xyz(r.start), xyz(r.end), e));
      else
        t.setEulerAngles(mix3(xyz(r.start), xyz(r.end), e));
      break;
    case Kind::Look:
      // Both ends are used as stored, so the last frame lands on the exact rotation.
      t.setRotation(e == 1.f ? r.endRot : (e == 0.f ? r.startRot : glm::slerp(r.startRot, r.endRot, e)));
      break;
    case Kind::Color:
      writeColor(r, toColor(mix4(r.start, r.end, e)));
      break;
    case Kind::Value:
      deliver(r, e == 1.f ? r.end.x : r.start.x + (r.end.x - r.start.x) * e);
      // deliver() has already called onUpdate with the value itself; a break would call it again
      // with the eased fraction that the other kinds pass.
      return;
    // Punches and shakes keep their own shape whatever the ease.
    case Kind::PunchPosition:
      t.setLocalPosition(xyz(r.start) + xyz(r.end) * punchWave(position, kPunchSwings, 1.f));
      break;
    case Kind::PunchScale:
      t.setLocalScale(xyz(r.start) + xyz(r.end) * punchWave(position, kPunchSwings, 1.f));
      break;
    case Kind::Shake: {
      // The last call restores the captured position exactly, so a shake leaves no offset behind.
      if (last) {
        t.setLocalPosition(xyz(r.start));
        break;
      }
      // The random offset shrinks as time passes: with amount.x 2 and progress 0.75 it lies within
      // 0.5 either way. It is added to the start, not to the current position, so the object does
      // not drift.
      const float fade = 1.f - progress;
      const glm::vec3 amount = xyz(r.end);
      const glm::vec3 offset{amount.x * random_.range(-1.f, 1.f), amount.y * random_.range(-1.f, 1.f),
                             amount.z * random_.range(-1.f, 1.f)};
      t.setLocalPosition(xyz(r.start) + offset * fade);
      break;
    }
  }
  if (r.onUpdate) r.onUpdate(e);
}

void ITween::update() {
  Busy busy(*this);
  const std::uint64_t frame = world_.frameCount();
  const float dt = world_.deltaTime();
  // Tweens made by callbacks land past `n` and wait for the next frame.
  const std::size_t n = live_.size();
  // Walks by index because callbacks may append to live_. The record reference below is also held
  // across them, so pool_ must keep its elements in place when it grows.
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = pool_[live_[i]];
    if (!r.alive || r.firstFrame > frame) continue;
    const bool colourGone = (r.sink == ColorSink::Material && r.material.expired()) ||
                            ((r.sink == ColorSink::Sprite || r.sink == ColorSink::TextMesh) && !r.colorComponent);
    // A tween whose object or colour target has gone ends quietly, without onComplete.
    if (!r.guard || colourGone) {
      release(r);
      continue;
    }
    r.elapsed += dt;
    // elapsed counts the delay as well: with delay 0.5, time 2 and elapsed 1, played is 0.5 and
    // progress 0.25.
    if (r.elapsed < r.delay) continue;
    if (!r.started) {
      begin(r);
      // onStart may have stopped the tween.
      if (!r.alive) continue;
    }
    const float played = r.elapsed - r.delay;
    if (r.time > 0.f && played < r.time) {
      apply(r, played / r.time, false);
      continue;
    }
    // Reached when the time is used up, and at once for a time of 0. Passing exactly 1 makes the
    // final state independent of frame length.
    apply(r, 1.f, true);
    if (!r.alive) continue;
    if (r.loop == LoopType::none) {
      // The callback is taken out and the record released before the call, so inside onComplete
      // this tween no longer counts as running on its object.
      auto fn = std::move(r.onComplete);
      r.onComplete = nullptr;
      release(r);
      if (fn) fn();
      continue;
    }
    // The next run waits its delay again; time already past it carries over.
    r.elapsed = std::max(0.f, played - r.time);
    if (r.loop == LoopType::pingPong) r.reverse = !r.reverse;
  }
}

}  // namespace engine
