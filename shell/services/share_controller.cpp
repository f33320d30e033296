/*
 * Writes a photo into the cache folder and, where an outbox path is set, appends one JSON line
 * about it there. TakeSSAndShare runs in a fixed order: empty the cache, write the PNG, build the
 * text, record; a failed write of either file ends it with false. GetURLStore feeds both the
 * shared text and Rate, so the two follow the same preference. ScreenShoot stands apart: it only
 * saves a given picture under another name.
 */
#include "shell/services/share_controller.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "tables/build_settings.h"

namespace shell {

std::string ShareController::GetURLStore() {
  const engine::PreferenceStore& store = engine::prefs();
  // A stored key wins even when its value is empty, so an empty preference switches the build's
  // address off.
  std::string url = store.hasKey("storeURL") ? store.getString("storeURL") : std::string(CORVALIN_STORE_ADDRESS);
  // Told once while it stays empty.
  static bool told = false;
  if (url.empty() && !told)
    engine::log().warn("no store address is set (preference \"storeURL\"): photos are shared without it and the "
                       "rate buttons open nothing");
  // Cleared again once an address is found, so losing it later is logged anew.
  told = url.empty();
  return url;
}

std::string ShareController::withStoreAddress(std::string_view text) {
  const std::string url = GetURLStore();
  return url.empty() ? std::string(text) : std::string(text) + "\n" + url;
}

std::string ShareController::shareText() { return withStoreAddress(kText); }

void ShareController::ClearCache() { engine::device().clearCache(); }

void ShareController::Rate() {
  if (const std::string url = GetURLStore(); !url.empty()) engine::device().openURL(url);
}

bool ShareController::ScreenShoot(const services::Picture& picture) {
  const std::filesystem::path folder = engine::device().cacheFolder();
  if (folder.empty()) return false;
  if (!services::frameCapture().writePng(folder / kLevelGrabName, picture)) {
    engine::log().warn("the level's snapshot was not kept");
    return false;
  }
  return true;
}

bool ShareController::TakeSSAndShare() { return TakeSSAndShare(kText, true, nullptr); }

std::filesystem::path ShareController::GetScreenshotPath() {
  const std::filesystem::path folder = engine::device().cacheFolder();
  return folder.empty() ? folder : folder / kScreenshotName;
}

bool ShareController::TakeSSAndShare(std::string_view text, bool includeURLStore, const services::Picture* picture) {
  // Has to come before the write, or it would delete the new photo; a grab kept earlier by
  // ScreenShoot goes with it.
  ClearCache();
  const std::filesystem::path file = GetScreenshotPath();
  if (file.empty()) {
    engine::log().error("share: the game has no cache folder; nothing is shared");
    return false;
  }
  services::FrameCapture& frames = services::frameCapture();
  const bool written = picture ? frames.writePng(file, *picture) : frames.capturePng(file);
  if (!written) {
    engine::log().error("share: the photo could not be written; nothing is shared");
    return false;
  }
  const std::string shared = includeURLStore ? withStoreAddress(text) : std::string(text);
  // Without an outbox the written PNG alone counts as a successful share.
  if (outbox_.empty()) {
    engine::log().info("share: '{}' is ready; no data folder keeps the outbox", file.string());
    return true;
  }
  const nlohmann::ordered_json record = {{"file", file.string()}, {"subject", kSubject}, {"text", shared}};
  std::ofstream out(outbox_, std::ios::app);
  out << record.dump() << '\n';
  // Flushed before the test below, so that a failed write shows in the stream's state and is not
  // reported as sent.
  out.flush();
  if (!out) {
    engine::log().error("share: the outbox '{}' cannot be written", outbox_.string());
    return false;
  }
  engine::log().info("share: '{}' sent to the outbox", file.string());
  return true;
}

}  // namespace shell
