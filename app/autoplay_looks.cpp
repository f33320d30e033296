/*
 * Searches the home for the first picture fault and returns it as a sentence naming the culprit.
 * The checks run in a fixed order (task cards, new-task notice, dialogue portraits, room props),
 * and the first fault ends the search, so later ones stay unreported until it is gone. A list,
 * notice or dialogue window that is absent or inactive counts as no fault. Nothing is cached: each
 * call looks the sprite files up on disk again.
 */
#include "app/autoplay_looks.h"

#include <filesystem>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/notification_task_behaviour.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/task_actions.h"
#include "home/task_behaviour.h"
#include "story/dialogue_information.h"
#include "story/portraits.h"

namespace app {

namespace {

// Sprite names carry no extension and are relative to the resource root: "a/b" is looked up as
// <root>/a/b.png. Only the file's existence is tested, not whether it decodes.
bool drawable(const std::string& sprite) {
  return !sprite.empty() && std::filesystem::is_regular_file(engine::resources().root() / (sprite + ".png"));
}

// A null widget is itself a fault, and a disabled one fails even when its sprite file exists.
std::string pictureFault(const engine::Image* image, const std::string& what) {
  if (!image) return what + " has no picture widget";
  if (!image->enabled() || !drawable(image->sprite)) return what + " shows no picture ('" + image->sprite + "')";
  return {};
}

}  // namespace

std::string homeLookFault(engine::World& world) {
  if (const TaskActions* list = world.findObjectOfType<TaskActions>(); list && list->gameObject().activeInHierarchy())
    for (const TaskBehaviour* card : list->cards())
      if (std::string f = pictureFault(card->propImage.get(), "the card of task " + std::to_string(card->objectiveId));
          !f.empty())
        return f;
  if (const NotificationTaskBehaviour* notice = world.findObjectOfType<NotificationTaskBehaviour>();
      notice && notice->gameObject().activeInHierarchy())
    if (std::string f = pictureFault(notice->imageTask.get(), "the new-task notice"); !f.empty()) return f;
  // An empty or inactive slot, or one without a portrait, leaves p null and is passed over.
  if (const DialogueInformation* window = world.findObjectOfType<DialogueInformation>();
      window && window->gameObject().activeInHierarchy())
    for (const NPCBehaviour* slot : {window->npcLeft.get(), window->npcRight.get()})
      if (const AnimationNPcBehaviour* p = slot && slot->gameObject().activeSelf() ? slot->portrait() : nullptr)
        if (std::string f = pictureFault(p->skletonNPC.get(), "the portrait playing '" + p->animation + "'"); !f.empty())
          return f;
  if (const RoomManager* rooms = world.findObjectOfType<RoomManager>())
    for (const auto& r : rooms->propsUnlockedInScene) {
      const PropBehaviour* p = r.get();
      // Walls, floors and props without a renderer give null here and are not checked.
      const engine::SpriteRenderer* look = p && !p->wallOrFloor ? p->lookRenderer() : nullptr;
      if (!look) continue;
      const std::string prop = "prop " + std::to_string(p->propId) + " at version " + std::to_string(p->version);
      // A removed prop shows nothing, unless the editor previews a design on it.
      const bool removed = p->version == PropBehaviour::kAbsent && p->currentVersion == PropBehaviour::kAbsent;
      // With version kAbsent and a design previewed through currentVersion, removed is false and
      // the next test is skipped too, so a preview is never reported.
      if (removed && !look->sprite.empty()) return prop + " still shows '" + look->sprite + "'";
      if (p->version != PropBehaviour::kAbsent && !drawable(look->sprite)) return prop + " shows no look";
    }
  return {};
}

}  // namespace app
