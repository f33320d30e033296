// The character scenes: the call, the walk, the game table and a new room.
#include "home/task_action_manager.h"

engine::Routine TaskActionManager::CallNPCCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::WalkIntermediateCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::FadeOutPlayGameCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::UnlockNewRoomCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}
