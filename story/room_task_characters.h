#pragma once
// The room characters as the home's task scenes reach them: a component on
// the character manager's object, over its manager.
#include "engine/component.h"
#include "engine/object.h"
#include "home/task_characters.h"

class NPCManager;
class ThirdPersonCharacter;

class RoomTaskCharacters : public engine::Component, public TaskCharacters {
 public:
  engine::Ref<NPCManager> manager;

  /// The scene points' frame: their right runs into the room and their up
  /// along it, so a household lined up on a point stands along the floor.
  static glm::quat scenePointFrame();

  void AllowUserInteraction(bool allow) override;
  bool IsPrincipalNPCNearTaskArea(const glm::vec3& taskArea) const override;
  std::optional<TaskPlace> scenePoint(ScenePoint which) const override;
  engine::GameObject* GetNPCPerson(TaskNPC id) override;
  engine::GameObject* GetNPCCat(TaskNPC id) override;
  std::vector<std::optional<TaskNPC>> AvailableNPCPersons(int limit) const override;
  void TeleportOut(TaskNPC id) override;
  void TeleportIn(TaskNPC id, const glm::vec3& position, const glm::vec3& lookAt) override;
  bool TeleportInAtProp(TaskNPC id, int propID) override;
  std::vector<TaskPlace> standPoints(int propID) const override;
  void EnableOrDisableCharacters(bool enable, TaskNPC except) override;
  void TeleportNPCsToProp(int propID, int unlock) override;
  bool SetTarget(TaskNPC id, const glm::vec3& destination, const glm::vec3& lookAt,
                 std::function<void()> arrived) override;
  void PlaceAtExitOrEntrancePosition(TaskNPC id) override;
  void CancelPatrol(TaskNPC id) override;
  void Run(TaskNPC id) override;
  void SetState(TaskNPC id, TaskPose pose) override;
  void SetState(TaskNPC id, TaskCatPose pose) override;
  void HideDialog(TaskNPC id) override;
  void LookAtSmooth(TaskNPC id, const glm::vec3& point) override;
  void PlayClipDelayed(TaskNPC id, std::string_view clip, float delay, float volume, bool loop, float pitch) override;
  engine::GameObject* LoadTaskProp(TaskNPC id, std::string_view name, const glm::vec3& localPosition,
                                   const glm::vec3& localRotation, bool useOnRightHand) override;
  void DestroyAllTaskProp(TaskNPC id) override;
  void RoomsChanged() override;
  void ShowFood(engine::GameObject& tool) override;
  void HideFood(engine::GameObject& tool) override;
  void MoveToProp(TaskNPC id, int propID, int version) override;
  void NPCsAnimationsWhileEditingProp(int unlock) override;
  std::optional<glm::vec3> walkingTo(TaskNPC id) const override;
  void TeleportToPropInView(TaskNPC id) override;

 private:
  /// The loaded character of `id`, none when it is not in the room (nothing is made).
  ThirdPersonCharacter* loaded(TaskNPC id) const;
};
