#pragma once
// Components and records the scenes carry that hold no behaviour the game
// relies on: the game-services sign-in with its score and achievement
// companions (on the object "SocialServicesPrefab", which the game controller
// binds), the push-message component, and the records of an older data layer.
// There is no platform sign-in, leaderboard or push service on this machine:
// the settings' game-services button says the function is not available.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

namespace shell {

inline constexpr const char* kSocialServicesObject = "SocialServicesPrefab";

class SocialServicesManager : public engine::Component {
 public:
  void LogIn() {}
  void LogToggle() {}
  void ProcessAuthentication(bool /*success*/) {}
  void Showleaderboard() {}
  void ShowleaderboardsAll() {}
  void ShowAchieves() {}
  void onApplicationPause(bool) override {}
  /// Waits 1.5 s and ends.
  engine::Routine toggleLoginButton();
};

class ScoreReportManager : public engine::Component {
 public:
  void UpdateMaxLevel() {}
};

class AchievesManager : public engine::Component {
 public:
  /// The sizes of the thirteen lists of game-service achievement ids.
  static constexpr std::array<std::size_t, 13> kListSizes = {7, 7, 5, 5, 5, 5, 5, 2, 4, 4, 7, 3, 1};
  /// Made empty at those sizes; nothing fills or reads them.
  std::array<std::vector<std::string>, 13> achievementIds;
  AchievesManager();
};

/// The push-message component: no fields, no behaviour.
class PushNotificationController : public engine::Component {};

struct LevelClass {
  int levelNumber = 0;
  std::string userName;
  int levelScore = 0;
  int levelGems = 0;
};

struct UserClass {
  std::string userName;
  int maxLevel = 0;
  std::string unblockedObjectives;
};

/// A character record; nothing creates one.
class CharClass {
 public:
  const std::string& Name() const { return name; }
  void setName(std::string value) { name = std::move(value); }
  int Cant() const { return cant; }
  void setCant(int value) { cant = value; }
  int CantStorage() const { return cantStorage; }
  void setCantStorage(int value) { cantStorage = value; }

 private:
  std::string name;
  int cant = 0;
  int cantStorage = 0;
};

/// The older data layer's records, filled with defaults on the first frame.
class DBClassManager : public engine::Component {
 public:
  LevelClass levelClassObject;

  void start() override;
  /// Logged as an error, as the older layer did: nothing should read it.
  const UserClass& userClassObject() const;
  void setUserClassObject(UserClass value);

 private:
  UserClass userClassObject_;
};

}  // namespace shell
