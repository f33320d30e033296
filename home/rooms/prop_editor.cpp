/*
 * Runs the window in which a prop's design is chosen, and pays the task behind that choice. Init
 * fills the design buttons and marks the current one, SelectVersion previews a pick on the
 * selected props, and AcceptProp or CancelProp ends the edit. The staged scenes use methods such
 * as RepairObject and DonateObject, which skip the window but share payWith, so looks and payment
 * are kept or dropped together. The props come from the room editor's selection, read anew through
 * selected(). The task fields idObjective and costTask must stay set until the payment is done, so
 * the resets come after it.
 */
#include "home/rooms/prop_editor.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/rooms/room_sounds.h"
#include "home/state_machine_game.h"
#include "level/csv_to_data.h"
#include "home/task_action_manager.h"
#include "home/task_characters.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "shell/ui_controller.h"

// --- ButtonPropVersion -------------------------------------------------------

void ButtonPropVersion::SetButton(int v, const PropBehaviour& prop, const RoomEditor* editor, const std::string& name) {
  buttonVersion = v;
  nameProp = name;
  transform().setLocalScale(glm::vec3(1.f));
  if (engine::Image* img = propImage.get()) {
    // Without an editor the full look is used in place of the picture GetPropSprite would choose.
    img->sprite = editor ? editor->GetPropSprite(prop, v, isIcon) : prop.lookPath(v);
    // An icon stands upright, while a full look takes the prop's own rotation to match it in the
    // room.
    img->transform().setLocalRotation(isIcon ? glm::quat(1.f, 0.f, 0.f, 0.f) : prop.transform().localRotation());
  }
  if (engine::Text* t = label.get()) t->text = name;
}

void ButtonPropVersion::resetValues() {
  if (engine::GameObject* g = selectedProp.get()) g->setActive(false);
}

// --- PropEditor --------------------------------------------------------------

std::vector<PropBehaviour*> PropEditor::selected() const {
  std::vector<PropBehaviour*> out;
  if (RoomEditor* e = roomEditor.get())
    for (auto& r : e->currentPropSelected)
      if (PropBehaviour* p = r.get()) out.push_back(p);
  return out;
}

void PropEditor::getPropsName(int propId) {
  // Keeps a pointer to the list the data manager returned, not a copy, so the later
  // nameList->clear() calls empty that same list.
  if (DataManager* d = dataManager.get()) nameList = &d->GetNamePropsVersion(propId);
}

void PropEditor::Init(bool wallorFloor) {
  (void)wallorFloor;
  // Cleared before the early return, so a new edit can be accepted and paid again.
  accepted_ = false;
  paid_ = false;
  const std::vector<PropBehaviour*> props = selected();
  if (props.empty()) return;
  PropBehaviour& prop = *props.front();
  if (engine::GameObject* n = currentName.get()) n->setActive(true);
  // The prop-name table names each version; a design takes its own version's
  // name (the table's first row is the initial look, not design 1).
  const auto table = CSVtoData::GetNamesProp();
  for (std::size_t i = 0; i < buttonPropVersions.size(); ++i) {
    ButtonPropVersion* b = buttonPropVersions[i].get();
    if (!b) continue;
    // Button 0 stands for design 1. Version 0, the initial look, has no button.
    const int design = static_cast<int>(i) + 1;
    std::string name = !nameList || nameList->empty() ? std::string("1234") : std::string();
    if (table)
      for (const DataSqlite::PropName& n : *table)
        if (n.PropID == prop.propId && n.Version == design) name = n.Name;
    b->SetButton(static_cast<int>(i) + 1, prop, roomEditor.get(), name);
    b->resetValues();
  }
  // The damaged look has no design of its own to mark, so the design kept from before the damage
  // is marked: version 4 with a kept 2 marks the second button. Without a kept design it is the
  // first.
  if (currentSelection == PropBehaviour::kDamaged) {
    int kept = 1;
    currentSelection = prop.keptVersion(kept) ? kept : 1;
  }
  bool punch = true;
  if (currentSelection > 0 && currentSelection <= static_cast<int>(buttonPropVersions.size())) {
    showPropSelectView();
    ButtonPropVersion* b = buttonPropVersions[currentSelection - 1].get();
    if (b) {
      if (engine::GameObject* g = b->selectedProp.get()) g->setActive(true);
      if (engine::GameObject* f = focusSelection.get()) f->transform().setPosition(b->transform().position());
      if (engine::Text* t = namePropSelected.get()) t->text = b->nameProp;
    }
  } else {
    // Reached when no button fits, for example with version 0 or -1. HideProps turns the focus
    // mark off, and AcceptProp then refuses until the player picks a design.
    currentSelection = std::max(0, currentSelection);
    HideProps();
    if (!buttonPropVersions.empty() && buttonPropVersions.front())
      if (engine::Text* t = namePropSelected.get()) t->text = buttonPropVersions.front()->nameProp;
    if (prop.version == PropBehaviour::kAbsent) {
      // An absent prop would leave nothing to look at, so design 1 is previewed: -1 is raised to
      // 0, and 0 + 1 gives 1. ChangeSprite already plays the punch, so the loop below must not
      // play it again.
      for (PropBehaviour* p : props) p->ChangeSprite(currentSelection + 1);
      punch = false;
    }
  }
  // Shown for a lock other than 1, when the player may not choose the design.
  if (engine::GameObject* block = BlockPanel.get()) block->setActive(prop.unlock != 1);
  for (PropBehaviour* p : props) {
    if (punch) p->PunchAnimation(false);
    // Hidden so that they do not cover the design being tried; ShowRecordedLook brings them back
    // for a prop whose version is 0.
    p->EnableDisableXVersionDecals(false);
    // Reaches directly linked props, not the links of those, unlike forCascade.
    for (auto& c : p->cascadeProps)
      if (PropBehaviour* q = c.get()) {
        if (punch) q->PunchAnimation(false);
        q->EnableDisableXVersionDecals(false);
      }
  }
  // The household gathers at a locked prop while it is edited.
  callCharactersTo(props);
}

void PropEditor::HideProps() {
  // The focus mark is also the sign that a design is chosen, so hiding it makes AcceptProp refuse.
  if (engine::GameObject* f = focusSelection.get()) f->setActive(false);
  if (engine::GameObject* n = currentName.get()) n->setActive(false);
}

void PropEditor::showPropSelectView() {
  if (engine::GameObject* f = focusSelection.get()) f->setActive(true);
  if (engine::GameObject* n = currentName.get()) n->setActive(true);
  if (engine::Button* b = doneButton.get()) b->interactable = true;
}

void PropEditor::SelectVersion(int v) {
  // Buttons count from 1: with three buttons, 0 and 4 are ignored.
  if (v < 1 || v > static_cast<int>(buttonPropVersions.size())) return;
  ButtonPropVersion* b = buttonPropVersions[v - 1].get();
  if (!b) return;
  showPropSelectView();
  if (RoomSoundControl* s = sounds.get()) s->PlaySound("changePropVersion", 0.3f);
  if (engine::GameObject* f = focusSelection.get()) f->transform().setPosition(b->transform().position());
  if (engine::Text* t = namePropSelected.get()) t->text = b->nameProp;
  // Kept as text because AcceptProp passes it on with the room change event.
  version = std::to_string(b->buttonVersion);
  currentSelection = b->buttonVersion;
  ChangePropImage(*b);
  // The persons gathered at a locked prop react to the choice.
  const std::vector<PropBehaviour*> props = selected();
  if (TaskCharacters* c = TaskCharacters::ofHome(); c && !props.empty())
    c->NPCsAnimationsWhileEditingProp(props.front()->unlock);
}

void PropEditor::ChangePropImage(const ButtonPropVersion& button) {
  // The tutorial moves on when it waits for this pick; a tutorial canvas left
  // open for another step must not close the editor under the player.
  UIController* ui = uiController.get();
  HomeTutorial* tutorial = ui && ui->tutorialCanvas && ui->tutorialCanvas->activeSelf() ? ui->tutorial() : nullptr;
  if (tutorial && tutorial->turialType() == TutorialType::selectedProp)
    if (StateMachineGame* m = stateMachine.get()) m->GetNextState(Views::propsView);
  for (PropBehaviour* p : selected()) p->ChangeSprite(button.buttonVersion);
}

void PropEditor::callCharactersTo(const std::vector<PropBehaviour*>& props) {
  if (props.empty()) return;
  if (TaskCharacters* c = TaskCharacters::ofHome()) c->TeleportNPCsToProp(props.front()->propId, props.front()->unlock);
}

void PropEditor::payTask(bool reportEvent) {
  // An objective of 0 means an edit without a task, so nothing is charged. paid_ is set before the
  // payment runs and stays set until Init, so a second call does not charge again.
  if (paid_ || idObjective == 0) return;
  paid_ = true;
  const int day = engine::prefs().getInt("currentDay", 1);
  if (reportEvent)
    if (GameControl* gc = GameControl::Instance()) gc->GA_doTask(idObjective, day, 1);
  UpdateStatusObjective();
}

// Runs the change at once, between the two holdPropRows calls, so the rows it stores wait for the
// payment. With no objective payTask returns early, payFailed_ stays false and the rows are kept.
// The flag has to be cleared before payTask, which may set it.
void PropEditor::payWith(const std::function<void()>& change, bool reportEvent) {
  // The looks the change stores go with the payment, in one record: a kill
  // leaves the task either open with the old looks or paid with the new.
  DataManager* d = dataManager.get();
  if (d) d->holdPropRows(true);
  change();
  payFailed_ = false;
  payTask(reportEvent);
  // A payment the store refused leaves the task open: its looks are not kept either.
  if (d) d->holdPropRows(false, !payFailed_);
}

void PropEditor::AcceptProp() {
  engine::GameObject* focus = focusSelection.get();
  // Without this test a window opened on version 0 could be accepted with no design picked.
  if (!focus || !focus->activeSelf()) {
    // No design chosen: the accept button shakes, nothing changes.
    if (engine::Button* b = doneButton.get())
      world().service<engine::Tweens>().doPunchPosition(b->transform(), {30.f, 0.f, 0.f}, 0.5f, 9, 1.f);
    return;
  }
  if (accepted_) {
    engine::log().debug("prop editor: accept pressed again for the same change; ignored");
    return;
  }
  accepted_ = true;
  ++accepts_;
  const std::vector<PropBehaviour*> props = selected();
  // Comes before the save: it puts the old picture back but leaves currentVersion, which
  // SaveChangesProp then stores.
  if (isBuildPropTask) startBuildScene(props);
  const int day = engine::prefs().getInt("currentDay", 1);
  for (PropBehaviour* p : props)
    if (GameControl* gc = GameControl::Instance()) gc->GA_changeRoom(p->propId, version, day, 1);
  if (nameList) nameList->clear();
  // The event is reported when the task has a cost. This must run before ResetEditorWindow, which
  // sets the objective and the cost to 0.
  payWith([this] { SaveChangesProp(); }, costTask != 0);
  // Set here as well because payTask leaves it unset for an edit without an objective.
  paid_ = true;
  DeselectPropButton();
  ResetEditorWindow();
  // Plays the place animation after the choice is stored. It does nothing for props whose punch is
  // off.
  if (isChangePropTask) ChangeObject();
  if (RoomSoundControl* s = sounds.get()) s->PlaySound("acceptChange", 0.2f);
}

void PropEditor::startBuildScene(const std::vector<PropBehaviour*>& props) {
  // The old look comes back until the handyman's work shows the new one at
  // black; the chosen version is kept and stored now.
  for (PropBehaviour* p : props) p->ShowRecordedLook();
  GameControl* gc = GameControl::Instance();
  // Every step of this lookup may give null, and any null leads to the fallback below.
  engine::GameObject* holder = gc ? gc->taskActionManager.get() : nullptr;
  TaskActionManager* scenes = holder ? holder->getComponent<TaskActionManager>() : nullptr;
  if (!scenes) {
    engine::log().info("prop editor: no task scenes for the build; the new look shows at once");
    BuildObject();
    return;
  }
  scenes->BuildPropAnimation(scenes->viewCompletion(Views::propsView));
}

// Clears the task and closes the window after an accept. An ordinary edit moves the state machine
// on from propsView, or closes the window directly when there is no machine. A build closes the
// window and clears its flag, since the scene was already given the completion for that view.
void PropEditor::ResetEditorWindow() {
  if (RoomEditor* e = roomEditor.get()) e->EnableSelection();
  responsePropEditor = 0.f;
  idObjective = 0;
  costTask = 0;
  EnableCancel();
  UIController* ui = uiController.get();
  if (ui && ui->tutorialCanvas && ui->tutorialCanvas->activeSelf())
    if (HomeTutorial* t = ui->tutorial()) t->CloseView();
  if (!isBuildPropTask) {
    StateMachineGame* m = stateMachine.get();
    if (m)
      m->GetNextState(Views::propsView);
    else if (ui)
      ui->CloseEditorWindow();
  } else {
    isBuildPropTask = false;
    if (ui) ui->CloseEditorWindow();
  }
}

// Ends the edit without paying: the task fields are cleared, so the objective stays open, and the
// props return to their recorded look and version. Both task flags are dropped too, or the next
// accept would start a build or a place animation that belongs to this edit.
void PropEditor::CancelProp() {
  responsePropEditor = 0.f;
  idObjective = 0;
  costTask = 0;
  if (nameList) nameList->clear();
  UIController* ui = uiController.get();
  if (ui)
    if (HomeDialogue* d = ui->dialogue()) d->updateResponseDialogue(0.f);
  if (RoomSoundControl* s = sounds.get()) s->PlaySound("cancelChange", 0.9f);
  for (PropBehaviour* p : selected()) p->CancelChange();
  if (RoomEditor* e = roomEditor.get()) e->EnableSelection();
  DeselectPropButton();
  isBuildPropTask = false;
  isChangePropTask = false;
  // Slides the panel out first; the window closes and the default view opens when the slide ends.
  CloseView(true);
}

void PropEditor::recordRest() {
  // Recorded once, on the first opening with a panel, while the parts stand at their normal
  // places. Recording again in the middle of a slide would make a shifted position the shown one.
  if (!rests_.empty() || !propsGO) return;
  // The panel comes up from below its own height; the buttons in from the right.
  if (engine::GameObject* g = propsGO.get()) {
    const engine::RectTransform* r = g->getComponent<engine::RectTransform>();
    const float h = r ? r->rect().height : 0.f;
    // A panel 200 high hides 300 lower. Without a RectTransform the height counts as 0, so the
    // hidden and shown places are the same.
    rests_.push_back({engine::Ref<engine::GameObject>(g), g->transform().localPosition(),
                      g->transform().localPosition() - glm::vec3(0.f, h * 1.5f, 0.f)});
  }
  for (engine::GameObject* g : {cancelGO.get(), saveGO.get()})
    if (g) {
      const engine::RectTransform* r = g->getComponent<engine::RectTransform>();
      const float w = r ? r->rect().width : 0.f;
      // A button 100 wide hides 200 to the right.
      rests_.push_back({engine::Ref<engine::GameObject>(g), g->transform().localPosition(),
                        g->transform().localPosition() + glm::vec3(w * 2.f, 0.f, 0.f)});
    }
}

void PropEditor::OpenView() {
  recordRest();
  engine::Tweens& tweens = world().service<engine::Tweens>();
  for (const Rest& r : rests_)
    if (engine::GameObject* g = r.part.get()) {
      // A slide left from CloseView would pull the part the other way, so it is stopped before the
      // new one starts.
      tweens.killTweensOf(&g->transform());
      g->transform().setLocalPosition(r.hidden);
      tweens.doLocalMove(g->transform(), r.shown, 0.3f).setEase(engine::Ease::OutBack).setDelay(0.1f);
    }
}

void PropEditor::CloseView(bool isCancel) {
  // The callback runs after the slide, so it holds its own reference and tests it again instead of
  // relying on this editor.
  engine::Ref<UIController> ui = uiController;
  auto hide = [ui, isCancel] {
    if (UIController* c = ui.get()) {
      c->CloseEditorWindow();
      if (isCancel) c->OpenDefaultView();
    }
  };
  engine::Tweens& tweens = world().service<engine::Tweens>();
  engine::Tween* panel = nullptr;
  for (const Rest& r : rests_)
    if (engine::GameObject* g = r.part.get()) {
      tweens.killTweensOf(&g->transform());
      engine::Tween& t = tweens.doLocalMove(g->transform(), r.hidden, 0.3f).setEase(engine::Ease::InBack);
      // The panel's slide is the one that triggers the closing. If the view was not opened before,
      // there are no recorded parts and the window closes at once.
      if (g == propsGO.get()) panel = &t;
    }
  // The window goes once the buttons panel is out of sight.
  if (panel)
    panel->onComplete(hide);
  else
    hide();
}

void PropEditor::DisableCancel() {
  if (engine::GameObject* c = cancelButton.get()) c->setActive(false);
}
void PropEditor::EnableCancel() {
  if (engine::GameObject* c = cancelButton.get()) c->setActive(true);
}

// Sets the task the next payment belongs to. An id of 0 means none, and a cost of 0 keeps
// AcceptProp from reporting the task event.
void PropEditor::updateInfObjective(int id, int cost, int type, bool block) {
  idObjective = id;
  costTask = cost;
  actionType = type;
  blockNarrative = block;
}

// The counterpart of ResetEditorWindow for the staged scenes: it clears the same task fields but
// leaves views, tutorial and state machine alone. It has to run after payWith, which still needs
// the objective.
void PropEditor::ResetPropData() {
  if (RoomEditor* e = roomEditor.get()) e->EnableSelection();
  responsePropEditor = 0.f;
  idObjective = 0;
  costTask = 0;
  EnableCancel();
}

void PropEditor::DeselectPropButton() {
  if (nameList) nameList->clear();
  for (auto& r : buttonPropVersions)
    if (ButtonPropVersion* b = r.get()) b->resetValues();
  HideProps();
}

void PropEditor::SaveChangesProp() {
  for (PropBehaviour* p : selected()) p->SaveChanges();
}

// Pays the objective and then tells the story and the task list. A refused payment returns before
// either hears of it and sets payFailed_, which makes payWith drop the held looks.
void PropEditor::UpdateStatusObjective() {
  if (idObjective == 0) return;
  DataManager* d = dataManager.get();
  TaskManager* tasks = taskManager.get();
  StateMachineGame* machine = stateMachine.get();
  // The stars, the paid mark, the looks held, the active entry and the line
  // after the task's own (unless an answer follows), in one record.
  if (!d || !d->payObjective(idObjective, costTask, 1, false, responsePropEditor)) {
    engine::log().warn("prop editor: objective {} could not be paid; it stays open", idObjective);
    payFailed_ = true;
    return;
  }
  // A task paid while the story waits on another line leaves that wait as it is.
  if (machine && machine->objectiveId == idObjective) {
    // A blocked narrative gets one update, and the pending count is not asked.
    if (blockNarrative) {
      machine->UpdateObjective(idObjective, false, 1);
    } else if (tasks) {
      if (d->haveEndDay && tasks->updateNumberPendingTask(false) == 2) machine->UpdateObjective(idObjective, false, 1);
      // Read again so that a change made by the update just above is seen. At the end of a day
      // with a count of 2 the first test fires, and if the count is still 2, neither branch below
      // does.
      const int pending = tasks->updateNumberPendingTask(false);
      if (pending == 3)
        machine->UpdateObjective(idObjective, true, 1);
      else if (pending == 1)
        machine->UpdateObjective(idObjective, false, 1);
    }
  }
  if (tasks) {
    tasks->updateStatusProp(idObjective);
    tasks->updateNumberPendingTask(true);
  }
}

// Paid changes for the staged scenes.

void PropEditor::RepairObject(Type_repair type) {
  payWith([this, type] {
    // With NoChanges no prop is touched, but the task is still paid.
    if (type == Type_repair::NoChanges) return;
    for (PropBehaviour* p : selected()) p->RepairProp(type);
    // RepairProp changes picture and version without storing them, so the save has to follow
    // inside the same payment.
    SaveChangesProp();
  });
  DeselectPropButton();
  ResetPropData();
}

void PropEditor::CleanObject(bool deleteProp) {
  // One payment, even when the clean removes the prop too.
  payWith([this, deleteProp] {
    if (deleteProp) {
      removeProps(false);
      DeselectPropButton();
    }
    for (PropBehaviour* p : selected()) p->CleanProp();
    if (!deleteProp) {
      SaveChangesProp();
      DeselectPropButton();
    }
  });
  if (deleteProp) callCharactersTo(selected());
  ResetPropData();
}

void PropEditor::removeProps(bool showDeleteAnimation) {
  for (PropBehaviour* p : selected()) {
    p->DeleteProp(showDeleteAnimation);
    // Set here so that SaveChangesProp stores the absent version now, without waiting for the
    // animation of about a second to finish.
    p->currentVersion = PropBehaviour::kAbsent;
  }
  SaveChangesProp();
}

void PropEditor::DeleteObject(bool showDeleteAnimation) {
  payWith([this, showDeleteAnimation] { removeProps(showDeleteAnimation); });
  // The characters are called after the change, so they are given the lock the prop has by then.
  callCharactersTo(selected());
  ResetPropData();
}

void PropEditor::DonateObject() {
  payWith([this] {
    // SaveVersion_D stores its rows itself, so no SaveChangesProp follows.
    for (PropBehaviour* p : selected()) p->SaveVersion_D();
  });
  DeselectPropButton();
  ResetPropData();
}

void PropEditor::ChangeObjectOneTime() {
  // Called before the change, so the characters are given the old lock; ChangePropOneTime sets it
  // to 0.
  callCharactersTo(selected());
  payWith([this] {
    for (PropBehaviour* p : selected()) p->ChangePropOneTime();
    // forcePropLock is set by now, so the row stored is version 1 with lock 0.
    SaveChangesProp();
  });
  ResetPropData();
}

// Shows the chosen design once the build is done. It works because currentVersion survived
// ShowRecordedLook: a prop at recorded version 0 with design 3 chosen now gets picture 3. Directly
// linked props take the same version from their own path. Nothing is stored here; that happens in
// AcceptProp.
void PropEditor::BuildObject() {
  for (PropBehaviour* p : selected()) {
    const int v = p->currentVersion;
    for (auto& c : p->cascadeProps)
      if (PropBehaviour* q = c.get()) {
        q->SetInitialSprite(v, q->spritesPath, 1);
        q->EnableDisableXVersionDecals(v == 0);
      }
    p->SetInitialSprite(v, p->spritesPath, 1);
    // SetInitialSprite switches these decals on for version 0 but not off for others, so a design
    // clears them here.
    p->EnableDisableXVersionDecals(v == 0);
  }
}

void PropEditor::ChangeObject() {
  for (PropBehaviour* p : selected()) p->ChangeProp();
  // Cleared so that the next accepted edit does not play the animation unasked.
  isChangePropTask = false;
}
