#pragma once
// The dialogue window's portraits: a slot (`NPCBehaviour`) holds at most one
// portrait (`AnimationNPcBehaviour`), lit while its character speaks. A
// portrait is made from its template "NPCAnimateUI/UI_IMG_<name>": a bust of
// ours whose graphic plays the line's expression, a picture of that face
// ("<template>/<expression>") that sways as its animation runs.
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class Image;
class SkeletonAnimation;
class World;
}  // namespace engine

class AnimationNPcBehaviour : public engine::Component {
 public:
  /// The character number as the story numbers it: 2 Zazor, 3 Revera,
  /// 4 Dizaro, 5 Vozov; Redazerer's portrait keeps 1.
  int npcID = 1;
  /// The graphic that is tinted, scaled and animated.
  engine::Ref<engine::Image> skletonNPC;
  engine::Ref<engine::SkeletonAnimation> skeleton;
  /// The template's path; the expressions' pictures lie under it.
  std::string pictures;
  std::string animation = "Idle";
  bool lit = false;

  /// Seconds the lit and dimmed scales take.
  static constexpr float kLightSeconds = 0.2f;
  /// The listener is greyed to 123 of 255.
  static constexpr float kDim = 123.f / 255.f;

  void UpdateNPCAnimation(int expression);
  /// Plays the named expression, looping; an unknown name plays "Idle".
  void SetExpression(std::string_view name);
  void EnableNPC();
  void DisableNPC();

  /// The pose of `expression` in the table of the portrait `npcID`;
  /// unlisted numbers (0 included) give "Idle".
  static std::string_view expression(int npcID, int expression);
  /// Every expression of the portrait `npcID`'s table, "Idle" first.
  static std::span<const std::string_view> expressions(int npcID);
  /// The portrait number a story character number shows: 2 to 5 as they
  /// stand, any other Redazerer's (1).
  static int portraitOf(int characterNumber) { return characterNumber >= 2 && characterNumber <= 5 ? characterNumber : 1; }
  /// The graphic's lit or dimmed scale; Zazor and Revera face the other way.
  static glm::vec3 scaleOf(int npcID, bool lit);
};

class NPCBehaviour : public engine::Component {
 public:
  engine::Ref<engine::GameObject> skletoNPC;  ///< the portrait now in the slot
  bool isActive = false;

  /// The portrait template of a character number.
  static std::string GetNPCtoResources(int characterNumber);
  /// Makes the portrait of `characterNumber` from its template as a child of the slot.
  AnimationNPcBehaviour& load(int characterNumber);
  AnimationNPcBehaviour* portrait() const;
  void ActiveNpc();
  void disableNPC();
  /// Destroys the slot's portraits but one named `keep` (empty: none kept).
  void empty(std::string_view keep = {});
};

namespace portraits {
/// The five portrait templates, registered with the world once.
void registerTemplates(engine::World& world);
}  // namespace portraits
