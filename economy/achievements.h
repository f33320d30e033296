#pragma once
// The achievement counters: gameplay events raise them in the level data's
// arrays, each raise stores the whole counter array, and a counter reaching
// its goal gives a notice (which grants nothing). The component sits on the
// services hub's object and installs itself as the level's achievement service.
#include <array>
#include <functional>
#include <string>

#include "engine/component.h"
#include "level/game_services.h"

class DataBase;

class Achievements : public engine::Component, public services::AchievementEvents {
 public:
  /// The counters in use: the game controller's level data; tests set their own.
  std::function<DataBase*()> counters;
  /// The level tutorial's say; none means achievements are allowed.
  std::function<bool()> allowAchievements;
  /// Indexes that reached their goal, in order (the notice's log, kept for tests).
  std::function<void(int index)> onNotice;

  void awake() override;
  void onDestroy() override;

  void achivementReachLevel(int maxLevel) override;
  void achivementAddStar(int newStars) override;
  void achivementAddVoodie() override;
  void achivementAddPlushie() override;
  void achivementAddAirDrier() override;
  void achivementAddHammer() override;
  void achivementAddAirplane() override;
  void achivementAddTNT() override;
  void achivementAddUnicorn() override;
  void achivementFourPowerUps() override;
  void achivementShareScore() override;
  void achivementUseRoulete();
  void achivementSincStars(int newStars);
  void achivementBuyLives();
  void achivementSendInvitation();
  void achivementSendLives();
  void achivement3FriendsReach150(int friends);

  // Queries.
  bool achivementGranted(int achivementIndex) const;
  /// "(12/50)", or "" without counters.
  std::string achivementStatus(int achivementIndex) const;
  int achivementMaxVal(int achivementIndex) const;
  int achivementCurrentVal(int achivementIndex) const;
  /// The first index whose claim state is 1 (ready), or -1.
  int getNextAchivementIndex() const;
  /// Turns the first ready claim into claimed and stores the claims.
  void claimNextAchivement();
  void forceAchivementWindow();

  /// The notice of a reached goal: the level HUD's description window and a log line.
  void addCoins(int coinsToAdd, int indexAchivement);

 private:
  DataBase* loaded() const;
  /// The gate, then +1 on each counter below its goal, notices, one store.
  template <std::size_t N>
  void increment(const std::array<int, N>& indexes);
  void store(const DataBase& db) const;
};
