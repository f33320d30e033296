#pragma once
// The dialogue window's portraits: a slot (`NPCBehaviour`) holds at most one
// portrait (`AnimationNPcBehaviour`), lit while its character speaks. A
// portrait is our own drawing: a tinted panel with the character's initial,
// its expression the name of the pose it plays.
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class Image;
}

class AnimationNPcBehaviour : public engine::Component {
 public:
  /// The character number as the story numbers it: 2 Zazor, 3 Revera,
  /// 4 Dizaro, 5 Vozov; Redazerer's portrait keeps 1.
  int npcID = 1;
  engine::Ref<engine::Image> skletonNPC;
  std::string animation = "Idle";
  bool lit = false;

  void UpdateNPCAnimation(int expression);
  void EnableNPC();
  void DisableNPC();

  /// The pose of `expression` in the table of the portrait `npcID`;
  /// unlisted numbers (0 included) give "Idle".
  static std::string_view expression(int npcID, int expression);
  /// The portrait number a story character number shows: 2 to 5 as they
  /// stand, any other Redazerer's (1).
  static int portraitOf(int characterNumber) { return characterNumber >= 2 && characterNumber <= 5 ? characterNumber : 1; }
  static engine::Color tintOf(int npcID);
};

class NPCBehaviour : public engine::Component {
 public:
  engine::Ref<engine::GameObject> skletoNPC;  ///< the portrait now in the slot
  bool isActive = false;

  /// The portrait template of a character number.
  static std::string GetNPCtoResources(int characterNumber);
  /// Builds the portrait of `characterNumber` as a child of the slot,
  /// marked with the initial of `name`.
  AnimationNPcBehaviour& load(int characterNumber, const std::string& name = {});
  AnimationNPcBehaviour* portrait() const;
  void ActiveNpc();
  void disableNPC();
  /// Destroys the slot's portraits but one named `keep` (empty: none kept).
  void empty(std::string_view keep = {});
};
