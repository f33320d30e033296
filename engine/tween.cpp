/*
 * Runs timed changes of transforms, widgets, renderers, materials and caller-supplied values.
 * Creating a tween takes a pool slot and stores an end value with plain functions: a capture that
 * reads the start value when play begins, and an apply that writes the value for an eased
 * position. update advances the tweens, and finish jumps to the end and runs the completion
 * callback. Ending a tween marks its slot; compact resets and frees marked slots once no guarded
 * call is on the stack, so callbacks may end or create tweens mid-walk. A slot's generation tells
 * a handle whether its tween is still the one there.
 */
#include "engine/tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/free_list.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Exact at both ends and where a equals b.
float mixf(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }
glm::vec3 mix3(const glm::vec3& a, const glm::vec3& b, float t) { return t == 1.f ? b : a + (b - a) * t; }
glm::vec4 mix4(const glm::vec4& a, const glm::vec4& b, float t) { return t == 1.f ? b : a + (b - a) * t; }

glm::vec4 toVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color toColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
glm::vec3 xyz(const glm::vec4& v) { return {v.x, v.y, v.z}; }

// glm::slerp may negate an end to take the shorter arc, and it rounds. Returning the ends
// untouched makes a finished rotation land on the stored value.
glm::quat slerpExact(const glm::quat& a, const glm::quat& b, float t) {
  if (t == 0.f) return a;
  if (t == 1.f) return b;
  return glm::slerp(a, b, t);
}

// Scatters neighbouring inputs over the whole 64-bit range, which pointDraw relies on because it
// feeds in consecutive numbers.
std::uint64_t splitmix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A fixed draw in [0, 1] per shake point and axis, so any point can be found
// again whatever order the frames ask in.
float pointDraw(std::uint64_t seed, int point, int axis) {
  // Gives each point and axis pair its own number: point 2, axis 1 becomes 7. The same seed and
  // pair therefore yield the same draw in any frame.
  const std::uint64_t h = splitmix(seed ^ (static_cast<std::uint64_t>(point) * 3u + static_cast<unsigned>(axis)));
  return Random::unitFromBits(static_cast<std::uint32_t>(h >> 32));
}

glm::vec3 shakeOffset(std::uint64_t seed, float position, int points, const glm::vec3& strength, float randomness,
                      bool fadeOut) {
  // Splits the shake into `points` equal legs and moves straight between their ends. With 10
  // points, position 0.25 gives f = 2.5, so the offset is halfway between points 2 and 3.
  position = clamp(position, 0.f, 1.f);
  const float f = position * static_cast<float>(points);
  // At position 1, f equals `points`; holding k one lower makes u 1, which is the end of the last
  // leg.
  const int k = std::min(static_cast<int>(f), points - 1);
  const float u = f - static_cast<float>(k);
  auto at = [&](int i) {
    glm::vec3 r{0.f};
    // The first and last points are at rest, so a shake starts and ends on the captured value.
    if (i <= 0 || i >= points) return r;
    // With fadeOut, point 5 of 10 swings at half strength.
    const float amp = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(points) : 1.f;
    for (int axis = 0; axis < 3; ++axis) {
      // Half a turn per point swings to the other side; the draw spreads it.
      const float angle = 180.f * static_cast<float>(i) + (pointDraw(seed, i, axis) * 2.f - 1.f) * randomness;
      // With randomness 0 the cosine is -1 at odd points and 1 at even ones, a plain swing from
      // side to side. Randomness 90 moves each angle by up to 90 degrees either way.
      r[axis] = strength[axis] * amp * std::cos(glm::radians(angle));
    }
    return r;
  };
  return mix3(at(k), at(k + 1), u);
}

// --- text -----------------------------------------------------------------------

std::size_t tagEnd(const std::string& s, std::size_t i) {
  // Returns the byte after the closing '>' of a tag that starts at i, or npos when there is none.
  // A '<' followed by another '<' or by the end of the text before any '>' counts as an ordinary
  // character. i must be inside the string.
  if (s[i] != '<') return std::string::npos;
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '>') return j + 1;
    if (s[j] == '<') break;
  }
  return std::string::npos;
}

// Reads the length from a UTF-8 lead byte. A stray continuation byte counts as one, so a walk over
// malformed text still moves forward.
std::size_t codePointLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Calls `visible(pos, len)` for each character and `tag(pos, len)` for each tag.
template <class V, class T>
void walkText(const std::string& s, bool rich, V&& visible, T&& tag) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (rich) {
      const std::size_t end = tagEnd(s, i);
      if (end != std::string::npos) {
        if (!tag(i, end - i)) return;
        i = end;
        continue;
      }
    }
    // Cut to the bytes that remain, so a character broken off at the end of the text is not read
    // past it. Either callback ends the walk by returning false.
    const std::size_t len = std::min(codePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
    if (!visible(i, len)) return;
    i += len;
  }
}

int countVisible(const std::string& s, bool rich) {
  // Tags do not count in rich text: "<b>Hi</b>" has 2 characters with rich on and 9 with it off.
  int n = 0;
  walkText(
      s, rich, [&](std::size_t, std::size_t) { return ++n, true; }, [](std::size_t, std::size_t) { return true; });
  return n;
}

// The byte just after the n-th character; the end when there are fewer.
std::size_t afterVisible(const std::string& s, bool rich, int n) {
  // In rich "<b>Hi</b>", n = 1 gives 4, because the tag before the character is passed on the way;
  // n = 2 gives 5, before the closing tag.
  if (n <= 0) return 0;
  int seen = 0;
  std::size_t pos = s.size();
  walkText(
      s, rich,
      [&](std::size_t i, std::size_t len) {
        if (++seen == n) {
          pos = i + len;
          return false;
        }
        return true;
      },
      [](std::size_t, std::size_t) { return true; });
  return pos;
}

constexpr std::string_view kNumerals = "0123456789";
constexpr std::string_view kAllScramble = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

/// Holds dead slots back from recycling while the service is on the stack, so
/// a callback never sees its own tween's storage cleared.
struct Tweens::Busy {
  explicit Busy(Tweens& t) : tweens(t) { ++tweens.busy_; }
  ~Busy() {
    // Guards nest, as when update runs a callback that kills a tween. The outermost one does the
    // cleaning, after the last reference into a dead slot is out of use.
    if (--tweens.busy_ == 0 && tweens.dirty_) tweens.compact();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  Tweens& tweens;
};

// --- helpers ----------------------------------------------------------------------

float punchWave(float t, int vibrato, float elasticity) {
  // A sine of `vibrato` half swings under a linear fade, with the backward swings scaled by
  // elasticity. For vibrato 2 and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75 and t = 0.75
  // gives -0.5 * 0.25 = -0.125. Elasticity 0 removes the backward swing.
  t = clamp(t, 0.f, 1.f);
  if (t >= 1.f) return 0.f;
  const float swings = static_cast<float>(std::max(1, vibrato));
  float s = std::sin(kPi * swings * t);
  if (s < 0.f) s *= clamp(elasticity, 0.f, 1.f);
  return s * (1.f - t);
}

void TweenPath::build(const std::vector<glm::vec3>& points, PathType type, int resolution, const glm::vec3* lead) {
  points_.clear();
  if (lead) points_.push_back(*lead);
  points_.insert(points_.end(), points.begin(), points.end());
  type_ = type;
  resolution_ = std::max(1, resolution);
  lengths_.clear();
  if (points_.empty()) return;
  lengths_.push_back(0.f);
  glm::vec3 prev = points_.front();
  float total = 0.f;
  // Samples each segment `resolution_` times and records the running length, so lengths_ holds
  // segments * resolution_ + 1 entries: 21 for three points at resolution 10. pointAt depends on
  // that layout to turn an index back into a segment.
  for (std::size_t s = 0; s + 1 < points_.size(); ++s)
    for (int k = 1; k <= resolution_; ++k) {
      const glm::vec3 p = segmentPoint(s, static_cast<float>(k) / static_cast<float>(resolution_));
      total += glm::length(p - prev);
      lengths_.push_back(total);
      prev = p;
    }
}

glm::vec3 TweenPath::segmentPoint(std::size_t s, float u) const {
  const glm::vec3& p1 = points_[s];
  const glm::vec3& p2 = points_[s + 1];
  // The ends are returned as stored, so the path passes through its points without rounding.
  if (u <= 0.f) return p1;
  if (u >= 1.f) return p2;
  if (type_ == PathType::Linear) return mix3(p1, p2, u);
  // The end points stand in for the missing outer control points.
  const glm::vec3& p0 = points_[s == 0 ? 0 : s - 1];
  const glm::vec3& p3 = points_[std::min(s + 2, points_.size() - 1)];
  // The Catmull-Rom cubic: it runs from p1 to p2, with slopes set by the neighbours on each side,
  // so adjoining segments meet without a corner.
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * (2.f * p1 + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * u3);
}

glm::vec3 TweenPath::pointAt(float fraction) const {
  if (points_.empty()) return glm::vec3(0.f);
  // Eases that overshoot hand in fractions below 0 or above 1; those stay on the end points and do
  // not leave the path.
  if (points_.size() == 1 || fraction <= 0.f) return points_.front();
  if (fraction >= 1.f || length() <= 0.f) return fraction >= 1.f ? points_.back() : points_.front();
  const float d = fraction * length();
  // Finds the sample interval that holds distance d, so the target moves at even speed whatever
  // the spacing of the points. For a straight path with lengths {0, 1, 4} at resolution 1,
  // fraction 0.5 gives d = 2, k = 1, local = 1/3, and so a third of the way into the second
  // segment.
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(it - lengths_.begin()), 1, lengths_.size() - 1) - 1;
  const float span = lengths_[k + 1] - lengths_[k];
  // Repeated points make an interval of zero length, which must not be divided by.
  const float local = span > 0.f ? (d - lengths_[k]) / span : 0.f;
  const float g = (static_cast<float>(k) + local) / static_cast<float>(resolution_);
  const std::size_t segments = points_.size() - 1;
  // g can reach the segment count through rounding; the last segment then answers with its end
  // point.
  const std::size_t s = std::min(static_cast<std::size_t>(g), segments - 1);
  return segmentPoint(s, g - static_cast<float>(s));
}

// --- TweenHandle ------------------------------------------------------------------

TweenHandle::TweenHandle(const Tween& t) : owner_(t.owner_), index_(t.index_), generation_(t.generation_) {}

// The one lookup behind a handle's calls: once the tween has ended or its slot was taken again it
// gives null, and the calls above and below do nothing.
Tween* TweenHandle::get() const { return owner_ ? owner_->get(index_, generation_) : nullptr; }

bool TweenHandle::isPlaying() const {
  const Tween* t = get();
  return t && t->isPlaying();
}

void TweenHandle::kill(bool complete) {
  if (Tween* t = get()) t->kill(complete);
}

void TweenHandle::complete(bool withCallbacks) {
  if (Tween* t = get()) t->complete(withCallbacks);
}

// --- Tween ------------------------------------------------------------------------

Tween& Tween::setEase(Ease ease) {
  noteWrite();
  ease_ = ease;
  useCurve_ = false;
  easeParams_ = false;
  return *this;
}

Tween& Tween::setEase(Ease ease, float overshootOrAmplitude, float period) {
  noteWrite();
  ease_ = ease;
  useCurve_ = false;
  easeParams_ = true;
  easeA_ = overshootOrAmplitude;
  easeP_ = period;
  return *this;
}

Tween& Tween::setEase(const AnimationCurve& curve) {
  noteWrite();
  // Returns before useCurve_ is set, so easedAt never evaluates a curve without keys.
  if (curve.empty()) {
    log().warn("tween given a curve without keys; keeping its ease");
    return *this;
  }
  curve_ = curve;
  useCurve_ = true;
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  noteWrite();
  // Written as a negation so that NaN is refused together with negative delays.
  if (!(seconds >= 0.f)) {
    log().warn("tween delay {} refused; using 0", seconds);
    seconds = 0.f;
  }
  delay_ = seconds;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  noteWrite();
  // Any negative count becomes -1, which plays endlessly, and 0 becomes 1.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::setUpdate(bool unscaled) {
  noteWrite();
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::setTarget(const void* key) {
  noteWrite();
  key_ = key;
  return *this;
}

Tween& Tween::setId(int id) {
  noteWrite();
  id_ = id;
  return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
  noteWrite();
  onStart_ = std::move(fn);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  noteWrite();
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  noteWrite();
  onComplete_ = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  if (!alive_ || !owner_) return;
  // Keeps the slot from being reset while finish or release still works on it. A kill without
  // `complete` leaves the value where it is and runs no callback.
  Tweens::Busy busy(*owner_);
  if (complete)
    owner_->finish(*this, true);
  else
    owner_->release(*this);
}

void Tween::complete(bool withCallbacks) {
  if (!alive_ || !owner_) return;
  Tweens::Busy busy(*owner_);
  owner_->finish(*this, withCallbacks);
}

void Tween::rewind() {
  if (!alive_ || !owner_) return;
  Tweens::Busy busy(*owner_);
  // Applies position 0 directly, without ease or curve, which puts back the captured start. A
  // tween that has not started has written nothing and is just ended; no completion callback runs
  // either way.
  if (started_ && apply_) apply_(*this, 0.f);
  owner_->release(*this);
}

// A curve wins over an ease. The result may leave the range 0 to 1, and the apply functions then
// extrapolate or clamp as suits their value.
float Tween::easedAt(float position) const {
  if (useCurve_) return curve_.evaluate(position);
  return easeParams_ ? evaluate(ease_, position, easeA_, easeP_) : evaluate(ease_, position);
}

void Tween::reset() {
  // Owner, index and generation stay: they identify the slot.
  alive_ = writtenWhileFree_ = started_ = unscaled_ = hasFrom_ = false;
  // Right for tweens whose start_ and end_ are plain values of one kind. Creators that use those
  // fields differently switch it off.
  incremental_ = true;
  guarded_ = materialGuarded_ = local_ = useCurve_ = easeParams_ = false;
  ease_ = Ease::Unset;
  loopType_ = LoopType::Restart;
  rotateMode_ = RotateMode::Fast;
  scramble_ = ScrambleMode::None;
  richText_ = fadeOut_ = true;
  firstFrame_ = 0;
  duration_ = delay_ = elapsed_ = 0.f;
  easeA_ = kDefaultOvershoot;
  easeP_ = 0.f;
  loops_ = 1;
  completedLoops_ = shiftedLoops_ = id_ = axis_ = 0;
  vibrato_ = 10;
  shakePoints_ = 2;
  elasticity_ = 1.f;
  randomness_ = 90.f;
  seed_ = 0;
  key_ = nullptr;
  target_ = nullptr;
  // Dropping the guard, material and callbacks as the slot is freed lets go of what they hold at
  // once, instead of when the slot is next used.
  guard_.reset();
  ownerObject_ = nullptr;
  material_.reset();
  capture_ = nullptr;
  apply_ = nullptr;
  start_ = end_ = glm::vec4(0.f);
  startRot_ = endRot_ = glm::quat(1.f, 0.f, 0.f, 0.f);
  pathPoints_.clear();  // capacity kept for the next path
  pathType_ = PathType::CatmullRom;
  pathMode_ = PathMode::Full3D;
  resolution_ = 10;
  name_.clear();
  text_.clear();
  fromText_.clear();
  scratch_.clear();
  visibleChars_ = 0;
  get_ = nullptr;
  set_ = nullptr;
  onStart_ = nullptr;
  onUpdate_ = nullptr;
  onComplete_ = nullptr;
}

// --- Tweens: lifetime ---------------------------------------------------------------

Tweens::Tweens(World& world) : world_(world) {
  invalid_.owner_ = this;
  // Beyond any pool index, so a handle made from the refused tween finds nothing.
  invalid_.index_ = UINT32_MAX;
  // A level's busiest moments run about a hundred tweens at once: slots made
  // up front keep those frames from growing the pool. The lowest free slot
  // goes first, as it would in a pool grown one slot at a time.
  constexpr std::uint32_t kInitialSlots = 128;
  for (std::uint32_t i = 0; i < kInitialSlots; ++i) pool_.emplace_back();
  live_.reserve(kInitialSlots);
  free_.reserve(kInitialSlots);
  for (std::uint32_t i = kInitialSlots; i > 0; --i) free_.push_back(i - 1);
}

Tweens::~Tweens() = default;

void Tweens::reserve(std::size_t slots) {
  const std::size_t had = pool_.size();
  // The pool only grows; a smaller request changes nothing.
  if (slots <= had) return;
  // The live list also holds the tweens killed since the last frame's compaction.
  live_.reserve(2 * slots);
  free_.reserve(slots);
  for (std::size_t i = had; i < slots; ++i) pool_.emplace_back();
  addFreeUnder(free_, had, slots);
}

Tweens& tweens() { return World::current().service<Tweens>(); }
Tweens& tweens(World& world) { return world.service<Tweens>(); }

Tween* Tweens::get(std::uint32_t index, std::uint32_t generation) {
  if (index >= pool_.size()) return nullptr;
  // The generation check keeps a handle to an ended tween from reaching the one that took its slot
  // later.
  Tween& t = pool_[index];
  return t.alive_ && t.generation_ == generation ? &t : nullptr;
}

Tween& Tweens::acquire(float duration, Tween::Capture capture, Apply apply, void* target, const void* key) {
  // The negated test also catches NaN, so the later steps can rely on a duration of 0 or more.
  if (!(duration >= 0.f)) {
    log().warn("tween duration {} refused; using 0", duration);
    duration = 0.f;
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(pool_.size());
    // The pool is a deque: growing it at the end leaves references to other tweens valid, even
    // those held by functions on the stack.
    pool_.emplace_back();
  }
  Tween& t = pool_[index];
  // A free slot was set back when it was freed; only a stale Tween& can have
  // written to it since.
  if (t.writtenWhileFree_) t.reset();
  t.owner_ = this;
  t.index_ = index;
  // Makes handles from the slot's earlier use stale.
  ++t.generation_;
  t.alive_ = true;
  // A tween made in frame 10 first advances in frame 11, so no tween gains time in the frame that
  // created it, wherever in that frame it was made.
  t.firstFrame_ = world_.frameCount() + 1;
  t.duration_ = duration;
  t.capture_ = capture;
  t.apply_ = apply;
  t.target_ = target;
  t.key_ = key;
  // The owner stays null here; the acquireOn forms for transforms and components fill it in.
  live_.push_back({index, nullptr});
  return t;
}

Tween& Tweens::acquireOn(Transform& tr, float duration, Capture capture, Apply apply) {
  Tween& t = acquire(duration, capture, apply, &tr, &tr);
  // The apply functions write through a raw pointer. The guard lets advance notice that the object
  // has gone before they run.
  t.guard_.reset(&tr.gameObject());
  t.guarded_ = true;
  t.ownerObject_ = &tr.gameObject();
  // Reaches the entry acquire has just added, so nothing may be added between the two calls. The
  // owner is repeated in the live list so that searches by object can skip entries without
  // touching the pool.
  live_.back().owner = t.ownerObject_;
  return t;
}

Tween& Tweens::acquireOn(Component& c, float duration, Capture capture, Apply apply) {
  // Target and key are left null for the caller to set, because target_ must be stored as the
  // exact type that its capture and apply cast it back to.
  Tween& t = acquire(duration, capture, apply, nullptr, nullptr);
  t.guard_.reset(&c);
  t.guarded_ = true;
  t.ownerObject_ = &c.gameObject();
  live_.back().owner = t.ownerObject_;
  return t;
}

Tween& Tweens::acquireOn(Material& m, float duration, Capture capture, Apply apply) {
  Tween& t = acquire(duration, capture, apply, &m, &m);
  // Empty when no shared pointer holds the material. The check for an expired material is then
  // switched off, as it would end the tween at its first frame.
  t.material_ = m.weak_from_this();
  t.materialGuarded_ = !t.material_.expired();
  if (!t.materialGuarded_)
    log().warn("material '{}' is not held by a shared pointer; its tweens cannot tell when it goes", m.name);
  return t;
}

Tween& Tweens::invalid(const char* what) {
  log().warn("tween refused: {}", what);
  const auto generation = invalid_.generation_;
  invalid_.reset();
  invalid_.generation_ = generation;
  return invalid_;
}

void Tweens::release(Tween& t) {
  // A second release is a no-op, so a callback may kill a tween that is already ending.
  if (!t.alive_) return;
  t.alive_ = false;
  dirty_ = true;
  if (busy_ == 0) compact();
}

void Tweens::compact() {
  // Moves live entries forward in their order, so the list stays sorted by creation. A slot goes
  // back to the free list here, after its reset.
  std::size_t w = 0;
  for (const Live& l : live_) {
    Tween& t = pool_[l.index];
    if (t.alive_) {
      live_[w++] = l;
    } else {
      t.reset();
      free_.push_back(l.index);
    }
  }
  live_.resize(w);
  dirty_ = false;
}

// --- Tweens: the frame ------------------------------------------------------------------

void Tweens::update() {
  // Keeps live_ from being compacted during the loop, so the indexes below n stay put.
  Busy busy(*this);
  const std::uint64_t frame = world_.frameCount();
  const float dt = world_.deltaTime();
  const float unscaledDt = world_.unscaledDeltaTime();
  // Tweens made by callbacks land past `n` and wait for the next frame.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // live_ is indexed anew each round because a callback may grow it and move its storage; the
    // Tween reference itself stays valid.
    Tween& t = pool_[live_[i].index];
    if (!t.alive_ || t.firstFrame_ > frame) continue;
    advance(t, t.unscaled_ ? unscaledDt : dt);
  }
}

void Tweens::begin(Tween& t, bool withCallbacks) {
  t.started_ = true;
  // Runs after the delay, so a tween starts from where its target is at that moment and not from
  // where it was at creation.
  if (t.capture_) t.capture_(t);
  if (withCallbacks && t.onStart_) {
    // Moved out before the call, so the callback runs once and may set another onStart without
    // destroying the function being executed.
    auto fn = std::move(t.onStart_);
    t.onStart_ = nullptr;
    fn();
  }
}

namespace {

void shiftIncremental(int loop, bool incremental, LoopType type, int& shifted, glm::vec4& start, glm::vec4& end) {
  if (type != LoopType::Incremental || !incremental) return;
  // Moves both ends on by one change per loop not yet counted: 0 to 5 becomes 10 to 15 in loop 2.
  // `shifted` remembers the steps taken, so calling again within a loop adds nothing, and a long
  // frame that skips loops catches up.
  while (shifted < loop) {
    const glm::vec4 change = end - start;
    start += change;
    end += change;
    ++shifted;
  }
}

}  // namespace

void Tweens::advance(Tween& t, float dt) {
  // Checked before anything reads or writes the target, since the pointer may no longer lead to a
  // living object. The tween ends without callbacks.
  if ((t.guarded_ && !t.guard_) || (t.materialGuarded_ && t.material_.expired())) {
    release(t);
    return;
  }
  t.elapsed_ += dt;
  if (!t.started_) {
    // Time already counted past the delay is kept, so a tween starts partway in when a frame
    // crosses the delay.
    if (t.elapsed_ < t.delay_) return;
    begin(t, true);
    // onStart may have ended this tween.
    if (!t.alive_) return;
  }
  const float played = t.elapsed_ - t.delay_;
  // An instant tween goes straight to its end, which also avoids dividing by zero below. Its loop
  // count and LoopType still decide the end value in finish.
  if (t.duration_ <= 0.f) {
    finish(t, true);
    return;
  }
  // With duration 2 and 2.4 s played, loopsPlayed is 1 and local is 0.2; Yoyo runs odd loops
  // backwards, so the position is 0.8.
  const float loopsPlayed = std::floor(played / t.duration_);
  if (t.loops_ > 0 && loopsPlayed >= static_cast<float>(t.loops_)) {
    finish(t, true);
    return;
  }
  // An endless tween of tiny duration can count more loops than an int holds; the cap keeps the
  // conversion in range.
  const int loop = static_cast<int>(std::min(loopsPlayed, 2.0e9f));
  shiftIncremental(loop, t.incremental_, t.loopType_, t.shiftedLoops_, t.start_, t.end_);
  t.completedLoops_ = loop;
  const float local = clamp((played - loopsPlayed * t.duration_) / t.duration_, 0.f, 1.f);
  const float position = (t.loopType_ == LoopType::Yoyo && (loop & 1)) ? 1.f - local : local;
  t.apply_(t, t.easedAt(position));
  // A setter run by apply may have ended the tween, in which case its update callback is skipped.
  if (t.alive_ && t.onUpdate_) t.onUpdate_();
}

void Tweens::finish(Tween& t, bool withCallbacks) {
  if (!t.alive_) return;
  Busy busy(*this);
  // A tween finished before it started must still capture, because some end values, such as those
  // of fades, are completed from the start value.
  if (!t.started_) begin(t, withCallbacks);
  if (!t.alive_) return;
  // An endless tween ends with the loop it is in. Otherwise the last loop counts: two Yoyo loops
  // give last = 1, so the final position is 0, back at the start.
  const int last = t.loops_ > 0 ? t.loops_ - 1 : t.completedLoops_;
  shiftIncremental(last, t.incremental_, t.loopType_, t.shiftedLoops_, t.start_, t.end_);
  const float position = (t.loopType_ == LoopType::Yoyo && (last & 1)) ? 0.f : 1.f;
  t.completedLoops_ = last + 1;
  // The ease is skipped so the end value is met exactly. A curve is still evaluated, as its last
  // key need not be 1.
  if (t.apply_) t.apply_(t, t.useCurve_ ? t.easedAt(position) : position);
  // Taken out and called after the release, so the callback finds this tween already ended and can
  // start a new one on the same target.
  auto fn = std::move(t.onComplete_);
  t.onComplete_ = nullptr;
  release(t);
  if (withCallbacks && fn) fn();
}

void Tweens::onObjectDestroyed(GameObject& obj) {
  // With the guard in place release only marks, so live_ keeps its shape during the walk. No final
  // value is written and no callback runs.
  Busy busy(*this);
  for (const Live& l : live_) {
    if (l.owner != &obj) continue;
    Tween& t = pool_[l.index];
    if (t.alive_) release(t);
  }
}

// --- Tweens: control --------------------------------------------------------------------

namespace {

// Calls `act` for each active tween that passes `pred` and returns how many there were. The caller
// must hold a Busy guard: without it, ending a tween would compact live_ under the loop.
template <class Live, class Pred, class Act>
int forEachLive(std::deque<Tween>& pool, const std::vector<Live>& live, Pred&& pred, Act&& act,
                const GameObject* onlyOn = nullptr) {
  int n = 0;
  // Callbacks may add tweens; only those that existed at the call are visited.
  const std::size_t count = live.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (onlyOn && live[i].owner != onlyOn) continue;
    Tween& t = pool[live[i].index];
    // Tested at each step, so a tween that an earlier callback has ended is neither acted on nor
    // counted.
    if (t.isActive() && pred(t)) {
      act(t);
      ++n;
    }
  }
  return n;
}

}  // namespace

int Tweens::killTweensOf(const void* key, bool complete) {
  // Value tweens start out with a null key, so a null argument must not be matched against them.
  if (!key) return 0;
  Busy busy(*this);
  return forEachLive(
      pool_, live_, [&](const Tween& t) { return t.target() == key; }, [&](Tween& t) { t.kill(complete); });
}

int Tweens::completeTweensOf(const void* key, bool withCallbacks) {
  if (!key) return 0;
  Busy busy(*this);
  return forEachLive(
      pool_, live_, [&](const Tween& t) { return t.target() == key; },
      [&](Tween& t) { t.complete(withCallbacks); });
}

int Tweens::rewindTweensOf(const void* key) {
  if (!key) return 0;
  Busy busy(*this);
  // Runs in creation order, so where several started tweens drive the same value, the start
  // captured by the newest is the one that remains.
  return forEachLive(
      pool_, live_, [&](const Tween& t) { return t.target() == key; }, [&](Tween& t) { t.rewind(); });
}

int Tweens::killById(int id, bool complete) {
  Busy busy(*this);
  // Tweens have id 0 until setId is called, so an id of 0 matches those that were never given one.
  return forEachLive(
      pool_, live_, [&](const Tween& t) { return t.id() == id; }, [&](Tween& t) { t.kill(complete); });
}

int Tweens::killTweensOn(const GameObject& obj, bool complete) {
  Busy busy(*this);
  // Matches tweens on the object's transform and on its components. Material and value tweens have
  // no owner object and are not found this way.
  return forEachLive(
      pool_, live_, [&](const Tween& t) { return t.ownerObject_ == &obj; }, [&](Tween& t) { t.kill(complete); },
      &obj);
}

void Tweens::killAll(bool complete) {
  Busy busy(*this);
  // Tweens created by the completion callbacks during this call are not visited and stay alive.
  forEachLive(
      pool_, live_, [](const Tween&) { return true; }, [&](Tween& t) { t.kill(complete); });
}

int Tweens::tweensOf(const void* key) const {
  int n = 0;
  // Each entry adds the 0 or 1 of its condition; a null key adds nothing, as in killTweensOf.
  for (const Live& l : live_) n += pool_[l.index].isActive() && key && pool_[l.index].target() == key;
  return n;
}

int Tweens::playingCount() const {
  int n = 0;
  for (const Live& l : live_) n += pool_[l.index].isPlaying();
  return n;
}

int Tweens::activeCount() const {
  int n = 0;
  for (const Live& l : live_) n += pool_[l.index].isActive();
  return n;
}

// --- transforms -------------------------------------------------------------------------

namespace {

// Valid only for tweens made through the Transform form of acquireOn, which stores exactly this
// pointer type.
Transform& tr(void* target) { return *static_cast<Transform*>(target); }

}  // namespace

Tween& Tweens::doMove(Transform& target, const glm::vec3& to, float duration) {
  // The leading plus turns a lambda without captures into a plain function pointer, so whatever
  // the functions need must be stored in the tween. Setting end_ afterwards is early enough,
  // because the capture runs in a later frame or in finish.
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).position(), 0.f); },
      +[](Tween& w, float e) { tr(w.target_).setPosition(mix3(xyz(w.start_), xyz(w.end_), e)); });
  t.end_ = glm::vec4(to, 0.f);
  return t;
}

Tween& Tweens::doLocalMove(Transform& target, const glm::vec3& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localPosition(), 0.f); },
      +[](Tween& w, float e) { tr(w.target_).setLocalPosition(mix3(xyz(w.start_), xyz(w.end_), e)); });
  t.end_ = glm::vec4(to, 0.f);
  return t;
}

namespace {

// The other components stay 0 in both start_ and end_, so an incremental shift leaves them alone.
void captureAxis(const glm::vec3& value, int axis, glm::vec4& start) { start[axis] = value[axis]; }

}  // namespace

Tween& Tweens::doMoveX(Transform& target, float to, float duration) {
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) { captureAxis(tr(w.target_).position(), w.axis_, w.start_); },
      +[](Tween& w, float e) {
        Transform& x = tr(w.target_);
        // Reads the present position each time and replaces one component, so tweens on different
        // axes of one transform can run together. The axis is that of the world, even under a
        // turned parent.
        glm::vec3 p = x.position();
        p[w.axis_] = mixf(w.start_[w.axis_], w.end_[w.axis_], e);
        x.setPosition(p);
      });
  t.axis_ = 0;
  t.end_[0] = to;
  return t;
}

Tween& Tweens::doMoveY(Transform& target, float to, float duration) {
  Tween& t = doMoveX(target, 0.f, duration);
  // Changing the axis after creation works because capture and apply read axis_ when they run.
  t.axis_ = 1;
  t.end_ = glm::vec4(0.f);
  t.end_[1] = to;
  return t;
}

Tween& Tweens::doMoveZ(Transform& target, float to, float duration) {
  Tween& t = doMoveX(target, 0.f, duration);
  t.axis_ = 2;
  t.end_ = glm::vec4(0.f);
  t.end_[2] = to;
  return t;
}

Tween& Tweens::doLocalMoveX(Transform& target, float to, float duration) {
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) { captureAxis(tr(w.target_).localPosition(), w.axis_, w.start_); },
      +[](Tween& w, float e) {
        Transform& x = tr(w.target_);
        glm::vec3 p = x.localPosition();
        p[w.axis_] = mixf(w.start_[w.axis_], w.end_[w.axis_], e);
        x.setLocalPosition(p);
      });
  t.axis_ = 0;
  t.end_[0] = to;
  return t;
}

Tween& Tweens::doLocalMoveY(Transform& target, float to, float duration) {
  Tween& t = doLocalMoveX(target, 0.f, duration);
  t.axis_ = 1;
  t.end_ = glm::vec4(0.f);
  t.end_[1] = to;
  return t;
}

Tween& Tweens::doLocalMoveZ(Transform& target, float to, float duration) {
  Tween& t = doLocalMoveX(target, 0.f, duration);
  t.axis_ = 2;
  t.end_ = glm::vec4(0.f);
  t.end_[2] = to;
  return t;
}

Tween& Tweens::rotate(Transform& target, const glm::vec3& euler, float duration, RotateMode mode, bool local) {
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) {
        Transform& x = tr(w.target_);
        const glm::quat q = w.local_ ? x.localRotation() : x.rotation();
        w.startRot_ = q;
        // The Euler start is needed for the one mode that blends angles; the others work from
        // startRot_.
        if (w.rotateMode_ == RotateMode::FastBeyond360) w.start_ = glm::vec4(quatToEuler(q), 0.f);
      },
      +[](Tween& w, float e) {
        Transform& x = tr(w.target_);
        glm::quat q;
        switch (w.rotateMode_) {
          case RotateMode::Fast:
            // Turns along the shorter arc, so a target of 350 degrees from 0 goes back by 10.
            q = slerpExact(w.startRot_, w.endRot_, e);
            break;
          case RotateMode::FastBeyond360:
            // Blends the angles themselves, so going from 0 to 720 makes two full turns that a
            // blend of quaternions would lose.
            q = eulerToQuat(mix3(xyz(w.start_), xyz(w.end_), e));
            break;
          case RotateMode::WorldAxisAdd:
            // Here end_ is an amount to add: 90 degrees at e = 0.5 adds 45. Multiplying on the
            // left turns about fixed axes, the parent's for a local tween; the next case
            // multiplies on the right and turns about the object's own.
            q = eulerToQuat(xyz(w.end_) * e) * w.startRot_;
            break;
          case RotateMode::LocalAxisAdd:
            q = w.startRot_ * eulerToQuat(xyz(w.end_) * e);
            break;
        }
        if (w.local_)
          x.setLocalRotation(q);
        else
          x.setRotation(q);
      });
  t.rotateMode_ = mode;
  t.local_ = local;
  t.end_ = glm::vec4(euler, 0.f);
  t.endRot_ = eulerToQuat(euler);
  // In this mode start_ and end_ are both angles, which can be moved on per loop. The other modes
  // read endRot_ or a relative amount, and a shift would corrupt the latter.
  t.incremental_ = mode == RotateMode::FastBeyond360;
  return t;
}

Tween& Tweens::doRotate(Transform& target, const glm::vec3& euler, float duration, RotateMode mode) {
  return rotate(target, euler, duration, mode, false);
}

Tween& Tweens::doLocalRotate(Transform& target, const glm::vec3& euler, float duration, RotateMode mode) {
  return rotate(target, euler, duration, mode, true);
}

Tween& Tweens::doScale(Transform& target, const glm::vec3& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localScale(), 0.f); },
      +[](Tween& w, float e) { tr(w.target_).setLocalScale(mix3(xyz(w.start_), xyz(w.end_), e)); });
  t.end_ = glm::vec4(to, 0.f);
  return t;
}

Tween& Tweens::doScale(Transform& target, float to, float duration) {
  return doScale(target, glm::vec3(to), duration);
}

Tween& Tweens::doScaleX(Transform& target, float to, float duration) {
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) { captureAxis(tr(w.target_).localScale(), w.axis_, w.start_); },
      +[](Tween& w, float e) {
        Transform& x = tr(w.target_);
        glm::vec3 s = x.localScale();
        // As with the single-axis moves, one component is replaced in the current scale, leaving
        // the other two to other tweens.
        s[w.axis_] = mixf(w.start_[w.axis_], w.end_[w.axis_], e);
        x.setLocalScale(s);
      });
  t.axis_ = 0;
  t.end_[0] = to;
  return t;
}

Tween& Tweens::doScaleY(Transform& target, float to, float duration) {
  Tween& t = doScaleX(target, 0.f, duration);
  t.axis_ = 1;
  t.end_ = glm::vec4(0.f);
  t.end_[1] = to;
  return t;
}

Tween& Tweens::doScaleZ(Transform& target, float to, float duration) {
  Tween& t = doScaleX(target, 0.f, duration);
  t.axis_ = 2;
  t.end_ = glm::vec4(0.f);
  t.end_[2] = to;
  return t;
}

Tween& Tweens::punch(Transform& target, const glm::vec3& amount, float duration, int vibrato, float elasticity,
                     Capture c, Apply a) {
  Tween& t = acquireOn(target, duration, c, a);
  // end_ holds the size of the punch and not a value to arrive at, so the incremental shift is
  // turned off below. punchWave is 0 at position 1, which brings the target back to its captured
  // start.
  t.end_ = glm::vec4(amount, 0.f);
  t.vibrato_ = vibrato;
  t.elasticity_ = elasticity;
  t.incremental_ = false;
  return t;
}

Tween& Tweens::doPunchPosition(Transform& target, const glm::vec3& amount, float duration, int vibrato,
                               float elasticity) {
  return punch(
      target, amount, duration, vibrato, elasticity,
      +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localPosition(), 0.f); },
      +[](Tween& w, float e) {
        tr(w.target_).setLocalPosition(xyz(w.start_) + xyz(w.end_) * punchWave(e, w.vibrato_, w.elasticity_));
      });
}

Tween& Tweens::doPunchScale(Transform& target, const glm::vec3& amount, float duration, int vibrato,
                            float elasticity) {
  return punch(
      target, amount, duration, vibrato, elasticity,
      +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localScale(), 0.f); },
      +[](Tween& w, float e) {
        tr(w.target_).setLocalScale(xyz(w.start_) + xyz(w.end_) * punchWave(e, w.vibrato_, w.elasticity_));
      });
}

Tween& Tweens::doPunchRotation(Transform& target, const glm::vec3& amount, float duration, int vibrato,
                               float elasticity) {
  return punch(
      target, amount, duration, vibrato, elasticity,
      +[](Tween& w) { w.startRot_ = tr(w.target_).localRotation(); },
      +[](Tween& w, float e) {
        const float k = punchWave(e, w.vibrato_, w.elasticity_);
        // At rest the captured rotation is written as it is, so no rounding from the product stays
        // behind when the punch ends.
        tr(w.target_).setLocalRotation(k == 0.f ? w.startRot_ : w.startRot_ * eulerToQuat(xyz(w.end_) * k));
      });
}

Tween& Tweens::shake(Transform& target, float duration, const glm::vec3& strength, int vibrato, float randomness,
                     bool fadeOut, Capture c, Apply a) {
  Tween& t = acquireOn(target, duration, c, a);
  t.end_ = glm::vec4(strength, 0.f);
  t.vibrato_ = vibrato;
  // Vibrato counts points per second: 10 over 0.5 s gives 5 points. At least 2 are needed, since
  // the first and last are at rest and one between them must move. It reads t.duration_, which
  // acquire has already corrected.
  t.shakePoints_ = std::max(2, roundToInt(static_cast<float>(std::max(0, vibrato)) * t.duration_));
  t.randomness_ = clamp(randomness, 0.f, 180.f);
  t.fadeOut_ = fadeOut;
  // Drawn once per tween; shakeOffset derives its points from it, so frames agree on the path
  // however often they ask.
  t.seed_ = (static_cast<std::uint64_t>(random_.nextUInt()) << 32) | random_.nextUInt();
  t.incremental_ = false;
  return t;
}

namespace {

glm::vec3 shakeOf(float e, const glm::vec4& strength, std::uint64_t seed, int points, float randomness,
                  bool fadeOut) {
  return shakeOffset(seed, e, points, xyz(strength), randomness, fadeOut);
}

}  // namespace

Tween& Tweens::doShakePosition(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool fadeOut) {
  return shake(
      target, duration, strength, vibrato, randomness, fadeOut,
      +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localPosition(), 0.f); },
      +[](Tween& w, float e) {
        tr(w.target_).setLocalPosition(
            xyz(w.start_) + shakeOf(e, w.end_, w.seed_, w.shakePoints_, w.randomness_, w.fadeOut_));
      });
}

Tween& Tweens::doShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool fadeOut) {
  return shake(
      target, duration, strength, vibrato, randomness, fadeOut,
      +[](Tween& w) { w.startRot_ = tr(w.target_).localRotation(); },
      +[](Tween& w, float e) {
        const glm::vec3 off = shakeOf(e, w.end_, w.seed_, w.shakePoints_, w.randomness_, w.fadeOut_);
        // A zero offset, as at both ends of the shake, restores the captured rotation without a
        // product that could round it.
        tr(w.target_).setLocalRotation(off == glm::vec3(0.f) ? w.startRot_ : w.startRot_ * eulerToQuat(off));
      });
}

Tween& Tweens::doShakeScale(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                            float randomness, bool fadeOut) {
  return shake(
      target, duration, strength, vibrato, randomness, fadeOut,
      +[](Tween& w) { w.start_ = glm::vec4(tr(w.target_).localScale(), 0.f); },
      +[](Tween& w, float e) {
        tr(w.target_).setLocalScale(
            xyz(w.start_) + shakeOf(e, w.end_, w.seed_, w.shakePoints_, w.randomness_, w.fadeOut_));
      });
}

Tween& Tweens::doPath(Transform& target, const std::vector<glm::vec3>& points, float duration, PathType type,
                      PathMode mode, int resolution) {
  if (points.empty()) return invalid("a path without points");
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) {
        // The path is built at the start of play, from where the target then stands. That place
        // becomes an extra first point unless it is already within 1e-4 of the given first point,
        // which would add a segment of almost no length.
        const glm::vec3 here = tr(w.target_).position();
        const bool atFirst = glm::length(here - w.pathPoints_.front()) <= 1e-4f;
        w.path_.build(w.pathPoints_, w.pathType_, w.resolution_, atFirst ? nullptr : &here);
      },
      +[](Tween& w, float e) { tr(w.target_).setPosition(w.path_.pointAt(e)); });
  // Copied into the slot's own buffer, so the caller's list may go away before the tween starts.
  t.pathPoints_.assign(points.begin(), points.end());
  t.pathType_ = type;
  t.pathMode_ = mode;
  t.resolution_ = std::max(1, resolution);
  // The path does not use start_ and end_, so there is nothing to shift from loop to loop.
  t.incremental_ = false;
  return t;
}

// --- widgets, renderers, materials ---------------------------------------------------------

namespace {

// Makes a fade a colour tween that changes nothing but alpha: start (1, 0, 0, 1) with a wanted
// alpha of 0.25 gives end (1, 0, 0, 0.25).
void fadeEnd(const glm::vec4& start, glm::vec4& end) {
  const float alpha = end.w;
  end = start;
  end.w = alpha;
}

}  // namespace

Tween& Tweens::doColor(Image& target, const Color& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = toVec(static_cast<Graphic*>(w.target_)->color); },
      +[](Tween& w, float e) { static_cast<Graphic*>(w.target_)->color = toColor(mix4(w.start_, w.end_, e)); });
  // Stored as Graphic* because the functions cast it back to that type, and a void* must return to
  // the type it came from. The key is the address of the Image itself, so killTweensOf finds the
  // tween by the widget.
  t.target_ = static_cast<Graphic*>(&target);
  t.key_ = &target;
  t.end_ = toVec(to);
  return t;
}

Tween& Tweens::doColor(Text& target, const Color& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = toVec(static_cast<Graphic*>(w.target_)->color); },
      +[](Tween& w, float e) { static_cast<Graphic*>(w.target_)->color = toColor(mix4(w.start_, w.end_, e)); });
  t.target_ = static_cast<Graphic*>(&target);
  t.key_ = &target;
  t.end_ = toVec(to);
  return t;
}

Tween& Tweens::doFade(Image& target, float alpha, float duration) {
  // The white is a placeholder: the replaced capture puts the colour found at the start into end_
  // and keeps its alpha. Replacing it is in time, as no capture has run yet.
  Tween& t = doColor(target, Color::white.withAlpha(alpha), duration);
  t.capture_ = +[](Tween& w) {
    w.start_ = toVec(static_cast<Graphic*>(w.target_)->color);
    fadeEnd(w.start_, w.end_);
  };
  return t;
}

Tween& Tweens::doFade(Text& target, float alpha, float duration) {
  Tween& t = doColor(target, Color::white.withAlpha(alpha), duration);
  t.capture_ = +[](Tween& w) {
    w.start_ = toVec(static_cast<Graphic*>(w.target_)->color);
    fadeEnd(w.start_, w.end_);
  };
  return t;
}

Tween& Tweens::doColor(SpriteRenderer& target, const Color& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = toVec(static_cast<SpriteRenderer*>(w.target_)->color); },
      +[](Tween& w, float e) {
        static_cast<SpriteRenderer*>(w.target_)->color = toColor(mix4(w.start_, w.end_, e));
      });
  // No base-class cast is needed here, since the functions cast back to SpriteRenderer itself.
  t.target_ = &target;
  t.key_ = &target;
  t.end_ = toVec(to);
  return t;
}

Tween& Tweens::doFade(SpriteRenderer& target, float alpha, float duration) {
  Tween& t = doColor(target, Color::white.withAlpha(alpha), duration);
  t.capture_ = +[](Tween& w) {
    w.start_ = toVec(static_cast<SpriteRenderer*>(w.target_)->color);
    fadeEnd(w.start_, w.end_);
  };
  return t;
}

Tween& Tweens::doColor(TextMesh& target, const Color& to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = toVec(static_cast<TextMesh*>(w.target_)->color); },
      +[](Tween& w, float e) { static_cast<TextMesh*>(w.target_)->color = toColor(mix4(w.start_, w.end_, e)); });
  t.target_ = &target;
  t.key_ = &target;
  t.end_ = toVec(to);
  return t;
}

Tween& Tweens::doFade(TextMesh& target, float alpha, float duration) {
  Tween& t = doColor(target, Color::white.withAlpha(alpha), duration);
  t.capture_ = +[](Tween& w) {
    w.start_ = toVec(static_cast<TextMesh*>(w.target_)->color);
    fadeEnd(w.start_, w.end_);
  };
  return t;
}

Tween& Tweens::doFade(CanvasGroup& target, float alpha, float duration) {
  // Single numbers travel in the x component; the other three stay 0 at both ends.
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_.x = static_cast<CanvasGroup*>(w.target_)->alpha; },
      +[](Tween& w, float e) { static_cast<CanvasGroup*>(w.target_)->alpha = mixf(w.start_.x, w.end_.x, e); });
  t.target_ = &target;
  t.key_ = &target;
  t.end_.x = alpha;
  return t;
}

Tween& Tweens::doColor(Material& target, const Color& to, float duration) {
  // Target and key need no setting afterwards, because the Material form of acquireOn stores both.
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_ = toVec(static_cast<Material*>(w.target_)->color()); },
      +[](Tween& w, float e) { static_cast<Material*>(w.target_)->setColor(toColor(mix4(w.start_, w.end_, e))); });
  t.end_ = toVec(to);
  return t;
}

Tween& Tweens::doFade(Material& target, float alpha, float duration) {
  Tween& t = doColor(target, Color::white.withAlpha(alpha), duration);
  t.capture_ = +[](Tween& w) {
    w.start_ = toVec(static_cast<Material*>(w.target_)->color());
    fadeEnd(w.start_, w.end_);
  };
  return t;
}

Tween& Tweens::doFloat(Material& target, std::string_view property, float to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_.x = static_cast<Material*>(w.target_)->getFloat(w.name_); },
      +[](Tween& w, float e) { static_cast<Material*>(w.target_)->setFloat(w.name_, mixf(w.start_.x, w.end_.x, e)); });
  // The name is copied because the view may not outlive this call, while capture and apply look
  // the property up later.
  t.name_.assign(property);
  t.end_.x = to;
  return t;
}

Tween& Tweens::doFillAmount(Image& target, float to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_.x = static_cast<Image*>(w.target_)->fillAmount(); },
      +[](Tween& w, float e) { static_cast<Image*>(w.target_)->setFillAmount(mixf(w.start_.x, w.end_.x, e)); });
  t.target_ = &target;
  t.key_ = &target;
  t.end_.x = to;
  return t;
}

Tween& Tweens::doValue(Slider& target, float to, float duration) {
  Tween& t = acquireOn(
      target, duration, +[](Tween& w) { w.start_.x = static_cast<Slider*>(w.target_)->value(); },
      +[](Tween& w, float e) { static_cast<Slider*>(w.target_)->setValue(mixf(w.start_.x, w.end_.x, e)); });
  t.target_ = &target;
  t.key_ = &target;
  t.end_.x = to;
  return t;
}

Tween& Tweens::doCounter(Text& target, int from, int to, float duration, bool scramble) {
  // The scrambled form is a text tween that starts from the text already shown, so `from` has no
  // part in it.
  if (scramble) return doText(target, std::to_string(to), duration, false, ScrambleMode::Numerals);
  Tween& t = acquireOn(
      target, duration, nullptr, +[](Tween& w, float e) {
        // Room for any 32-bit int: the longest, -2147483648, takes 11 characters. to_chars writes
        // no terminator, hence the end pointer in the assign.
        char buf[16];
        // Counting from 0 to 10, e = 0.26 gives 2.6 and shows 3.
        const int v = roundToInt(mixf(w.start_.x, w.end_.x, e));
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        static_cast<Text*>(w.target_)->text.assign(buf, r.ptr);
      });
  t.target_ = &target;
  t.key_ = &target;
  // The start is given by the caller, and there is no capture that could replace it.
  t.hasFrom_ = true;
  t.start_.x = static_cast<float>(from);
  t.end_.x = static_cast<float>(to);
  return t;
}

Tween& Tweens::doText(Text& target, std::string to, float duration, bool richText, ScrambleMode scramble) {
  Tween& t = acquireOn(
      target, duration,
      +[](Tween& w) {
        w.fromText_ = static_cast<Text*>(w.target_)->text;
        w.visibleChars_ = countVisible(w.text_, w.richText_);
        // Room for the pieces apply joins, reserved once so that the frames of the tween seldom
        // need to grow the buffer.
        w.scratch_.reserve(w.text_.size() + w.fromText_.size() + 8);
      },
      +[](Tween& w, float e) {
        Text& out = *static_cast<Text*>(w.target_);
        // The ends use the whole stored strings, so a rewind or an even number of Yoyo loops
        // brings back the old text, tags included.
        if (e <= 0.f) {
          out.text = w.fromText_;
          return;
        }
        if (e >= 1.f) {
          out.text = w.text_;
          return;
        }
        // Progress counts visible characters, not bytes: for "<b>Hello</b>" at e = 0.4, n is 2 and
        // the new part is "<b>He". The clamp covers rounding at the limits.
        const int n = clamp(roundToInt(e * static_cast<float>(w.visibleChars_)), 0, w.visibleChars_);
        std::string& s = w.scratch_;
        s.clear();
        const std::size_t cut = afterVisible(w.text_, w.richText_, n);
        s.append(w.text_, 0, cut);
        if (w.scramble_ != ScrambleMode::None) {
          const std::string_view chars = w.scramble_ == ScrambleMode::Numerals ? kNumerals : kAllScramble;
          Random& rng = w.owner_->random();
          // Fills up to the final character count with fresh random characters at each call, so
          // the text keeps its number of characters while the tail flickers.
          for (int k = n; k < w.visibleChars_; ++k)
            s.push_back(chars[static_cast<std::size_t>(rng.range(0, static_cast<int>(chars.size())))]);
        } else {
          // The new text overwrites the old in place. With old "abcdef", new "XYZ" and n = 1, the
          // result is "X" plus "bc"; old characters past the new length drop out as soon as play
          // begins.
          const std::size_t from = afterVisible(w.fromText_, w.richText_, n);
          const std::size_t until = afterVisible(w.fromText_, w.richText_, w.visibleChars_);
          if (from < until) s.append(w.fromText_, from, until - from);
        }
        // Adds the tags that come after the cut, without the characters between them, so a tag
        // opened in the shown part also gets its closing tag: "<b>He" ends with "</b>".
        if (w.richText_) {
          const std::string& full = w.text_;
          for (std::size_t i = cut; i < full.size();) {
            const std::size_t end = tagEnd(full, i);
            if (end != std::string::npos) {
              s.append(full, i, end - i);
              i = end;
            } else {
              ++i;
            }
          }
        }
        out.text = s;
      });
  t.target_ = &target;
  t.key_ = &target;
  t.text_ = std::move(to);
  t.richText_ = richText;
  t.scramble_ = scramble;
  t.incremental_ = false;
  return t;
}

// --- any value ---------------------------------------------------------------------------

namespace {

void captureGetter(bool hasFrom, const std::function<glm::vec4()>& get, glm::vec4& start) {
  // A start value given by the caller is kept. With neither that nor a getter, the tween starts
  // from zero.
  if (!hasFrom && get) start = get();
}

}  // namespace

Tween& Tweens::to(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  if (!setter) return invalid("a value tween without a setter");
  // The value travels as a vec4 whatever its type, and the two wrappers below convert at the
  // edges. No guard or key is set: the caller must end the tween before whatever the functions
  // refer to goes away, and killTweensOf finds it only after setTarget.
  Tween& t = acquire(
      duration, +[](Tween& w) { captureGetter(w.hasFrom_, w.get_, w.start_); },
      +[](Tween& w, float e) { w.set_(mix4(w.start_, w.end_, e)); }, nullptr, nullptr);
  if (getter) t.get_ = [g = std::move(getter)] { return glm::vec4(g(), 0.f, 0.f, 0.f); };
  t.set_ = [s = std::move(setter)](const glm::vec4& v) { s(v.x); };
  t.end_.x = end;
  return t;
}

Tween& Tweens::to(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                  const glm::vec3& end, float duration) {
  // Calling an empty std::function throws, so a missing setter is refused here and not discovered
  // in the middle of a frame.
  if (!setter) return invalid("a value tween without a setter");
  Tween& t = acquire(
      duration, +[](Tween& w) { captureGetter(w.hasFrom_, w.get_, w.start_); },
      +[](Tween& w, float e) { w.set_(mix4(w.start_, w.end_, e)); }, nullptr, nullptr);
  if (getter) t.get_ = [g = std::move(getter)] { return glm::vec4(g(), 0.f); };
  t.set_ = [s = std::move(setter)](const glm::vec4& v) { s(xyz(v)); };
  t.end_ = glm::vec4(end, 0.f);
  return t;
}

Tween& Tweens::to(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
                  float duration) {
  if (!setter) return invalid("a value tween without a setter");
  Tween& t = acquire(
      duration, +[](Tween& w) { captureGetter(w.hasFrom_, w.get_, w.start_); },
      +[](Tween& w, float e) { w.set_(mix4(w.start_, w.end_, e)); }, nullptr, nullptr);
  if (getter) t.get_ = [g = std::move(getter)] { return toVec(g()); };
  t.set_ = [s = std::move(setter)](const glm::vec4& v) { s(toColor(v)); };
  // All four components are blended, alpha with the colour.
  t.end_ = toVec(end);
  return t;
}

Tween& Tweens::to(float start, float end, std::function<void(float)> setter, float duration) {
  Tween& t = to(std::function<float()>{}, std::move(setter), end, duration);
  // A refused call returns the shared dead tween, which should not be given a start value.
  if (!t.isActive()) return t;
  // Tells the capture to leave the start set on the next line alone.
  t.hasFrom_ = true;
  t.start_.x = start;
  return t;
}

}  // namespace engine
