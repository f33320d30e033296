#pragma once
// Services the level calls that live in later folders: the analytics receivers,
// the online check, the achievement counters, the frame's capture, sharing and
// the level camera's screen grab. Each has a silent default (no
// event goes anywhere, the device is offline, no counter moves); the services
// hub installs the real ones at start-up. Main loop only.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render.h"

namespace services {

/// A typed event value: integer (booleans are kept as such), floating point or text.
using EventValue = std::variant<std::int64_t, double, bool, std::string>;

/// One named value of an event; names are the receiver's own.
struct EventField {
  std::string_view name;
  EventValue value;
};

using EventFields = std::initializer_list<EventField>;

/// The two analytics receivers: the engine's own event names, and the client's
/// renamed events (`vendorEvent`), which wait until that client has started.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void event(std::string_view name, EventFields fields) {
    (void)name;
    (void)fields;
  }
  virtual void vendorEvent(std::string_view name, EventFields fields) {
    (void)name;
    (void)fields;
  }
};

/// Whether the internet answers. Never blocks: the answer is the last one a
/// background probe found.
class OnlineCheck {
 public:
  virtual ~OnlineCheck() = default;
  virtual bool hasConnection() { return false; }
};

/// The achievement counters raised by gameplay events.
class AchievementEvents {
 public:
  virtual ~AchievementEvents() = default;
  virtual void achivementReachLevel(int maxLevel) { (void)maxLevel; }
  virtual void achivementAddStar(int newStars) { (void)newStars; }
  virtual void achivementAddVoodie() {}
  virtual void achivementAddPlushie() {}
  virtual void achivementAddAirDrier() {}
  virtual void achivementAddHammer() {}
  virtual void achivementAddAirplane() {}
  virtual void achivementAddTNT() {}
  virtual void achivementAddUnicorn() {}
  virtual void achivementFourPowerUps() {}
  virtual void achivementShareScore() {}
};

/// A picture read from the frame: opaque RGBA rows, top row first, with a
/// fresh serial; RGB rows when the picture handed in has `channels` 3. To show one, hand it to a sprite or an image:
///   services::Picture still;
///   if (services::frameCapture().capture(still, x, y, w, h))
///     image.picture = std::make_shared<const services::Picture>(std::move(still));
/// It is drawn like a loaded picture and uploaded once; setting `picture`
/// again (or to null) shows the new one (or the sprite's), never the old.
using Picture = engine::Picture;

/// The frame as the window draws it, written as a PNG file. Asked at the end
/// of a frame. The default draws nothing and writes nothing.
class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  /// The top-left `width` x `height` pixels of the frame (each clamped to the
  /// frame; 0 means all). False, logged, when nothing was written.
  virtual bool capturePng(const std::filesystem::path& file, int width = 0, int height = 0) {
    (void)file;
    (void)width;
    (void)height;
    return false;
  }
  /// The frame's size in pixels.
  virtual int frameWidth() const { return 0; }
  virtual int frameHeight() const { return 0; }
  /// The frame's `width` x `height` pixels whose lower-left corner is (x, y),
  /// measured from the frame's lower-left corner as screen points are; what
  /// lies outside the frame is black (the columns beyond its sides as the
  /// picture's black sides, not held). False, logged, when nothing was read.
  virtual bool capture(Picture& out, int x, int y, int width, int height) {
    (void)out;
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    return false;
  }
  /// A picture written as a PNG file; false, logged, when nothing was written.
  virtual bool writePng(const std::filesystem::path& file, const Picture& picture) {
    (void)file;
    (void)picture;
    return false;
  }
  /// The whole frame as the main camera draws the world, without the screen's
  /// overlay interface: a camera's own picture. False when nothing was read.
  virtual bool captureView(Picture& out) {
    (void)out;
    return false;
  }
};

/// Photos of a level: kept in the game's cache folder and handed to the share outbox.
class Sharing {
 public:
  virtual ~Sharing() = default;
  /// The level's grab written as "shared img.png" in the cache folder.
  virtual bool ScreenShoot(const Picture& picture) {
    (void)picture;
    return false;
  }
  /// The frame written as "Screenshot.png" and shared with the game's text.
  virtual bool TakeSSAndShare() { return false; }
  /// `picture` (the whole frame when none) written as "Screenshot.png" and
  /// shared with `text`, followed by the store's address when asked.
  virtual bool TakeSSAndShare(std::string_view text, bool includeURLStore, const Picture* picture) {
    (void)text;
    (void)includeURLStore;
    (void)picture;
    return false;
  }
};

/// The level camera's screen grab, which a level scene installs: the share
/// overlay shown, the shutter heard and the next frame grabbed; then that grab
/// shared and kept. The default grabs nothing.
class LevelScreenshot {
 public:
  virtual ~LevelScreenshot() = default;
  virtual void TakeScreenshot() {}
  virtual void ShareScreenshot() {}
};

Analytics& analytics();
LevelScreenshot& levelScreenshot();
FrameCapture& frameCapture();
Sharing& sharing();
OnlineCheck& onlineCheck();
AchievementEvents& achievements();

/// Installs a service; nullptr restores the silent default. The caller keeps
/// the object alive while it is installed.
void install(Analytics* service);
void install(OnlineCheck* service);
void install(AchievementEvents* service);
void install(FrameCapture* service);
void install(Sharing* service);
void install(LevelScreenshot* service);

}  // namespace services
