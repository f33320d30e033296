/*
 * Gives dormant components their starting state: sized lists of empty ids, default records set by
 * `start`, and a user record whose reads and writes are logged.
 */
#include "shell/services/dormant.h"

#include "engine/log.h"

namespace shell {

engine::Routine SocialServicesManager::toggleLoginButton() { co_await engine::waitSeconds(1.5f); }

AchievesManager::AchievesManager() {
  // Sizes pair with lists by index: the list at index 7 gets two empty strings.
  for (std::size_t i = 0; i < kListSizes.size(); ++i) achievementIds[i].assign(kListSizes[i], std::string());
}

void DBClassManager::start() {
  levelClassObject = LevelClass{1, "defaultUser", 0, 0};
  userClassObject_ = UserClass{"defaultUser", 1, "1,1"};
}

const UserClass& DBClassManager::userClassObject() const {
  engine::log().error("GetValue: {}", levelClassObject.userName);
  return userClassObject_;
}

void DBClassManager::setUserClassObject(UserClass value) {
  userClassObject_ = std::move(value);
  engine::log().info("SetValue: {}", levelClassObject.userName);
}

}  // namespace shell
