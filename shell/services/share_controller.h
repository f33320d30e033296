#pragma once
// Sharing on this machine: the photo is written as a PNG into the game's own
// cache folder and a record of what would be shared (file, subject, text) is
// appended to "share_outbox.jsonl" in the data folder.
#include <filesystem>
#include <string>

#include "level/game_services.h"

namespace shell {

class ShareController : public services::Sharing {
 public:
  static constexpr const char* kSubject = "Share";
  static constexpr const char* kText = "¡Acompañame en esta aventura!";

  /// `outbox`: the record file; empty keeps no records.
  explicit ShareController(std::filesystem::path outbox) : outbox_(std::move(outbox)) {}

  /// The store's address of the game: the preference "storeURL".
  static std::string GetURLStore();
  /// The text shared with a photo: the line above, a newline, the store address.
  static std::string shareText();
  /// Empties the game's cache folder (its regular files only).
  void ClearCache();
  bool ScreenShoot() override;
  bool TakeSSAndShare() override;
  /// Opens the store page.
  void Rate();

 private:
  std::filesystem::path outbox_;
};

}  // namespace shell
