#pragma once
// PropEditor: the window in which the player picks one of a prop's three
// designs and accepts or cancels; it also carries the paid prop changes that
// need no choice (repair, clean, remove, donate, change once, build). Every
// paid change pays its task once: one analytics event, one payment, one
// record. An accept acts once per loaded prop: a second press is ignored.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine
class DataManager;
class PropBehaviour;
class RoomEditor;
class RoomSoundControl;
class StateMachineGame;
class TaskManager;
class UIController;
enum class Type_repair;

class ButtonPropVersion : public engine::Component {
 public:
  engine::Ref<engine::Image> propImage;
  int buttonVersion = 1;
  engine::Ref<engine::GameObject> selectedProp;  ///< marks the stored design
  engine::Ref<engine::Image> selectedImage;      ///< the shine
  std::string nameProp;
  engine::Ref<engine::Text> label;
  bool isIcon = false;

  void SetButton(int version, const PropBehaviour& prop, const RoomEditor* editor, const std::string& name);
  void resetValues();
};

class PropEditor : public engine::Component {
 public:
  engine::Ref<engine::GameObject> currentName;
  engine::Ref<engine::Text> namePropSelected;
  /// The facade's list of the loaded prop's design names; emptied whenever the editor finishes.
  std::vector<std::string>* nameList = nullptr;
  engine::Ref<engine::GameObject> focusSelection;
  engine::Ref<engine::GameObject> cancelButton;
  engine::Ref<engine::Button> doneButton;
  engine::Ref<engine::GameObject> BlockPanel;
  std::vector<engine::Ref<ButtonPropVersion>> buttonPropVersions;
  int currentSelection = 0;  ///< 1-3 the chosen design, 0 none; 4 on entry: damaged
  bool isBuildPropTask = false;
  bool isChangePropTask = false;
  int idObjective = 0;
  int costTask = 0;
  int actionType = 0;
  bool blockNarrative = false;
  float responsePropEditor = 0.f;
  std::string version = "0";  ///< the design last chosen, sent with the change event
  /// The parts that slide in and out: the buttons panel (vertically), the
  /// cancel and accept buttons (sideways); each rests where the scene put it.
  engine::Ref<engine::GameObject> propsGO, cancelGO, saveGO;

  engine::Ref<RoomEditor> roomEditor;
  engine::Ref<DataManager> dataManager;
  engine::Ref<UIController> uiController;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<RoomSoundControl> sounds;

  void Init(bool wallorFloor);
  /// The player picked design `v` (1-3).
  void SelectVersion(int v);
  void ChangePropImage(const ButtonPropVersion& button);
  void AcceptProp();
  void CancelProp();
  void DisableCancel();
  void EnableCancel();
  void HideProps();
  void showPropSelectView();
  void getPropsName(int propId);
  void updateInfObjective(int id, int cost, int actionType, bool blockNarrative);
  void ResetPropData();
  void ResetEditorWindow();
  void DeselectPropButton();
  void SaveChangesProp();
  void UpdateStatusObjective();
  void OpenView();
  void CloseView(bool isCancel);
  void onEnable() override { OpenView(); }

  void RepairObject(Type_repair type);
  void CleanObject(bool deleteProp);
  void DeleteObject(bool showDeleteAnimation);
  void DonateObject();
  void ChangeObjectOneTime();
  void BuildObject();
  void ChangeObject();

  /// Accepts acted on since the last load (at most one).
  int acceptsDone() const { return accepts_; }

 private:
  std::vector<PropBehaviour*> selected() const;
  /// A build's accept: the old looks again and the handyman's scene, which shows the new ones.
  void startBuildScene(const std::vector<PropBehaviour*>& props);
  /// The room characters come to the first prop when it is locked.
  void callCharactersTo(const std::vector<PropBehaviour*>& props);
  /// The analytics event (when asked), the stars and the record of the task, once per task.
  void payTask(bool reportEvent = true);
  /// Runs `change` and pays the task with the prop looks it stores, in one record.
  void payWith(const std::function<void()>& change, bool reportEvent = true);
  /// The remove sequence on every selected prop, stored.
  void removeProps(bool showDeleteAnimation);
  /// Records where each sliding part rests, the first time the window opens.
  void recordRest();
  struct Rest {
    engine::Ref<engine::GameObject> part;
    glm::vec3 shown{0.f};
    glm::vec3 hidden{0.f};
  };
  std::vector<Rest> rests_;
  bool accepted_ = false;
  bool paid_ = false;
  bool payFailed_ = false;  ///< the last payment was refused by the store
  int accepts_ = 0;
};
