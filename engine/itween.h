#pragma once
// The argument-table tween library: one call per animation on a scene object,
// its settings in an Args table. An ITween service advances them once a frame
// on game time.
//
//   ITween::Args a;
//   a.from = 0.f; a.to = 1.f; a.time = 0.2f; a.easeType = ITween::EaseType::easeOutCubic;
//   a.onUpdateName = "tweenOnUpdateCallBack"; a.onUpdateTarget = &spark;
//   ITween::valueTo(owner, a);
//
// Timing: the start value is read when the delay is over; a tween made during
// a frame first advances on the next one. Looping tweens wait their delay again
// before every repetition, never complete, and run until stopped. Punches and
// shakes work on local values and end on their start exactly. Tweens die with
// their object.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace engine {

class GameObject;
class Component;

/// A component that takes the values of value tweens by callback name.
class ITweenReceiver {
 public:
  virtual ~ITweenReceiver() = default;
  /// `name` is the tween's onUpdateName; return false when it is not yours.
  virtual bool onITweenUpdate(const std::string& name, float value) = 0;
};

class ITween : public Service {
 public:
  // The library's own names.
  enum class EaseType : std::uint8_t {
    linear,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    spring,  ///< rushes past the end and settles back
    punch,   ///< swings out and back to the start (see punchWave)
  };
  enum class LoopType : std::uint8_t { none, loop, pingPong };

  /// The ease of a table that names none.
  static constexpr EaseType kDefaultEase = EaseType::easeOutExpo;
  /// Half-waves of a punch; its swings back are full (elasticity 1).
  static constexpr int kPunchSwings = 5;

  struct Args {
    std::optional<glm::vec3> position;    ///< moveTo
    std::vector<glm::vec3> path;          ///< moveTo along these points instead
    bool moveToPath = true;               ///< path: start from the object, else jump to the first point
    std::optional<glm::vec3> scale;       ///< scaleTo
    std::optional<glm::vec3> rotation;    ///< rotateTo, Euler degrees
    std::optional<glm::vec3> amount;      ///< punches and shakes
    std::optional<glm::vec3> lookTarget;  ///< lookTo, a world point
    std::optional<Color> color;           ///< colorTo, colorFrom
    std::optional<float> alpha;           ///< fadeTo; also overrides colour's alpha
    float from = 0.f;                     ///< valueTo
    float to = 0.f;                       ///< valueTo
    float time = 1.f;                     ///< seconds per run
    float delay = 0.f;                    ///< seconds before each run
    EaseType easeType = kDefaultEase;
    LoopType loopType = LoopType::none;
    bool isLocal = false;  ///< moves and rotations in the parent's space
    std::function<void()> onStart;
    /// The value of a value tween; the eased progress of any other.
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    /// Also delivers onUpdate's value to every ITweenReceiver component of
    /// onUpdateTarget (the tween's object when null) under this name.
    std::string onUpdateName;
    GameObject* onUpdateTarget = nullptr;
  };

  explicit ITween(World& world);
  ~ITween() override;

  void update() override;
  void onObjectDestroyed(GameObject& obj) override;

  // Each returns false (with a log line) when the table lacks what it needs.
  static bool moveTo(GameObject& obj, const Args& args);
  static bool scaleTo(GameObject& obj, const Args& args);
  /// Each axis turns the short way.
  static bool rotateTo(GameObject& obj, const Args& args);
  static bool lookTo(GameObject& obj, const Args& args);
  /// The colour of the object's sprite renderer, else its renderer's own
  /// material's main colour, else its text mesh's colour.
  static bool colorTo(GameObject& obj, const Args& args);
  /// Shows `color` at once, then tweens back to the current colour.
  static bool colorFrom(GameObject& obj, const Args& args);
  static bool fadeTo(GameObject& obj, const Args& args);
  /// From `from` to `to`, delivered through onUpdate and onUpdateName.
  static bool valueTo(GameObject& owner, const Args& args);
  static bool punchPosition(GameObject& obj, const Args& args);
  static bool punchScale(GameObject& obj, const Args& args);
  /// A random offset within `amount` each frame, shrinking to none at the end.
  static bool shakePosition(GameObject& obj, const Args& args);
  /// Stops every argument-table tween of the object, leaving values as they are.
  static int stop(GameObject& obj);
  /// Live argument-table tweens of the object.
  static int count(const GameObject& obj);

  /// The eased weight of the library's ease at t in 0..1.
  static float evaluate(EaseType ease, float t);

  /// Makes room for this many tweens at once up front; they are handed out
  /// in the order the pool would have grown to them.
  void reserve(std::size_t records);
  /// Makes room for this many path moves of up to `points` points alive at once, so
  /// that starting one makes no heap block.
  void reservePaths(std::size_t paths, std::size_t points);

  int stopAll(const GameObject& obj);
  int countOf(const GameObject& obj) const;
  void seedRandom(std::uint64_t seed) { random_.seed(seed); }

 private:
  enum class Kind : std::uint8_t { Move, MovePath, Scale, Rotate, Look, Color, Value, PunchPosition, PunchScale, Shake };
  enum class ColorSink : std::uint8_t { None, Sprite, Material, TextMesh };
  struct Record {
    std::uint32_t generation = 0;
    bool alive = false;
    bool started = false;
    bool reverse = false;  ///< a ping-pong run going back
    bool warned = false;   ///< the missing receiver was reported
    bool isLocal = false;
    bool moveToPath = true;
    bool hasReceiverTarget = false;
    std::uint8_t colorMode = 0;  ///< 0 to a colour, 1 to an alpha, 2 from a colour
    Kind kind = Kind::Value;
    ColorSink sink = ColorSink::None;
    EaseType ease = kDefaultEase;
    LoopType loop = LoopType::none;
    std::uint64_t firstFrame = 0;
    float time = 1.f;
    float delay = 0.f;
    float elapsed = 0.f;  ///< since the current run began, its delay included
    Ref<GameObject> guard;
    GameObject* owner = nullptr;  ///< compared only, never followed
    Ref<Component> colorComponent;
    std::weak_ptr<Material> material;
    glm::vec4 start{0.f};
    glm::vec4 end{0.f};
    glm::quat startRot{1.f, 0.f, 0.f, 0.f};
    glm::quat endRot{1.f, 0.f, 0.f, 0.f};
    std::uint32_t pathRoom = kNoPathRoom;  ///< a path move's points and path
    std::function<void()> onStart;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    std::string onUpdateName;
    Ref<GameObject> receiver;
  };
  struct Busy;
  static constexpr std::uint32_t kNoPathRoom = 0xffffffffu;
  // Kept with their room between path moves: a record is reset whole when reused.
  struct PathRoom {
    std::vector<glm::vec3> points;
    TweenPath path;
  };
  std::uint32_t takePathRoom();

  Record* make(GameObject& obj, Kind kind, const Args& args);
  void begin(Record& r);
  void apply(Record& r, float progress, bool last);
  void deliver(Record& r, float value);
  bool bindColor(GameObject& obj, Record& r);
  Color readColor(const Record& r) const;
  void writeColor(Record& r, const Color& c);
  void release(Record& r);
  void compact();

  World& world_;
  std::deque<Record> pool_;
  std::vector<std::uint32_t> live_;
  std::vector<std::uint32_t> free_;
  std::vector<PathRoom> pathRooms_;
  std::vector<std::uint32_t> freePathRooms_;
  Random random_;
  int busy_ = 0;
  bool dirty_ = false;
};

/// Kills every tween of both libraries on the object's transform and its
/// components (not its children), without callbacks; returns how many.
int killAllOn(GameObject& obj);

}  // namespace engine
