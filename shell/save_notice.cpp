/*
 * Asks the preference store each frame for a pending save notice and shows it for showSeconds;
 * while left_ counts down, the store is not asked again.
 */
#include "shell/save_notice.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"

void SaveNotice::update() {
  if (left_ > 0.f) {
    left_ -= world().deltaTime();
    if (left_ <= 0.f)
      if (engine::GameObject* p = panel.get()) p->setActive(false);
    return;
  }
  if (!engine::prefs().takeSaveNotice()) return;
  engine::log().info("SaveNotice: the player is told \"{}\"", kMessage);
  if (engine::Text* t = label.get()) t->text = std::string(kMessage);
  if (engine::GameObject* p = panel.get()) p->setActive(true);
  left_ = showSeconds;
}
