// The prop scenes: the main character's and the handyman's work on the
// selected props, and the hand-offs to the prop editor. Until they are
// staged, each ends at once with its completion, so the home goes on.
#include "home/task_action_manager.h"

engine::Routine TaskActionManager::ChangePropCoroutine(ActionIDCallback) {
  // The editor does not open yet, so nothing else reports.
  co_await endAtOnce(viewCompletion(Views::defaultView));
}

engine::Routine TaskActionManager::RemovePropCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::RemovePropSetDVersionCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::RepairPropCoroutine(ActionIDCallback onComplete, Type_repair) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::CleanPropCoroutine(ActionIDCallback onComplete, bool) {
  co_await endAtOnce(std::move(onComplete));
}

void TaskActionManager::BuildProp(ActionIDCallback) { play(endAtOnce(viewCompletion(Views::propsView))); }

engine::Routine TaskActionManager::BuildPropAnimationCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::DonatePropCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}

engine::Routine TaskActionManager::ChangePropOneTimeCoroutine(ActionIDCallback onComplete) {
  co_await endAtOnce(std::move(onComplete));
}
