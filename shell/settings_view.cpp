/*
 * Drives the home's settings window and its player-name window, which share two animations: popIn
 * when enabled, and popOut, awaited by a closeRoutine before the controller is told. Choices are
 * kept in the preferences and GameControl and read back to draw the marks. Requests to close meet
 * in CloseView, where closing_ lets only the first through until onEnable clears it. A gift code
 * leaves through CloudTools::ApplyCodePromo and its outcome returns through StatusRedeem.
 * editProfileView joins the windows: it prepares the name window, then closes the settings so that
 * the other can open.
 */
#include "shell/settings_view.h"

#include "engine/device.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/services/cloud_tools.h"
#include "shell/services/code_apply_mgr.h"
#include "shell/services/share_controller.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"
#include "shell/window_back.h"

namespace {

// Colours of the gift-code status line: green or red for an outcome, and orange put back on
// closing so the next opening does not start in the last outcome's colour.
constexpr engine::Color kOrange{202.f / 255.f, 89.f / 255.f, 33.f / 255.f, 1.f};
constexpr engine::Color kGreen{51.f / 255.f, 148.f / 255.f, 15.f / 255.f, 1.f};
constexpr engine::Color kRed{1.f, 0.f, 0.f, 1.f};

void setText(const engine::Ref<engine::Text>& t, std::string_view key) {
  if (engine::Text* label = t.get()) label->text = GameControl::inGameTextOrKey(key);
}

void setActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

// Without a GameControl the answer is no, so whatever depends on consent stays off.
bool consent() {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->allowDataCollection();
}

/// The pop-in of the home windows: backdrop to 0.55, body to 1.01 then 1,
/// the close button after `closeDelay` with a punch.
void popIn(const engine::Ref<engine::Image>& panel, const engine::Ref<engine::GameObject>& body,
           const engine::Ref<engine::GameObject>& closeButton, float closeDelay) {
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  if (engine::GameObject* b = body.get()) {
    // Shrunk to nothing first, because a window opened before may still have another scale.
    b->transform().setLocalScale(glm::vec3(0.f));
    swellInWindow(b);
  }
  if (engine::GameObject* c = closeButton.get()) {
    c->transform().setLocalScale(glm::vec3(0.f));
    // The tween ends long after this function has returned, so it holds a Ref and looks the button
    // up again in case it is gone by then. With a delay of 0.5 the punch starts at 0.5 + 0.1 = 0.6
    // seconds.
    engine::Ref<engine::GameObject> ref(c);
    tw.doScale(c->transform(), 1.f, 0.1f).setDelay(closeDelay).setEase(engine::Ease::OutCubic).onComplete([ref] {
      if (engine::GameObject* g = ref.get()) engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.1f, 5, 1.f);
    });
  }
}

// The Refs are taken by value because a coroutine outlives the call that started it. The body
// swells for 0.1 seconds and shrinks for 0.15, together the 0.25 of the backdrop's fade, so both
// end at the same time.
engine::Routine popOut(engine::Ref<engine::Image> panel, engine::Ref<engine::GameObject> body) {
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  if (engine::GameObject* b = body.get()) tw.doScale(b->transform(), 1.15f, 0.1f).setEase(engine::Ease::OutBack);
  co_await engine::waitSeconds(0.1f);
  // Looked up again, since the body may have been destroyed during the wait.
  if (engine::GameObject* b = body.get()) tw.doScale(b->transform(), 0.f, 0.15f).setEase(engine::Ease::OutCubic);
  co_await engine::waitSeconds(0.15f);
}

}  // namespace


// ---- settings --------------------------------------------------------------

void settingsView::start() {
  if (engine::Text* t = notAvailableFunction.get()) {
    // Kept because fadeNotice takes the label's alpha to 0; notAvailable needs the first colour to
    // make it visible again.
    notAvailableFunctionColor = t->color;
    t->gameObject().setActive(false);
  }
  showMarks();
  // Set without notifying, so that showing the stored state does not count as a press. With no
  // switch installed the toggle shows off.
  if (engine::Toggle* t = notificationToggle.get())
    t->setIsOnWithoutNotify(notificationsActive ? notificationsActive() : false);
  if (engine::Button* b = profileButton.get()) b->interactable = consent();
  setActive(btnDisableEditProfile, !consent());
  // No platform sign-in exists: the game-services button shows its
  // disconnected look.
  setActive(btnEnableGameServices, false);
  setActive(btnDisableGameServices, true);
  showCodePanel();
  setActive(exitButton, true);
}

void settingsView::showCodePanel() {
  // The cloud check may answer while the window is open: the panel follows it.
  const bool codes = consent() && shell::CloudTools::Initialized();
  // Runs every frame from update, so the panel is touched only when its state really differs.
  if (engine::GameObject* panel = CodePromo.get(); panel && panel->activeSelf() != codes) panel->setActive(codes);
}

void settingsView::onEnable() {
  countOpenResetView = 0;
  // CloseView leaves this flag set when the window goes away; without the reset here a reopened
  // window could not be closed.
  closing_ = false;
  const bool spanish = DataBase::ReturnLanguage() == engine::SystemLanguage::Spanish;
  if (engine::Toggle* t = spanishButton.get()) t->setIsOnWithoutNotify(spanish);
  if (engine::Toggle* t = englishButton.get()) t->setIsOnWithoutNotify(!spanish);
  setText(titleView, "Settings");
  setText(editProfile_normal, "Edit profile");
  setText(Rate, "Rate us");
  setText(notifications_normal, "Notifications");
  setText(suggestion, "Suggestion");
  setText(languajesText, "Language");
  setText(codePromoTitleText, "redeem_safe");
  if (engine::InputField* f = inputCode.get())
    if (engine::Text* p = f->placeholder.get()) p->text = GameControl::inGameTextOrKey("redeem_title");
  // The home's characters are disabled while this window is open; onDisable brings them back,
  // whichever way the window was closed.
  if (UIController* ui = uiController.get())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(false);
  if (shell::CloudTools* cloud = shell::CloudTools::Instance(); cloud && cloud->codeApply) {
    // The manager may answer after this window is destroyed; the Ref then yields null and the
    // outcome is dropped.
    engine::Ref<settingsView> self(this);
    cloud->codeApply->StatusRedeem = [self](bool ok) {
      if (settingsView* s = self.get()) s->StatusRedeem(ok);
    };
  }
  if (UIController* ui = uiController.get())
    if (engine::GameObject* header = ui->defaultWindow.get())
      if (auto* h = header->getComponent<DefaultWindowManager>()) h->bindGiftCodes();
  showCodePanel();
  shell::homeSounds(world()).openWindowSound();
  popIn(panel, window, closeButton, 0.5f);
}

void settingsView::onDisable() {
  // popOut shrinks only the body, so the close button's own scale is put to zero here.
  if (engine::GameObject* c = closeButton.get()) c->transform().setLocalScale(glm::vec3(0.f));
  if (UIController* ui = uiController.get())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(true);
}

void settingsView::update() {
  showCodePanel();
  // closing_ is tested first, so a Back press during the closing animation is not taken by this
  // window.
  if (!closing_ && takeBack()) CloseView(false);
}

bool settingsView::takeBack() {
  // The window on top takes the press: with a view controller, the current view.
  const UIController* ui = uiController.get();
  if (ui && ui->currentView != Views::settingsView) return false;
  return shell::takeBackPress(world());
}

void settingsView::showMarks() {
  const engine::PreferenceStore& p = engine::prefs();
  const bool soundOff = p.getInt("SoundOff") == 1;
  const bool musicOff = p.getInt("MusicOff") == 1;
  setActive(DisableSound, soundOff);
  setActive(PressSoundStatus, soundOff);
  setActive(DisableMusic, musicOff);
  setActive(PressMusicStatus, musicOff);
}

void settingsView::EnableDisableSounds() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  // The stored preference decides the direction, and showMarks reads it again afterwards, so the
  // marks show what was stored and not what was asked for.
  if (engine::prefs().getInt("SoundOff") == 1)
    gc->enableSound();
  else
    gc->disableSound();
  showMarks();
}

void settingsView::EnableDisableMusic() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  if (engine::prefs().getInt("MusicOff") == 1)
    gc->enableMusic();
  else
    gc->disableMusic();
  showMarks();
}

void settingsView::activeNotifications() {
  shell::homeSounds(world()).PlayButtonSound();
  const engine::Toggle* t = notificationToggle.get();
  if (t && setNotificationsActive) setNotificationsActive(t->isOn());
}

void settingsView::UpdateLanguaje(int language) {
  engine::PreferenceStore& p = engine::prefs();
  {
    // Both values are committed together and before updateLang and the scene load, so that
    // whatever reads them next finds the new choice.
    auto batch = p.beginBatch();
    p.setInt("DefaultLanguage", 1);
    // Any number but 0 is stored as 1: a call with 5 saves the same language as a call with 1.
    p.setInt("SelectedLanguage", language != 0 ? 1 : 0);
    batch.commit();
  }
  GameControl* gc = GameControl::Instance();
  if (gc) {
    if (DataBase* db = gc->dataBase.get()) db->updateLang();
    gc->comingFrom = u'G';
  }
  world().scenes().loadScene("IntroGame");
}

void settingsView::editProfileView() {
  if (!consent()) {
    notAvailable();
    return;
  }
  shell::homeSounds(world()).PlayButtonSound();
  // Must run before the name window opens: it marks the visit as an edit, and that window's
  // onEnable reads the mark to decide on its close button. The opening itself waits for
  // closeRoutine.
  if (userNameView* n = nameView.get()) n->SetNameUser();
  CloseView(true);
}

void settingsView::rateUSView() {
  shell::homeSounds(world()).PlayButtonSound();
  const std::string url = shell::ShareController::GetURLStore();
  if (!url.empty()) engine::device().openURL(url);
}

void settingsView::GameCenter() {
  // The button sound needs consent, but the notice with its cancel sound follows in both cases.
  if (consent()) shell::homeSounds(world()).PlayButtonSound();
  notAvailable();
}

void settingsView::notAvailable() {
  shell::homeSounds(world()).PlayCancelSound();
  engine::Text* t = notAvailableFunction.get();
  if (!t) return;
  // Stops the countdown of an earlier press. Without this, a second press at 0.8 seconds would see
  // its notice start to fade at 1.0; with it the fade starts at 1.8.
  stopCoroutine(notice_);
  t->gameObject().setActive(true);
  t->color = notAvailableFunctionColor;
  notice_ = startCoroutine(fadeNotice());
}

// Only the alpha goes to 0 and the object stays active, which is why notAvailable restores the
// colour as well as activating it.
engine::Routine settingsView::fadeNotice() {
  co_await engine::waitSeconds(1.f);
  if (engine::Text* t = notAvailableFunction.get()) engine::tweens().doFade(*t, 0.f, 0.7f);
}

void settingsView::redeemCode() {
  engine::InputField* field = inputCode.get();
  if (!field) return;
  // An empty code sends no request: the field shakes, and field and button stay disabled until the
  // shake ends, so presses cannot stack several shakes.
  if (field->text().empty()) {
    if (engine::Button* b = checkButton.get()) b->interactable = false;
    field->interactable = false;
    if (engine::GameObject* o = inputObject.get()) {
      engine::Ref<engine::Button> button = checkButton;
      engine::Ref<engine::InputField> input(field);
      engine::tweens().doPunchPosition(o->transform(), {30.f, 0.f, 0.f}, 0.5f, 9, 1.f).onComplete([button, input] {
        if (engine::Button* b = button.get()) b->interactable = true;
        if (engine::InputField* f = input.get()) f->interactable = true;
      });
    } else {
      // With nothing to shake no tween will finish, so the controls are given back at once.
      if (engine::Button* b = checkButton.get()) b->interactable = true;
      field->interactable = true;
    }
    return;
  }
  // Locked before the request goes out, because StatusRedeem is what unlocks it and must find the
  // lock already in place.
  setActive(lockPanel, true);
  if (engine::Text* t = notificationText.get()) {
    t->gameObject().setActive(true);
    t->text = GameControl::inGameTextOrKey("redeem_wait");
  }
  // A request refused before it starts ends at once, so the window never
  // stays locked.
  if (!shell::CloudTools::ApplyCodePromo(field->text())) StatusRedeem(false);
}

void settingsView::StatusRedeem(bool isSucess) {
  setActive(lockPanel, false);
  if (engine::Text* t = notificationText.get()) {
    t->gameObject().setActive(true);
    t->text = GameControl::inGameTextOrKey(isSucess ? "redeem_Sucess" : "redeem_result");
    t->color = isSucess ? kGreen : kRed;
  }
  // Emptied after success and failure alike, so another try starts with typing the code again.
  if (engine::InputField* f = inputCode.get()) f->setText("");
}

void settingsView::exitGame() {
  CloseView(false);
  // Asked for at once, while the closing animation of this window is still running.
  if (UIController* ui = uiController.get()) ui->openExitView();
}

void settingsView::OpenResetView() {
  if (!shell::kDevelopmentBuild || !resetView) return;
  // Counts before comparing: presses one to six return here and the seventh goes on. The count
  // starts over only when the window is enabled again.
  if (++countOpenResetView < kResetViewPresses) return;
  CloseView(false);
  resetView->setActive(true);
}

void settingsView::CloseView(bool profile) {
  if (closing_) return;
  closing_ = true;
  startCoroutine(closeRoutine(profile));
}

engine::Routine settingsView::closeRoutine(bool profile) {
  if (engine::Text* t = notificationText.get()) {
    t->gameObject().setActive(false);
    t->color = kOrange;
  }
  shell::homeSounds(world()).closeWindowSound();
  co_await popOut(panel, window);
  // Fetched after the wait, not before, since the controller may have gone meanwhile. Without one
  // the window just deactivates itself, and no name window follows.
  UIController* ui = uiController.get();
  if (ui) ui->closeSimpleView(&gameObject(), Views::settingsView);
  else gameObject().setActive(false);
  // Comes last, so the name window opens only after the settings were reported closed.
  if (profile && ui) ui->openUsername();
}

// ---- player name -------------------------------------------------------------

void userNameView::start() {
  setText(titleNameView, "NameTitle");
  setText(placeHolderInput, "Your_name");
}

void userNameView::onEnable() {
  closing_ = false;
  // The close button exists only for an edit; the story's prompt has to be answered.
  setActive(closeButton, isEditionName);
  // The field may have been filled while the window was hidden, so the save button is matched to
  // it on opening.
  ChangeValue();
  shell::homeSounds(world()).openWindowSound();
  popIn(panel, window, closeButton, 0.5f);
}

void userNameView::update() {
  const UIController* ui = uiController.get();
  // takeBackPress stands last in the test, so the press is taken only when this window is on top
  // and not closing.
  if (closing_ || (ui && ui->currentView != Views::userNameView) || !shell::takeBackPress(world())) return;
  // The story's prompt ends only with a name: Back is taken there and ignored.
  if (isEditionName) CloseView();
}

void userNameView::SetNameUser() {
  isEditionName = true;
  if (engine::InputField* f = username.get()) f->setText(engine::prefs().getString("UserName"));
}

void userNameView::ChangeValue() {
  const engine::InputField* f = username.get();
  if (engine::Button* b = saveButton.get()) b->interactable = f && !f->text().empty();
}

void userNameView::DoneUpdateName() {
  if (closing_) return;
  const engine::InputField* f = username.get();
  if (!f || f->text().empty()) return;
  shell::homeSounds(world()).PlayButtonSound();
  // A single space asks for the default name outright. Other text is cleaned first, and if nothing
  // survives the cleaning the line below falls back to the same default, so an empty name is not
  // stored here.
  std::string name = f->text() == " " ? GameControl::inGameTextOrKey("Default_Username") : shell::cleanUserName(f->text());
  if (name.empty()) name = GameControl::inGameTextOrKey("Default_Username");
  engine::prefs().setString("UserName", name);
  // An edit only saves the name. The story's prompt also has to move the home state machine on, or
  // the story would stay waiting at this step.
  if (isEditionName) {
    isEditionName = false;
  } else if (UIController* ui = uiController.get()) {
    if (HomeStory* s = ui->story()) s->GetNextState(Views::dialogueView);
  }
  CloseView();
}

void userNameView::CloseView() {
  if (closing_) return;
  closing_ = true;
  startCoroutine(closeRoutine());
}

engine::Routine userNameView::closeRoutine() {
  shell::homeSounds(world()).closeWindowSound();
  co_await popOut(panel, window);
  // Also covers an edit closed without saving; a mark left over would make the story's next prompt
  // look like an edit.
  isEditionName = false;
  if (UIController* ui = uiController.get()) ui->closeSimpleView(&gameObject(), Views::userNameView);
  else gameObject().setActive(false);
}
