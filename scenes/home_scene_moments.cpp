// The home's tutorial overlays and its photo window, built after the rooms'
// editor so that their hints are drawn over it.
#include <string>
#include <string_view>

#include "economy/reset_view.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/photo_stage.h"
#include "home/rooms/flat.h"
#include "home/rooms/room_sounds.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "scenes/home_scene.h"
#include "shell/scene_layout.h"
#include "shell/share_moments_view.h"
#include "shell/ui_controller.h"
#include "tutorial/animations_view_tutorial.h"
#include "tutorial/tutorial_manager.h"

namespace home_scene {
namespace {

namespace layout = shell::layout;

namespace palette {
constexpr engine::Color dim{0.f, 0.f, 0.f, 0.55f};
constexpr engine::Color clear{0.f, 0.f, 0.f, 0.f};
constexpr engine::Color speech{0.97f, 0.95f, 0.9f};
constexpr engine::Color doIt{0.2f, 0.66f, 0.32f};
constexpr engine::Color close{0.78f, 0.3f, 0.26f};
constexpr engine::Color hint{0.99f, 0.9f, 0.55f};
constexpr engine::Color frame{0.98f, 0.96f, 0.9f};
// White with alpha 0, so activating the flash panel shows nothing by itself; its alpha has to be
// raised for the flash to be seen.
constexpr engine::Color flash{1.f, 1.f, 1.f, 0.f};
constexpr engine::Color banner{0.95f, 0.75f, 0.2f};
constexpr engine::Color bannerBack{0.99f, 0.9f, 0.55f, 0.f};  ///< faded in by the banner
}  // namespace palette

constexpr layout::TextStyle kSpeech{24, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kOnButton{22, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

using layout::band;

using layout::label;
using layout::panel;
using layout::uiObject;

/// The pointing hand, hidden until its animation shows it.
engine::GameObject& pointer(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at) {
  // The hand ignores raycasts, so it can lie over the control it points at without taking the
  // press meant for it. It is returned inactive; callers with no animation to show it turn it on
  // at once and leave its visibility to the parent.
  engine::GameObject& g = uiObject(world, name, parent, at);
  engine::Image& hand = g.addComponent<engine::Image>();
  hand.sprite = "GUI/HandRight";
  hand.raycastTarget = false;
  g.setActive(false);
  return g;
}

// Leaves the object active but with no visible size, so it appears only once something scales it
// up. It returns its argument so that it can wrap the call that creates the object.
engine::GameObject& scaledFromZero(engine::GameObject& g) {
  g.transform().setLocalScale(glm::vec3(0.f));
  return g;
}

engine::Ref<engine::GameObject> ref(engine::GameObject& g) { return engine::Ref<engine::GameObject>(&g); }

/// The task notice: a copy of the Task button, the guide rising to its place,
/// the instruction and the hand; a press anywhere is the step.
void buildTaskNotice(engine::World& world, engine::GameObject& canvas, TutorialManager& tutorial) {
  // The backdrop fills the canvas and catches presses, so nothing beneath reacts while the notice
  // is up. The button added to this same object further down turns such a press into the step.
  engine::GameObject& view = panel(world, "TaskNewOverlay", canvas, layout::kFill, palette::dim, layout::Touch::Catch);
  animationsViewTutorial& a = view.addComponent<animationsViewTutorial>();
  engine::GameObject& task = scaledFromZero(panel(world, "TutorialTaskButton", view, band(0.03f, 0.11f, 0.05f, 0.47f), palette::doIt));
  label(world, "Label", task, layout::kFill, kOnButton).text = GameControl::inGameTextOrKey("To do");
  a.taskButton = ref(task);
  // The main character rises from below the screen to stand by the instruction.
  a.npcPosition = ref(uiObject(world, "TutorialGuidePosition", view, band(0.2f, 0.425f, 0.1f, 0.3f)));
  // Same size as the position marker but half a screen lower: the marker spans 0.2 to 0.425 and
  // the guide -0.3 to -0.075, both 0.225 high. The negative values put it wholly below the
  // screen's edge, so keep the two bands equal in height and width if either is moved.
  engine::GameObject& guide = uiObject(world, "TutorialGuide", view, band(-0.3f, -0.075f, 0.1f, 0.3f));
  engine::Image& figure = guide.addComponent<engine::Image>();
  figure.sprite = "Characters/Redazerer";
  figure.raycastTarget = false;
  a.npcObject = ref(guide);
  engine::GameObject& box = scaledFromZero(panel(world, "TutorialInstructions", view, band(0.22f, 0.4f, 0.36f, 0.95f), palette::speech));
  a.Instructions = ref(box);
  engine::Text& instruction = label(world, "Text", box, band(0.05f, 0.95f, 0.04f, 0.96f), kSpeech);
  instruction.text = GameControl::inGameTextOrKey("TutorialOpenTaskManager");  // and again each time the notice shows
  // The view keeps the Text itself and not just the box, because the wording is set again on each
  // showing.
  a.txtTutorialOpenTaskManager.reset(&instruction);
  a.pointerTask = ref(pointer(world, "TutorialTaskPointer", view, band(0.11f, 0.17f, 0.22f, 0.3f)));
  // The listener captures a Ref and tests it at each press, so a press does nothing if the manager
  // can no longer be reached.
  engine::Ref<TutorialManager> t(&tutorial);
  view.addComponent<engine::Button>().onClick.addListener([t] {
    if (TutorialManager* m = t.get()) {
      // The notice is closed before the tutorial moves on. Keep this order, so that the close
      // cannot fall on whatever the next step brings up.
      m->CloseView();
      m->nextStep();
    }
  });
  view.setActive(false);
  tutorial.viewTaskActive = ref(view);
}

/// The pick-a-task hint over the task list: presses go through to the list.
void buildMakeTask(engine::World& world, engine::GameObject& canvas, TutorialManager& tutorial, TaskActions& list) {
  // A bare object with no backdrop image and no button, unlike the task notice. That is what
  // leaves the list underneath open to presses.
  engine::GameObject& view = uiObject(world, "TutorialMakeTask", canvas);
  animationsViewTutorial& a = view.addComponent<animationsViewTutorial>();
  // The hint works on the real task list, so the list must exist before the overlays are built.
  a.taskActions.reset(&list);
  // An empty object that only marks a place inside the screen. The hint box below has the same
  // size, 0.09 high, and starts 0.19 higher at 1.05, just past the top edge at 1.
  a.instructionMakePos = ref(uiObject(world, "TutorialSelectTaskPosition", view, band(0.86f, 0.95f, 0.1f, 0.9f)));
  engine::GameObject& box = panel(world, "TutorialSelectTask", view, band(1.05f, 1.14f, 0.1f, 0.9f), palette::hint);
  a.instrucionMakeTask = ref(box);
  engine::Text& instruction = label(world, "Text", box, layout::kFill, kSpeech);
  instruction.text = GameControl::inGameTextOrKey("TutorialSelectTask");
  a.txtTutorialSelectTask.reset(&instruction);
  engine::GameObject& ball = scaledFromZero(panel(world, "TutorialDialogueBall", view, band(0.87f, 0.94f, 0.02f, 0.1f), palette::speech));
  label(world, "Text", ball, layout::kFill, kSpeech).text = "!";
  a.dialogueball = ref(ball);
  view.setActive(false);
  tutorial.viewMakeTask = ref(view);
}

/// The prop editor's hints: pick a design, then accept it.
void buildEditorHints(engine::World& world, engine::GameObject& canvas, TutorialManager& tutorial) {
  // Three levels of visibility: this view, then one of its two children. Both children end up
  // inactive, so activating the view alone shows no hint; the manager gets a ref to each of the
  // three.
  engine::GameObject& view = uiObject(world, "TutorialPropEditor", canvas);
  engine::GameObject& select = uiObject(world, "TutorialSelectedProp", view);
  // The hand is switched on here for good, since this view has no animation component to do it. It
  // still shows only while its parent hint is active.
  pointer(world, "Hand", select, band(0.16f, 0.22f, 0.1f, 0.16f)).setActive(true);
  engine::GameObject& accept = uiObject(world, "TutorialAceptChange", view);
  label(world, "Text", panel(world, "Box", accept, band(0.26f, 0.32f, 0.7f, 0.97f), palette::hint), layout::kFill,
        kSpeech)
      .text = GameControl::inGameTextOrKey("Accept");
  pointer(world, "Hand", accept, band(0.1f, 0.16f, 0.8f, 0.86f)).setActive(true);
  select.setActive(false);
  accept.setActive(false);
  view.setActive(false);
  tutorial.viewPropEditor = ref(view);
  tutorial.SelectedProp = ref(select);
  tutorial.AceptChange = ref(accept);
}

/// The Play button's overlay, its stars panel with the level reached, and the
/// framed banner over it.
void buildPlayHints(engine::World& world, engine::GameObject& canvas, TutorialManager& tutorial) {
  engine::GameObject& play = uiObject(world, "TutorialPlayGame", canvas);
  pointer(world, "Hand", play, band(0.11f, 0.17f, 0.7f, 0.78f)).setActive(true);
  // Bands inside the banner are fractions of the banner and not of the screen. The banner is 0.1
  // of the canvas high, so a line covering its top tenth is 0.01 of the canvas high.
  engine::GameObject& banner = uiObject(world, "TutorialBanner", play, band(0.14f, 0.24f, 0.5f, 0.98f));
  animationPrueba& b = banner.addComponent<animationPrueba>();
  b.topPos = ref(uiObject(world, "TopPos", banner, band(0.9f, 1.f, 0.f, 1.f)));
  b.botPos = ref(uiObject(world, "BotPos", banner, band(0.f, 0.1f, 0.f, 1.f)));
  // Each line is built exactly where its marker stands, TopPos at 0.9 to 1 and BotPos at 0 to 0.1,
  // with the back filling 0.1 to 0.9 between them. Change a marker and its line together.
  b.LinesTop = ref(panel(world, "LinesTop", banner, band(0.9f, 1.f, 0.f, 1.f), palette::banner));
  b.LinesBottom = ref(panel(world, "LinesBottom", banner, band(0.f, 0.1f, 0.f, 1.f), palette::banner));
  engine::GameObject& back = panel(world, "BackColor", banner, band(0.1f, 0.9f, 0.f, 1.f), palette::bannerBack);
  b.BackColor.reset(back.getComponent<engine::Image>());
  // Hung from the canvas and not from the Play overlay, so it does not follow that overlay's
  // visibility and has to be shown and hidden separately.
  engine::GameObject& coins = panel(world, "TutorialCoinsData", canvas, band(0.8f, 0.88f, 0.6f, 0.95f), palette::hint);
  coins.addComponent<engine::Image>();
  engine::GameObject& star = uiObject(world, "Star", coins, band(0.1f, 0.9f, 0.02f, 0.3f));
  star.addComponent<engine::Image>().sprite = "GUI/Star";
  TutorialDeafulView& level = coins.addComponent<TutorialDeafulView>();
  // The label is left without text here; the component on the stars panel holds it and is the one
  // to write the level.
  level.levelGame.reset(&label(world, "Level", coins, band(0.f, 1.f, 0.35f, 0.98f), kSpeech));
  play.setActive(false);
  coins.setActive(false);
  // This object is stored in two fields, here and as playGame two lines down, so deactivating it
  // through one also hides it for the other.
  tutorial.viewPlayGame = ref(play);
  tutorial.coinsData = ref(coins);
  tutorial.playGame = ref(play);
}

}  // namespace

// Creates the manager first, because each builder stores its views into it. `sounds` comes as a
// pointer and is passed on untested, so a null simply reaches the manager's ref.
void buildTutorialOverlays(engine::World& world, engine::GameObject& root, UIController& ui, StateMachineGame& machine,
                           TaskActions& list, RoomSoundControl* sounds) {
  engine::GameObject& canvas = uiObject(world, "TutorialCanvas", root);
  TutorialManager& tutorial = canvas.addComponent<TutorialManager>();
  tutorial.stateMachine.reset(&machine);
  tutorial.sounds.reset(sounds);
  // The build order is also the drawing order among the overlays: siblings built later lie over
  // earlier ones, so the Play hints would cover the others.
  buildTaskNotice(world, canvas, tutorial);
  buildMakeTask(world, canvas, tutorial, list);
  buildEditorHints(world, canvas, tutorial);
  buildPlayHints(world, canvas, tutorial);
  // A second switch above the views' own: nothing of the tutorial shows until this canvas is
  // activated through the UI controller and one of its views is activated as well.
  canvas.setActive(false);
  ui.tutorialCanvas.reset(&canvas);
}

// Builds the window back to front: shade, framed content, flash. The rooms and the development
// panel must already exist, as the first supplies the stage and the second is searched for at the
// end.
void buildPhotoWindow(engine::World& world, engine::GameObject& root, UIController& ui, StateMachineGame& machine,
                      const flat::FlatObjects& rooms) {
  world.service<engine::Audio>().registerClip("Sounds/takePhoto", 0.6f);
  // The window object itself is left active. Its three parts, background, content and flash, are
  // hidden one by one instead, so the view can show each at its own moment.
  engine::GameObject& window = uiObject(world, "ShareMomentsView", root);
  ShareMomentsView& view = window.addComponent<ShareMomentsView>();
  view.uiController.reset(&ui);
  view.principalRectTransform.reset(window.getComponent<engine::RectTransform>());
  // The view owns the stage. The stage is given the camera, editor and sounds as `rooms` holds
  // them now, so those must be filled in before this call.
  view.stage = std::make_unique<HomePhotoStage>(rooms.camera, rooms.editor, rooms.sounds);
  // The window's shade leaves the frame's opening clear: the room framed by
  // the camera shows through it, still, until the window closes.
  engine::GameObject& background = uiObject(world, "PhotoBackground", window);
  // The four sides leave open 0.27 to 0.73 in height and 0.06 to 0.94 in width. They catch presses
  // around the opening, and none of them covers it.
  for (const layout::Place& side : {band(0.f, 0.27f, 0.f, 1.f), band(0.73f, 1.f, 0.f, 1.f), band(0.27f, 0.73f, 0.f, 0.06f),
                                    band(0.27f, 0.73f, 0.94f, 1.f)})
    panel(world, "Shade", background, side, palette::dim, layout::Touch::Catch);
  background.setActive(false);
  view.backgroundView = ref(background);

  engine::GameObject& content = uiObject(world, "PhotographyContent", window);
  // The frame's edges lie just inside the shade's opening and are 0.02 thick, which leaves 0.29 to
  // 0.71 by 0.08 to 0.92 for the photo. Shade, frame and photo share these limits, so change them
  // together.
  for (const layout::Place& edge : {band(0.27f, 0.29f, 0.06f, 0.94f), band(0.71f, 0.73f, 0.06f, 0.94f),
                                    band(0.29f, 0.71f, 0.06f, 0.08f), band(0.29f, 0.71f, 0.92f, 0.94f)})
    panel(world, "Frame", content, edge, palette::frame);
  // Centred on the screen: the framed picture is cut from the screen's centre.
  engine::GameObject& photo = uiObject(world, "PanelPhoto", content, band(0.29f, 0.71f, 0.08f, 0.92f));
  view.panelPhoto.reset(photo.getComponent<engine::RectTransform>());
  engine::GameObject& preview = uiObject(world, "PreviewPhoto", photo);
  // This overload puts the image on an object that already exists. With a clear colour it hides
  // nothing of the room until the view gives it a picture.
  engine::Image& previewImage = layout::panel(preview, palette::clear);
  view.previewPhoto.reset(&previewImage);
  engine::Ref<ShareMomentsView> v(&view);
  // Both buttons lie at 0.17 to 0.24, over the lower shade, which ends at 0.27. They belong to the
  // content, built after the background, so they are drawn above the shade and get the press
  // before it.
  engine::GameObject& share = panel(world, "BtnShare", content, band(0.17f, 0.24f, 0.52f, 0.92f), palette::doIt, layout::Touch::Catch);
  view.textButton.reset(&label(world, "Label", share, layout::kFill, kOnButton));
  share.addComponent<engine::Button>().onClick.addListener([v] {
    if (ShareMomentsView* s = v.get()) s->SharePhoto();
  });
  view.btnShare = ref(share);
  engine::GameObject& closeButton =
      panel(world, "BtnCloseWindow", content, band(0.17f, 0.24f, 0.08f, 0.48f), palette::close, layout::Touch::Catch);
  label(world, "Label", closeButton, layout::kFill, kOnButton).text = "X";
  closeButton.addComponent<engine::Button>().onClick.addListener([v] {
    if (ShareMomentsView* s = v.get()) s->CloseWindow(true);
  });
  view.btnCloseWindow = ref(closeButton);
  content.setActive(false);
  view.photographyContent = ref(content);
  // Built last so that it covers the shade, the frame and the buttons. It is not asked to catch
  // presses.
  engine::GameObject& flash = panel(world, "PanelSnapshot", window, layout::kFill, palette::flash);
  flash.setActive(false);
  view.panelSnapshot.reset(flash.getComponent<engine::Image>());
  machine.shareMomentsView.reset(&window);
  // The search includes inactive objects, since the panel is hidden as soon as it is built. It
  // exists only in development builds, and only if the home windows were built first; otherwise
  // the hook is left unset. Inside this statement `panel` names the found view and not the layout
  // helper.
  if (ResetView* panel = world.findObjectOfType<ResetView>(true))
    panel->takePhoto = [v] {
      if (ShareMomentsView* s = v.get()) s->ShareMoment(6, 1, true);
    };
}

}  // namespace home_scene
