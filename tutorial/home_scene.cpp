/*
 * Builds the objects of the home screen in code: the managers, the room the characters walk in,
 * and a canvas with the header, dialogue, task list, notices, tutorial and day curtain. install()
 * hands buildHomeObjects to the shell, which calls it with the world to fill. The managers come
 * first and the windows after them, because the windows and their press listeners hold references
 * to the managers. An existing UIController is the hub: it receives a reference to nearly every
 * window, and the header buttons call back into it. Apart from the canvas itself, the windows are
 * left inactive, so other code must turn them on.
 */
#include "tutorial/home_scene.h"

#include <optional>
#include <string>
#include <string_view>

#include <glm/common.hpp>

#include "engine/audio.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/change_day.h"
#include "home/data_manager.h"
#include "home/home_clips.h"
#include "home/notification_task_behaviour.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "home/task_behaviour.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/scene_layout.h"
#include "shell/scenes.h"
#include "shell/ui_controller.h"
#include "story/action_manager.h"
#include "story/dialogue_information.h"
#include "story/character_templates.h"
#include "story/npc_manager.h"
#include "story/room_layout.h"
#include "story/portraits.h"
#include "tutorial/tutorial_manager.h"

namespace home_scene {
namespace {

namespace layout = shell::layout;

namespace palette {
// Alpha is written out just for the two see-through colours, header at 0.9 and dim at 0.55; the
// others use the three-value form.
constexpr engine::Color header{0.16f, 0.3f, 0.36f, 0.9f};
constexpr engine::Color window{0.97f, 0.95f, 0.9f};
constexpr engine::Color dim{0.f, 0.f, 0.f, 0.55f};
constexpr engine::Color card{1.f, 1.f, 1.f};
constexpr engine::Color doIt{0.2f, 0.66f, 0.32f};
constexpr engine::Color close{0.78f, 0.3f, 0.26f};
constexpr engine::Color curtain{0.08f, 0.08f, 0.14f};
constexpr engine::Color notice{0.99f, 0.9f, 0.55f};
constexpr engine::Color bar{0.95f, 0.75f, 0.2f};
}  // namespace palette

// The ink styles go on light surfaces such as the window, cards and notices. The onButton styles
// go on coloured buttons, the progress bar, dimmed overlays and the curtain, so choose by what
// lies behind the text.
constexpr layout::TextStyle kTitle{30, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kBody{20, engine::TextAnchor::MiddleLeft, layout::palette::ink};
constexpr layout::TextStyle kOnButton{22, engine::TextAnchor::MiddleCenter, layout::palette::onButton};
constexpr layout::TextStyle kOnCurtain{40, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

// Base of the UI helpers below. The RectTransform is added before the placement, so that
// layout::place has a rect to work on. Without a place the object fills its parent.
engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject& parent,
                             const layout::Place& at = layout::kFill) {
  engine::GameObject& g = world.createObject(name, &parent);
  g.addComponent<engine::RectTransform>();
  layout::place(g, at);
  return g;
}

// Touch defaults to Ignore, so a decorative panel does not take presses meant for what lies
// beneath. Pass Catch for a button or for a window that must keep presses to itself.
engine::GameObject& panel(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                          engine::Color color, layout::Touch touch = layout::Touch::Ignore) {
  engine::GameObject& g = uiObject(world, name, parent, at);
  layout::panel(g, color, touch);
  return g;
}

// Returns the Text still empty; the caller sets the words or stores the reference for another
// component to fill.
engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                    const layout::TextStyle& style) {
  engine::Text& t = uiObject(world, name, parent, at).addComponent<engine::Text>();
  layout::style(t, style);
  return t;
}

// The caption is a child object named "Label", and just the Button is returned. Callers that need
// to change the caption later fetch the Text with getComponentInChildren. The press listener is
// also left to the caller.
engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       engine::Color color, const std::string& caption) {
  engine::GameObject& g = panel(world, name, parent, at, color, layout::Touch::Catch);
  label(world, "Label", g, layout::kFill, kOnButton).text = caption;
  return g.addComponent<engine::Button>();
}

/// The in-game text of a key in the language in force; the key itself when
/// the table lacks it, so a missing row shows rather than an empty caption.
std::string inGame(std::string_view key) {
  // Either the GameControl or its table may be absent, and both cases fall back to the key. The
  // result is a copy taken while the scene is built, so a caption does not follow a later change
  // of language by itself.
  GameControl* gc = GameControl::Instance();
  const DataBase* texts = gc ? gc->dataBase.get() : nullptr;
  const auto text = texts ? texts->getInGameText(key) : std::nullopt;
  return text ? std::string(*text) : std::string(key);
}

// Takes the vertical range first, then the horizontal one, as fractions of the parent, and
// reorders them into corner points. For example, band(0.88, 0.98) gives a lower left corner of
// (0.05, 0.88) and an upper right corner of (0.95, 0.98).
constexpr layout::Place band(float bottom, float top, float left = 0.05f, float right = 0.95f) {
  return {{left, bottom}, {right, top}};
}

/// The room the characters walk in: their templates, the room's floor and
/// props (`room_layout::layoutOf`, which the rooms' data feeds once they give
/// it), the "Exit" and "Stairs" volumes, and the props in view for patrol.
void buildRoomCharacters(engine::World& world, NPCManager& npcs) {
  // The room number is fixed at 1. One layout feeds the manager's room, the volumes and the patrol
  // props, so the three agree; a change of room has to update them together.
  character_templates::registerTemplates(world);
  const RoomLayout layout = room_layout::layoutOf(1);
  npcs.setRoom(layout);
  character_templates::buildVolumes(world, npcs.gameObject(), layout);
  npcs.propsIntoCamera = layout.props;
}

/// Until the rooms are drawn: the camera stands back from the characters'
/// floor, the home's backdrop is hidden, and the floor and props are boxes.
void showCharactersFloor(engine::World& world, const RoomLayout& layout) {
  // Camera and backdrop are looked up by name, and whichever is missing is skipped.
  if (engine::GameObject* camera = world.find("Main Camera")) {
    camera->transform().setPosition({0.f, 2.2f, -14.f});
  }
  if (engine::GameObject* backdrop = world.find("Backdrop")) backdrop->setActive(false);
  // The seeds are far outside any room, so the first outline point replaces both and the loop ends
  // with the bounding rectangle. The outline needs at least one point, or the seeds themselves
  // would remain as bounds.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const glm::vec2& p : layout.outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  engine::GameObject& floor = world.createObject("CharactersFloor");
  // The layout is flat, so its y becomes world z. With bounds (-4, -2) to (6, 4) the floor is
  // centred at (1, -0.05, 1) and scaled to (10, 0.1, 6). A centre 0.05 below zero with a thickness
  // of 0.1 puts the top surface at height 0, where the props stand.
  floor.transform().setPosition({(lo.x + hi.x) * 0.5f, -0.05f, (lo.y + hi.y) * 0.5f});
  floor.transform().setLocalScale({hi.x - lo.x, 0.1f, hi.y - lo.y});
  floor.addComponent<engine::MeshRenderer>().material().setColor(engine::Color{0.78f, 0.66f, 0.5f});
  for (const PropSpot& p : layout.props) {
    engine::GameObject& box = world.createObject("PropFootprint");
    // Half of the 0.8 height is used as the centre, so the box rests on the floor's top at height
    // 0.
    box.transform().setPosition({(p.min.x + p.max.x) * 0.5f, 0.4f, (p.min.y + p.max.y) * 0.5f});
    box.transform().setLocalScale({p.max.x - p.min.x, 0.8f, p.max.y - p.min.y});
    box.addComponent<engine::MeshRenderer>().material().setColor(engine::Color{0.55f, 0.4f, 0.3f});
  }
}

}  // namespace

// The order matters: clips are registered before they are looked up, managers exist before the
// windows that refer to them, and the canvas children are created from back to front. A new window
// therefore belongs before the day curtain, which has to stay last to cover it.
void buildHomeObjects(engine::World& world, engine::Scene&) {
  engine::GameObject* uiObjectRoot = world.find("UIController");
  UIController* ui = uiObjectRoot ? uiObjectRoot->getComponent<UIController>() : nullptr;
  // Without a UIController nothing at all is created, so there is never a half-wired home.
  if (!ui) return;
  // Listeners capture references like this one by value and test get() at each press, so a press
  // whose target is null does nothing.
  engine::Ref<UIController> uiRef(ui);
  // Must come before the home_clips::clip lookups for the alert and the loader further down.
  home_clips::registerClips(world);

  DataManager& data = world.createObject("Sqlite").addComponent<DataManager>();
  StateMachineGame& machine = world.createObject("sateMachine").addComponent<StateMachineGame>();
  TaskManager& tasks = world.createObject("TaskManager").addComponent<TaskManager>();
  NPCManager& npcs = world.createObject("NPCManager").addComponent<NPCManager>();
  engine::Ref<DataManager> dataRef(&data);
  engine::Ref<StateMachineGame> machineRef(&machine);
  engine::Ref<TaskManager> tasksRef(&tasks);
  // The state machine and the task manager refer to each other, so both are created before either
  // is wired. The machine's taskActions has to wait until the task list exists.
  machine.dataManager = dataRef;
  machine.taskManager = tasksRef;
  machine.uiController = uiRef;
  tasks.dataManager = dataRef;
  tasks.stateMachine = machineRef;
  ui->stateMachineObject.reset(&machine.gameObject());
  ui->npcManagerObject.reset(&npcs.gameObject());
  buildRoomCharacters(world, npcs);
  // npcs.room() is the layout stored by setRoom, so this has to follow buildRoomCharacters.
  showCharactersFloor(world, npcs.room());

  engine::GameObject& root = world.createObject("HomeCanvas");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>().fitToScreen();
  // Puts this canvas above canvases with a lower sorting order.
  root.getComponent<engine::Canvas>()->sortingOrder = 10;
  ui->canvas.reset(&root);

  // The header: the day's tasks and the level button.
  engine::GameObject& header = panel(world, "DefaultWindow", root, band(0.88f, 0.98f), palette::header);
  engine::Button& taskButton = button(world, "TaskButton", header, band(0.15f, 0.85f, 0.04f, 0.46f), palette::doIt, inGame("To do"));
  taskButton.onClick.addListener([uiRef] {
    if (UIController* c = uiRef.get()) c->OpenTaskView();
  });
  engine::Button& playButton = button(world, "PlayButton", header, band(0.15f, 0.85f, 0.54f, 0.96f), palette::doIt, inGame("PlayUI"));
  playButton.onClick.addListener([uiRef] {
    if (UIController* c = uiRef.get()) c->playViewOpen();
  });
  // Hidden once its buttons are wired; the UIController shows it through defaultWindow.
  header.setActive(false);
  ui->defaultWindow.reset(&header);

  // The dialogue window: bars, two portrait slots, the speech box with its
  // name plates; the box keeps presses from the room beneath.
  ActionManager& actions = world.createObject("ActionManager").addComponent<ActionManager>();
  // A bare rect without a panel, so it catches no presses over the rest of the screen; the box
  // inside does that for its own area.
  engine::GameObject& dialogueWindow = uiObject(world, "DialogueWindow", root);
  DialogueInformation& dialogue = dialogueWindow.addComponent<DialogueInformation>();
  engine::Ref<DialogueInformation> dialogueRef(&dialogue);
  // The action manager and the dialogue refer to each other, so both components are created before
  // this wiring.
  actions.dialogue = dialogueRef;
  actions.stateMachine = machineRef;
  dialogue.dataManager = dataRef;
  dialogue.stateMachine = machineRef;
  dialogue.taskManager = tasksRef;
  dialogue.uiController = uiRef;
  dialogue.actionManager.reset(&actions);
  dialogue.blackFrameTop.reset(&panel(world, "BlackFrameTop", dialogueWindow, band(0.9f, 1.f, 0.f, 1.f), palette::curtain));
  dialogue.blackFrameBottom.reset(&panel(world, "BlackFrameBottom", dialogueWindow, band(0.f, 0.03f, 0.f, 1.f), palette::curtain));
  // One pass for each side, with mirrored bands: 0.1 to 0.3 and 0.7 to 0.9 across. Both start at
  // height 0.36, clear of the dialogue box that ends at 0.3.
  for (const bool left : {true, false}) {
    engine::GameObject& slot = uiObject(world, left ? "NpcLeft" : "NpcRight", dialogueWindow,
                                        left ? band(0.36f, 0.58f, 0.1f, 0.3f) : band(0.36f, 0.58f, 0.7f, 0.9f));
    (left ? dialogue.npcLeft : dialogue.npcRight).reset(&slot.addComponent<NPCBehaviour>());
    slot.setActive(false);
  }
  engine::GameObject& box =
      panel(world, "DialogueBox", dialogueWindow, band(0.04f, 0.3f), palette::window, layout::Touch::Catch);
  dialogue.containerDialogue.reset(&box);
  // These bands are fractions of the box, not of the screen. The box spans 0.04 to 0.3 of the
  // height, so a plate at 0.78 to 0.98 lies at about 0.243 to 0.295 of the window.
  for (const bool left : {true, false}) {
    engine::GameObject& plate = panel(world, left ? "NameLeft" : "NameRight", box,
                                      left ? band(0.78f, 0.98f, 0.02f, 0.45f) : band(0.78f, 0.98f, 0.55f, 0.98f), palette::notice);
    (left ? dialogue.nameContainerLeft : dialogue.nameContainerRight).reset(&plate);
    (left ? dialogue.textLeftNameNPC : dialogue.textRightNameNPC)
        .reset(&label(world, left ? "NpcName" : "NpcNameRight", plate, layout::kFill, kTitle));
  }
  dialogue.dilogueTextNPC.reset(&label(world, "DialogueText", box, band(0.3f, 0.78f), kBody));
  // A press on the text is Next too.
  engine::Button& nextPlus = panel(world, "NextPlusButton", box, band(0.3f, 0.78f), engine::Color{1.f, 1.f, 1.f, 0.f},
                                   layout::Touch::Catch)
                                 .addComponent<engine::Button>();
  // The invisible panel has the same band as the text, 0.3 to 0.78, which leaves the Next and Skip
  // buttons below 0.26 and the name plates above 0.78 uncovered. If the text band moves, this one
  // must move with it.
  nextPlus.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->NextAction();
  });
  dialogue.nextPlusButton.reset(&nextPlus);
  engine::Button& next = button(world, "NextButton", box, band(0.04f, 0.26f, 0.7f, 0.96f), palette::doIt, inGame("Next"));
  next.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->NextAction();
  });
  dialogue.nextButton.reset(&next);
  // Finds the "Label" child made by button(), so that the dialogue can reach the caption as well
  // as the button.
  dialogue.nextButtonText.reset(next.gameObject().getComponentInChildren<engine::Text>());
  engine::Button& skip = button(world, "SkipButton", box, band(0.04f, 0.26f, 0.04f, 0.3f), palette::close, inGame("Skip"));
  skip.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->SkipButton();
  });
  dialogue.skipButton.reset(&skip);
  dialogue.skipButtonText.reset(skip.gameObject().getComponentInChildren<engine::Text>());
  dialogueWindow.setActive(false);
  ui->dialogueManager.reset(&dialogueWindow);

  // The task list and its card template.
  engine::GameObject& taskView = panel(world, "TaskView", root, layout::kFill, palette::dim, layout::Touch::Catch);
  engine::GameObject& window = panel(world, "Window", taskView, band(0.15f, 0.85f), palette::window);
  // The component sits on the full-screen dimmed object, while the labels, bar and cards belong to
  // the inner window.
  TaskActions& list = taskView.addComponent<TaskActions>();
  engine::Ref<TaskActions> listRef(&list);
  list.taskManager = tasksRef;
  list.dataManager = dataRef;
  list.stateMachine = machineRef;
  list.uiController = uiRef;
  list.labelDay.reset(&label(world, "DayLabel", window, band(0.9f, 0.98f), kTitle));
  list.txtTasks.reset(&label(world, "TasksLabel", window, band(0.84f, 0.9f), kBody));
  engine::GameObject& barObject = panel(world, "Progress", window, band(0.78f, 0.83f), palette::bar);
  list.progress.reset(&barObject.addComponent<engine::Slider>());
  list.porcentText.reset(&label(world, "Percent", barObject, layout::kFill, kOnButton));
  list.scrollTaskPanel.reset(&uiObject(world, "TaskPanel", window, band(0.12f, 0.76f)));
  engine::Button& closeList = button(world, "CloseButton", window, band(0.02f, 0.1f, 0.3f, 0.7f), palette::close, "Close");
  closeList.onClick.addListener([listRef] {
    if (TaskActions* l = listRef.get()) l->CloseView();
  });
  list.closeButton.reset(&closeList.gameObject());
  // Shares the close button's band and is created after it, so it lies over that button when
  // shown.
  engine::GameObject& lock = panel(world, "LockPanel", window, band(0.02f, 0.1f, 0.3f, 0.7f), palette::dim);
  lock.setActive(false);
  list.lockPanel.reset(&lock);
  engine::GameObject& pointer = panel(world, "TutorialPointer", window, band(0.7f, 0.76f, 0.9f, 0.98f), palette::bar);
  pointer.setActive(false);
  list.pointerTutorial.reset(&pointer);
  // The payment's star starts by the day's bar and arcs down to the card.
  engine::GameObject& star = panel(world, "SpendStar", window, band(0.8f, 0.84f, 0.46f, 0.54f), palette::doIt);
  star.setActive(false);
  list.star.reset(&star);
  // Empty rects that serve just as positions. Their centres run from (0.5, 0.81) through (0.71,
  // 0.71) to (0.86, 0.51) of the window, and they are stored in that order, from the bar outwards.
  for (const layout::Place& at : {band(0.8f, 0.82f, 0.49f, 0.51f), band(0.7f, 0.72f, 0.7f, 0.72f),
                                  band(0.5f, 0.52f, 0.85f, 0.87f)})
    list.points.emplace_back(&uiObject(world, "StarPoint", window, at));
  // A factory in place of a stored template: each call builds and wires one card in the given
  // container. It holds the world by reference, so the world must outlive the list; the components
  // are held through Refs.
  list.taskPrefab = [&world, dataRef, machineRef, tasksRef, listRef, uiRef](engine::GameObject& container) -> TaskBehaviour& {
    // The row is the number of children before this card is added. With two present, top is 1 -
    // 0.4 = 0.6 and the card spans 0.42 to 0.6, leaving a gap of 0.02. Five cards fit; a sixth
    // gets top 0 and lies below the container. Any child counts, so old cards must be gone before
    // the list is refilled.
    const float row = static_cast<float>(container.children().size());
    const float top = 1.f - 0.2f * row;
    engine::GameObject& card = panel(world, "TaskCard", container, band(top - 0.18f, top, 0.f, 1.f), palette::card);
    TaskBehaviour& behaviour = card.addComponent<TaskBehaviour>();
    behaviour.dataManager = dataRef;
    behaviour.stateMachine = machineRef;
    behaviour.taskManager = tasksRef;
    behaviour.taskActions = listRef;
    behaviour.uiController = uiRef;
    behaviour.taskText.reset(&label(world, "TaskName", card, band(0.5f, 1.f, 0.03f, 0.65f), kBody));
    behaviour.iconName.reset(&label(world, "Icon", card, band(0.f, 0.5f, 0.03f, 0.4f), kBody));
    behaviour.priceText.reset(&label(world, "Price", card, band(0.f, 0.5f, 0.4f, 0.65f), kBody));
    engine::Button& doIt = button(world, "DoItButton", card, band(0.15f, 0.85f, 0.68f, 0.97f), palette::doIt, "");
    behaviour.toDoTex.reset(doIt.gameObject().getComponentInChildren<engine::Text>());
    behaviour.TodoButton.reset(&doIt);
    engine::Ref<TaskBehaviour> cardRef(&behaviour);
    doIt.onClick.addListener([cardRef] {
      if (TaskBehaviour* c = cardRef.get()) c->DoitTask();
    });
    // Occupies the same band as the button and is created after it, so the badge covers the button
    // once it is shown.
    engine::GameObject& badge = panel(world, "Completed", card, band(0.15f, 0.85f, 0.68f, 0.97f), palette::bar);
    badge.setActive(false);
    behaviour.completeState.reset(&badge);
    behaviour.costTask.reset(&label(world, "Cost", card, band(0.5f, 1.f, 0.65f, 0.97f), kBody));
    // Points at the cost label's own object, so costTask must be set first. A scale of zero keeps
    // the label invisible while it stays active, and it appears once something scales it up.
    behaviour.lessStarAnim.reset(&behaviour.costTask->gameObject());
    behaviour.lessStarAnim->transform().setLocalScale(glm::vec3(0.f));
    return behaviour;
  };
  taskView.setActive(false);
  ui->TaskView.reset(&taskView);
  // Completes the wiring of the state machine, which was created before this list.
  machine.taskActions = listRef;

  // The new-task notice.
  engine::GameObject& notice = panel(world, "TaskNotification", root, band(0.76f, 0.84f, 0.05f, 0.7f), palette::notice);
  NotificationTaskBehaviour& noticeBehaviour = notice.addComponent<NotificationTaskBehaviour>();
  noticeBehaviour.titleTexts.reset(&label(world, "Title", notice, band(0.5f, 1.f), kBody));
  noticeBehaviour.nameTask.reset(&label(world, "Name", notice, band(0.f, 0.5f), kBody));
  // The view is the very object that carries the behaviour, so hiding the view also deactivates
  // the behaviour's own object.
  noticeBehaviour.viewTask.reset(&notice);
  notice.setActive(false);
  ui->TaskNotification.reset(&notice);
  tasks.notification.reset(&noticeBehaviour);

  // The not-enough-stars notice.
  engine::GameObject& noStars = panel(world, "NotificationView", root, layout::kFill, palette::dim, layout::Touch::Catch);
  // The overlay catches presses across the whole screen, so the close button is the way out of
  // this notice.
  label(world, "Title", noStars, band(0.6f, 0.68f), kOnCurtain).text = inGame("NoStars");
  label(world, "Text", noStars, band(0.5f, 0.6f), kOnCurtain).text = inGame("EarnStars");
  engine::Button& noStarsClose = button(world, "NoStarsClose", noStars, band(0.4f, 0.46f, 0.3f, 0.7f), palette::close, inGame("Ok"));
  noStarsClose.onClick.addListener([uiRef] {
    if (UIController* c = uiRef.get()) c->closeNotification();
  });
  noStars.setActive(false);
  ui->NotificationView.reset(&noStars);

  // The element alert.
  engine::GameObject& alert = panel(world, "AlertNotificationsView", root, band(0.6f, 0.66f), palette::notice);
  ui->alertText.reset(&label(world, "UI_TE_NoSelected", alert, layout::kFill, kBody));
  alert.setActive(false);
  ui->AlertNotificationsView.reset(&alert);
  ui->propNotAvailable = home_clips::clip(world, "propNotAvailable");

  // The prop-loading gauge, moved over the prop being changed.
  engine::GameObject& loader = panel(world, "LoaderBackGroud", root, band(0.45f, 0.55f, 0.45f, 0.55f), palette::window);
  engine::GameObject& loaderFill = panel(world, "LoaderPropImg", loader, band(0.1f, 0.9f, 0.1f, 0.9f), palette::bar);
  engine::Image* fill = loaderFill.getComponent<engine::Image>();
  // The gauge starts empty: the Filled type makes the image show just the part set by its fill
  // amount, here 0. If the panel has no Image, the UIController is given a null reference below.
  if (fill) {
    fill->type = engine::ImageType::Filled;
    fill->setFillAmount(0.f);
  }
  loader.setActive(false);
  ui->LoaderBackGroud.reset(&loader);
  ui->loaderPropImg.reset(fill);
  // Placed on the UIController's object rather than on a window, so hiding a window does not
  // deactivate the source. With playOnAwake off it stays silent until it is told to play.
  engine::AudioSource& homeSound = uiObjectRoot->addComponent<engine::AudioSource>();
  homeSound.playOnAwake = false;
  ui->homeSound.reset(&homeSound);
  ui->propLoader = home_clips::clip(world, "propLoader");
  uiObjectRoot->addComponent<UIHashTable>();

  engine::GameObject& background = panel(world, "BackgroundImage", root, layout::kFill, palette::dim);
  background.setActive(false);
  ui->backgroundImage.reset(&background);

  // The tutorial overlay.
  engine::GameObject& tutorialCanvas = uiObject(world, "TutorialCanvas", root);
  TutorialManager& tutorial = tutorialCanvas.addComponent<TutorialManager>();
  tutorial.stateMachine = machineRef;
  tutorial.taskActions = listRef;
  engine::GameObject& taskNew = panel(world, "TaskNewOverlay", tutorialCanvas, layout::kFill, palette::dim, layout::Touch::Catch);
  label(world, "Text", taskNew, band(0.45f, 0.6f), kOnCurtain).text = inGame("TutorialOpenTaskManager");
  engine::Ref<TutorialManager> tutorialRef(&tutorial);
  // The button sits on the full-screen panel itself, so a press anywhere on the overlay finishes
  // the step.
  taskNew.addComponent<engine::Button>().onClick.addListener([tutorialRef] {
    if (TutorialManager* t = tutorialRef.get()) t->stepDone();
  });
  taskNew.setActive(false);
  tutorial.taskNewOverlay.reset(&taskNew);
  // Overlay and canvas are both inactive, so both have to be turned on before the hint can be
  // seen.
  tutorialCanvas.setActive(false);
  ui->tutorialCanvas.reset(&tutorialCanvas);

  // The day curtain, over everything.
  engine::GameObject& curtain = panel(world, "NewDay", root, layout::kFill, palette::curtain, layout::Touch::Catch);
  ChangeDay& changeDay = curtain.addComponent<ChangeDay>();
  // The title is left empty for the ChangeDay component to reach through this reference.
  changeDay.title.reset(&label(world, "Title", curtain, band(0.45f, 0.55f), kOnCurtain));
  changeDay.stateMachine = machineRef;
  changeDay.taskManager = tasksRef;
  changeDay.taskActions = listRef;
  changeDay.uiController = uiRef;
  curtain.setActive(false);
  ui->newDayView.reset(&curtain);
}

// Registers the builder without running it, so it has to be called before the shell creates the
// home scene.
void install() { shell::setHomeContents(buildHomeObjects); }

}  // namespace home_scene
