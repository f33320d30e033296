#pragma once
// RoomManager ("Room_items"): the flat's rooms in unlocking order, the props
// the player can reach, the stored prop versions applied at start, and room
// unlocking. Rooms above the stored index "IndexRoomUnlocked" (2 when missing)
// are drawn in the locked tint; the tint multiplies each renderer's base
// colour, recorded once, so locking and unlocking can repeat.
//
// RoomEditor ("RoomEditor"): touches on the rooms become prop actions: a tap
// punches a prop, a long press on an unlocked prop loads it into the editor.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"

class CameraControl;
class DataManager;
class PropBehaviour;
class PropEditor;
class UIController;

struct RoomSceneInformation {
  engine::Ref<engine::GameObject> room;
  engine::Ref<engine::GameObject> extraItemsRoom;
  std::vector<engine::Ref<engine::GameObject>> NpcHelpers;
};

class RoomManager : public engine::Component {
 public:
  static constexpr float kLockedShade = 70.f / 255.f;

  int roomId = 1;
  std::string spritesPath = "PENTHOUSE/Room";
  std::vector<RoomSceneInformation> rooms;
  std::vector<engine::Ref<PropBehaviour>> propsUnlockedInScene;
  bool roomsUnlocked = false;
  engine::Ref<DataManager> dataManager;

  /// Applies the stored rows, then locks the rooms above the stored index.
  void Init();
  void start() override { Init(); }
  static int GetMaxRoomUnlockedStored();
  static void SetMaxRoomUnlockedStored(int indexRoom);
  void SetUnlockedRoom(int indexRoom, bool unlocked, bool testing);
  /// Opens the next room shown locked and stores it as open (a paid unlock
  /// has stored it already, so that a kill before its scene loses nothing).
  void UnlockNewRoom();
  /// The room an unlock paid now opens: the next one shown locked; none
  /// when every room is open.
  std::optional<int> roomToUnlock() const;
  /// The next locked room's helper points; empty when every room is open.
  std::vector<engine::Ref<engine::GameObject>> GetNpcHelpersNewRoomToUnlock() const;
  void UnlockAllRoomsTesting();
  /// Waits a second, then runs Init(); for a scene whose database opens late.
  engine::Routine WaitToDB();
  /// Every prop under a room's object.
  std::vector<PropBehaviour*> propsOfRoom(int indexRoom) const;
  /// A standing prop lower than this (a rug) is walked over by the room characters.
  static constexpr float kWalkOverHeight = 0.5f;  ///< world units

 private:
  void tint(engine::SpriteRenderer& r, float shade);
  std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, engine::Color>> baseColours_;
  int shownOpen_ = -1;  ///< the highest room shown open; -1 before Init
};

class RoomEditor : public engine::Component {
 public:
  std::vector<engine::Ref<PropBehaviour>> currentPropSelected;
  glm::vec2 startMousePos{0.f};
  bool takeInitialValues = false;
  bool selectionBlocked = false;
  float timeToDetectTouch = 0.175f;  ///< seconds before a press counts as long
  float timeToLoad = 0.5f;           ///< seconds the gauge takes after that
  float firstTimeLoad = 0.f;
  float tapThresholdDistance = 20.f;  ///< pixels
  bool allowUserInteraction = true;
  bool isPropLoaderCancelled = false;
  engine::Ref<PropBehaviour> tempPropBehaviourSelected;
  bool panningOrZoomingUsed = false;
  bool isTapOnUI = false;

  engine::Ref<RoomManager> roomManager;
  engine::Ref<PropEditor> propEditor;
  engine::Ref<UIController> uiController;
  engine::Ref<CameraControl> cameraControl;

  void CheckUserInteractionOnPropsInScene();
  void SelectProp();
  void TapOnProp();
  void PropLoaded(const std::vector<int>& editableProps, bool centerCamera);
  void doingTask(int propID) { PropLoaded({propID}, true); }
  void DoingTaskBoss(const std::vector<int>& props) { PropLoaded(props, true); }
  void FindSamePropsById(const std::vector<int>& editableProps);
  void SetPropsSelected();
  PropBehaviour* GetPropBehaviour(int propID) const;
  /// The picture of a design: its icon, else its own look (isIcon false).
  std::string GetPropSprite(const PropBehaviour& prop, int version, bool& isIconSpriteLoaded) const;
  void EnableSelection() { selectionBlocked = false; }
  void DisableSeletion() { selectionBlocked = true; }
  void AllowUserPropInteraction(bool allow) { allowUserInteraction = allow; }
  void EventPanningOrZoomingUsed() { panningOrZoomingUsed = true; }
  /// Every reachable prop shows and stores design 1.
  void UnlockAllProps();

 private:
  PropBehaviour* propAt(const glm::vec2& screen) const;
};
