#pragma once
// The fluent tween library: a Tweens service advances every live tween once a
// frame (after the step routines), on game time unless a tween asks for
// unscaled time.
//
//   auto& tw = world.service<Tweens>();   // or tweens()
//   tw.doScale(t, 0.75f, 1.f).setEase(Ease::OutQuad).setDelay(0.5f).onComplete([&] { load(); });
//   TweenHandle h = tw.doFade(image, 0.f, 0.7f).setLoops(-1, LoopType::Yoyo);
//   h.kill();
//
// Timing rules:
//  - a tween made during a frame first advances on the next frame; one made
//    between frames advances on the next frame by that frame's whole delta;
//  - the start value is read when the delay is over (the first frame the tween
//    plays), so a delayed tween starts from whatever an earlier one left;
//  - the last frame writes the exact end value, then onComplete runs.
// Tweens are pooled: making one reuses a dead slot. A Tween& is valid only
// until the next frame; keep a TweenHandle, which reads dead once the tween is
// killed or completed. A tween on a transform or a component dies with its
// object (or the component); one on a material dies with the material.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ease.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/world.h"

namespace engine {

class Transform;
class GameObject;
class Image;
class Text;
class CanvasGroup;
class Slider;
class Tween;
class Tweens;

enum class LoopType : std::uint8_t {
  Restart,      ///< each loop starts again from the start value
  Yoyo,         ///< every other loop runs backwards
  Incremental,  ///< each loop starts where the last ended (value tweens only)
};

enum class RotateMode : std::uint8_t {
  Fast,           ///< the shortest way to the target orientation
  FastBeyond360,  ///< Euler angles interpolated as given, so 720 turns twice
  WorldAxisAdd,   ///< adds the Euler angles about the world axes
  LocalAxisAdd,   ///< adds the Euler angles about the object's own axes
};

enum class PathType : std::uint8_t { Linear, CatmullRom };
/// The plane a path is drawn in. It only matters for orienting along the path,
/// which no caller asks for, so positions are the same in every mode.
enum class PathMode : std::uint8_t { Full3D, TopDown2D, Sidescroller2D };

/// Characters shown in place of those a text tween has not written yet.
enum class ScrambleMode : std::uint8_t { None, Numerals, All };

/// A weak id of a tween; safe to keep and to use after the tween ended, but not
/// after its world is gone.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(const Tween& t);  // implicit, so a made tween can be kept as a handle

  /// Null once the tween is dead.
  Tween* get() const;
  bool isActive() const { return get() != nullptr; }
  bool isPlaying() const;
  void kill(bool complete = false);
  void complete(bool withCallbacks = true);
  explicit operator bool() const { return isActive(); }

 private:
  Tweens* owner_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// A path through points, walked at constant speed.
class TweenPath {
 public:
  /// `resolution` samples per segment measure its length (at least 1); `lead`,
  /// when given, is put before the points.
  void build(const std::vector<glm::vec3>& points, PathType type, int resolution, const glm::vec3* lead = nullptr);
  /// The point a fraction of the length along the path (clamped to 0..1).
  glm::vec3 pointAt(float fraction) const;
  float length() const { return lengths_.empty() ? 0.f : lengths_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }

 private:
  glm::vec3 segmentPoint(std::size_t segment, float u) const;
  std::vector<glm::vec3> points_;
  std::vector<float> lengths_;  ///< cumulative length at each sample
  PathType type_ = PathType::CatmullRom;
  int resolution_ = 10;
};

/// A punch's offset, as a fraction of the punch, at progress t in 0..1: it
/// swings `vibrato` half-waves towards and against the punch, fading to 0 at
/// t = 1; swings against it are scaled by `elasticity` (0..1).
float punchWave(float t, int vibrato, float elasticity);

class Tween {
 public:
  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- modifiers (before the tween starts) --------------------------------
  Tween& setEase(Ease ease);
  /// See evaluate(Ease, t, overshootOrAmplitude, period).
  Tween& setEase(Ease ease, float overshootOrAmplitude, float period = 0.f);
  /// The curve maps progress 0..1 to the weight; it may overshoot.
  Tween& setEase(const AnimationCurve& curve);
  Tween& setDelay(float seconds);
  /// `loops` -1 loops for ever; 0 and 1 both play once.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  /// True runs on unscaled time, ignoring the time scale.
  Tween& setUpdate(bool unscaled);
  /// The key killTweensOf and the like find it by (default: what it animates).
  Tween& setTarget(const void* key);
  Tween& setId(int id);
  /// When the delay is over, before the first value is written.
  Tween& onStart(std::function<void()> fn);
  /// After each frame's value is written.
  Tween& onUpdate(std::function<void()> fn);
  /// After the end value is written, on the last frame or when completed.
  Tween& onComplete(std::function<void()> fn);

  // --- control ----------------------------------------------------------
  /// Ends it; with `complete` it first jumps to the end and runs onComplete.
  void kill(bool complete = false);
  /// Jumps to the end (the end of the current loop for endless loops), runs
  /// onComplete when asked, and ends it.
  void complete(bool withCallbacks = true);
  /// Writes the start value back (when it had started) and ends it.
  void rewind();
  /// Alive: neither killed nor completed.
  bool isActive() const { return alive_; }
  /// Alive and past its delay.
  bool isPlaying() const { return alive_ && started_; }

  float duration() const { return duration_; }
  float delay() const { return delay_; }
  /// Seconds since it was made, the delay included.
  float elapsed() const { return elapsed_; }
  int completedLoops() const { return completedLoops_; }
  const void* target() const { return key_; }
  int id() const { return id_; }
  TweenHandle handle() const { return TweenHandle(*this); }

 private:
  friend class Tweens;
  friend class TweenHandle;
  using Capture = void (*)(Tween&);
  using Apply = void (*)(Tween&, float eased);

  float easedAt(float position) const;
  void reset();
  /// A modifier called through a stale reference marks the free slot, so the
  /// next tween made there starts from a clean one.
  void noteWrite() {
    if (!alive_) writtenWhileFree_ = true;
  }

  Tweens* owner_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
  bool alive_ = false;
  bool writtenWhileFree_ = false;
  bool started_ = false;
  bool unscaled_ = false;
  bool hasFrom_ = false;      ///< the start value was given, not read
  bool incremental_ = true;   ///< Incremental loops shift start_ and end_
  bool guarded_ = false;          ///< dies when guard_ reads absent
  bool materialGuarded_ = false;  ///< dies when material_ expires
  bool local_ = false;
  bool useCurve_ = false;
  bool easeParams_ = false;
  Ease ease_ = Ease::Unset;
  LoopType loopType_ = LoopType::Restart;
  RotateMode rotateMode_ = RotateMode::Fast;
  ScrambleMode scramble_ = ScrambleMode::None;
  bool richText_ = true;
  bool fadeOut_ = true;
  std::uint64_t firstFrame_ = 0;
  float duration_ = 0.f;
  float delay_ = 0.f;
  float elapsed_ = 0.f;
  float easeA_ = kDefaultOvershoot;
  float easeP_ = 0.f;
  int loops_ = 1;
  int completedLoops_ = 0;
  int shiftedLoops_ = 0;
  int id_ = 0;
  int axis_ = 0;  ///< the one axis of single-axis tweens
  int vibrato_ = 10;
  int shakePoints_ = 2;  ///< jumps in the whole shake, the return to rest included
  float elasticity_ = 1.f;
  float randomness_ = 90.f;
  std::uint64_t seed_ = 0;
  AnimationCurve curve_;
  const void* key_ = nullptr;
  void* target_ = nullptr;
  Ref<Object> guard_;
  GameObject* ownerObject_ = nullptr;  ///< compared only, never followed
  std::weak_ptr<Material> material_;
  Capture capture_ = nullptr;
  Apply apply_ = nullptr;
  glm::vec4 start_{0.f};
  glm::vec4 end_{0.f};
  glm::quat startRot_{1.f, 0.f, 0.f, 0.f};
  glm::quat endRot_{1.f, 0.f, 0.f, 0.f};
  TweenPath path_;
  std::vector<glm::vec3> pathPoints_;
  PathType pathType_ = PathType::CatmullRom;
  PathMode pathMode_ = PathMode::Full3D;
  int resolution_ = 10;
  std::string name_;       ///< material property
  std::string text_;       ///< text tween target
  std::string fromText_;   ///< text tween start
  std::string scratch_;    ///< reused text buffer
  int visibleChars_ = 0;
  std::function<glm::vec4()> get_;
  std::function<void(const glm::vec4&)> set_;
  std::function<void()> onStart_;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
};

class Tweens : public Service {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  /// Room for `slots` tweens at once, made now (a level's start calls it with
  /// what the level can run at once). The new slots go after every free one,
  /// as slots grown one at a time would.
  void reserve(std::size_t slots);

  void update() override;
  void onObjectDestroyed(GameObject& obj) override;

  // --- transforms ---------------------------------------------------------
  Tween& doMove(Transform& t, const glm::vec3& to, float duration);
  Tween& doMoveX(Transform& t, float to, float duration);
  Tween& doMoveY(Transform& t, float to, float duration);
  Tween& doMoveZ(Transform& t, float to, float duration);
  Tween& doLocalMove(Transform& t, const glm::vec3& to, float duration);
  Tween& doLocalMoveX(Transform& t, float to, float duration);
  Tween& doLocalMoveY(Transform& t, float to, float duration);
  Tween& doLocalMoveZ(Transform& t, float to, float duration);
  /// Euler angles in degrees.
  Tween& doRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
  Tween& doLocalRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
  /// Local scale.
  Tween& doScale(Transform& t, float to, float duration);
  Tween& doScale(Transform& t, const glm::vec3& to, float duration);
  Tween& doScaleX(Transform& t, float to, float duration);
  Tween& doScaleY(Transform& t, float to, float duration);
  Tween& doScaleZ(Transform& t, float to, float duration);

  // Punches swing the local value about its start and end on it exactly; see
  // punchWave for `vibrato` and `elasticity`. Rotation punches are in degrees.
  Tween& doPunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                         float elasticity = 1.f);
  Tween& doPunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.f);
  Tween& doPunchRotation(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                         float elasticity = 1.f);
  // Shakes jump the local value to random points within `strength` of its
  // start, `vibrato` times a second, and end on the start exactly. Each new
  // point lies roughly opposite the last, spread by up to `randomness`
  // degrees; with `fadeOut` the points shrink towards the end.
  Tween& doShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                         float randomness = 90.f, bool fadeOut = true);
  Tween& doShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                         float randomness = 90.f, bool fadeOut = true);
  Tween& doShakeScale(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.f, bool fadeOut = true);
  /// World position along the points at constant speed. The path starts from
  /// the object's position when that is not already the first point.
  Tween& doPath(Transform& t, const std::vector<glm::vec3>& points, float duration,
                PathType type = PathType::CatmullRom, PathMode mode = PathMode::Full3D, int resolution = 10);

  // --- widgets, renderers, materials -----------------------------------------
  Tween& doFade(Image& target, float alpha, float duration);
  Tween& doFade(Text& target, float alpha, float duration);
  Tween& doFade(SpriteRenderer& target, float alpha, float duration);
  Tween& doFade(TextMesh& target, float alpha, float duration);
  Tween& doFade(CanvasGroup& target, float alpha, float duration);
  /// The main colour's alpha.
  Tween& doFade(Material& target, float alpha, float duration);
  Tween& doColor(Image& target, const Color& to, float duration);
  Tween& doColor(Text& target, const Color& to, float duration);
  Tween& doColor(SpriteRenderer& target, const Color& to, float duration);
  Tween& doColor(TextMesh& target, const Color& to, float duration);
  /// The main colour.
  Tween& doColor(Material& target, const Color& to, float duration);
  Tween& doFloat(Material& target, std::string_view property, float to, float duration);
  Tween& doFillAmount(Image& target, float to, float duration);
  Tween& doValue(Slider& target, float to, float duration);
  /// Writes whole numbers from `from` to `to`. With `scramble` it instead
  /// writes the end number digit by digit with random numerals in the digits
  /// not written yet.
  Tween& doCounter(Text& target, int from, int to, float duration, bool scramble = false);
  /// Writes `to` over the current text character by character (typewriter):
  /// the part not written yet shows the rest of the old text, or random
  /// characters when scrambling. With `richText`, tags are copied whole, never
  /// counted as characters, and the tags after the written part are kept at
  /// the end so the markup stays balanced.
  Tween& doText(Text& target, std::string to, float duration, bool richText = true,
                ScrambleMode scramble = ScrambleMode::None);

  // --- any value ------------------------------------------------------------
  // The getter is read when the tween starts; the setter gets each value.
  Tween& to(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween& to(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& end,
            float duration);
  Tween& to(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
            float duration);
  /// From a given start value.
  Tween& to(float start, float end, std::function<void(float)> setter, float duration);

  // --- control ----------------------------------------------------------------
  /// Every tween whose target key is `key`; returns how many.
  int killTweensOf(const void* key, bool complete = false);
  int completeTweensOf(const void* key, bool withCallbacks = true);
  int rewindTweensOf(const void* key);
  int killById(int id, bool complete = false);
  /// Every tween on the object's transform and components (not its children).
  int killTweensOn(const GameObject& obj, bool complete = false);
  void killAll(bool complete = false);
  /// Live tweens with that target key.
  int tweensOf(const void* key) const;
  /// Live tweens past their delay.
  int playingCount() const;
  /// Live tweens, delayed ones included.
  int activeCount() const;

  Tween* get(std::uint32_t index, std::uint32_t generation);
  /// The generator of shakes and scrambles; its own stream, so tweens never
  /// shift the game's random draws.
  Random& random() { return random_; }
  void seedRandom(std::uint64_t seed) { random_.seed(seed); }

 private:
  friend class Tween;
  using Capture = Tween::Capture;
  using Apply = Tween::Apply;
  Tween& acquire(float duration, Capture capture, Apply apply, void* target, const void* key);
  Tween& acquireOn(Transform& t, float duration, Capture capture, Apply apply);
  Tween& acquireOn(Component& c, float duration, Capture capture, Apply apply);
  Tween& acquireOn(Material& m, float duration, Capture capture, Apply apply);
  Tween& invalid(const char* what);
  Tween& punch(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity, Capture c,
               Apply a);
  Tween& shake(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
               bool fadeOut, Capture c, Apply a);
  Tween& rotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode, bool local);
  void advance(Tween& t, float dt);
  void begin(Tween& t, bool withCallbacks);
  void finish(Tween& t, bool withCallbacks);
  void release(Tween& t);
  void compact();
  struct Busy;

  World& world_;
  std::deque<Tween> pool_;
  /// A live tween's slot and the object it animates (null for a material or
  /// a bare value), kept here so a search by object does not read every slot.
  struct Live {
    std::uint32_t index;
    const GameObject* owner;
  };
  std::vector<Live> live_;  ///< in creation order
  std::vector<std::uint32_t> free_;
  Tween invalid_;  ///< handed out for refused requests; never live
  Random random_;
  int busy_ = 0;  ///< inside the service: dead slots wait to be recycled
  bool dirty_ = false;
};

/// The current world's tween service.
Tweens& tweens();
Tweens& tweens(World& world);

}  // namespace engine
