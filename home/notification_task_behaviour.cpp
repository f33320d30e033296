#include "home/notification_task_behaviour.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"

void NotificationTaskBehaviour::UpdatetextView() {
  GameControl* gc = GameControl::Instance();
  const DataBase* t = gc ? gc->dataBase.get() : nullptr;
  const auto text = t ? t->getInGameText("New_Task") : std::nullopt;
  if (engine::Text* title = titleTexts.get()) title->text = text ? std::string(*text) : std::string();
}

void NotificationTaskBehaviour::setData(int propID, const std::string& name, int type) {
  UpdatetextView();
  if (engine::Text* t = nameTask.get()) t->text = name;
  typeTarget = type;
  setIconTask(propID);
}

void NotificationTaskBehaviour::setIconTask(int propId) {
  switch (typeTarget) {
    case 1: iconSprite = "NPC/" + std::to_string(propId); break;
    case 3: iconSprite = "CompleteDay"; break;
    case 4: case 5: case 6: case 7: iconSprite = "camera"; break;
    case 8: iconSprite = "UnlockNewRoom"; break;
    default: break;  // props take their picture from the room editor
  }
  if (engine::Text* t = iconName.get()) t->text = iconSprite;
}

std::pair<const char*, float> NotificationTaskBehaviour::chime(int type) {
  if (type == 2) return {"task_show_propType", 0.3f};
  if (type == 3) return {"task_show_endDayType", 0.25f};
  return {"task_show_npcType", 1.f};
}

void NotificationTaskBehaviour::onEnable() {
  done_ = false;
  startCoroutine(animationStart());
}

engine::Routine NotificationTaskBehaviour::animationStart() {
  co_await engine::waitSeconds(kOnScreen);
  done_ = true;
}

void NotificationTaskBehaviour::lateUpdate() {
  if (!done_) return;
  done_ = false;
  if (engine::GameObject* root = viewTask.get())
    root->setActive(false);
  else
    gameObject().setActive(false);
}
