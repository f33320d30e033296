#pragma once
// NotificationsSystem: the reminder on the day after the first day of play, at
// 19:00 local time, and the "Full lives!" notice while the game is away. One
// per run; due notifications are logged and shown as a notice in the window.
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

class NotificationsSystem : public engine::Component {
 public:
  static constexpr const char* kTitle = "Corvalin";
  static constexpr const char* kDay2Text = "¡Has iniciado la aventura! ¡Continúa con el reto!";
  static constexpr const char* kFullLivesText = "Full lives!";
  /// Seconds a notice stays on screen.
  static constexpr float kNoticeSeconds = 4.f;

  static NotificationsSystem* Instance();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationFocus(bool focus) override;

  static bool AreNotificationsActivated();
  void UpdateNotificationsActiveStatus(bool active);
  void CancelAllNotifications();
  /// Cancels the notification whose id the key holds and deletes the key.
  void CancelNotification(const std::string& key);
  /// Schedules `message` after `seconds`; its id.
  int GenericNotification(long long seconds, const std::string& message);
  void Day2Notification();
  void CheckLivesNotificationStatus(bool appFocus);
  void CompleteLivesNotification(int remainingSeconds);

  /// The text of the notice on screen, "" when none shows.
  std::string noticeText() const;

 private:
  void show(const std::string& text);
  int scheduleAt(long long dueTicks, const std::string& message);

  static engine::Ref<NotificationsSystem> instance;
  long long nextDue_ = 0;  ///< device ticks of the earliest scheduled one
  float noticeLeft_ = 0.f;
  engine::Ref<engine::Text> notice_;
};
