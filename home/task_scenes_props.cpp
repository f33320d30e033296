// The prop scenes: the main character's and the handyman's work on the
// selected props, and the hand-offs to the prop editor. The editor's
// operation pays, marks the objective paid and stores the props; a scene only
// chooses when it runs and what the player sees around it.
#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home/rooms/room_sounds.h"
#include "home/task_action_manager.h"
#include "shell/ui_controller.h"

namespace {

using PropRefs = std::vector<engine::Ref<PropBehaviour>>;

/// The props staged with the handyman's hammer and the duster held low (local to the hand).
constexpr glm::vec3 kHandPosition{-0.0243f, -0.0057f, -0.0326f};
constexpr glm::vec3 kHandRotation{0.f, 0.f, -180.f};
/// The duster held up high.
constexpr glm::vec3 kDusterUpPosition{-0.0291f, -0.0166f, 0.0026f};
constexpr glm::vec3 kDusterUpRotation{-3.048f, 90.f, -180.f};
/// The tool box put down on the floor beside the handyman (his own frame; the
/// room's characters stand on their origin, so it keeps his height).
constexpr glm::vec3 kToolBoxPosition{-0.5f, 0.f, 0.f};
/// How far behind a stand point a character is put (units along its back axis).
constexpr float kBehindStandPoint = 0.5f;
/// How far along its right axis a stand point's facing point lies.
constexpr float kFacingDistance = 10.f;
/// The donation is staged at this prop whatever the task's target.
constexpr int kDonationProp = 84;
/// The longest the change hand-off waits for the player in the editor (s).
constexpr float kEditorWait = 600.f;

/// The handling pose by the prop's hands position: 1 front, 2 up, else bottom.
TaskPose handsPose(const PropBehaviour& p) {
  return p.handsPosition == 1 ? TaskPose::Handle_front : p.handsPosition == 2 ? TaskPose::Handle_up : TaskPose::Handle_bottom;
}

glm::vec3 backOf(const TaskPlace& p) {
  const glm::vec3 r = p.right();
  return {r.z, 0.f, -r.x};
}

glm::vec3 facingOf(const TaskPlace& p) { return p.position + p.right() * kFacingDistance; }

/// The stand point at `index`; none when the prop has fewer (that placing is skipped).
std::optional<TaskPlace> standPoint(const TaskCharacters& c, int propID, std::size_t index) {
  std::vector<TaskPlace> points = c.standPoints(propID);
  if (index >= points.size()) return std::nullopt;
  return points[index];
}

/// Where the main camera is, for the characters to turn to; the origin without one.
glm::vec3 cameraPoint(const CameraControl* control) {
  const engine::Camera* camera = control ? control->mainCamera.get() : nullptr;
  return camera ? camera->transform().position() : glm::vec3(0.f);
}

PropRefs selection(const RoomEditor* editor) {
  PropRefs out;
  if (editor)
    for (const engine::Ref<PropBehaviour>& r : editor->currentPropSelected)
      if (r) out.push_back(r);
  return out;
}

}  // namespace

void TaskActionManager::nothingToDo(std::string_view scene) {
  // A task that names no prop (one the card paid as a character's) leaves
  // the scene nothing to work on: it ends at once, as the hand-offs do.
  engine::log().info("home: the {} task names no prop; its scene has nothing to do", scene);
  endScene(false);
}

engine::Routine TaskActionManager::ChangePropCoroutine(ActionIDCallback) {
  PropEditor* editor = propEditor.get();
  UIController* ui = uiController.get();
  if (!editor || !ui || selection(roomEditor.get()).empty()) {
    // No editor to hand the change to: the home goes on rather than wait for a report.
    engine::log().info("home: the change task has no editor or no prop to change");
    co_await endAtOnce(viewCompletion(Views::defaultView));
    co_return;
  }
  engine::Ref<PropEditor> held(editor);
  editor->isChangePropTask = true;
  ui->OpenEditWindow();
  // The editor clears the flag at the player's accept or cancel.
  for (float waited = 0.f; held && held->isChangePropTask; waited += world().deltaTime()) {
    if (!held->gameObject().activeInHierarchy()) {
      engine::log().info("home: the editor closed without an answer to the change task");
      held->isChangePropTask = false;
      break;
    }
    if (waited >= kEditorWait) {
      engine::log().info("home: the change task stops waiting; the editor still reports its answer");
      break;
    }
    co_await engine::nextFrame();
  }
}

void TaskActionManager::BuildProp(ActionIDCallback) {
  PropEditor* editor = propEditor.get();
  UIController* ui = uiController.get();
  if (!editor || !ui || selection(roomEditor.get()).empty()) {
    engine::log().info("home: the build task has no editor or no prop to build");
    play(endAtOnce(viewCompletion(Views::defaultView)));
    return;
  }
  // The editor's accept starts the build scene.
  editor->isBuildPropTask = true;
  ui->OpenEditWindow();
}

engine::Routine TaskActionManager::ChangePropOneTimeCoroutine(ActionIDCallback onComplete) {
  // Interaction and camera stay as they are: only the completion is kept.
  OnCompleteAction = std::move(onComplete);
  if (!propEditor) {
    endEarly("change once", "no prop editor");
    co_return;
  }
  co_await engine::waitSeconds(0.5f);
  if (PropEditor* editor = propEditor.get()) editor->ChangeObjectOneTime();
  CallOnCompleteAction();
}

engine::Routine TaskActionManager::RemovePropCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  PropEditor* editor = propEditor.get();
  if (!editor) {
    endEarly("remove", "no prop editor");
    co_return;
  }
  if (selection(roomEditor.get()).empty()) {
    nothingToDo("remove");
    co_return;
  }
  editor->DeleteObject(true);
  co_await engine::waitSeconds(2.f);
  endScene(false);
}

engine::Routine TaskActionManager::RemovePropSetDVersionCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  PropRefs props = selection(roomEditor.get());
  auto c = [this]() -> TaskCharacters& { return characters(); };
  if (!propEditor) {
    endEarly("remove leaving the damaged look", "no prop editor");
    co_return;
  }
  if (props.empty()) {
    nothingToDo("remove leaving the damaged look");
    co_return;
  }
  if (!c().GetNPCPerson(TaskNPC::Redazerer)) {
    endEarly("remove leaving the damaged look", "the main character is missing");
    co_return;
  }
  for (const auto& p : props) p->ResetGlowEffect();
  PropBehaviour& first = *props.front();
  c().TeleportOut(TaskNPC::Redazerer);
  if (const std::optional<TaskPlace> at = standPoint(c(), first.propId, 0))
    c().TeleportIn(TaskNPC::Redazerer, at->position + backOf(*at) * kBehindStandPoint, facingOf(*at));
  else if (const std::optional<TaskPlace> here = placeOf(TaskNPC::Redazerer))
    c().TeleportIn(TaskNPC::Redazerer, here->position, here->position + here->rotation * glm::vec3(0.f, 0.f, 1.f));
  bool ok = true;
  Flag isAnimationCompleted = std::make_shared<bool>(false);
  centreOn(first.transform().position(), [isAnimationCompleted] { *isAnimationCompleted = true; }, 0.f);
  co_await waitFlag(isAnimationCompleted, ok);
  if (!ok) {
    endEarly("remove leaving the damaged look", "the camera did not settle");
    co_return;
  }
  co_await engine::waitSeconds(0.5f);
  c().SetState(TaskNPC::Redazerer, TaskPose::Think);
  co_await engine::waitSeconds(1.f);
  engine::Ref<PropEditor> editor = propEditor;
  ActionIDCallback atBlack = [editor, props] {
    // The removal remembers each prop's design before it turns damaged.
    if (PropEditor* e = editor.get()) e->DeleteObject(false);
    for (const auto& p : props)
      if (p) p->SaveVersion_D();
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("remove leaving the damaged look", "the curtain did not end");
    co_return;
  }
  endScene(true);
}

engine::Routine TaskActionManager::CleanPropCoroutine(ActionIDCallback onComplete, bool deleteProp) {
  beginScene(std::move(onComplete));
  constexpr TaskNPC kMain = TaskNPC::Redazerer;
  auto c = [this]() -> TaskCharacters& { return characters(); };
  RoomEditor* rooms = roomEditor.get();
  if (idTarget == 0) {
    nothingToDo("clean");
    co_return;
  }
  engine::Ref<PropBehaviour> prop(rooms ? rooms->GetPropBehaviour(idTarget) : nullptr);
  if (!prop || !propEditor) {
    endEarly("clean", "the task's prop is not in the open rooms");
    co_return;
  }
  if (!c().GetNPCPerson(kMain)) {
    endEarly("clean", "the main character is missing");
    co_return;
  }
  prop->ResetGlowEffect();
  const TaskPose pose = handsPose(*prop);
  const std::size_t count = c().standPoints(prop->propId).size();
  const std::optional<TaskPlace> stand = standPoint(c(), prop->propId, count == 4 ? 3 : 2);
  const glm::vec3 camera = cameraPoint(cameraControl.get());
  c().TeleportOut(kMain);
  if (stand) {
    c().TeleportIn(kMain, stand->position, camera);
  } else if (const std::optional<TaskPlace> here = placeOf(kMain)) {
    c().TeleportIn(kMain, here->position, camera);
  }
  c().EnableOrDisableCharacters(true, kMain);
  if (const std::optional<TaskPlace> main = placeOf(kMain)) centreOn(main->position);
  co_await engine::waitSeconds(0.6f);
  zoomIn();
  co_await engine::waitSeconds(0.9f);
  const bool up = pose == TaskPose::Handle_up;
  engine::Ref<engine::GameObject> duster(giveTool(kMain, "Duster", up ? kDusterUpPosition : kHandPosition,
                                                        up ? kDusterUpRotation : kHandRotation, true));
  if (!duster) {
    endEarly("clean", "no duster");
    co_return;
  }
  co_await engine::waitSeconds(2.f);
  if (stand) c().LookAtSmooth(kMain, facingOf(*stand));
  co_await engine::waitSeconds(0.6f);
  c().SetState(kMain, pose);
  playRoomSoundDelayed("cleaning", 0.3f, 0.15f);
  co_await engine::waitSeconds(0.6f);
  RoomVFXControl* effects = vfx.get();
  if (engine::GameObject* d = duster.get(); d && effects && prop)
    if (engine::GameObject* smoke = effects->InstantiateParticle("VFX/smokeClean", d->transform(), {0.f, 0.f, -0.248f},
                                                                 {90.f, 0.f, 0.f})) {
      // It stays with the prop when the duster goes.
      smoke->setParent(&prop->gameObject(), true);
      smoke->transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
  co_await engine::waitSeconds(3.f);
  bool ok = true;
  engine::Ref<PropEditor> editor = propEditor;
  ActionIDCallback atBlack = [self = selfRef(), editor, camera, deleteProp] {
    // Turned to the camera, as it stands, when the room is shown again.
    if (TaskActionManager* m = self.get()) {
      m->characters().SetState(kMain, TaskPose::Idle);
      m->characters().LookAtSmooth(kMain, camera);
    }
    if (PropEditor* e = editor.get()) e->CleanObject(deleteProp);
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    takeTools(kMain);
    endEarly("clean", "the curtain did not end");
    co_return;
  }
  c().SetState(kMain, TaskPose::Tired);
  c().HideDialog(kMain);
  co_await engine::waitSeconds(2.f);
  takeTools(kMain);
  co_await engine::waitSeconds(1.2f);
  c().SetState(kMain, TaskPose::Idle);
  c().EnableOrDisableCharacters(true, kMain);
  endScene(true);
}

engine::Routine TaskActionManager::DonatePropCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  constexpr TaskNPC kMain = TaskNPC::Redazerer;
  auto c = [this]() -> TaskCharacters& { return characters(); };
  RoomEditor* rooms = roomEditor.get();
  PropBehaviour* stage = rooms ? rooms->GetPropBehaviour(kDonationProp) : nullptr;
  if (!stage || !propEditor) {
    endEarly("donate", "the donation's prop is not in the open rooms");
    co_return;
  }
  if (!c().GetNPCPerson(kMain)) {
    endEarly("donate", "the main character is missing");
    co_return;
  }
  for (const auto& p : selection(rooms)) p->ResetGlowEffect();
  c().TeleportOut(kMain);
  if (const std::optional<TaskPlace> at = standPoint(c(), kDonationProp, 0))
    c().TeleportIn(kMain, at->position + backOf(*at) * kBehindStandPoint, facingOf(*at));
  else if (const std::optional<TaskPlace> here = placeOf(kMain))
    c().TeleportIn(kMain, here->position, here->position + here->rotation * glm::vec3(0.f, 0.f, 1.f));
  bool ok = true;
  Flag isAnimationCompleted = std::make_shared<bool>(false);
  centreOn(stage->transform().position(), [isAnimationCompleted] { *isAnimationCompleted = true; }, 0.f);
  co_await waitFlag(isAnimationCompleted, ok);
  if (ok) {
    Flag zoomed = std::make_shared<bool>(false);
    zoomIn(0.f, [zoomed] { *zoomed = true; });
    co_await waitFlag(zoomed, ok);
  }
  if (!ok) {
    endEarly("donate", "the camera did not settle");
    co_return;
  }
  co_await engine::waitSeconds(1.f);
  c().SetState(kMain, TaskPose::Think);
  co_await engine::waitSeconds(3.f);
  c().SetState(kMain, TaskPose::Handle_up);
  co_await engine::waitSeconds(3.f);
  engine::Ref<PropEditor> editor = propEditor;
  const glm::vec3 camera = cameraPoint(cameraControl.get());
  ActionIDCallback atBlack = [self = selfRef(), editor, camera] {
    // Turned to the camera, as it stands, when the room is shown again.
    if (TaskActionManager* m = self.get()) {
      m->characters().SetState(kMain, TaskPose::Idle);
      m->characters().LookAtSmooth(kMain, camera);
    }
    if (PropEditor* e = editor.get()) e->DonateObject();
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("donate", "the curtain did not end");
    co_return;
  }
  c().SetState(kMain, TaskPose::Tired);
  co_await engine::waitSeconds(1.2f);
  c().SetState(kMain, TaskPose::Idle);
  endScene(true);
}

engine::Routine TaskActionManager::RepairPropCoroutine(ActionIDCallback onComplete, Type_repair type) {
  co_await handymanScene(std::move(onComplete), false, type);
}

engine::Routine TaskActionManager::BuildPropAnimationCoroutine(ActionIDCallback onComplete) {
  co_await handymanScene(std::move(onComplete), true, Type_repair::NoChanges);
}

engine::Routine TaskActionManager::handymanScene(ActionIDCallback onComplete, bool build, Type_repair type) {
  beginScene(std::move(onComplete));
  constexpr TaskNPC kHandyman = TaskNPC::Dizaro;
  const char* scene = build ? "build" : "repair";
  auto c = [this]() -> TaskCharacters& { return characters(); };
  RoomEditor* rooms = roomEditor.get();
  if (idTarget == 0) {
    nothingToDo(scene);
    co_return;
  }
  engine::Ref<PropBehaviour> prop(rooms ? rooms->GetPropBehaviour(idTarget) : nullptr);
  if (!prop || !propEditor) {
    endEarly(scene, "the task's prop is not in the open rooms");
    co_return;
  }
  if (!c().GetNPCPerson(kHandyman)) {
    endEarly(scene, "the handyman is missing");
    co_return;
  }
  prop->ResetGlowEffect();
  const TaskPose pose = handsPose(*prop);
  // His place is the prop's third stand point; a prop with fewer only shows him where he was.
  const std::optional<TaskPlace> stand = standPoint(c(), prop->propId, 2);
  const glm::vec3 camera = cameraPoint(cameraControl.get());
  c().TeleportOut(kHandyman);
  if (stand) {
    c().TeleportIn(kHandyman, stand->position + backOf(*stand) * kBehindStandPoint, camera);
  } else if (const std::optional<TaskPlace> here = placeOf(kHandyman)) {
    c().TeleportIn(kHandyman, here->position, camera);
  }
  c().EnableOrDisableCharacters(false, kHandyman);
  // Every early end from here brings the others back and takes his tools.
  auto stop = [this, c, scene](std::string_view why) {
    takeTools(kHandyman);
    c().EnableOrDisableCharacters(true, kHandyman);
    endEarly(scene, why);
  };
  centreOn(prop->transform().position(), nullptr, 0.f);
  co_await engine::waitSeconds(0.6f);
  zoomIn();
  co_await engine::waitSeconds(0.9f);
  const bool box = giveTool(kHandyman, "ToolBox", kToolBoxPosition, glm::vec3(0.f), false) != nullptr;
  co_await engine::waitSeconds(1.f);
  const bool hammer = giveTool(kHandyman, "Hammer", kHandPosition, kHandRotation, true) != nullptr;
  if (!box || !hammer) {
    stop("no tool box or hammer");
    co_return;
  }
  co_await engine::waitSeconds(2.f);
  if (stand) c().LookAtSmooth(kHandyman, facingOf(*stand));
  co_await engine::waitSeconds(0.6f);
  c().SetState(kHandyman, pose);
  playRoomSoundDelayed("building", 0.3f, 1.f);
  co_await engine::waitSeconds(build ? 0.9f : 3.f);
  if (build) {
    if (prop) particleUnder(prop->gameObject(), "smokeBuildProp", {-0.4f, -0.06f, -0.3f}, {-25.16f, 90.f, -90.f});
    co_await engine::waitSeconds(3.f);
  }
  bool ok = true;
  engine::Ref<PropEditor> editor = propEditor;
  ActionIDCallback atBlack = [self = selfRef(), editor, camera, build, type] {
    // Turned to the camera, as it stands, when the room is shown again.
    if (TaskActionManager* m = self.get()) {
      m->characters().SetState(kHandyman, TaskPose::Idle);
      m->characters().LookAtSmooth(kHandyman, camera);
    }
    PropEditor* e = editor.get();
    if (!e) return;
    if (build)
      e->BuildObject();
    else
      e->RepairObject(type);
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    stop("the curtain did not end");
    co_return;
  }
  c().SetState(kHandyman, TaskPose::Tired);
  c().HideDialog(kHandyman);
  co_await engine::waitSeconds(2.f);
  takeTools(kHandyman);
  co_await engine::waitSeconds(1.2f);
  c().SetState(kHandyman, TaskPose::Idle);
  c().EnableOrDisableCharacters(true, kHandyman);
  endScene(true);
}
