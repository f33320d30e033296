#pragma once
// Sharing on this machine: the photo is written as a PNG into the game's own
// cache folder and a record of what would be shared (file, subject, text) is
// appended to "share_outbox.jsonl" in the data folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "level/game_services.h"

namespace shell {

class ShareController : public services::Sharing {
 public:
  static constexpr const char* kSubject = "Share";
  static constexpr const char* kText = "¡Acompañame en esta aventura!";
  static constexpr const char* kScreenshotName = "Screenshot.png";
  static constexpr const char* kLevelGrabName = "shared img.png";

  /// `outbox`: the record file; empty keeps no records.
  explicit ShareController(std::filesystem::path outbox) : outbox_(std::move(outbox)) {}

  /// The store's address of the game: the preference "storeURL" when it is
  /// set, else the build's. Logged once a run when it is empty.
  static std::string GetURLStore();
  /// `text`, a newline and the store address; `text` alone without an address.
  static std::string withStoreAddress(std::string_view text);
  /// The text shared with a photo: the line above with the store address.
  static std::string shareText();
  /// Empties the game's cache folder (its regular files only).
  void ClearCache();
  /// The level's grab as "shared img.png" in the cache folder (nothing is emptied).
  bool ScreenShoot(const services::Picture& picture) override;
  /// The game's text with the store address and the whole frame.
  bool TakeSSAndShare() override;
  /// Empties the cache, writes `picture` (the whole frame when none) as
  /// "Screenshot.png" and records the share; false, logged once, when nothing
  /// was written or recorded.
  bool TakeSSAndShare(std::string_view text, bool includeURLStore, const services::Picture* picture) override;
  /// The cache folder joined with "Screenshot.png"; empty without a cache.
  static std::filesystem::path GetScreenshotPath();
  /// Opens the store page.
  void Rate();

 private:
  std::filesystem::path outbox_;
};

}  // namespace shell
