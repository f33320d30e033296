#pragma once
// What the home needs of the room characters: for the staged task scenes,
// looking them up, placing and walking them, their poses, tools and clips, the
// household's scene points and the player's interaction gate; for the room
// editor and the camera, the main character sent to a tapped prop, the
// persons' reactions to a design being chosen, and where she is walking. The
// silent default has no characters, so a scene that needs one ends at once;
// the home scene builder installs the room characters' own on the character
// manager's object.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

/// The room characters, by the characters' own id numbers.
enum class TaskNPC : std::int32_t { Redazerer = 0, Revera = 1, Zazor = 2, Vozov = 3, Ravav = 4, Dizaro = 5 };
/// The person poses the scenes set, by the persons' own state numbers.
enum class TaskPose : std::int32_t {
  Idle = 0, Chat = 3, Clap = 4, Diva = 5, Handle_bottom = 10, Handle_front = 11, Handle_up = 12, Pickup = 16,
  Point = 17, Think = 21, Tired = 22
};
/// The cat poses the scenes set, by the cat's own state numbers.
enum class TaskCatPose : std::int32_t { Affectionate_idle = 0, Eat = 2, Idle = 3, Shake = 8, Fear = 11 };

/// A point with its own frame; the scenes give offsets and look offsets in it.
struct TaskPlace {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 at(const glm::vec3& local) const { return position + rotation * local; }
  glm::vec3 right() const { return rotation * glm::vec3(1.f, 0.f, 0.f); }
};

class TaskCharacters {
 public:
  /// The room characters of the home now loaded (on the game controller's
  /// "NPCManager"); none outside the home.
  static TaskCharacters* ofHome();

  enum class ScenePoint : std::int32_t { actions = 0, entrance = 1, exit = 2 };

  virtual ~TaskCharacters() = default;
  /// Camera pan and zoom, prop touches and patrols on or off together.
  virtual void AllowUserInteraction(bool) {}
  /// The main character stands at most 2 units from `taskArea`.
  virtual bool IsPrincipalNPCNearTaskArea(const glm::vec3& /*taskArea*/) const { return false; }
  /// Where the household gathers, comes in and leaves; none without a room.
  virtual std::optional<TaskPlace> scenePoint(ScenePoint) const { return std::nullopt; }
  /// The person (made from its template when first asked); none for the cat or a missing template.
  virtual engine::GameObject* GetNPCPerson(TaskNPC) { return nullptr; }
  /// The cat; none for a person.
  virtual engine::GameObject* GetNPCCat(TaskNPC) { return nullptr; }
  /// Exactly `limit` entries: the first persons of the characters' list in order, then none.
  virtual std::vector<std::optional<TaskNPC>> AvailableNPCPersons(int limit) const {
    return std::vector<std::optional<TaskNPC>>(limit > 0 ? static_cast<std::size_t>(limit) : 0);
  }
  /// The characters who come from outside.
  virtual bool IsInvited(TaskNPC id) const { return id == TaskNPC::Vozov || id == TaskNPC::Dizaro; }
  virtual void TeleportOut(TaskNPC) {}
  /// Puts the character at `position`, turned at once to face `lookAt`, and shows it.
  virtual void TeleportIn(TaskNPC, const glm::vec3& /*position*/, const glm::vec3& /*lookAt*/) {}
  /// The stand points of the room's prop `propID` in order, each facing along its right axis; none when
  /// the characters' room lacks the prop.
  virtual std::vector<TaskPlace> standPoints(int /*propID*/) const { return {}; }
  /// Up to three persons take their stand points at the room's prop `propID` when it is locked (`unlock` 0).
  virtual void TeleportNPCsToProp(int /*propID*/, int /*unlock*/) {}
  /// Every character but `except` leaves the room, or comes back where it stood.
  virtual void EnableOrDisableCharacters(bool /*enable*/, TaskNPC /*except*/) {}
  /// At its own stand point of the room's prop `propID`; false (only shown) when the prop has none for it.
  virtual bool TeleportInAtProp(TaskNPC, int /*propID*/) { return false; }
  /// Walks to `destination`, faces `lookAt` there and runs `arrived` once on
  /// arrival; false, with no callback kept, when it cannot walk there.
  virtual bool SetTarget(TaskNPC, const glm::vec3& /*destination*/, const glm::vec3& /*lookAt*/,
                         std::function<void()> /*arrived*/) {
    return false;
  }
  /// Parked out of sight at the exit point, patrol cancelled.
  virtual void PlaceAtExitOrEntrancePosition(TaskNPC) {}
  virtual void CancelPatrol(TaskNPC) {}
  /// The cat runs until it next arrives.
  virtual void Run(TaskNPC) {}
  virtual void SetState(TaskNPC, TaskPose) {}
  virtual void SetState(TaskNPC, TaskCatPose) {}
  virtual void HideDialog(TaskNPC) {}
  /// Turns smoothly to face the point.
  virtual void LookAtSmooth(TaskNPC, const glm::vec3&) {}
  /// The character's own clip `clip` after `delay` seconds.
  virtual void PlayClipDelayed(TaskNPC, std::string_view /*clip*/, float /*delay*/, float /*volume*/, bool /*loop*/,
                               float /*pitch*/) {}
  /// A tool from the characters' tool templates, held in the right hand or put
  /// down beside the character (local position, Euler degrees); none when missing.
  virtual engine::GameObject* LoadTaskProp(TaskNPC, std::string_view /*name*/, const glm::vec3& /*localPosition*/,
                                           const glm::vec3& /*localRotation*/, bool /*useOnRightHand*/) {
    return nullptr;
  }
  /// Every tool the character was given shrinks away.
  virtual void DestroyAllTaskProp(TaskNPC) {}
  /// The rooms changed (one opened): the characters' floor is read again.
  virtual void RoomsChanged() {}
  /// The bowl's food grows in (0.2 s) or shrinks away (0.3 s).
  virtual void ShowFood(engine::GameObject& /*tool*/) {}
  virtual void HideFood(engine::GameObject& /*tool*/) {}

  /// The person leaves its round and walks to the room's prop `propID`,
  /// which shows `version`, and comments on it there.
  virtual void MoveToProp(TaskNPC, int /*propID*/, int /*version*/) {}
  /// The persons gathered at the prop being edited react to a design being
  /// chosen when the prop is locked (`unlock` 0).
  virtual void NPCsAnimationsWhileEditingProp(int /*unlock*/) {}
  /// The point the character is walking to; none while it stands.
  virtual std::optional<glm::vec3> walkingTo(TaskNPC) const { return std::nullopt; }
  /// A character in the room goes out and comes back in at a prop in view; nothing when it is not there.
  virtual void TeleportToPropInView(TaskNPC) {}
};
