#pragma once
// UIController: the home's view controller. Every home window opens and
// closes through it; it keeps the current view and the one before it (no
// stack), which routes the Back key, and it starts the home state machine on
// the first frame the story is loaded.
//
// The windows' components live in later folders; it reaches them through the
// interfaces of shell/home_services.h on the objects it holds.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_services.h"
#include "shell/views.h"

namespace engine {
struct AudioClip;
class AudioSource;
class GameObject;
class Image;
class Text;
}

class UIController : public engine::Component {
 public:
  // Window objects; any may be absent, its operations then do nothing.
  engine::Ref<engine::GameObject> defaultWindow;  ///< the header with its Task and Play buttons
  engine::Ref<engine::GameObject> dialogueManager;
  engine::Ref<engine::GameObject> userNameView, TaskNotification, TaskView, AlertNotificationsView, EditProp;
  engine::Ref<engine::GameObject> playView, buyLives, NotificationView, settingsView, newDayView, boosterStore;
  engine::Ref<engine::GameObject> backgroundImage, exitView, tutorialCanvas, canvas, rewardVideoView;
  /// The rate dialog: it sits over the views and takes Back while it shows.
  engine::Ref<engine::GameObject> rateView;
  engine::Ref<engine::GameObject> callView;  ///< carries a CallView
  engine::Ref<engine::GameObject> levelInfoView;  ///< carries a LevelInfoView
  engine::Ref<engine::Text> alertText;  ///< "UI_TE_NoSelected" in the alert
  /// The prop-loading gauge: its backing, moved over the prop, and its radial fill.
  engine::Ref<engine::GameObject> LoaderBackGroud;
  engine::Ref<engine::Image> loaderPropImg;
  float offsetLoader = 1.f;  ///< world units above the prop, along the up axis
  /// The home's sound source, which plays the gauge's clip; the alert's one-shot.
  engine::Ref<engine::AudioSource> homeSound;
  const engine::AudioClip* propLoader = nullptr;
  const engine::AudioClip* propNotAvailable = nullptr;
  /// The objects carrying the state machine and the room characters; found
  /// through the game controller when unset.
  engine::Ref<engine::GameObject> stateMachineObject, npcManagerObject;

  bool StateMachineRunning = false;
  bool propLoaderSoundPlayed = false;  ///< since the gauge was last reset
  Views currentView = Views::dialogueView;
  Views lastView = Views::none;

  void update() override;

  /// The recording rule of every open and close.
  void saveLastView(Views view);

  void OpenDialogueView();
  void CloseDialogueView();
  void OpenDefaultView();
  void CloseDefaulView();
  void OpenTaskView();
  void CloseTaskView();
  void openUsername();
  void closeUserName();
  void openSettings();
  void CloseSettings();
  void openLevelInfo();
  void openBuyLives();
  void closeLives();
  void openBoosterStore();
  void closeBoosterStore();
  void openNotification();
  void closeNotification();
  /// The level button: the lives window when no life is left, else the
  /// level-start window; for a level that cannot be built, the alert instead.
  void playViewOpen();
  void PlayViewClose();
  void OpenVideoReward();
  void CloseVideoReward();
  /// The call overlay of a story call: shown, and animated out (it hides itself).
  void openCallView();
  void closeCallView();
  void openSimpleView(engine::GameObject* view);
  /// On defaultView only opens the exit dialog.
  void closeSimpleView(engine::GameObject* view, Views nameView);
  /// Starts the highest level reached; one that cannot be built is refused
  /// with the alert.
  void onPlay();
  /// Whether Play may start the highest level reached: false (logged, the
  /// alert shown, nothing spent) for a level that cannot be built.
  bool levelOffered();
  void OpenEditWindow();
  void CloseEditorWindow();
  void OpenNotificationTask();
  void openExitView();
  void closeExitView();
  void activeNewDay();
  void closeNewDay();
  void ActiveTutorial();
  void TutorialDisable();
  void activeImageBackground();
  void disableImageBackground();
  /// The one-second alert that an element cannot be changed.
  void propBlock();
  /// The gauge over a prop being changed: `value` 0..1, `position` a world point.
  void PropLoader(float value, const glm::vec3& position);
  /// Hides the gauge (only when shown) and stops its sound.
  void ResetPropLoader();
  /// A world point seen by the main camera, as the point of `parentCanvas`'s
  /// plane under it in world space.
  static glm::vec3 worldToUISpace(const engine::GameObject& parentCanvas, const glm::vec3& worldPos);

  HomeStory* story() const;
  HomeCharacters* characters() const;
  HomeDialogue* dialogue() const;
  HomeTutorial* tutorial() const;

 private:
  engine::Routine hideAlert();
  void activate(const engine::Ref<engine::GameObject>& view, bool on);
};

/// A small built-in table of interface texts, in English and Spanish; the
/// Spanish one is in use when the language in force is Spanish.
class UIHashTable : public engine::Component {
 public:
  using Table = std::vector<std::pair<std::string, std::string>>;
  Table UIdefault;  ///< read by nothing
  engine::SystemLanguage osLang = engine::SystemLanguage::English;
  Table UITextTable, UITextTableESP;

  UIHashTable();
  /// The key's text in the table in use; none for an unknown key.
  std::optional<std::string> GetUITextEditor(std::string_view key) const;
};
