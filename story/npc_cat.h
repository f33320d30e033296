#pragma once
// NPCCat: Ravav, the pet cat. Twelve animation states with their sounds (it
// never speaks in the bubble), a run speed for the scenes where it dashes,
// and a lean of its body on the stairs.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "story/third_person_character.h"

enum class CatState : std::int32_t {
  Affectionate_idle = 0, Affectionate_sit, Eat, Idle, LickLegs, Run, Walk, Scratch, Shake, Sitting, Snuggle, Fear
};
inline constexpr int kCatStates = 12;

class NPCCat : public ThirdPersonCharacter {
 public:
  struct StateRow {
    std::string_view trigger, boolean;
    float length;           ///< negative leaves `animationTime`
    std::string_view clip;  ///< empty: no clip request; "meow0"/"meow1" are the meow list's entries
    float delay, volume;
    bool loop;
  };
  static const StateRow& row(CatState state);
  /// The up axis of the cat's model normally and on the stairs.
  static constexpr glm::vec3 kNormalUp{0.f, 0.9f, -0.5f};
  static constexpr glm::vec3 kStairsUp{-0.4f, 0.9f, 0.f};

  float oldSpeed = 1.f;
  float runSpeed = 2.f;

  NPCCat() { npcID = NPC_ID::Ravav; }
  void SetState(CatState state);
  /// Takes a number from story data: outside 0 to 11 only resets.
  void SetState(int state);
  void RandomState(std::initializer_list<CatState> states);
  void Run() { speed = runSpeed; }
  void MoveToProp(const PropSpot& prop);
  void ResetRotationOnStairs();
  void Animation_RandomIdleActions() override;
  void ResetAnimatorValues() override;
  void EnterWalkState() override { SetState(speed > oldSpeed ? CatState::Run : CatState::Walk); }
  void TeleportOut() override;
  /// The rotation that turns the up axis `from` onto `to`, the shortest way.
  static glm::quat upOnto(const glm::vec3& from, const glm::vec3& to);

  void awake() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 protected:
  void DestinationReached() override;
  void ResetValues() override;
  void UpdateBlendTreeAnimatorParameters(float) override {}

 private:
  void lean(float modelY, const glm::vec3& up);
};
