#include "shell/services/code_apply_mgr.h"

#include <algorithm>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "shell/home_sounds.h"

namespace shell {

CodeApplyMgr::CodeApplyMgr(std::shared_ptr<const CloudStore> store) : store_(std::move(store)) {}

CodeApplyMgr::~CodeApplyMgr() { join(); }

void CodeApplyMgr::join() {
  if (worker_.joinable()) worker_.join();
}

void CodeApplyMgr::init() {
  if (codeApplyInitialized) return;
  engine::PreferenceStore& store = engine::prefs();
  std::string id = store.getString("cloudUserId");
  if (!validKey(id)) {
    std::random_device rd;
    std::uniform_int_distribution<unsigned> word(0, std::numeric_limits<unsigned>::max());
    id = fmt::format("{:08x}{:08x}{:08x}{:08x}", word(rd), word(rd), word(rd), word(rd));
    store.setString("cloudUserId", id);
  }
  idUserCloud = id;
  codeApplyInitialized = true;
  engine::log().info("gift codes: the user id is known");
}

bool CodeApplyMgr::aplicarCodigoStr(const std::string& code) {
  if (code.empty() || !codeApplyInitialized) return false;
  if (!validKey(code)) {
    sendResult(std::string(CloudStore::message(CloudStore::Outcome::NotFound)));
    return false;
  }
  bool idle = false;
  if (!boolInProcess.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return false;
  join();
  const engine::LocalTime now = engine::device().now();
  const Date today{now.year, now.month, now.day};
  worker_ = std::thread([this, code, today, user = idUserCloud] {
    const CloudStore::Redemption r = store_->redeem(code, user, today);
    boolCodeValid = r.outcome == CloudStore::Outcome::Valid;
    _itemCode = r.item;
    _valueItem = r.value;
    resultMessage_ = r.message;
    boolApplyCodeResult.store(true, std::memory_order_release);
  });
  return true;
}

void CodeApplyMgr::sendResult(const std::string& msg) {
  lastMessage_ = msg;
  engine::log().info("sendResult: {}", msg);
}

void CodeApplyMgr::verifyApplyCode() {
  if (!boolApplyCodeResult.exchange(false, std::memory_order_acq_rel)) return;
  join();
  // Each outcome is read once; nothing of it carries over to the next request.
  const bool valid = std::exchange(boolCodeValid, false);
  const std::string item = std::exchange(_itemCode, {});
  const long long value = std::exchange(_valueItem, 0);
  sendResult(std::exchange(resultMessage_, {}));
  boolInProcess.store(false, std::memory_order_release);
  if (!valid) {
    engine::log().info("Show msg NoValidCode");
    if (StatusRedeem) StatusRedeem(false);
    return;
  }
  if (item == "coins") {
    engine::PreferenceStore& store = engine::prefs();
    const int coins = store.getInt("coins");
    const long long room = static_cast<long long>(std::numeric_limits<int>::max()) - coins;
    const long long granted = std::clamp<long long>(value, 0, std::max(0LL, room));
    sendResult(fmt::format("Agregaron {} monedas", granted));
    auto batch = store.beginBatch();
    store.setInt("coinsAux", coins);
    store.setInt("coins", coins + static_cast<int>(granted));
    batch.commit();
    if (engine::World* w = engine::World::currentOrNull()) shell::homeSounds(*w).GetCoins(0.25f);
    if (updateCoinsAfterUpdateValue) updateCoinsAfterUpdateValue();
  }
  if (StatusRedeem) StatusRedeem(true);
}

}  // namespace shell
