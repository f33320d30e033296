// The pet care scenes: caress, feed, bathe and calm the cat.
#include "home/task_action_manager.h"

engine::Routine TaskActionManager::CaressPetCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::FeedPetCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::BathPetCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::CalmPetCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}
