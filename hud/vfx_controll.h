#pragma once
// VFXControll, the level's particle registry on the scene object "VFXControll":
// effect templates by name, block colours by colour code, spawn helpers, the
// world-to-interface point conversion and the goal-progress flight. The scene
// owns the templates; each created effect belongs to the scene and removes
// itself as its template dictates. An effect made only of particles and
// pictures that would destroy itself when done is put away instead and shown
// again by the next spawn of its template. The level's first frame makes what
// the level can show at once, read from its tower and the player's progress
// (which pieces can appear), so a level in play makes new effects only beyond
// that or where its spawner gives one a path or a later removal. With the
// preference "vfx" = 1 its first frame swaps the classic block and piece
// effects for `emptyPart`.
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {
struct AudioClip;
class Canvas;
class GameObject;
class Transform;
struct Template;
}  // namespace engine

class VFXControll : public engine::Component {
 public:
  using TemplateRef = const engine::Template*;

  // Block colours, by colour code 0 to 5 in this order.
  engine::Color YellowBlockColor = engine::Color::yellow;
  engine::Color RedBlockColor = engine::Color::red;
  engine::Color BlueBlockColor = engine::Color::blue;
  engine::Color PurpleBlockColor = engine::Color::magenta;
  engine::Color GreenBlockColor = engine::Color::green;
  engine::Color OrangeBlockColor{1.f, 0.5f, 0.f, 1.f};

  // Interface effects.
  TemplateRef VFX_UI_Boosters_ShowAvailable = nullptr;
  TemplateRef VFX_UI_Complete_Objective = nullptr;
  TemplateRef VFX_UI_Lives_HeartFeedback = nullptr;
  TemplateRef VFX_UI_Lives_HeartPath = nullptr;

  // Block and piece effects.
  TemplateRef VFX_InGame_Block_Break = nullptr;
  TemplateRef VFX_InGame_CoinsExplosion = nullptr;
  TemplateRef VFX_InGame_Pillow_ColoredFeathers = nullptr;
  TemplateRef VFX_InGame_BubbleBlock_SpawnBubbles = nullptr;
  TemplateRef VFX_InGame_LightBlock_Destroy = nullptr;
  TemplateRef VFX_InGame_Suitcase_Grabbed = nullptr;
  TemplateRef VFX_InGame_Pillow_Feathers = nullptr;
  TemplateRef VFX_InGame_BubbleBlock_DestroyBubbles = nullptr;
  TemplateRef VFX_InGame_ConcreteBlock_Destroy = nullptr;

  // Power-up effects.
  TemplateRef VFX_Specials_Spawn = nullptr;
  TemplateRef VFX_Specials_SpecialIsActive = nullptr;
  TemplateRef VFX_Specials_ComboActivated = nullptr;
  TemplateRef VFX_Specials_ComboBlockPressed = nullptr;
  TemplateRef VFX_Specials_Rocket_Launch = nullptr;
  TemplateRef VFX_Specials_Rocket_Cross = nullptr;
  TemplateRef VFX_Specials_Rocket_Big = nullptr;
  TemplateRef VFX_Specials_Bomb_Small = nullptr;
  TemplateRef VFX_Specials_Bomb_Big = nullptr;
  TemplateRef VFX_Specials_BombExplosion_Small = nullptr;
  TemplateRef VFX_Specials_BombExplosion_Big = nullptr;
  TemplateRef VFX_Specials_RollerSwirl = nullptr;
  TemplateRef VFX_Specials_WinGameSpawn = nullptr;
  TemplateRef particleLaserAuto = nullptr;    ///< an automatic laser's projectile
  TemplateRef particleLaserManual = nullptr;  ///< a manual laser's projectile

  // Classic effects.
  TemplateRef particleOnDestroyBlock = nullptr;
  std::vector<TemplateRef> particleOnDestroyBlockByColor;  ///< by block colour code
  TemplateRef particleOnOpenClose = nullptr;
  TemplateRef powHitBlock = nullptr;
  TemplateRef shovel = nullptr;
  TemplateRef hammer = nullptr;
  TemplateRef drillSmoke = nullptr;
  TemplateRef particleFireWorkEnd = nullptr;
  TemplateRef paperPlane = nullptr;
  TemplateRef paperPlaneFly = nullptr;
  TemplateRef paperPlaneCrash = nullptr;
  TemplateRef particleBlockHit = nullptr;
  TemplateRef particleDestroyBall = nullptr;
  TemplateRef particleOpenWorld = nullptr;
  TemplateRef particleOnDestroyRope = nullptr;
  TemplateRef particleOpenBbomb = nullptr;
  TemplateRef particleOpenBchameleon = nullptr;
  TemplateRef particleOpenRandObject = nullptr;
  TemplateRef particleOnSewing = nullptr;
  TemplateRef particleOnSandClock = nullptr;
  TemplateRef particleOnMatchOpen = nullptr;
  TemplateRef particleOnIceMake = nullptr;
  TemplateRef particleOnBallonInflate = nullptr;
  TemplateRef particleOnBallonDestroy = nullptr;
  TemplateRef particleOnBallonFree = nullptr;
  TemplateRef particleOpenReward = nullptr;
  TemplateRef particleDestroyReward = nullptr;
  TemplateRef particleOpenBox = nullptr;
  TemplateRef particleDestroyBbomb = nullptr;
  TemplateRef particleSafetyPinHit = nullptr;
  TemplateRef particleOnDestroyBar = nullptr;
  TemplateRef particleOpenRandBlock = nullptr;
  TemplateRef particleTurtle = nullptr;
  TemplateRef particleChiken = nullptr;
  TemplateRef updateConditionPrefab = nullptr;
  TemplateRef achiveStarPrefab = nullptr;
  TemplateRef voodieSpawn = nullptr;
  TemplateRef doQuenlor = nullptr;

  /// An effect that shows nothing; replaces templates under the low-effects setting.
  TemplateRef emptyPart = nullptr;
  /// The level HUD's canvas object; parent of interface effects.
  engine::Ref<engine::GameObject> hUD;

  // The goal-progress flight's destination and pace come from the level camera
  // rig (its hint target) and the level HUD (its refresh delay), which bind them.
  /// Null when no target can be named; the particle then stays where it spawned.
  std::function<engine::Transform*()> hintTarget;
  float delayForUpdate = 0.25f;  ///< seconds; the flight lasts 1.2 times this
  /// The flight's sound when the level has no sound controller, played at
  /// volume 0.1 at most once per 0.1 s of game time.
  const engine::AudioClip* conditionTravel = nullptr;

  /// The low-effects swap.
  void start() override;
  /// In the level's first frame (the tower stands by then): what the level
  /// can show at once made ready, once.
  void update() override;

  /// Makes instances of `t` and puts them away until `count` are at hand, so
  /// the first moves of a level find the effects they show ready. Only for
  /// effects that put themselves away.
  void prepare(TemplateRef t, int count);

  /// The block colour of a colour code 0 to 5; white (with a log line) otherwise.
  engine::Color blockColor(int colourCode) const;

  // Spawn helpers. Each returns the created effect's transform, or null (with a
  // log line) for a missing template.
  engine::Transform* InstantiateParticle(TemplateRef t, const glm::vec3& position, const glm::vec3& eulerDegrees);
  /// Under `parent`, keeping the world position and rotation.
  engine::Transform* InstantiateParticle(TemplateRef t, const glm::vec3& position, const glm::vec3& eulerDegrees,
                                         engine::GameObject* parent);
  engine::Transform* InstantiateParticle(TemplateRef t, const glm::vec3& position, const glm::quat& rotation);
  engine::Transform* InstantiateParticle(TemplateRef t, const glm::vec3& position, const glm::quat& rotation,
                                         engine::GameObject* parent);
  /// Under `parent` with the given local position, rotation and scale.
  engine::Transform* InstantiateLocalParticle(TemplateRef t, const glm::vec3& position, const glm::quat& rotation,
                                              const glm::vec3& startSize, engine::GameObject* parent);
  /// Under `parent` at its origin, unrotated, scale one.
  engine::Transform* InstantiateAndResetParticle(TemplateRef t, engine::GameObject* parent);

  /// The world point on the canvas where a world point shows: through the main
  /// camera to the screen, into the canvas's rectangle through the canvas's own
  /// camera, back to world space at depth 0.
  glm::vec3 worldToUISpace(const engine::Canvas& canvas, const glm::vec3& worldPos) const;

  /// The goal-progress particle: from the interface point over `spawnPos` to the
  /// hint target in 1.2 × `delayForUpdate` seconds, easing in (cubic).
  engine::Transform* spawnUpdateConditionParticle(const glm::vec3& spawnPos);

 private:
  struct EffectPool {
    TemplateRef t = nullptr;
    bool reusable = false;   ///< its instances put themselves away when done
    glm::vec3 scale{1.f};    ///< the template's own root scale, once a root was made
    bool knowsScale = false;
    std::vector<engine::Ref<engine::GameObject>> made;
    /// made[0, inUseBelow) were all alive and shown when the objects'
    /// departures stood at inUseAt: while they still do, a search starts there.
    std::size_t inUseBelow = 0;
    std::uint64_t inUseAt = 0;
  };
  /// An instance of `t` as World::instantiate makes one: a root at the world
  /// pose, or under `parent` at the local pose with `localScale`.
  engine::GameObject* spawn(TemplateRef t, engine::GameObject* parent, const glm::vec3& position,
                            const glm::quat& rotation, const glm::vec3* localScale);
  EffectPool* poolOf(TemplateRef t);
  /// A new instance, kept by the pool when its kind can put itself away.
  engine::GameObject* make(EffectPool*& pool, TemplateRef t, engine::GameObject* parent, const glm::vec3& position,
                           const glm::quat& rotation, const glm::vec3* localScale);
  engine::Transform* placed(engine::GameObject* made, const char* operation) const;
  /// The common set, the pieces' effects the player's progress allows, and
  /// the bursts of the obstacles on the tower.
  void prepareLevel();
  std::vector<EffectPool> pools_;
  bool prepared_ = false;
  double lastTravelSound_ = -1.0;  ///< game seconds; negative before the first
};
