// The pet care scenes: caress, feed, bathe and calm the cat at the action
// point. They pay nothing and store nothing.
#include <memory>

#include "engine/game_object.h"
#include "home/home_camera.h"
#include "home/task_action_manager.h"

namespace {
constexpr glm::vec3 kRight{1.f, 0.f, 0.f};
constexpr glm::vec3 kForward{0.f, 0.f, 1.f};
constexpr glm::vec3 kBack{0.f, 0.f, -1.f};
/// Where the cat sits by the main character when caressed or called.
constexpr glm::vec3 kCatBeside = glm::vec3(-0.28f, 0.f, 1.f) * 0.18f;
/// The zoom of the caress: a little farther than the closest view.
constexpr float kCaressZoomOut = 0.25f;
}  // namespace

// Puts the main character on the action point, then reads her place back and lays out the cat, the
// onlooker and the camera from it. If she has no place, the rest is left as it was.
void TaskActionManager::stagePet(PetScene scene, const TaskPlace& actionsPoint) {
  TaskCharacters& c = characters();
  const glm::vec3 look = scene == PetScene::bath ? glm::vec3(1.f, 1.f, 0.f) * 10.f : kRight * 10.f;
  place(TaskNPC::Redazerer, actionsPoint.position, actionsPoint.at(look));
  const std::optional<TaskPlace> main = placeOf(TaskNPC::Redazerer);
  if (!main) return;
  // The calm scene leaves the cat where it is, because CalmPetCoroutine later has it run to her.
  if (scene != PetScene::calm && c.GetNPCCat(TaskNPC::Ravav)) {
    switch (scene) {
      case PetScene::feed: place(TaskNPC::Ravav, main->at(kForward * 0.5f), main->at(kBack * 10.f)); break;
      case PetScene::bath: place(TaskNPC::Ravav, main->at(kForward * 0.3f), main->at(kRight * 10.f)); break;
      default: place(TaskNPC::Ravav, main->at(kCatBeside), main->at(kRight * 10.f)); break;
    }
  }
  // A person at home looks on: the second of the list, or for the bath the
  // first of the second and third; none who came from outside.
  const std::vector<std::optional<TaskNPC>> persons = c.AvailableNPCPersons(scene == PetScene::bath ? 3 : 2);
  // Slot 0 is passed over. If slot 1 is empty and slot 2 holds a person at home, the bath goes on
  // and picks that person, while the other scenes stop after slot 1 with no onlooker.
  const std::size_t last = scene == PetScene::bath ? 2 : 1;
  for (std::size_t i = 1; i <= last && i < persons.size(); ++i) {
    const std::optional<TaskNPC> p = persons[i];
    if (!p || *p == TaskNPC::Redazerer || c.IsInvited(*p)) continue;
    place(*p, main->at(kRight * 0.7f), main->at(glm::vec3(-1.f, 0.f, 1.f) * 5.f));
    break;
  }
  snapCameraTo(main->position);
}

// The opening shared by the four pet scenes: it checks the cast, then stages the pet during a
// fade. `ok` refers to a local of the calling scene, which stays alive because that scene is
// suspended meanwhile. It turns true at the very end, so a false `ok` means endEarly has already
// been called.
engine::Routine TaskActionManager::beginPetScene(PetScene scene, ActionIDCallback onComplete, bool& ok) {
  // Indexed by the value of the scene, so the order must follow the enumerators of PetScene.
  static constexpr std::string_view kNames[] = {"caress", "feed", "bath", "calm"};
  const std::string_view name = kNames[static_cast<int>(scene)];
  ok = false;
  beginScene(std::move(onComplete));
  const std::optional<TaskPlace> actions = scenePoint(TaskCharacters::ScenePoint::actions);
  if (!actions) {
    endEarly(name, "no action point");
    co_return;
  }
  if (!characters().GetNPCPerson(TaskNPC::Redazerer) || !characters().GetNPCCat(TaskNPC::Ravav)) {
    endEarly(name, "the main character or the cat is missing");
    co_return;
  }
  auto staged = std::make_shared<bool>(false);
  ActionIDCallback staging = [self = selfRef(), staged, scene, at = *actions] {
    TaskActionManager* m = self.get();
    if (*staged || !m) return;
    *staged = true;
    m->stagePet(scene, at);
  };
  // A separate flag for the curtain, so that the caller's `ok` stays false until the whole opening
  // has succeeded.
  bool faded = true;
  co_await FadeBeforeDoTask(actions->position, staging, &faded);
  // Does nothing if the fade has already staged the scene; otherwise it places everyone now.
  staging();
  if (!faded) {
    endEarly(name, "the curtain did not end");
    co_return;
  }
  co_await engine::waitSeconds(0.2f);
  ok = true;
}

engine::Routine TaskActionManager::BathPetCoroutine(ActionIDCallback onComplete) {
  bool ok = false;
  co_await beginPetScene(PetScene::bath, std::move(onComplete), ok);
  // The scene was already closed by beginPetScene, so ending it again here would close it twice.
  if (!ok) co_return;
  zoomIn();
  co_await engine::waitSeconds(0.9f);
  // Kept as a reference and asked again after the waits, since the object may go away while the
  // scene is suspended. Unlike the bowl in FeedPetCoroutine, a missing bath ends the scene.
  engine::Ref<engine::GameObject> bath(
      giveTool(TaskNPC::Ravav, "Bath_props", {-0.1042f, -0.5012f, 0.0434f}, {89.055f, 88.282f, 0.f}, false));
  if (!bath) {
    endEarly("bath", "no bath");
    co_return;
  }
  co_await engine::waitSeconds(1.f);
  giveTool(TaskNPC::Redazerer, "Sponge", {-0.0321f, -0.0056f, -0.0326f}, {0.f, 0.f, -180.f}, true);
  co_await engine::waitSeconds(1.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Handle_bottom);
  characters().PlayClipDelayed(TaskNPC::Redazerer, "washCat", 0.5f, 1.f, false, 1.f);
  co_await engine::waitSeconds(0.5f);
  if (engine::GameObject* b = bath.get()) particleUnder(*b, "showerCat_bubbles", {-0.309f, -0.155f, -0.264f}, {-180.f, 0.f, 0.f});
  co_await engine::waitSeconds(3.f);
  // Named first: a closure made inside the co_await would be destroyed twice.
  ActionIDCallback atBlack = [self = selfRef()] {
    if (TaskActionManager* m = self.get()) m->characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  };
  // `ok` is still true from the opening and now takes the outcome of this second curtain.
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("bath", "the curtain did not end");
    co_return;
  }
  co_await engine::waitSeconds(1.2f);
  // The bath and the sponge are put away before the cat shakes itself, so neither is still
  // attached during that pose.
  takeTools(TaskNPC::Ravav);
  takeTools(TaskNPC::Redazerer);
  co_await engine::waitSeconds(1.f);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Shake);
  co_await engine::waitSeconds(1.4f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Tired);
  characters().HideDialog(TaskNPC::Redazerer);
  co_await engine::waitSeconds(2.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Idle);
  endScene();
}

engine::Routine TaskActionManager::FeedPetCoroutine(ActionIDCallback onComplete) {
  bool ok = false;
  co_await beginPetScene(PetScene::feed, std::move(onComplete), ok);
  if (!ok) co_return;
  zoomIn();
  co_await engine::waitSeconds(0.9f);
  // Without a bowl the food steps are left out; the scene goes on.
  engine::Ref<engine::GameObject> bowl(giveTool(TaskNPC::Ravav, "Bowl", {0.f, -0.472f, 0.219f}, glm::vec3(0.f), false));
  co_await engine::waitSeconds(1.f);
  giveTool(TaskNPC::Redazerer, "CatFood", {-0.0494f, 0.0045f, 0.0032f}, {37.595f, -13.399f, -189.439f}, true);
  co_await engine::waitSeconds(1.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Pickup);
  co_await engine::waitSeconds(0.7f);
  if (engine::GameObject* b = bowl.get()) characters().ShowFood(*b);
  co_await engine::waitSeconds(0.1f);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Eat);
  co_await engine::waitSeconds(0.7f);
  if (engine::GameObject* b = bowl.get()) particleUnder(*b, "catFoodLeftovers", glm::vec3(0.f), glm::vec3(0.f));
  // Counted from the Eat pose, the food is hidden after 0.7 + 4.2 = 4.9 s and the cat turns idle
  // at 5.7 s, so it goes on eating briefly over an empty bowl.
  co_await engine::waitSeconds(4.2f);
  if (engine::GameObject* b = bowl.get()) characters().HideFood(*b);
  co_await engine::waitSeconds(0.8f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Idle);
  co_await engine::waitSeconds(1.f);
  // The tools go last, after HideFood has had its bowl to work on.
  takeTools(TaskNPC::Redazerer);
  takeTools(TaskNPC::Ravav);
  endScene();
}

// Uses no tools and no second curtain, so once the opening has succeeded there is no early end
// left.
engine::Routine TaskActionManager::CaressPetCoroutine(ActionIDCallback onComplete) {
  bool ok = false;
  co_await beginPetScene(PetScene::caress, std::move(onComplete), ok);
  if (!ok) co_return;
  zoomIn(kCaressZoomOut);
  co_await engine::waitSeconds(0.9f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Handle_bottom);
  co_await engine::waitSeconds(0.25f);
  playRoomSound("calmCat", 1.f);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Affectionate_idle);
  co_await engine::waitSeconds(5.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Idle);
  endScene();
}

engine::Routine TaskActionManager::CalmPetCoroutine(ActionIDCallback onComplete) {
  bool ok = false;
  co_await beginPetScene(PetScene::calm, std::move(onComplete), ok);
  if (!ok) co_return;
  zoomIn();
  co_await engine::waitSeconds(0.9f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Pickup);
  characters().PlayClipDelayed(TaskNPC::Redazerer, "callCat", 0.5f, 1.f, false, 1.f);
  co_await engine::waitSeconds(3.f);
  // The cat is called and runs to her.
  engine::Ref<engine::GameObject> cat(characters().GetNPCCat(TaskNPC::Ravav));
  const std::optional<TaskPlace> main = placeOf(TaskNPC::Redazerer);
  if (!cat || !main) {
    endEarly("calm", "the cat or the main character is gone");
    co_return;
  }
  // The patrol is cancelled before the new target is set, so that it cannot send the cat elsewhere
  // during the run.
  characters().CancelPatrol(TaskNPC::Ravav);
  if (CameraControl* camera = cameraControl.get()) camera->FollowNPC(*cat);
  Flag isCatDestinationCompleted = std::make_shared<bool>(false);
  // In her frame kCatBeside works out at (-0.0504, 0, 0.18), the same spot stagePet uses for the
  // caress. The callback owns a share of the flag, so a late arrival is harmless to a scene that
  // has stopped waiting.
  if (!characters().SetTarget(TaskNPC::Ravav, main->at(kCatBeside), main->at(kRight * 10.f),
                              [isCatDestinationCompleted] { *isCatDestinationCompleted = true; })) {
    endEarly("calm", "the cat cannot run to her");
    co_return;
  }
  // Reached once the target is accepted. After a refusal there would be no arrival to wait for,
  // which is why that case leaves above.
  characters().Run(TaskNPC::Ravav);
  co_await waitFlag(isCatDestinationCompleted, ok);
  if (!ok) {
    endEarly("calm", "the cat did not arrive");
    co_return;
  }
  // The camera follows the cat for the run alone and is released on arrival, before the poses
  // beside her begin.
  if (CameraControl* camera = cameraControl.get()) camera->StopFollowNPC();
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Fear);
  co_await engine::waitSeconds(2.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Handle_bottom);
  co_await engine::waitSeconds(1.5f);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Affectionate_idle);
  co_await engine::waitSeconds(6.f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  characters().SetState(TaskNPC::Ravav, TaskCatPose::Idle);
  endScene();
}
