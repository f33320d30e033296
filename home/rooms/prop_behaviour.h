#pragma once
// PropBehaviour: a piece of the flat that tasks and the player can change. It
// shows one of its versions (-1 absent, 0 the initial look, 1-3 the designs,
// 4 damaged), keeps whether the player may choose its design (`unlock` 1),
// pulses while it is edited, plays a short place or remove sequence, and
// stores its version through the data facade. Cascade props follow every
// change; a prop reached twice in one cascade changes once.
//
// Looks are sprites at "<spritesPath><roomId>/Version_<v>/<propId>"; a wall or
// floor shows its look on its parent's sprite.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"

class DataManager;
class RoomSoundControl;
class RoomVFXControl;

/// A prop's box in its room, in room units: x along the room, y up from the
/// floor, z into the room. The floor-or-wall test and the bottom centre read it.
class IsoBox : public engine::Component {
 public:
  glm::vec3 minCorner{0.f};
  glm::vec3 size{1.f};
  /// The world point of the room's origin (floor, left).
  glm::vec3 origin{0.f};
  glm::vec3 toWorld(const glm::vec3& iso) const { return origin + glm::vec3(iso.x, iso.y, 0.f); }
};

enum class Type_repair { SetVersionA = 0, DeleteProp = 1, NoChanges = 2 };

class PropBehaviour : public engine::Component {
 public:
  static constexpr int kAbsent = -1;
  static constexpr int kDamaged = 4;

  int propId = 0;
  bool wallOrFloor = false;
  std::vector<engine::Ref<PropBehaviour>> cascadeProps;
  std::vector<engine::Ref<engine::GameObject>> helpers;
  int version = 0;
  int unlock = 0;
  bool punchEffect = true;
  int handsPosition = 0;  ///< 1 front, 2 up, else bottom
  engine::Ref<engine::GameObject> decalsVersionX, decalsVersion_D;
  /// The damaged look's particle template; the spawned copy while it shows.
  std::string vfxProp_D;
  engine::Ref<engine::GameObject> vfxProp_D_instance;
  glm::vec3 vfxProp_D_LocalPos{0.f}, vfxProp_D_LocalRot{0.f};
  engine::Ref<engine::SpriteRenderer> floorBrightness;
  std::vector<engine::Color> brightnessSettings;  ///< by version
  std::string initialSprite;  ///< the look when last selected
  int currentVersion = 0;
  bool forcePropLock = false;
  glm::vec3 initialPosition{0.f}, initialScale{1.f};
  bool unlockedRoom = true;
  /// The room set of the looks and the start of their paths.
  int roomId = 1;
  std::string spritesPath = "PENTHOUSE/Room";

  engine::Ref<DataManager> dataManager;
  engine::Ref<RoomSoundControl> sounds;
  engine::Ref<RoomVFXControl> vfx;

  /// The renderer that shows the look: the prop's own, or its parent's for a wall or floor.
  engine::SpriteRenderer* lookRenderer() const;
  std::string lookPath(int v) const;
  std::string iconPath(int v) const { return iconPathOf(spritesPath, roomId, v, propId); }
  /// The icon of design `v` of prop `id` in a room set.
  static std::string iconPathOf(const std::string& spritesPath, int roomId, int v, int id);
  /// The key of the design kept while the prop shows its damaged look.
  std::string keptVersionKey() const { return "PropVersionBeforeDVersion" + std::to_string(propId); }
  /// The kept design, clamped to 0..3; none when not stored.
  bool keptVersion(int& out) const;

  void Init();
  void SetInitialSprite(int version, const std::string& path, int unlock);
  void ChangeSprite(int version);
  void EnableDisableXVersionDecals(bool enable);
  void PunchAnimation(bool isTapEvent);
  void ChangeProp();
  void DeleteProp(bool showDeleteAnimation);
  void RepairProp(Type_repair type);
  void CleanProp();
  void ChangePropOneTime();
  void SaveVersion_D();
  void SaveVersion_X();
  void SaveChanges();
  /// Puts back the recorded look and the stored version.
  void CancelChange();
  /// Puts back the recorded look only; the version chosen stays.
  void ShowRecordedLook();
  void GlowEffect();
  void ResetGlowEffect();
  bool IsPropOnTheFloorOrWall(glm::vec3& propBottomCenterPosition) const;
  glm::vec3 MiddleCenterPosition() const;
  int GetVersionChosenByUser() const { return currentVersion; }
  void ChangeFloorBrightness(int version);
  void SetUnlockRoomStatus(bool unlocked) { unlockedRoom = unlocked; }
  bool IsUnlockedRoom() const { return unlockedRoom; }

  /// The place or remove sequence is running.
  bool sequenceRunning() const { return sequences_ > 0; }

 private:
  /// Calls f on this prop and every prop its cascade reaches, each once.
  template <typename F>
  void forCascade(F&& f);
  void showLook(int v);
  void setColliders(bool on);
  void showDamageParticle();
  void removeDamageParticle();
  void store(int v, int lockState);
  engine::Routine placeSequence();
  engine::Routine removeSequence(bool animate);
  int sequences_ = 0;
  int removedDesign_ = kAbsent;  ///< the design shown when a removal began
};
