#pragma once
// NPCManager: the room characters, on the object "NPCManager". It makes them
// from their templates on demand ("Prefabs/Characters/<name>"), keeps them in
// one ordered list, stores their identities and places and puts them back when
// the home opens, plays the main character's greeting, hides and shows them
// as windows open and close, sends groups of them to props, and holds the
// home's user-interaction gate (camera, prop choice, patrol and bubbles).
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "shell/home_services.h"
#include "story/room_layout.h"
#include "story/third_person_character.h"

class NPCPerson;
class NPCCat;

/// What the characters need of the home camera and the room editor; the
/// silent default completes a glide at once. The home scene installs the
/// real camera's.
class CharacterCamera {
 public:
  virtual ~CharacterCamera() = default;
  virtual void Init() {}
  /// Glides to (x, y) in `seconds`, then runs `done`.
  virtual void CenterCamera(const glm::vec3&, float /*seconds*/, std::function<void()> done) {
    if (done) done();
  }
  virtual void FollowNPC(ThirdPersonCharacter&) {}
  virtual void StopFollowNPC() {}
  virtual void CachePropsIntoCameraView() {}
  virtual void AllowUserCameraInteraction(bool) {}
  virtual void AllowUserPropInteraction(bool) {}
  /// Jumps to (x, y), keeping the depth, and refreshes the props in view.
  virtual void SetCameraPosition(const glm::vec3&) {}
  /// Tweens the orthographic size to `size` over `seconds`.
  virtual void ZoomCamera(float /*size*/, float /*seconds*/) {}
  virtual void RestartCameraSize() {}
  /// The pinch zoom's smallest size.
  virtual float zoomMin() const { return 2.f; }
  /// Whether `point` lies in the view, margins in viewport units.
  virtual bool OnScreen(const glm::vec3&, float /*left*/, float /*right*/, float /*bottom*/, float /*top*/) const {
    return true;
  }
  /// A position shake of the camera that fades out over `seconds`.
  virtual void ShakeCamera(float /*seconds*/) {}
  /// The prop remembers its version and takes its damaged one (4).
  virtual void SaveVersion_D(int /*propID*/) {}
  /// The prop takes version `version`, shown and stored.
  virtual void SaveVersion_X(int /*propID*/, int /*version*/) {}
  /// A particle of template `name` at a world point, turned by Euler degrees.
  virtual void InstantiateParticle(std::string_view /*name*/, const glm::vec3& /*position*/, const glm::vec3& /*rotation*/) {}
};

class NPCManager : public engine::Component, public HomeCharacters {
 public:
  using ActionIDCallback = std::function<void()>;

  /// The database's character numbers: 2 Zazor, 3 Revera, 4 Dizaro, 5 Vozov, 6 Ravav, other Redazerer.
  static NPC_ID GetNPCType(int databaseNumber);

  glm::vec3 exitPoint{0.f}, entrancePoint{0.f}, actionsPoint{0.f};
  std::vector<engine::Ref<ThirdPersonCharacter>> characters;
  std::vector<PropSpot> propsIntoCamera;
  bool allowUserInteraction = true;
  std::optional<std::vector<engine::Ref<NPCPerson>>> dynamicPersons;
  bool thereIsNarrative = false;
  CharacterCamera* camera = nullptr;  ///< none: the silent default
  /// The characters' own draws (patrol, lines, blinking, greeting), apart
  /// from the game's, so that watching the room changes no level.
  mutable engine::Random random;
  /// Departures under way end when characters hide (the story's actions).
  std::function<void()> endDepartures;

  /// The room the characters walk in: floor, props and scene points.
  void setRoom(const RoomLayout& layout);
  const RoomLayout& room() const { return room_; }
  const engine::NavFloor& floor() const { return floor_; }
  /// The room's prop of `propID`, none when it has none.
  const PropSpot* prop(int propID) const;

  ThirdPersonCharacter* GetNPC(NPC_ID id);
  NPCPerson* GetNPCPerson(NPC_ID id);
  NPCCat* GetNPCCat(NPC_ID id);
  bool CharacterExists(NPC_ID id) const;
  void RemoveNPC(NPC_ID id);
  static void StoreNPCUnlocked(NPC_ID id);
  /// Exactly `limitNpcs` (at least 1) entries: the persons in list order, then none.
  std::vector<NPCPerson*> AvailableNPCPersons(int limitNpcs) const;
  void UpdatePropsIntoCamera(std::vector<PropSpot> props, bool forceMovement);
  const PropSpot* GetRandomProp() const;
  void EnableOrDisableCharacters(bool enable, std::span<const NPC_ID> except);
  void StoreCharactersPositions() override;
  void LoadCharactersPositions(bool patrol, ActionIDCallback principalNPCFocusCompleted);
  void MoveNPCsToProp(const std::vector<ThirdPersonCharacter*>& npcs, const PropSpot& prop, ActionIDCallback completeAction);
  void CallOnCompleteAction();
  void TeleportNPCsToProp(const PropSpot& prop);
  void NPCsAnimationsWhileEditingProp(int propUnlock);
  void FinishEditingProp() {}
  bool IsPrincipalNPCNearTaskArea(const glm::vec3& taskArea) const;
  /// Moves `npc` to the second place; nothing with fewer than two characters
  /// or when `npc` is not held or is first.
  void SetNPCAtSecondPositionInArray(NPCPerson& npc);
  /// The greeting of the main character once the camera has centred on her.
  void Greeting();

  // HomeCharacters
  void AllowUserInteraction(bool allow) override;
  void EnableOrDisableCharacters(bool enable) override { EnableOrDisableCharacters(enable, {}); }
  void Init(bool narrative) override;
  void CelebrateAction() override;

  void onApplicationFocus(bool focus) override {
    if (!focus) StoreCharactersPositions();
  }

  /// Days since 0001-01-01 of a day-of-year count `stored` from before
  /// dates were kept, or `stored` itself when it already is one.
  static int storedDay(int stored, int today);

 private:
  engine::Routine SendNPCsToTarget(std::vector<engine::Ref<ThirdPersonCharacter>> npcs, PropSpot propTarget);
  void prepare(ThirdPersonCharacter& c);
  void compact();

  ActionIDCallback OnCompleteAction;
  RoomLayout room_;
  engine::NavFloor floor_;
};
