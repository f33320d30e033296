/*
 * Builds the home: its managers, the flat and the characters in it, and the canvas with header,
 * dialogue, task list, notices, windows and day curtain. buildHome makes the UIController first,
 * because buildHomeObjects finds it by name and returns without it. The flat comes before the
 * characters, whose floor is taken from it, and the header before the windows, which use its coins
 * bar. The finished windows are handed to the UIController hidden. Press handlers hold Refs and
 * test them before use.
 */
#include "scenes/home_scene.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/common.hpp>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "economy/booster_behaviour.h"
#include "economy/booster_store.h"
#include "economy/buy_lives_view.h"
#include "economy/buy_mini_store.h"
#include "economy/gift_video.h"
#include "economy/gifts_manager.h"
#include "economy/power_up_activation.h"
#include "economy/window_gift_video.h"
#include "home/change_day.h"
#include "home/data_manager.h"
#include "home/home_clips.h"
#include "home/home_camera.h"
#include "home/notification_task_behaviour.h"
#include "home/rooms/flat.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home/rooms/room_sounds.h"
#include "home/rooms/version_shine.h"
#include "home/state_machine_game.h"
#include "home/task_action_manager.h"
#include "home/task_actions.h"
#include "home/task_behaviour.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/zelvo_tween.h"
#include "powerups/booster_machines.h"
#include "scenes/scene_parts.h"
#include "shell/backdrops.h"
#include "shell/default_window_manager.h"
#include "shell/exit_script.h"
#include "shell/level_info.h"
#include "shell/load_level.h"
#include "shell/home_sounds.h"
#include "shell/play_game_view.h"
#include "shell/scene_layout.h"
#include "shell/services/dormant.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"
#include "story/action_manager.h"
#include "story/dialogue_information.h"
#include "story/character_templates.h"
#include "story/npc_manager.h"
#include "story/room_layout.h"
#include "story/room_task_characters.h"
#include "story/third_person_character.h"
#include "story/portraits.h"
#include "tutorial/attention.h"

namespace home_scene {
namespace {

namespace layout = shell::layout;

namespace palette {
constexpr engine::Color header{0.16f, 0.3f, 0.36f, 0.9f};
constexpr engine::Color window{0.97f, 0.95f, 0.9f};
// Partly transparent, so what lies beneath still shows: it serves as the backdrop of windows and
// as the cover of locked or blocked parts.
constexpr engine::Color dim{0.f, 0.f, 0.f, 0.55f};
constexpr engine::Color card{1.f, 1.f, 1.f};
constexpr engine::Color doIt{0.2f, 0.66f, 0.32f};
constexpr engine::Color close{0.78f, 0.3f, 0.26f};
constexpr engine::Color curtain{0.08f, 0.08f, 0.14f};
constexpr engine::Color notice{0.99f, 0.9f, 0.55f};
constexpr engine::Color bar{0.95f, 0.75f, 0.2f};
constexpr engine::Color shine{1.f, 0.95f, 0.7f, 0.35f};
constexpr engine::Color sky{0.62f, 0.8f, 0.95f};
}  // namespace palette

constexpr layout::TextStyle kTitle{30, engine::TextAnchor::MiddleCenter, layout::palette::ink};
constexpr layout::TextStyle kBody{20, engine::TextAnchor::MiddleLeft, layout::palette::ink};
constexpr layout::TextStyle kOnButton{22, engine::TextAnchor::MiddleCenter, layout::palette::onButton};
constexpr layout::TextStyle kOnCurtain{40, engine::TextAnchor::MiddleCenter, layout::palette::onButton};

using layout::label;
using layout::panel;
using layout::uiObject;

// The caption is a child named "Label". translateTexts finds captions by that name, and callers
// that pass an empty caption fetch the same text with getComponentInChildren to fill it later, so
// neither the name nor the child can be dropped.
engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       engine::Color color, const std::string& caption) {
  engine::GameObject& g = panel(world, name, parent, at, color, layout::Touch::Catch);
  label(world, "Label", g, layout::kFill, kOnButton).text = caption;
  return g.addComponent<engine::Button>();
}

using layout::band;

/// A picture widget that lets presses through.
engine::Image& picture(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       const char* sprite) {
  engine::Image& image = uiObject(world, name, parent, at).addComponent<engine::Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

/// The room the characters walk in: their templates, the room's floor and
/// props (`room_layout::layoutOf`, which the rooms' data feeds once they give
/// it), the "Exit" and "Stairs" volumes, and the props in view for patrol.
void buildRoomCharacters(engine::World& world, NPCManager& npcs) {
  character_templates::registerTemplates(world);
  // buildFlatFor has to run before this: it sets the source that layoutOf asks for the flat's
  // floor and props.
  const RoomLayout layout = room_layout::layoutOf(1);
  npcs.setRoom(layout);
  character_templates::buildVolumes(world, npcs.gameObject(), layout);
  // Until the camera reports what it sees, every prop of the room counts as in view.
  npcs.propsIntoCamera = layout.props;
}

/// The home camera and the room editor as the room characters reach them.
class FlatCamera : public CharacterCamera {
 public:
  // The methods below test these before use, so the characters can go on calling when a part of
  // the home is unset or gone.
  engine::Ref<CameraControl> camera;
  engine::Ref<RoomEditor> editor;
  engine::Ref<NPCManager> npcs;
  engine::Ref<RoomVFXControl> vfx;
  void Init() override {
    if (CameraControl* c = camera.get()) c->Init();
  }
  // The duration is ignored. Without a camera done runs at once, so a scene that waits for the
  // centring goes on. A target on the floor at height 0 is looked at from height 1.2.
  void CenterCamera(const glm::vec3& at, float, std::function<void()> done) override {
    if (CameraControl* c = camera.get())
      c->CenterCamera(glm::vec2(at.x, at.y + kEyeHeight), std::move(done));
    else if (done)
      done();
  }
  void FollowNPC(ThirdPersonCharacter& who) override {
    if (CameraControl* c = camera.get()) c->FollowNPC(who.gameObject());
  }
  void StopFollowNPC() override {
    if (CameraControl* c = camera.get()) c->StopFollowNPC();
  }
  /// The camera tells the characters what it sees (`tellCharacters`).
  void CachePropsIntoCameraView() override {
    if (CameraControl* c = camera.get()) c->CachePropsIntoCameraView();
  }
  /// The props on screen, as the characters know them, and whether the main character must come into view.
  void tellCharacters() {
    CameraControl* c = camera.get();
    NPCManager* n = npcs.get();
    if (!c || !n) return;
    // Built in the order of the room's props, with the camera's list searched for each. A prop is
    // reported once even if the camera holds it twice, and a prop the room's layout does not know
    // is left out.
    std::vector<PropSpot> seen;
    for (const PropSpot& spot : n->room().props)
      for (const auto& p : c->propsInCamera)
        if (p && p->propId == spot.propID) {
          seen.push_back(spot);
          break;
        }
    // Called even when nothing is in view: the empty list replaces the earlier one.
    n->UpdatePropsIntoCamera(std::move(seen), c->principalMustMove);
  }
  void AllowUserCameraInteraction(bool allow) override {
    if (CameraControl* c = camera.get()) c->AllowUserCameraInteraction(allow);
  }
  void AllowUserPropInteraction(bool allow) override {
    if (RoomEditor* e = editor.get()) e->AllowUserPropInteraction(allow);
  }
  void SetCameraPosition(const glm::vec3& at) override {
    if (CameraControl* c = camera.get()) c->SetCameraPosition(glm::vec2(at.x, at.y + kEyeHeight));
  }
  void ZoomCamera(float size, float seconds) override {
    if (CameraControl* c = camera.get()) c->ZoomCamera(size, seconds, nullptr);
  }
  void RestartCameraSize() override {
    if (CameraControl* c = camera.get()) c->RestartCameraSize();
  }
  // Without a camera or its zoom part the general limit of the base class applies.
  float zoomMin() const override {
    const CameraControl* c = camera.get();
    const TouchCameraZoom* z = c ? c->touchCameraZoom.get() : nullptr;
    return z ? z->zoomMin : CharacterCamera::zoomMin();
  }
  bool OnScreen(const glm::vec3& point, float left, float right, float bottom, float top) const override {
    const CameraControl* c = camera.get();
    // With no camera to ask, a point counts as on screen.
    return c ? c->OnScreen(point, left, right, bottom, top) : true;
  }
  void ShakeCamera(float seconds) override {
    if (CameraControl* c = camera.get()) c->ShakeCamera(seconds);
  }
  /// The home's particle templates are kept under "VFX/".
  void InstantiateParticle(std::string_view name, const glm::vec3& position, const glm::vec3& rotation) override {
    // The prefix is added here, so the story names an effect without it: "Dust" looks up
    // "VFX/Dust".
    if (RoomVFXControl* v = vfx.get()) v->InstantiateParticle("VFX/" + std::string(name), position, rotation);
  }
  void SaveVersion_D(int propID) override {
    if (PropBehaviour* p = prop(propID)) p->SaveVersion_D();
  }
  /// The story only ever asks for the worn look (0); other versions belong to the editor.
  void SaveVersion_X(int propID, int version) override {
    PropBehaviour* p = prop(propID);
    // Requests for versions other than 0 are dropped without a word, as are those for an unknown
    // prop.
    if (p && version == 0) p->SaveVersion_X();
  }

 private:
  // Null without an editor or for an id it does not know; both save methods test for that.
  PropBehaviour* prop(int propID) const {
    const RoomEditor* e = editor.get();
    return e ? e->GetPropBehaviour(propID) : nullptr;
  }
  static constexpr float kEyeHeight = 1.2f;  ///< world units above the floor the camera looks at
};

/// Keeps the bridge as long as the character manager's object.
class FlatCameraHolder : public engine::Component {
 public:
  FlatCamera bridge;
};

/// The walking floor of the flat's open rooms for the characters: the floor
/// band's depth runs into the screen, the standing props fill its back half
/// and their stand points face the room in front of them.
std::optional<RoomLayout> flatLayout(const RoomManager& rooms, int roomID) {
  RoomLayout l;
  l.roomID = roomID;
  // The index of the last open room, held within the flat's list: a stored 7 in a flat of five
  // rooms gives 4. The loops below include it, so room 0 is open in any case.
  const int open = std::min(RoomManager::GetMaxRoomUnlockedStored(), static_cast<int>(flat::rooms().size()) - 1);
  float right = 0.f;
  // The rooms stand side by side from x = 0, so the sum of the open widths is the right edge of
  // the walking floor.
  for (int i = 0; i <= open; ++i) right += flat::rooms()[static_cast<std::size_t>(i)].width;
  constexpr float kDepth = 1.f;  ///< the floor band from -kDepth (front) to kDepth (back)
  // Corners go round from front left to front right, back right and back left. The second number
  // is depth here, not height.
  l.outline = {{0.f, -kDepth}, {right, -kDepth}, {right, kDepth}, {0.f, kDepth}};
  for (int i = 0; i <= open; ++i)
    for (PropBehaviour* p : rooms.propsOfRoom(i)) {
      const IsoBox* box = p->gameObject().getComponent<IsoBox>();
      // Left out are props without a box, those that are wall or floor themselves, and those not
      // yet standing in the flat.
      if (!box || p->wallOrFloor || p->version == PropBehaviour::kAbsent) continue;
      PropSpot spot;
      spot.propID = p->propId;
      // The footprint takes the box's place and width in x and the back half of the floor in
      // depth. With the origin at 4, a corner of 0.5 and a width of 2 it runs from 4.5 to 6.5.
      spot.min = {box->origin.x + box->minCorner.x, 0.f};
      spot.max = {spot.min.x + box->size.x, kDepth};
      // A hung prop or a rug walked over stands in nobody's way: its footprint
      // lies behind the back wall, while its stand points face it as any prop's.
      if (box->minCorner.y > 0.05f || box->size.y < RoomManager::kWalkOverHeight) spot.min.y = spot.max.y = kDepth + 1.f;
      // Four places to stand before the prop, at a fifth, half, four fifths and about a third of
      // its width. A prop from 4.5 to 6.5 gives 4.9, 5.5, 6.1 and 5.2. The depth of -0.5 keeps
      // them on the front half, clear of the footprints.
      for (const float f : {0.2f, 0.5f, 0.8f, 0.35f})
        spot.helpers.push_back({{spot.min.x + box->size.x * f, 0.f, -0.5f}, {1.f, 0.f, 0.f}});
      spot.version = p->version;
      spot.unlock = p->unlock;
      l.props.push_back(std::move(spot));
    }
  // The hall holds the door and the stairs; the household gathers in the living room.
  const float hall = flat::rooms()[0].width;
  // Measured from the end of the first room: with a width of 6 the entrance is at 6.6, the exit at
  // 9.5, and the gathering point in the middle at 3.
  l.entrancePoint = {hall + 0.6f, 0.f, -0.6f};
  // The door is reached over the front of the floor: the back half holds the props.
  l.exitPoint = {hall + 3.5f, 0.f, -0.6f};
  l.actionsPoint = {hall / 2.f, 0.f, -0.6f};
  // The two volumes share x and depth with the exit and entrance points, so a character that
  // reaches the point stands in its volume. Move a point and its volume together.
  l.exitVolume = {{hall + 3.5f, 0.5f, -0.6f}, {1.f, 1.f, 0.8f}};
  l.stairsVolume = {{hall + 0.6f, 0.5f, -0.6f}, {1.2f, 1.f, 1.2f}};
  return l;
}

/// The flat, before the characters that walk in it: the rooms' layout feeds theirs.
flat::FlatObjects buildFlatFor(engine::World& world, DataManager& data, NPCManager& npcs) {
  // The rooms are the home's backdrop now.
  if (engine::GameObject* plain = world.find("Backdrop")) plain->setActive(false);
  const flat::FlatObjects rooms = flat::buildFlat(world, &data);
  engine::Ref<RoomManager> manager(rooms.rooms);
  // The source stays set after this function returns, so it holds a Ref: once the rooms are gone
  // it gives no layout. The layout is worked out at each request, so a room opened or a prop
  // changed meanwhile is in the next answer.
  room_layout::setSource([manager](int roomID) -> std::optional<RoomLayout> {
    const RoomManager* m = manager.get();
    return m ? flatLayout(*m, roomID) : std::nullopt;
  });
  // Placed on the characters' own object because npcs.camera, set below, is a plain pointer into
  // this component. A local bridge would be gone when the function returns.
  FlatCameraHolder& holder = npcs.gameObject().addComponent<FlatCameraHolder>();
  FlatCamera& bridge = holder.bridge;
  bridge.camera.reset(rooms.camera);
  bridge.editor.reset(rooms.editor);
  bridge.npcs.reset(&npcs);
  bridge.vfx.reset(rooms.vfx);
  npcs.camera = &bridge;
  // Whenever the camera recounts what it sees (a pan or a glide ending, a
  // centring, a jump), the characters choose their walks from it.
  engine::Ref<FlatCameraHolder> holderRef(&holder);
  // Holds a Ref to the holder and not to the bridge, which is a plain member. If the characters'
  // object goes first, the camera's report does nothing.
  rooms.camera->propsInViewChanged = [holderRef] {
    if (FlatCameraHolder* h = holderRef.get()) h->bridge.tellCharacters();
  };
  return rooms;
}

/// The prop editor's window at the bottom of the screen: three design
/// buttons, the chosen design's name, cancel and accept.
PropEditor& buildPropEditor(engine::World& world, engine::GameObject& root, UIController& ui) {
  // band takes bottom, top, left and right as fractions of the parent, so this window fills the
  // strip from 2% to 24% of the screen's height.
  engine::GameObject& window = panel(world, "EditProp", root, band(0.02f, 0.24f, 0.02f, 0.98f), palette::window,
                                     layout::Touch::Catch);
  PropEditor& editor = window.addComponent<PropEditor>();
  engine::Ref<PropEditor> editorRef(&editor);
  engine::GameObject& name = panel(world, "CurrentName", window, band(0.8f, 0.98f, 0.25f, 0.75f), palette::notice);
  editor.currentName.reset(&name);
  editor.namePropSelected.reset(&label(world, "NamePropSelected", name, layout::kFill, kBody));
  // The focus frame stands out around the chosen button, which is drawn over it.
  engine::GameObject& focus = panel(world, "FocusSelection", window, band(0.26f, 0.82f, 0.f, 0.22f), palette::bar);
  editor.focusSelection.reset(&focus);
  for (int i = 0; i < 3; ++i) {
    // The buttons start at 0.04, 0.26 and 0.48 and are 0.18 wide. The last one ends at 0.66, which
    // leaves the right side from 0.7 on to cancel and accept.
    const float left = 0.04f + 0.22f * static_cast<float>(i);
    const std::string n = "VersionButton" + std::to_string(i + 1);
    engine::GameObject& b = panel(world, n.c_str(), window, band(0.32f, 0.76f, left, left + 0.18f), palette::card,
                                  layout::Touch::Catch);
    ButtonPropVersion& version = b.addComponent<ButtonPropVersion>();
    engine::GameObject& picture = uiObject(world, "PropImage", b, band(0.05f, 0.95f, 0.1f, 0.9f));
    engine::Image& image = picture.addComponent<engine::Image>();
    image.raycastTarget = false;
    version.propImage.reset(&image);
    // The chosen design's shine, over its picture; it empties and fills while chosen.
    engine::GameObject& shineObject = uiObject(world, "Shine", b, band(0.f, 1.f, 0.f, 1.f));
    engine::Image& shine = shineObject.addComponent<engine::Image>();
    // A filled image can be drawn in part, which the shine needs to empty and fill.
    shine.type = engine::ImageType::Filled;
    shine.color = palette::shine;
    shine.raycastTarget = false;
    version.selectedImage.reset(&shine);
    // Hidden until its design is chosen.
    shineObject.setActive(false);
    ChosenDesignShine& shining = b.addComponent<ChosenDesignShine>();
    shining.button.reset(&version);
    shining.editor.reset(&editor);
    engine::GameObject& marker = panel(world, "SelectedProp", b, band(0.f, 0.12f, 0.f, 1.f), palette::doIt);
    marker.setActive(false);
    version.selectedProp.reset(&marker);
    version.label.reset(&label(world, "Name", b, band(-0.3f, 0.f, -0.1f, 1.1f), kBody));
    // Designs count from 1, since version 0 is the worn look. The handler keeps a copy, as i
    // changes with the loop.
    const int design = i + 1;
    b.addComponent<engine::Button>().onClick.addListener([editorRef, design] {
      if (PropEditor* e = editorRef.get()) e->SelectVersion(design);
    });
    // Added in order, so position 0 holds design 1.
    editor.buttonPropVersions.emplace_back(&version);
  }
  // Made after the three buttons, so it lies over them, and it catches their presses while shown.
  // It ends at 0.68 and leaves cancel and accept free.
  engine::GameObject& block = panel(world, "BlockPanel", window, band(0.3f, 0.78f, 0.02f, 0.68f), palette::dim,
                                    layout::Touch::Catch);
  block.setActive(false);
  editor.BlockPanel.reset(&block);
  engine::Button& cancel = button(world, "CancelPropButton", window, band(0.5f, 0.76f, 0.7f, 0.97f), palette::close,
                                  GameControl::inGameTextOrKey("Cancel"));
  cancel.onClick.addListener([editorRef] {
    if (PropEditor* e = editorRef.get()) e->CancelProp();
  });
  editor.cancelButton.reset(&cancel.gameObject());
  engine::Button& accept = button(world, "AcceptPropButton", window, band(0.2f, 0.46f, 0.7f, 0.97f), palette::doIt,
                                  GameControl::inGameTextOrKey("Accept"));
  accept.onClick.addListener([editorRef] {
    if (PropEditor* e = editorRef.get()) e->AcceptProp();
  });
  // Cancel and accept are each handed over twice, here and below: once for the button's own use
  // and once as an object to show or hide.
  editor.doneButton.reset(&accept);
  editor.propsGO.reset(&window);
  editor.cancelGO.reset(&cancel.gameObject());
  editor.saveGO.reset(&accept.gameObject());
  // Hidden only after everything in it is linked; the UI controller gets it as its EditProp
  // window.
  window.setActive(false);
  ui.EditProp.reset(&window);
  return editor;
}

/// The flat with its props, the editor and the home camera.
PropEditor& buildRooms(engine::World& world, engine::GameObject& root, UIController& ui, const flat::FlatObjects& rooms,
                       DataManager& data, StateMachineGame& machine, TaskManager& tasks) {
  PropEditor& editor = buildPropEditor(world, root, ui);
  // The window built above knows nothing of the flat yet. Here it gets the flat's room editor, and
  // below the room editor gets the window in turn, so each can reach the other.
  editor.roomEditor.reset(rooms.editor);
  editor.dataManager.reset(&data);
  editor.uiController.reset(&ui);
  editor.stateMachine.reset(&machine);
  editor.taskManager.reset(&tasks);
  editor.sounds.reset(rooms.sounds);
  rooms.editor->propEditor.reset(&editor);
  rooms.editor->uiController.reset(&ui);
  return editor;
}

/// The paid tasks' staged scenes, with the room characters, the camera, the
/// props and their editor, the curtain and the rooms' sounds and particles.
void buildTaskScenes(engine::World& world, const flat::FlatObjects& rooms, PropEditor& editor, NPCManager& npcs,
                     ChangeDay& curtain, StateMachineGame& machine, UIController& ui) {
  // The assets are registered before the component that plays the scenes is added.
  TaskActionManager::registerAssets(world);
  engine::GameObject& holder = world.createObject("TaskActionManager");
  TaskActionManager& scenes = holder.addComponent<TaskActionManager>();
  scenes.stateMachine.reset(&machine);
  scenes.cameraControl.reset(rooms.camera);
  // The curtain is passed in by reference, so it must exist by now: buildHomeObjects calls this
  // after the curtain is made.
  scenes.curtain.reset(&curtain);
  scenes.roomManager.reset(rooms.rooms);
  scenes.roomEditor.reset(rooms.editor);
  scenes.propEditor.reset(&editor);
  scenes.uiController.reset(&ui);
  scenes.sounds.reset(rooms.sounds);
  scenes.vfx.reset(rooms.vfx);
  // The characters' side of the scenes sits on the character manager's own object, and the scenes
  // get that object below.
  npcs.gameObject().addComponent<RoomTaskCharacters>().manager.reset(&npcs);
  scenes.charactersObject.reset(&npcs.gameObject());
  machine.taskActionManager.reset(&holder);
}

// Wraps an object in a Ref without spelling out its type. It takes a reference, so a pointer must
// be dereferenced first and may not be null.
template <class T>
engine::Ref<T> ref(T& t) {
  return engine::Ref<T>(&t);
}

/// A marker: an empty sibling of a bar at the bar's shown or hidden place.
engine::Ref<engine::GameObject> marker(engine::World& world, const char* name, engine::GameObject& parent,
                                       const layout::Place& at) {
  return ref(uiObject(world, name, parent, at));
}

/// A window over the home: a dimmed backdrop that keeps presses from the room,
/// and a body that scales in and out.
struct Window {
  // Plain references for use while building; the world owns the objects. What has to last longer
  // is kept as a Ref.
  engine::GameObject& root;
  engine::GameObject& body;
  engine::Image& dim;
};
Window window(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at) {
  engine::GameObject& root = panel(world, name, parent, layout::kFill, palette::dim, layout::Touch::Catch);
  engine::GameObject& body = panel(world, "Window", root, at, palette::window, layout::Touch::Catch);
  // The body waits at scale zero. A window that is merely set active shows its dim and no body
  // until its opening scales the body up.
  body.transform().setLocalScale(glm::vec3(0.f));
  return {root, body, *root.getComponent<engine::Image>()};
}

/// Four goal widgets side by side (icon, amount, the achieved tick) that a
/// window fills with a level's goals.
HintsManager& goalRow(engine::World& world, engine::GameObject& parent, const layout::Place& at) {
  // The row is made under the caller's parent, and the manager on it is returned so that the
  // window can fill it.
  engine::GameObject& row = uiObject(world, "Goals", parent, at);
  HintsManager& goals = row.addComponent<HintsManager>();
  for (int i = 0; i < 4; ++i) {
    // Each widget gets a quarter of the row with a small gap: the left edges are 0.02, 0.27, 0.52
    // and 0.77, and each is 0.21 wide.
    const float left = 0.25f * static_cast<float>(i);
    engine::GameObject& w = uiObject(world, "Goal", row, band(0.f, 1.f, left + 0.02f, left + 0.23f));
    w.addComponent<engine::Image>().raycastTarget = false;
    w.addComponent<ZelvoTween>();
    Hint& hint = w.addComponent<Hint>();
    engine::Image& icon = uiObject(world, "Icon", w, band(0.3f, 1.f, 0.1f, 0.9f)).addComponent<engine::Image>();
    icon.raycastTarget = false;
    hint.m_icon = ref(icon);
    hint.m_amountText = ref(label(world, "Amount", w, band(0.f, 0.3f, 0.f, 1.f), kTitle));
    engine::GameObject& tick = uiObject(world, "Tick", w, band(0.f, 0.4f, 0.6f, 1.f));
    engine::Image& tickImage = tick.addComponent<engine::Image>();
    tickImage.sprite = "GUI/Tick";
    tickImage.raycastTarget = false;
    // The tick waits hidden, so a goal starts as not achieved.
    tick.setActive(false);
    hint.m_achievedIcon = ref(tickImage);
    // Added from left to right, so the position in the array is the position in the row.
    goals.m_hintsArray.emplace_back(&hint);
  }
  return goals;
}

/// The boosters chosen in the level-information window: a choice only arms the
/// booster, its level button pays for it. One with no stock opens a mini shop
/// over the window.
void buildLevelInfoBoosters(engine::World& world, engine::GameObject& root, engine::GameObject& body) {
  engine::GameObject& panelObject = uiObject(world, "Boosters", body, band(0.24f, 0.48f, 0.04f, 0.96f));
  PowerUpActivation& p = panelObject.addComponent<PowerUpActivation>();
  engine::Ref<PowerUpActivation> pRef(&p);
  // Set before the table below is used: the table points at these strings, and the icons are made
  // from them in the loop.
  p.arrowSpritePowers = "GUI/BoosterArrows";
  p.bombSpriteMoves = "GUI/BoosterMoves";
  p.boxSpriteShield = "GUI/BoosterShield";
  // One booster as a row of data: its object names, the panel's fields to fill and the panel's
  // methods to call. The loop below can then build the three boosters with the same code. The
  // pointers lead into p and are used only while building.
  struct Column {
    const char* name;
    const char* buyName;
    const char* timerName;
    const std::string* sprite;
    engine::Ref<engine::Button>* button;
    engine::Ref<engine::Text>* count;
    engine::Ref<engine::GameObject>* check;
    engine::Ref<engine::GameObject>* buy;
    engine::Ref<engine::GameObject>* timer;
    void (PowerUpActivation::*choose)();
    void (PowerUpActivation::*shop)();
  };
  // Go by the fields and not by the names: the arrows' column has a buy button called btnBuyBomb,
  // and the bombs' column shows the moves picture.
  const Column columns[] = {
      {"btnFlechas", "btnBuyBomb", "btnTimerBomb", &p.arrowSpritePowers, &p.btnFlechas, &p.textArrow, &p.palomitaFlechas, &p.btnBuyBomb, &p.btnTimerBomb,
       &PowerUpActivation::ActivarPowerArrow, &PowerUpActivation::ComprarArrow},
      {"btnBombas", "btnBuyMoves", "btnTimerMoves", &p.bombSpriteMoves, &p.btnBombas, &p.textBomb, &p.palomitaBomba, &p.btnBuyMoves, &p.btnTimerMoves,
       &PowerUpActivation::ActivarPowerBomb, &PowerUpActivation::ComprarBomba},
      {"btnCajas", "btnBuyShield", "btnTimerShield", &p.boxSpriteShield, &p.btnCajas, &p.textBox, &p.palomitaCajas, &p.btnBuyShield, &p.btnTimerShield,
       &PowerUpActivation::ActivarPowerBox, &PowerUpActivation::ComprarCaja},
  };
  for (int i = 0; i < 3; ++i) {
    const Column& c = columns[i];
    // Three columns 0.3 wide, starting at 0.02, 0.35 and 0.68.
    const float left = 0.02f + 0.33f * static_cast<float>(i);
    engine::GameObject& column = uiObject(world, "Booster", panelObject, band(0.f, 1.f, left, left + 0.3f));
    engine::GameObject& choice = panel(world, c.name, column, band(0.32f, 1.f), palette::notice, layout::Touch::Catch);
    picture(world, "Icon", choice, band(0.1f, 0.9f, 0.05f, 0.6f), c.sprite->c_str());
    *c.count = ref(label(world, "Count", choice, band(0.f, 1.f, 0.6f, 1.f), kTitle));
    engine::Image& tick = picture(world, "Check", choice, band(0.6f, 1.f, 0.75f, 1.f), "GUI/Tick");
    tick.gameObject().setActive(false);
    *c.check = ref(tick.gameObject());
    engine::Button& chooseButton = choice.addComponent<engine::Button>();
    // The method pointer is copied into the handler, because the table is a local that is gone by
    // the time of a press.
    chooseButton.onClick.addListener([pRef, f = c.choose] {
      if (PowerUpActivation* a = pRef.get()) (a->*f)();
    });
    *c.button = ref(chooseButton);
    engine::Button& buy = button(world, c.buyName, column, band(0.f, 0.28f), palette::doIt, "+");
    buy.onClick.addListener([pRef, f = c.shop] {
      if (PowerUpActivation* a = pRef.get()) (a->*f)();
    });
    *c.buy = ref(buy.gameObject());
    // Stands for the buy button while the booster's free period runs.
    engine::GameObject& timer = panel(world, c.timerName, column, band(0.f, 0.28f), palette::bar);
    // The timer has the same band as the buy button and a Ref to it, so that the two can take
    // turns in one place.
    powerups::TimerPowerUp& countdown = timer.addComponent<powerups::TimerPowerUp>();
    countdown.counter = ref(label(world, "Label", timer, layout::kFill, kOnButton));
    countdown.BtnBuy = ref(buy.gameObject());
    // Hidden at first, so the buy button is what shows until a free period runs.
    timer.setActive(false);
    *c.timer = ref(timer);
  }

  // The mini shop: over the whole window, shown by the panel.
  engine::GameObject& store = panel(world, "MiniStore", root, band(0.3f, 0.7f, 0.15f, 0.85f), palette::window,
                                    layout::Touch::Catch);
  WindowAnimation& animation = store.addComponent<WindowAnimation>();
  animation.animatedSections.push_back(AnimatedSection{&store.transform()});
  animation.fadeInDuration = 0.15f;
  animation.fadeOutDuration = 0.1f;
  animation.deactivateAfterStart = false;  // built hidden; the panel shows it
  BuyMiniStore& mini = store.addComponent<BuyMiniStore>();
  engine::Ref<BuyMiniStore> miniRef(&mini);
  // The shop gets the same three count texts the panel uses, so both work on one set of numbers.
  mini.numArrow = p.textArrow;
  mini.numBomb = p.textBomb;
  mini.numBox = p.textBox;
  p.store = ref(animation);
  p.tittle = ref(label(world, "Title", store, band(0.82f, 0.97f), kTitle));
  // The picture has no sprite yet; the panel holds it to set the one of the booster offered.
  p.itemPower = ref(picture(world, "Picture", store, band(0.45f, 0.8f, 0.05f, 0.35f), ""));
  p.descripcion = ref(label(world, "Description", store, band(0.45f, 0.8f, 0.38f, 0.95f), kBody));
  // Makes one offer button. word and cost are references to fields of the panel and are filled at
  // once, while typeofBuy is copied into the handler for later.
  const auto offer = [&](const char* name, float left, float right, engine::Ref<engine::Text>& word,
                         engine::Ref<engine::Text>& cost, int typeofBuy) {
    engine::Button& b = button(world, name, store, band(0.06f, 0.4f, left, right), palette::doIt, "");
    // At this moment the caption is the only text under the button, as the cost is added after it.
    word = ref(*b.gameObject().getComponentInChildren<engine::Text>());
    cost = ref(label(world, "Cost", b.gameObject(), band(0.f, 0.4f), kOnButton));
    b.onClick.addListener([miniRef, typeofBuy] {
      if (BuyMiniStore* m = miniRef.get()) m->compra(typeofBuy);
    });
  };
  // The last number tells the shop which offer was pressed: 1 for a single booster, 2 for three.
  offer("MiniBuyOne", 0.05f, 0.48f, p.textBuy1, p.costPower, 1);
  offer("MiniBuyThree", 0.52f, 0.95f, p.textBuy2, p.costPower2, 2);
  engine::Button& close = button(world, "MiniStoreClose", store, band(0.84f, 0.99f, 0.86f, 0.99f), palette::close, "X");
  CloseMiniStore& closer = close.gameObject().addComponent<CloseMiniStore>();
  closer.wind = ref(store);
  engine::Ref<CloseMiniStore> closerRef(&closer);
  close.onClick.addListener([closerRef] {
    if (CloseMiniStore* c = closerRef.get()) c->clickClose();
  });
  // Hidden here by hand; the animation is told above not to do it at its start, which would hide
  // the shop as it opens.
  store.setActive(false);
}

/// The level-information window over the header: the highest level, its goals
/// in a list, the level button that plays it and the close button.
void buildLevelInfo(engine::World& world, engine::GameObject& root, UIController& ui) {
  // The view, the opening pieces and the closer sit together on the window's root, and the view
  // gets Refs to the other two.
  Window w = window(world, "LevelInfoView", root, band(0.25f, 0.75f, 0.1f, 0.9f));
  LevelInfoView& view = w.root.addComponent<LevelInfoView>();
  engine::Ref<LevelInfoView> v(&view);
  view.uiController = ref(ui);
  InSelectLevel& pieces = w.root.addComponent<InSelectLevel>();
  view.pieces = ref(pieces);
  CloseReqs1& closer = w.root.addComponent<CloseReqs1>();
  view.closer = ref(closer);
  // The closer gets the body and the whole root apart, since the body is what scales and the root
  // is what has to vanish with its dim.
  closer.lvlWin = ref(w.body);
  closer.panelAll = ref(w.root);
  pieces.windowPanel = ref(w.body);
  // The body's first three children: the tag, the message and the goals' list.
  engine::GameObject& tag = panel(world, "Tag", w.body, band(0.8f, 0.97f, 0.25f, 0.75f), palette::notice);
  label(world, "Caption", tag, band(0.f, 1.f, 0.05f, 0.6f), kTitle).text = GameControl::inGameTextOrKey("Level");
  // One text shared by three: the view and the level button take the text, the opening takes its
  // object. The number is thus held in a single place.
  engine::Text& number = label(world, "LevelNumber", tag, band(0.f, 1.f, 0.6f, 0.95f), kTitle);
  view.levelNumber = ref(number);
  pieces.tagLevel = ref(tag);
  pieces.tagLevelTxt = ref(number.gameObject());
  engine::Text& message = label(world, "Message", w.body, band(0.66f, 0.78f), kBody);
  message.text = GameControl::inGameTextOrKey("Objectives");
  pieces.messageText = ref(message.gameObject());
  engine::GameObject& list = uiObject(world, "GoalsScroll", w.body, band(0.5f, 0.64f, 0.1f, 0.9f));
  view.goalsList = ref(list);
  // The row fills the list object, so the opening can treat the goals as one piece.
  view.goals = ref(goalRow(world, list, layout::kFill));
  pieces.centralImage = ref(list);
  engine::Button& playButton =
      button(world, "LevelInfoPlay", w.body, band(0.04f, 0.2f, 0.25f, 0.75f), palette::doIt, GameControl::inGameTextOrKey("PlayUI"));
  LoadLevel& play = playButton.gameObject().addComponent<LoadLevel>();
  play.txtLvl = ref(number);
  play.load = ref(playButton.gameObject());
  view.play = ref(play);
  // The press goes to the view, which holds the LoadLevel component as play, and not straight to
  // that component.
  playButton.onClick.addListener([v] {
    if (LevelInfoView* l = v.get()) l->Play();
  });
  engine::Button& close = button(world, "LevelInfoClose", w.body, band(0.86f, 0.99f, 0.86f, 0.99f), palette::close, "X");
  close.onClick.addListener([v] {
    if (LevelInfoView* l = v.get()) l->CloseView();
  });
  pieces.xbuttonX = ref(close.gameObject());
  // Built after the rest of the body, because the shop it adds to the root has to lie over
  // everything in the window.
  buildLevelInfoBoosters(world, w.root, w.body);
  w.root.setActive(false);
  ui.levelInfoView = ref(w.root);
}

/// The header: lives, coins, stars, settings, level, Play, Task, gift video.
void buildHeader(engine::World& world, engine::GameObject& root, UIController& ui) {
  engine::Ref<UIController> uiRef(&ui);
  // Everything in the header hangs under this object, so the UI controller can show or hide it as
  // one. translateTexts relies on its name.
  engine::GameObject& header = uiObject(world, "DefaultWindow", root);
  DefaultWindowManager& h = header.addComponent<DefaultWindowManager>();
  engine::Ref<DefaultWindowManager> hRef(&h);
  h.uiController = uiRef;
  engine::GameObject& top = panel(world, "TopBar", header, band(0.9f, 0.99f, 0.02f, 0.98f), palette::header);
  // Makes one bar that can be pressed over its whole area. The bars share the height of the top
  // bar and differ in their left and right edges.
  const auto bar = [&](const char* name, float left, float right, engine::Color color) -> engine::Button& {
    engine::GameObject& g = panel(world, name, top, band(0.1f, 0.9f, left, right), color, layout::Touch::Catch);
    return g.addComponent<engine::Button>();
  };
  // Lives: the count, the countdown or full label, the infinity mark.
  engine::Button& lives = bar("LivesBar", 0.01f, 0.34f, palette::close);
  h.livesBar = ref(lives);
  h.currentLives = ref(label(world, "LivesCount", lives.gameObject(), band(0.f, 1.f, 0.f, 0.3f), kOnButton));
  // The countdown and the full label share one band, so only one of them can be read at a time.
  h.livesText = ref(label(world, "LivesCountdown", lives.gameObject(), band(0.f, 1.f, 0.3f, 1.f), kOnButton));
  h.timerLives = ref(label(world, "LivesFull", lives.gameObject(), band(0.f, 1.f, 0.3f, 1.f), kOnButton));
  engine::GameObject& infinity = panel(world, "InfiniteLives", lives.gameObject(), band(0.1f, 0.9f, 0.4f, 0.7f), palette::bar);
  h.infinityIcon = ref(*infinity.getComponent<engine::Image>());
  // Hidden at first; it lies over the part of the bar where the countdown stands.
  infinity.setActive(false);
  lives.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->OpenLivesView();
  });
  engine::Button& plusLives = button(world, "AddLives", lives.gameObject(), band(0.15f, 0.85f, 0.86f, 0.99f), palette::doIt, "+");
  plusLives.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->AddLives();
  });
  h.addlives = ref(plusLives.gameObject());
  engine::Button& coins = bar("CoinsBar", 0.36f, 0.62f, palette::bar);
  h.coinsBar = ref(coins);
  h.currentCoins = ref(label(world, "Coins", coins.gameObject(), layout::kFill, kTitle));
  engine::GameObject& plusCoins = panel(world, "AddCoins", coins.gameObject(), band(0.15f, 0.85f, 0.84f, 0.99f), palette::doIt);
  label(world, "Label", plusCoins, layout::kFill, kOnButton).text = "+";
  h.addCoins = ref(plusCoins);
  engine::Button& stars = bar("StarsBar", 0.64f, 0.84f, palette::notice);
  h.starsBar = ref(stars);
  h.currentStars = ref(label(world, "Stars", stars.gameObject(), layout::kFill, kTitle));
  engine::Button& settings = bar("SettingsButton", 0.86f, 0.99f, palette::doIt);
  label(world, "Label", settings.gameObject(), layout::kFill, kOnButton).text = "=";
  h.settingsButton = ref(settings);
  settings.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->openSettingsView();
  });
  // Shown and hidden places of the bars (hidden: above the screen).
  h.livesEndPos = marker(world, "LivesEndPos", top, band(0.1f, 0.9f, 0.01f, 0.34f));
  h.coinsEndPos = marker(world, "CoinsEndPos", top, band(0.1f, 0.9f, 0.36f, 0.62f));
  h.starsEndPos = marker(world, "StarsEndPos", top, band(0.1f, 0.9f, 0.64f, 0.84f));
  h.settingsEndPos = marker(world, "SettingsEndPos", top, band(0.1f, 0.9f, 0.86f, 0.99f));
  // The bands are fractions of the top bar, which runs from 0.9 to 0.99 of the header. A bottom of
  // 1.5 is therefore 0.9 + 1.5 x 0.09 = 1.035, just above the upper edge. Left and right match the
  // shown places, so the bars move straight down.
  h.livesInit = marker(world, "LivesInit", top, band(1.5f, 2.3f, 0.01f, 0.34f));
  h.coinsInit = marker(world, "CoinsInit", top, band(1.5f, 2.3f, 0.36f, 0.62f));
  h.starsInit = marker(world, "StarsInit", top, band(1.5f, 2.3f, 0.64f, 0.84f));
  h.settingsInit = marker(world, "SettingsInit", top, band(1.5f, 2.3f, 0.86f, 0.99f));
  // The highest level; a press on it opens its level-information window.
  engine::GameObject& levelButton = panel(world, "LevelButton", header, band(0.84f, 0.89f, 0.3f, 0.7f),
                                          engine::Color{1.f, 1.f, 1.f, 0.f}, layout::Touch::Catch);
  // The panel under this text has an alpha of 0: it cannot be seen but still catches the press.
  h.currentLevelGame = ref(label(world, "LevelText", levelButton, layout::kFill, kTitle));
  levelButton.addComponent<engine::Button>().onClick.addListener([uiRef] {
    if (UIController* c = uiRef.get()) c->openLevelInfo();
  });
  // Raise or lower the highest level by one, once the story has no line left.
  engine::Button& lower = button(world, "DecreaseLevel", header, band(0.84f, 0.89f, 0.2f, 0.28f), palette::close, "-");
  lower.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->removeLevel();
  });
  engine::Button& raise = button(world, "IncreaseLevel", header, band(0.84f, 0.89f, 0.72f, 0.8f), palette::doIt, "+");
  raise.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->addLevel();
  });
  // Both wait hidden; the header manager holds them below and can show them.
  lower.gameObject().setActive(false);
  raise.gameObject().setActive(false);
  h.decreaseButton = ref(lower.gameObject());
  h.increaseButton = ref(raise.gameObject());

  // Play and Task along the bottom.
  engine::Button& taskButton = button(world, "TaskButton", header, band(0.03f, 0.11f, 0.05f, 0.47f), palette::doIt, GameControl::inGameTextOrKey("To do"));
  taskButton.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->OpenTask();
  });
  engine::Button& playButton = button(world, "PlayButton", header, band(0.03f, 0.11f, 0.53f, 0.95f), palette::doIt, GameControl::inGameTextOrKey("PlayUI"));
  playButton.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->OpenPlayGameView();
  });
  h.taskButton = ref(taskButton);
  // The badge that tells of a new task.
  engine::GameObject& badge = panel(world, "TaskBadge", taskButton.gameObject(), band(0.6f, 1.1f, 0.88f, 1.02f), palette::close);
  label(world, "Label", badge, layout::kFill, kOnButton).text = "!";
  badge.setActive(false);
  h.taskNotification = ref(badge);
  h.playButton = ref(playButton);
  // The shown places repeat the bands of the two buttons. Move a button and its marker together,
  // or it would come to rest elsewhere.
  h.taskPosition = marker(world, "TaskPosition", header, band(0.03f, 0.11f, 0.05f, 0.47f));
  h.playPosition = marker(world, "PlayPosition", header, band(0.03f, 0.11f, 0.53f, 0.95f));
  // The hidden places lie 0.18 lower, from -0.15 to -0.07, wholly below the header's lower edge.
  h.taskButtonInitPosition = marker(world, "TaskInit", header, band(-0.15f, -0.07f, 0.05f, 0.47f));
  h.playButtonInitPosition = marker(world, "PlayInit", header, band(-0.15f, -0.07f, 0.53f, 0.95f));
  engine::Button& gift = button(world, "GiftButton", header, band(0.75f, 0.82f, 0.8f, 0.98f), palette::bar, GameControl::inGameTextOrKey("seeVideo"));
  gift.onClick.addListener([hRef] {
    if (DefaultWindowManager* m = hRef.get()) m->ActiveVideo();
  });
  h.giftButton = ref(gift.gameObject());
  GiftVideoBehaviour& giftTimer = gift.gameObject().addComponent<GiftVideoBehaviour>();
  giftTimer.timerGif = ref(label(world, "GiftTimer", gift.gameObject(), band(-0.6f, 0.f, 0.f, 1.f), kBody));
  engine::GameObject& giftFill = panel(world, "GiftFill", gift.gameObject(), band(0.f, 0.12f, 0.f, 1.f), palette::doIt);
  engine::Image* giftFillImage = giftFill.getComponent<engine::Image>();
  // A horizontal fill that starts empty; the gift's timer gets the image to draw its progress.
  giftFillImage->type = engine::ImageType::Filled;
  giftFillImage->fillMethod = engine::FillMethod::Horizontal;
  giftFillImage->setFillAmount(0.f);
  giftTimer.fillImage = ref(*giftFillImage);
  h.giftEndPosition = marker(world, "GiftEndPosition", header, band(0.75f, 0.82f, 0.8f, 0.98f));
  // From 1.1 to 1.28, beyond the right edge, at the same height as the shown place: the gift
  // slides in sideways.
  h.giftinitPosition = marker(world, "GiftInitPosition", header, band(0.75f, 0.82f, 1.1f, 1.28f));
  gift.gameObject().setActive(false);
  // The whole header waits hidden. What has to run on the first frame cannot hang under it, which
  // is why GetCoins gets an object of its own.
  header.setActive(false);
  ui.defaultWindow.reset(&header);
}

/// The windows over the home (above the dialogue and the task list): level
/// start with its booster slots, lives, the booster shop, the video reward and
/// the exit dialog.
void buildWindows(engine::World& world, engine::GameObject& root, UIController& ui) {
  // Needs buildHeader to have run. Without a header the windows are still built, and only the
  // video reward lacks its target.
  DefaultWindowManager* headerManager = ui.defaultWindow ? ui.defaultWindow->getComponent<DefaultWindowManager>() : nullptr;
  // The level-start window and its three booster slots.
  Window play = window(world, "PlayView", root, band(0.25f, 0.75f, 0.08f, 0.92f));
  PlayGameView& view = play.root.addComponent<PlayGameView>();
  engine::Ref<PlayGameView> viewRef(&view);
  // The body and the dim are passed apart, because the body scales while the dim covers the screen
  // behind it.
  view.window = ref(play.body);
  view.panel = ref(play.dim);
  view.levelname = ref(label(world, "LevelName", play.body, band(0.82f, 0.96f), kTitle));
  view.InfoView = ref(label(world, "Info", play.body, band(0.74f, 0.82f), kBody));
  view.hints = ref(goalRow(world, play.body, band(0.64f, 0.74f, 0.1f, 0.9f)));
  static constexpr const char* kSlots[] = {"BoosterCombos", "BoosterMoves", "BoosterHelmet"};
  static constexpr const char* kIcons[] = {"x2", "+5", "()"};
  for (int i = 0; i < 3; ++i) {
    const float left = 0.06f + 0.31f * static_cast<float>(i);
    engine::GameObject& slot = uiObject(world, kSlots[i], play.body, band(0.3f, 0.62f, left, left + 0.26f));
    BoosterBehaviour& b = slot.addComponent<BoosterBehaviour>();
    // Types count from 1 while the slots count from 0, so the combos are 1, the moves 2 and the
    // helmet 3.
    b.typeBooster = i + 1;
    engine::GameObject& bg = panel(world, "Background", slot, layout::kFill, palette::notice, layout::Touch::Catch);
    b.bgBooster = ref(bg);
    engine::Toggle& toggle = bg.addComponent<engine::Toggle>();
    // Set without a notice and before the listener is added, so building a slot does not choose
    // its booster.
    toggle.setIsOnWithoutNotify(false);
    b.ButtonBooster = ref(toggle);
    engine::Ref<BoosterBehaviour> slotRef(&b);
    // The new state is applied first and the slot's reaction to the press comes second.
    toggle.onValueChanged.addListener([slotRef](bool on) {
      if (BoosterBehaviour* s = slotRef.get()) {
        s->EnableDisableBooster(on);
        s->selectedButton();
      }
    });
    engine::GameObject& icon = panel(world, "Icon", bg, band(0.3f, 0.9f, 0.15f, 0.85f), palette::bar);
    label(world, "Label", icon, layout::kFill, kTitle).text = kIcons[i];
    b.IconBooster = ref(*icon.getComponent<engine::Image>());
    b.numberBooster = ref(label(world, "Count", bg, band(0.f, 0.3f, 0.55f, 1.f), kTitle));
    engine::GameObject& add = panel(world, "Add", bg, band(0.f, 0.3f, 0.f, 0.4f), palette::doIt);
    label(world, "Label", add, layout::kFill, kOnButton).text = "+";
    b.addBooster = ref(add);
    // Has the same band as the count and is made after it, so it covers the count while shown.
    engine::GameObject& buy = panel(world, "Buy", bg, band(0.f, 0.3f, 0.55f, 1.f), palette::doIt);
    label(world, "Label", buy, layout::kFill, kOnButton).text = "$";
    b.BuyBosster = ref(*buy.getComponent<engine::Image>());
    // Covers the whole slot when shown, the other marks included, except the check made after it.
    engine::GameObject& lock = panel(world, "Lock", bg, layout::kFill, palette::dim);
    lock.setActive(false);
    b.lockBoost = ref(lock);
    engine::GameObject& check = panel(world, "Check", bg, band(0.75f, 1.f, 0.7f, 1.f), palette::doIt);
    check.setActive(false);
    b.checkBtn = ref(check);
    b.colorCheck = ref(*check.getComponent<engine::Image>());
    engine::GameObject& shine = panel(world, "Shine", slot, band(-0.05f, 0.f, 0.f, 1.f), palette::bar);
    shine.setActive(false);
    b.vfxShine = ref(shine);
    // The array goes by slot: position 0 holds booster type 1. The view gets the slot's object and
    // not the component.
    view.boosters[static_cast<std::size_t>(i)] = ref(slot);
  }
  engine::Button& playNow = button(world, "PlayNowButton", play.body, band(0.06f, 0.22f, 0.25f, 0.75f), palette::doIt, GameControl::inGameTextOrKey("PlayUI"));
  // The button keeps its caption under "Label"; the view holds the text so that it can change the
  // words.
  view.txtPlay = ref(*playNow.gameObject().getComponentInChildren<engine::Text>());
  view.playNow = ref(playNow.gameObject());
  playNow.gameObject().addComponent<ButtonBeats>();
  playNow.onClick.addListener([viewRef] {
    if (PlayGameView* v = viewRef.get()) v->goToPlay();
  });
  engine::Button& closePlay = button(world, "PlayCloseButton", play.body, band(0.88f, 0.99f, 0.86f, 0.99f), palette::close, "X");
  closePlay.onClick.addListener([viewRef] {
    if (PlayGameView* v = viewRef.get()) v->CloseView();
  });
  view.closeButton = ref(closePlay.gameObject());
  // Hidden only after the body is complete, then given to the UI controller, which opens it.
  play.root.setActive(false);
  ui.playView.reset(&play.root);

  // The lives window.
  Window livesWindow = window(world, "BuyLivesView", root, band(0.3f, 0.7f, 0.1f, 0.9f));
  BuyLivesView& buy = livesWindow.root.addComponent<BuyLivesView>();
  engine::Ref<BuyLivesView> buyRef(&buy);
  // As in the level-start window, the view gets the body to scale and the dim to fade.
  buy.window = ref(livesWindow.body);
  buy.panel = ref(livesWindow.dim);
  buy.Title = ref(label(world, "Title", livesWindow.body, band(0.82f, 0.96f), kTitle));
  buy.txtTotalLives = ref(label(world, "Lives", livesWindow.body, band(0.62f, 0.8f, 0.3f, 0.7f), kTitle));
  // Stands in the middle of the lives count's band, so it takes the number's place when shown.
  engine::GameObject& infiniteLives = panel(world, "InfiniteLives", livesWindow.body, band(0.62f, 0.8f, 0.4f, 0.6f), palette::bar);
  infiniteLives.setActive(false);
  buy.infinityIcon = ref(*infiniteLives.getComponent<engine::Image>());
  buy.liveInformation = ref(label(world, "NextLife", livesWindow.body, band(0.52f, 0.6f), kBody));
  buy.txtRemainingTime = ref(label(world, "Countdown", livesWindow.body, band(0.44f, 0.52f), kTitle));
  buy.AdiotionalInformation = ref(label(world, "Info", livesWindow.body, band(0.34f, 0.44f), kBody));
  // Built without words: the view gets the text below and has to fill it before the button says
  // anything.
  engine::Button& fill = button(world, "FillButton", livesWindow.body, band(0.06f, 0.28f, 0.05f, 0.48f), palette::doIt, "");
  buy.BuyButton = ref(*fill.gameObject().getComponentInChildren<engine::Text>());
  buy.BuyLivesButton = ref(fill);
  fill.onClick.addListener([buyRef] {
    if (BuyLivesView* v = buyRef.get()) v->buyLives();
  });
  // A holder around the video button, so the offer of free lives can be shown or hidden as one.
  engine::GameObject& freeLives = uiObject(world, "FreeLives", livesWindow.body, band(0.06f, 0.28f, 0.52f, 0.95f));
  engine::Button& video = button(world, "LivesVideoButton", freeLives, layout::kFill, palette::bar, "");
  buy.videoButtonText = ref(*video.gameObject().getComponentInChildren<engine::Text>());
  buy.videoButton = ref(video);
  buy.contentFreeLives = ref(freeLives);
  video.onClick.addListener([buyRef] {
    if (BuyLivesView* v = buyRef.get()) v->WatchVideo();
  });
  engine::Button& closeLives = button(world, "LivesCloseButton", livesWindow.body, band(0.86f, 0.99f, 0.86f, 0.99f), palette::close, "X");
  closeLives.onClick.addListener([buyRef] {
    if (BuyLivesView* v = buyRef.get()) v->CloseView();
  });
  buy.closeButton = ref(closeLives.gameObject());
  livesWindow.root.setActive(false);
  ui.buyLives.reset(&livesWindow.root);

  // The booster shop, opened from an empty slot.
  Window shopWindow = window(world, "BoosterStore", root, band(0.3f, 0.7f, 0.1f, 0.9f));
  BoosterStore& shop = shopWindow.root.addComponent<BoosterStore>();
  engine::Ref<BoosterStore> shopRef(&shop);
  shop.windowBooster = ref(shopWindow.body);
  engine::GameObject& picture = uiObject(world, "Picture", shopWindow.body, band(0.6f, 0.82f, 0.05f, 0.3f));
  shop.boosterImage = ref(picture.addComponent<engine::Image>());
  // In the order of the booster types, so type 1 has its picture at position 0. The
  // level-information window uses the same three pictures in the same order.
  shop.imageBooster = {"GUI/BoosterArrows", "GUI/BoosterMoves", "GUI/BoosterShield"};
  shop.TitleWindow = ref(label(world, "Title", shopWindow.body, band(0.84f, 0.97f), kTitle));
  shop.infoBooster = ref(label(world, "Info", shopWindow.body, band(0.6f, 0.82f, 0.32f, 0.95f), kBody));
  shop.coinText = ref(label(world, "Coins", shopWindow.body, band(0.48f, 0.58f), kTitle));
  // Returns the button, so each offer below can attach its own purchase. The two texts are written
  // through the references into the shop's fields.
  const auto offer = [&](const char* name, float left, float right, engine::Ref<engine::Text>& word,
                         engine::Ref<engine::Text>& cost) -> engine::Button& {
    engine::Button& b = button(world, name, shopWindow.body, band(0.08f, 0.4f, left, right), palette::doIt, "");
    // Taken before the cost is added, while the caption is still the only text under the button.
    word = ref(*b.gameObject().getComponentInChildren<engine::Text>());
    cost = ref(label(world, "Cost", b.gameObject(), band(0.f, 0.4f), kOnButton));
    return b;
  };
  offer("BuyOneButton", 0.05f, 0.48f, shop.buyOneWord, shop.costForOne).onClick.addListener([shopRef] {
    if (BoosterStore* s = shopRef.get()) s->buyOneBooster();
  });
  offer("BuyThreeButton", 0.52f, 0.95f, shop.buyThreeWord, shop.costForthree).onClick.addListener([shopRef] {
    if (BoosterStore* s = shopRef.get()) s->buyBooster();
  });
  button(world, "StoreCloseButton", shopWindow.body, band(0.86f, 0.99f, 0.86f, 0.99f), palette::close, "X")
      .onClick.addListener([shopRef] {
        if (BoosterStore* s = shopRef.get()) s->closeWindow();
      });
  shopWindow.root.setActive(false);
  ui.boosterStore.reset(&shopWindow.root);

  // The video's coins.
  engine::GameObject& reward = panel(world, "RewardVideoView", root, layout::kFill, palette::dim, layout::Touch::Catch);
  // Sits on a bare panel instead of a window with a body, so its parts are placed straight on the
  // dim.
  WindowGiftVideo& gifts = reward.addComponent<WindowGiftVideo>();
  gifts.panelView = ref(*reward.getComponent<engine::Image>());
  engine::GameObject& titleObject = uiObject(world, "Title", reward, band(0.66f, 0.74f));
  gifts.titleObject = ref(titleObject);
  // The text sits on the title object itself; the component gets the object and the text apart,
  // one to move and one to write.
  engine::Text& rewardTitle = titleObject.addComponent<engine::Text>();
  layout::style(rewardTitle, kOnCurtain);
  gifts.titleWindow = ref(rewardTitle);
  gifts.rewardImage = ref(panel(world, "Box", reward, band(0.42f, 0.58f, 0.35f, 0.65f), palette::close));
  engine::GameObject& coin = panel(world, "Coin", reward, band(0.45f, 0.55f, 0.42f, 0.58f), palette::bar);
  label(world, "Amount", coin, layout::kFill, kTitle).text = "+100";
  gifts.iconReward = ref(coin);
  // Recorded while the coin still stands where it was built, so that its starting place is known
  // after it has moved.
  gifts.coinsInitPosition = coin.transform().localPosition();
  // The coin's target is the header's coins bar. Both the header and its bar are tested, as either
  // may be unset.
  if (headerManager && headerManager->coinsBar) gifts.barPosition = ref(headerManager->coinsBar->gameObject());
  reward.setActive(false);
  ui.rewardVideoView.reset(&reward);

  // The exit dialog.
  Window exitWindow = window(world, "ExitView", root, band(0.35f, 0.65f, 0.1f, 0.9f));
  ExitView& exit = exitWindow.root.addComponent<ExitView>();
  engine::Ref<ExitView> exitRef(&exit);
  exit.window = ref(exitWindow.body);
  exit.panel = ref(exitWindow.dim);
  exit.titleWindow = ref(label(world, "Title", exitWindow.body, band(0.75f, 0.95f), kTitle));
  exit.descriptionText = ref(label(world, "Description", exitWindow.body, band(0.45f, 0.75f), kBody));
  // The words of both answers are left empty here and reached through yesText and noText.
  engine::Button& yes = button(world, "ExitYesButton", exitWindow.body, band(0.06f, 0.34f, 0.05f, 0.48f), palette::close, "");
  exit.yesText = ref(*yes.gameObject().getComponentInChildren<engine::Text>());
  yes.onClick.addListener([exitRef] {
    if (ExitView* e = exitRef.get()) e->exitGame();
  });
  engine::Button& no = button(world, "ExitNoButton", exitWindow.body, band(0.06f, 0.34f, 0.52f, 0.95f), palette::doIt, "");
  exit.noText = ref(*no.gameObject().getComponentInChildren<engine::Text>());
  no.onClick.addListener([exitRef] {
    if (ExitView* e = exitRef.get()) e->CloseView();
  });
  // The dialog has no X of its own, so the No button serves as its close button.
  exit.closeButton = ref(no.gameObject());
  exitWindow.root.setActive(false);
  ui.exitView.reset(&exitWindow.root);
}

/// The frozen room behind the task list: the home camera gives its picture to
/// the backdrop's image when the backdrop opens, and rests until it closes.
/// The sky behind the city fills the camera's view.
void buildCapturedBackdrop(engine::World& world, engine::GameObject& background, const flat::FlatObjects& rooms) {
  engine::GameObject& frozen = uiObject(world, "Capture", background, layout::kFill);
  engine::Image& frozenImage = frozen.addComponent<engine::Image>();
  frozenImage.raycastTarget = false;
  frozen.addComponent<RemoveBackground>();
  frozen.setActive(false);
  // The backdrop and the camera's capture below get the same image: the camera writes its picture
  // into it and the backdrop shows it.
  background.addComponent<CaptureBackground>().backgroundImage = ref(frozenImage);
  // Without a camera there is no picture to take and no view for the sky to fill, so the rest is
  // left out.
  if (!rooms.camera) return;
  engine::GameObject& cameraObject = rooms.camera->gameObject();
  cameraObject.addComponent<GenerateCapture>().capture = ref(frozenImage);
  // Sized to the camera at its start; its holder's scale covers the widest zoom.
  engine::GameObject& holder = world.createObject("SkyHolder", &cameraObject);
  // Set 30 units away along the depth axis, far behind the rooms.
  holder.transform().setLocalPosition(glm::vec3(0.f, 0.f, 30.f));
  holder.transform().setLocalScale(glm::vec3(2.f));
  engine::GameObject& sky = world.createObject("Sky", &holder);
  engine::SpriteRenderer& picture = sky.addComponent<engine::SpriteRenderer>();
  picture.sprite = "Backdrops/Pixel";
  picture.color = palette::sky;
  // A low order draws the sky before the sprites with a higher one, so the city and the rooms
  // stand in front of it.
  picture.sortingOrder = -30;
  sky.addComponent<BackGroundToCamera>().cam = ref(*cameraObject.getComponent<engine::Camera>());
}

/// The texts of the home canvas that its scene fills from the text table as it starts.
void translateTexts(engine::GameObject& root) {
  TextTranslate& texts = root.addComponent<TextTranslate>();
  // Looks a text up by its path of object names and lists it with its key. A path that finds
  // nothing is skipped in silence, so renaming an object in the builders leaves its text
  // untranslated with no warning.
  const auto bind = [&](const char* path, const char* key) {
    engine::GameObject* g = root.findChild(path);
    if (engine::Text* t = g ? g->getComponent<engine::Text>() : nullptr) texts.translatableObjects.push_back({ref(*t), key});
  };
  bind("NotificationView/Title", "NoStars");
  bind("NotificationView/Text", "EarnStars");
  bind("NotificationView/NoStarsClose/Label", "Ok");
  // These captions were already set from the table when their buttons were made; listing them lets
  // the scene fill them again at its start.
  bind("DefaultWindow/TaskButton/Label", "To do");
  bind("DefaultWindow/PlayButton/Label", "PlayUI");
}

/// The curtain's panels. The fade: a dark hanging wiped in from the left and
/// a lighter band over its top from the right, gold lines either side of the
/// title and a framed colour band behind it. The lines: a dark backdrop, a
/// frame at the top and the bottom, and six bands closing like blinds.
void buildCurtainPanels(engine::World& world, engine::GameObject& curtain, ChangeDay& c) {
  // The pivot sets the edge a panel grows from when its width is scaled: 0 is the left edge, 1 the
  // right edge, and 0.5 grows both ways from the middle. The place is copied because the caller's
  // is constant.
  const auto wiped = [&](const char* name, const layout::Place& at, engine::Color colour, float pivotX) {
    layout::Place p = at;
    p.pivot = {pivotX, 0.5f};
    engine::GameObject& g = panel(world, name, curtain, p, colour);
    return ref(g);
  };
  c.background = ref(*panel(world, "Background", curtain, layout::kFill, palette::curtain).getComponent<engine::Image>());
  // Made in the full colour, then turned transparent with the same colour, so a fade only has to
  // raise the alpha.
  c.background->color = palette::curtain.withAlpha(0.f);
  for (int i = 0; i < 6; ++i) {
    const float bottom = static_cast<float>(5 - i) / 6.f;
    const engine::Color colour = i % 2 ? palette::curtain : engine::Color{0.14f, 0.16f, 0.26f};
    c.Lines.push_back(ref(panel(world, "Line", curtain, band(bottom, bottom + 1.f / 6.f, 0.f, 1.f), colour)));
  }
  c.frameTop = ref(panel(world, "FrameTop", curtain, band(0.93f, 1.f, 0.f, 1.f), palette::bar));
  c.frameBottom = ref(panel(world, "FrameBottom", curtain, band(0.f, 0.07f, 0.f, 1.f), palette::bar));
  // The order of these panels is the order of drawing: the hanging first, then the band over its
  // top, the gold lines and last the framed colours.
  c.tapizFade = wiped("TapizFade", layout::kFill, palette::curtain, 0.f);
  c.topFade = wiped("TopFade", band(0.55f, 1.f, 0.f, 1.f), engine::Color{0.14f, 0.16f, 0.26f}, 1.f);
  c.LineTopFade = wiped("LineTopFade", band(0.58f, 0.585f, 0.05f, 0.95f), palette::bar, 0.5f);
  c.LineBottomFade = wiped("LineBottomFade", band(0.415f, 0.42f, 0.05f, 0.95f), palette::bar, 0.5f);
  engine::GameObject& frame = panel(world, "FrameColors", curtain, band(0.44f, 0.56f, 0.1f, 0.9f), palette::window);
  c.frameColors = ref(frame);
  engine::Image& colours = *panel(world, "Colors", frame, band(0.08f, 0.92f, 0.02f, 0.98f), palette::close)
                                .getComponent<engine::Image>();
  // Transparent until the fade brings the colour in; the frame around it is opaque from the start.
  colours.color = palette::close.withAlpha(0.f);
  c.frameColorsImage = ref(colours);
}

// The story's scenes play with the room's characters and the day curtain.
void wireStoryScenes(ActionManager& actions, NPCManager& npcs, ChangeDay& curtain) {
  actions.npcManager.reset(&npcs);
  actions.curtain.reset(&curtain);
  engine::Ref<ActionManager> actionsRef(&actions);
  // The character manager may outlast the story, so the callback holds a Ref and does nothing once
  // the story's object is gone.
  npcs.endDepartures = [actionsRef] {
    if (ActionManager* a = actionsRef.get()) a->DeleteCharactersLivingdDepartment();
  };
}

}  // namespace

void buildHomeObjects(engine::World& world, engine::Scene&) {
  // Found by name, so it must exist before this runs. Without it, or without its component,
  // nothing of the home is built.
  engine::GameObject* uiObjectRoot = world.find("UIController");
  UIController* ui = uiObjectRoot ? uiObjectRoot->getComponent<UIController>() : nullptr;
  if (!ui) return;
  engine::Ref<UIController> uiRef(ui);
  home_clips::registerClips(world);

  DataManager& data = world.createObject("Sqlite").addComponent<DataManager>();
  StateMachineGame& machine = world.createObject("sateMachine").addComponent<StateMachineGame>();
  TaskManager& tasks = world.createObject("TaskManager").addComponent<TaskManager>();
  NPCManager& npcs = world.createObject("NPCManager").addComponent<NPCManager>();
  // Refs are taken from the managers at once and shared below, so the order in which they are
  // linked to each other does not matter.
  engine::Ref<DataManager> dataRef(&data);
  engine::Ref<StateMachineGame> machineRef(&machine);
  engine::Ref<TaskManager> tasksRef(&tasks);
  machine.dataManager = dataRef;
  machine.taskManager = tasksRef;
  machine.uiController = uiRef;
  tasks.dataManager = dataRef;
  tasks.stateMachine = machineRef;
  // The UI controller is given the objects and not the components.
  ui->stateMachineObject.reset(&machine.gameObject());
  ui->npcManagerObject.reset(&npcs.gameObject());
  // Built before buildRoomCharacters, which reads the layout that this sets up, and kept because
  // several builders below need its parts.
  const flat::FlatObjects rooms = buildFlatFor(world, data, npcs);
  // The home windows' clips and the music's ducking.
  if (rooms.sounds) world.service<HomeSoundService>().install(*rooms.sounds);
  buildRoomCharacters(world, npcs);

  engine::GameObject& root = world.createObject("HomeCanvas");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>().fitToScreen();
  // Fixes the canvas's place among the others: one with a lower order is drawn behind it.
  root.getComponent<engine::Canvas>()->sortingOrder = 10;
  ui->canvas.reset(&root);

  buildHeader(world, root, *ui);
  // The first run's coins: outside the header, which waits hidden, so the
  // grant lands on the first frame before the header counts what it shows.
  if (DefaultWindowManager* h = ui->defaultWindow ? ui->defaultWindow->getComponent<DefaultWindowManager>() : nullptr)
    world.createObject("GetCoins").addComponent<GetCoins>().coins = h->currentCoins;

  // The dialogue window: bars, two portrait slots, the speech box with its
  // name plates; the box keeps presses from the room beneath.
  ActionManager& actions = world.createObject("ActionManager").addComponent<ActionManager>();
  // The parts below are drawn in the order they are made, so the portraits come before the speech
  // box that hides their lower edge.
  engine::GameObject& dialogueWindow = uiObject(world, "DialogueWindow", root);
  DialogueInformation& dialogue = dialogueWindow.addComponent<DialogueInformation>();
  engine::Ref<DialogueInformation> dialogueRef(&dialogue);
  actions.dialogue = dialogueRef;
  actions.stateMachine = machineRef;
  dialogue.dataManager = dataRef;
  dialogue.stateMachine = machineRef;
  dialogue.taskManager = tasksRef;
  dialogue.uiController = uiRef;
  dialogue.actionManager.reset(&actions);
  dialogue.roomSounds.reset(rooms.sounds);
  // The bars and the box open with each line; they wait collapsed.
  engine::GameObject& barTop = panel(world, "BlackFrameTop", dialogueWindow, band(0.9f, 1.f, 0.f, 1.f), palette::curtain);
  engine::GameObject& barBottom = panel(world, "BlackFrameBottom", dialogueWindow, band(0.f, 0.03f, 0.f, 1.f), palette::curtain);
  // Only the height is zero, so the bars open up and down at full width.
  barTop.transform().setLocalScale({1.f, 0.f, 1.f});
  barBottom.transform().setLocalScale({1.f, 0.f, 1.f});
  dialogue.blackFrameTop.reset(&barTop);
  dialogue.blackFrameBottom.reset(&barBottom);
  // Each portrait slides in from beyond its side of the screen to its place.
  // Their busts stand behind the speech box, which hides where they end.
  constexpr layout::Place kLeftPortrait = band(0.2f, 0.46f, 0.03f, 0.27f), kRightPortrait = band(0.2f, 0.46f, 0.73f, 0.97f);
  // The same size and height as the final places, but wholly outside: the left one ends at -0.16
  // and the right one starts at 1.16.
  dialogue.npcInitLeftPos = marker(world, "NpcInitLeftPos", dialogueWindow, band(0.2f, 0.46f, -0.4f, -0.16f));
  dialogue.npcInitRightPos = marker(world, "NpcInitRightPos", dialogueWindow, band(0.2f, 0.46f, 1.16f, 1.4f));
  dialogue.npcLeftFinalPos = marker(world, "NpcLeftFinalPos", dialogueWindow, kLeftPortrait);
  dialogue.npcRightFinalPos = marker(world, "NpcRightFinalPos", dialogueWindow, kRightPortrait);
  for (const bool left : {true, false}) {
    engine::GameObject& slot = uiObject(world, left ? "NpcLeft" : "NpcRight", dialogueWindow, left ? kLeftPortrait : kRightPortrait);
    (left ? dialogue.npcLeft : dialogue.npcRight).reset(&slot.addComponent<NPCBehaviour>());
    // The slot is built at its final place to get its size and then moved to its starting marker,
    // so the markers must be made before this loop.
    slot.transform().setPosition((left ? dialogue.npcInitLeftPos : dialogue.npcInitRightPos)->transform().position());
    slot.setActive(false);
  }
  engine::GameObject& box =
      panel(world, "DialogueBox", dialogueWindow, band(0.04f, 0.3f), palette::window, layout::Touch::Catch);
  // Only the width is zero, so the box opens sideways. Its children, buttons included, are
  // flattened with it until then.
  box.transform().setLocalScale({0.f, 1.f, 1.f});
  dialogue.containerDialogue.reset(&box);
  for (const bool left : {true, false}) {
    engine::GameObject& plate = panel(world, left ? "NameLeft" : "NameRight", box,
                                      left ? band(0.78f, 0.98f, 0.02f, 0.45f) : band(0.78f, 0.98f, 0.55f, 0.98f), palette::notice);
    // Both plates wait at scale zero, so the one on the speaker's side can be brought up alone.
    plate.transform().setLocalScale(glm::vec3(0.f));
    (left ? dialogue.nameContainerLeft : dialogue.nameContainerRight).reset(&plate);
    (left ? dialogue.textLeftNameNPC : dialogue.textRightNameNPC)
        .reset(&label(world, left ? "NpcName" : "NpcNameRight", plate, layout::kFill, kTitle));
  }
  dialogue.dilogueTextNPC.reset(&label(world, "DialogueText", box, band(0.3f, 0.78f), kBody));
  // The line's id, for the developer panel; hidden until it asks.
  engine::Text& lineId = label(world, "DialogueId", box, band(0.8f, 0.96f, 0.46f, 0.54f), kBody);
  lineId.gameObject().setActive(false);
  dialogue.iddialogueText.reset(&lineId);
  // A press on the text is Next too.
  engine::Button& nextPlus = panel(world, "NextPlusButton", box, band(0.3f, 0.78f), engine::Color{1.f, 1.f, 1.f, 0.f},
                                   layout::Touch::Catch)
                                 .addComponent<engine::Button>();
  // Calls the same method as the Next button, so a change to how a line advances reaches both.
  nextPlus.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->NextAction();
  });
  dialogue.nextPlusButton.reset(&nextPlus);
  engine::Button& next = button(world, "NextButton", box, band(0.04f, 0.26f, 0.7f, 0.96f), palette::doIt, GameControl::inGameTextOrKey("Next"));
  next.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->NextAction();
  });
  dialogue.nextButton.reset(&next);
  // The dialogue holds the two captions as well as the buttons, so the words can be changed while
  // it runs.
  dialogue.nextButtonText.reset(next.gameObject().getComponentInChildren<engine::Text>());
  engine::Button& skip = button(world, "SkipButton", box, band(0.04f, 0.26f, 0.04f, 0.3f), palette::close, GameControl::inGameTextOrKey("Skip"));
  skip.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->SkipButton();
  });
  dialogue.skipButton.reset(&skip);
  dialogue.skipButtonText.reset(skip.gameObject().getComponentInChildren<engine::Text>());
  // A press on the room beside the box skips the line as Skip does.
  engine::Button& skipWindow = panel(world, "SkipWindowButton", dialogueWindow, band(0.3f, 0.9f),
                                     engine::Color{1.f, 1.f, 1.f, 0.f}, layout::Touch::Catch)
                                   .addComponent<engine::Button>();
  skipWindow.onClick.addListener([dialogueRef] {
    if (DialogueInformation* d = dialogueRef.get()) d->SkipWindowButton();
  });
  // Moved behind its siblings. It overlaps the portraits, and without this it would lie over the
  // parts made before it and take their presses.
  skipWindow.gameObject().setSiblingIndex(0);
  dialogueWindow.setActive(false);
  ui->dialogueManager.reset(&dialogueWindow);

  // The task list and its card template.
  engine::GameObject& taskView = panel(world, "TaskView", root, layout::kFill, palette::dim, layout::Touch::Catch);
  // Lies on a dim panel that catches presses, so the room cannot be touched while the list is
  // open.
  engine::GameObject& window = panel(world, "Window", taskView, band(0.15f, 0.85f), palette::window);
  TaskActions& list = taskView.addComponent<TaskActions>();
  engine::Ref<TaskActions> listRef(&list);
  list.taskManager = tasksRef;
  list.dataManager = dataRef;
  list.stateMachine = machineRef;
  list.uiController = uiRef;
  list.labelDay.reset(&label(world, "DayLabel", window, band(0.9f, 0.98f), kTitle));
  list.txtTasks.reset(&label(world, "TasksLabel", window, band(0.84f, 0.9f), kBody));
  engine::GameObject& barObject = panel(world, "Progress", window, band(0.78f, 0.83f), palette::bar);
  // The slider is put on the bar's own panel, and the percentage is written over it.
  list.progress.reset(&barObject.addComponent<engine::Slider>());
  list.porcentText.reset(&label(world, "Percent", barObject, layout::kFill, kOnButton));
  list.scrollTaskPanel.reset(&uiObject(world, "TaskPanel", window, band(0.12f, 0.76f)));
  engine::Button& closeList = button(world, "CloseButton", window, band(0.02f, 0.1f, 0.3f, 0.7f), palette::close, "Close");
  closeList.onClick.addListener([listRef] {
    if (TaskActions* l = listRef.get()) l->CloseView();
  });
  list.closeButton.reset(&closeList.gameObject());
  // Has exactly the band of the close button and is made after it, so it covers the button while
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
  // The points run in the order of the star's path: their centres are (0.5, 0.81), then (0.71,
  // 0.71), then (0.86, 0.51), from beside its start down to the right side of the cards. A
  // different order would bend the path.
  for (const layout::Place& at : {band(0.8f, 0.82f, 0.49f, 0.51f), band(0.7f, 0.72f, 0.7f, 0.72f),
                                  band(0.5f, 0.52f, 0.85f, 0.87f)})
    list.points.emplace_back(&uiObject(world, "StarPoint", window, at));
  // Makes a card each time it is called, long after this function has returned. The managers are
  // captured as Refs, but the world by plain reference, so it must still exist at the call.
  list.taskPrefab = [&world, dataRef, machineRef, tasksRef, listRef, uiRef](engine::GameObject& container) -> TaskBehaviour& {
    // The row is the number of children the container already has, so cards stack in the order
    // they are made. Row 0 spans 0.82 to 1 and row 3 spans 0.22 to 0.4, with a gap of 0.02 between
    // cards.
    const float row = static_cast<float>(container.children().size());
    const float top = 1.f - 0.2f * row;
    engine::GameObject& card = panel(world, "TaskCard", container, band(top - 0.18f, top, 0.f, 1.f), palette::card);
    TaskBehaviour& behaviour = card.addComponent<TaskBehaviour>();
    behaviour.dataManager = dataRef;
    behaviour.stateMachine = machineRef;
    behaviour.taskManager = tasksRef;
    behaviour.taskActions = listRef;
    behaviour.uiController = uiRef;
    // The task's picture on the left, its name and price in stars beside it.
    behaviour.propImage.reset(&picture(world, "PropImage", card, band(0.06f, 0.94f, 0.02f, 0.17f), ""));
    behaviour.taskText.reset(&label(world, "TaskName", card, band(0.5f, 1.f, 0.2f, 0.66f), kBody));
    behaviour.startIcon.reset(&picture(world, "StarIcon", card, band(0.08f, 0.42f, 0.2f, 0.26f), "GUI/Star"));
    behaviour.priceText.reset(&label(world, "Price", card, band(0.f, 0.5f, 0.27f, 0.45f), kBody));
    engine::Button& doIt = button(world, "DoItButton", card, band(0.15f, 0.85f, 0.68f, 0.97f), palette::doIt, "");
    behaviour.toDoTex.reset(doIt.gameObject().getComponentInChildren<engine::Text>());
    behaviour.TodoButton.reset(&doIt);
    engine::Ref<TaskBehaviour> cardRef(&behaviour);
    doIt.onClick.addListener([cardRef] {
      if (TaskBehaviour* c = cardRef.get()) c->DoitTask();
    });
    // Lies in the band of the button and over it, so a finished task shows the badge where the
    // button was.
    engine::GameObject& badge = panel(world, "Completed", card, band(0.15f, 0.85f, 0.68f, 0.97f), palette::bar);
    badge.setActive(false);
    behaviour.completeState.reset(&badge);
    behaviour.costTask.reset(&label(world, "Cost", card, band(0.5f, 1.f, 0.65f, 0.97f), kBody));
    behaviour.lessStarAnim.reset(&behaviour.costTask->gameObject());
    // The cost waits at scale zero and stays unseen until it is scaled up.
    behaviour.lessStarAnim->transform().setLocalScale(glm::vec3(0.f));
    return behaviour;
  };
  // The video offer, a card under the tasks: a gift for watching a video.
  list.taskVideo = [&world](engine::GameObject& container) -> VideoCardBehaviour& {
    // Counts the children as the task cards do, so it must be made after them to land beneath:
    // after three tasks it takes row 3.
    const float row = static_cast<float>(container.children().size());
    const float top = 1.f - 0.2f * row;
    engine::GameObject& card = panel(world, "VideoCard", container, band(top - 0.18f, top, 0.f, 1.f), palette::notice);
    // Unlike a task card it starts at scale zero, so it has to be scaled up before it can be seen
    // or pressed.
    card.transform().setLocalScale(glm::vec3(0.f));
    VideoCardBehaviour& video = card.addComponent<VideoCardBehaviour>();
    video.cardVideo.reset(&card);
    picture(world, "GiftImage", card, band(0.06f, 0.94f, 0.02f, 0.17f), "GUI/Rewards/Reward8");
    video.nameTest.reset(&label(world, "GiftName", card, band(0.5f, 1.f, 0.2f, 0.66f), kBody));
    engine::Button& watch = button(world, "WatchVideoButton", card, band(0.1f, 0.9f, 0.68f, 0.97f), palette::doIt, "");
    video.textButton.reset(watch.gameObject().getComponentInChildren<engine::Text>());
    engine::Ref<VideoCardBehaviour> videoRef(&video);
    watch.onClick.addListener([videoRef] {
      if (VideoCardBehaviour* v = videoRef.get()) v->GetVideo();
    });
    return video;
  };
  taskView.setActive(false);
  ui->TaskView.reset(&taskView);
  // The link back: the list already has the state machine, and now the machine can reach the list.
  machine.taskActions = listRef;

  // The new-task notice.
  engine::GameObject& notice = panel(world, "TaskNotification", root, band(0.76f, 0.84f, 0.05f, 0.7f), palette::notice);
  NotificationTaskBehaviour& noticeBehaviour = notice.addComponent<NotificationTaskBehaviour>();
  noticeBehaviour.imageTask.reset(&picture(world, "ImageTask", notice, band(0.06f, 0.94f, 0.02f, 0.2f), ""));
  noticeBehaviour.titleTexts.reset(&label(world, "Title", notice, band(0.5f, 1.f, 0.22f, 1.f), kBody));
  noticeBehaviour.nameTask.reset(&label(world, "Name", notice, band(0.f, 0.5f, 0.22f, 1.f), kBody));
  // The behaviour is given its own panel to show or hide, and the panel also goes to the UI
  // controller.
  noticeBehaviour.viewTask.reset(&notice);
  notice.setActive(false);
  ui->TaskNotification.reset(&notice);
  tasks.notification.reset(&noticeBehaviour);

  // The not-enough-stars notice.
  engine::GameObject& noStars = panel(world, "NotificationView", root, layout::kFill, palette::dim, layout::Touch::Catch);
  // The names of this panel's parts are the paths in translateTexts, so they must be changed in
  // both places.
  label(world, "Title", noStars, band(0.6f, 0.68f), kOnCurtain).text = GameControl::inGameTextOrKey("NoStars");
  label(world, "Text", noStars, band(0.5f, 0.6f), kOnCurtain).text = GameControl::inGameTextOrKey("EarnStars");
  engine::Button& noStarsClose = button(world, "NoStarsClose", noStars, band(0.4f, 0.46f, 0.3f, 0.7f), palette::close, GameControl::inGameTextOrKey("Ok"));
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
  // The sound that goes with the alert is taken by name from the clips registered at the top of
  // this function.
  ui->propNotAvailable = home_clips::clip(world, "propNotAvailable");

  // The prop-loading gauge, moved over the prop being changed.
  engine::GameObject& loader = panel(world, "LoaderBackGroud", root, band(0.45f, 0.55f, 0.45f, 0.55f), palette::window);
  engine::GameObject& loaderFill = panel(world, "LoaderPropImg", loader, band(0.1f, 0.9f, 0.1f, 0.9f), palette::bar);
  engine::Image* fill = loaderFill.getComponent<engine::Image>();
  // The fill starts empty, so the gauge shows no progress left over from its plain panel.
  if (fill) {
    fill->type = engine::ImageType::Filled;
    fill->setFillAmount(0.f);
  }
  loader.setActive(false);
  ui->LoaderBackGroud.reset(&loader);
  ui->loaderPropImg.reset(fill);
  engine::AudioSource& homeSound = uiObjectRoot->addComponent<engine::AudioSource>();
  // Kept from playing on its own; it sounds only when something is played through it.
  homeSound.playOnAwake = false;
  ui->homeSound.reset(&homeSound);
  ui->propLoader = home_clips::clip(world, "propLoader");
  uiObjectRoot->addComponent<UIHashTable>();

  engine::GameObject& background = panel(world, "BackgroundImage", root, layout::kFill, palette::dim);
  // The backdrop is drawn behind the task list it shades the room for.
  background.setSiblingIndex(static_cast<std::size_t>(taskView.siblingIndex()));
  // Runs while the backdrop is still active and before it is handed over; it puts the image for
  // the frozen room inside it.
  buildCapturedBackdrop(world, background, rooms);
  background.setActive(false);
  ui->backgroundImage.reset(&background);

  // Has to follow buildHeader, since the reward window looks up the header's coins bar.
  buildWindows(world, root, *ui);

  // The day curtain, over everything: it keeps presses from the room while
  // its panels close over it and open again.
  engine::GameObject& curtain =
      panel(world, "NewDay", root, layout::kFill, engine::Color{0.f, 0.f, 0.f, 0.f}, layout::Touch::Catch);
  ChangeDay& changeDay = curtain.addComponent<ChangeDay>();
  buildCurtainPanels(world, curtain, changeDay);
  // Made after the curtain's panels, so the title is drawn over them.
  changeDay.title.reset(&label(world, "Title", curtain, band(0.45f, 0.55f), kOnCurtain));
  changeDay.stateMachine = machineRef;
  changeDay.taskManager = tasksRef;
  changeDay.taskActions = listRef;
  changeDay.uiController = uiRef;
  curtain.setActive(false);
  ui->newDayView.reset(&curtain);
  // Waits until now because the story needs the curtain, while its ActionManager was made long
  // before.
  wireStoryScenes(actions, npcs, changeDay);
  actions.uiController = uiRef;

  buildHomeWindows(world, root, *ui, data, machine);
  // The prop editor it returns is needed by the task scenes on the next line, so the two cannot
  // change places.
  PropEditor& editor = buildRooms(world, root, *ui, rooms, data, machine, tasks);
  buildTaskScenes(world, rooms, editor, npcs, changeDay, machine, *ui);
  buildTutorialOverlays(world, root, *ui, machine, list, rooms.sounds);
  buildPhotoWindow(world, root, *ui, machine, rooms);
  buildPickups(world, root, *ui);
  buildLevelInfo(world, root, *ui);
  // Comes last, because it finds texts by their paths and the header and the star notice must
  // already stand under the root.
  translateTexts(root);
}

}  // namespace home_scene

namespace scenes {

// Makes the things the home rests on, then hands over to buildHomeObjects. The music comes first
// because the controller is given its source.
void buildHome(engine::World& world, engine::Scene& scene) {
  engine::AudioSource& homeMusic = music(world, "Music/Home");
  controller(world, &homeMusic);
  fadeOverlay(world);
  engine::GameObject& camera = world.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  // A plain picture that buildFlatFor later finds by this name and hides once there is a flat to
  // show.
  backdrop(world, "Backdrop", canvas(world), layout::palette::home);
  // Has to exist before the last line: buildHomeObjects looks for this name and builds nothing
  // without it.
  world.createObject("UIController").addComponent<UIController>();
  socialServices(world);
  world.createObject("DBClassManager").addComponent<DBClassManager>();
  home_scene::buildHomeObjects(world, scene);
}

}  // namespace scenes
