/*
 * Redeems gift codes on a worker thread and pays the reward on the main loop, keeping enough on
 * disk for a later run to finish an interrupted payment. A paid code is saved in the preferences
 * together with the coins, a second thread then marks it done in the store, and after that the
 * code is dropped from the preferences. `verifyApplyCode` drives these steps and must be called
 * regularly; the threads hand over plain fields through atomic flags that they set last.
 */
#include "shell/services/code_apply_mgr.h"

#include <algorithm>
#include <limits>
#include <random>
#include <sstream>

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
  if (housekeeper_.joinable()) housekeeper_.join();
}

// A redemption in flight is not counted, and a failed mark does not hold this back, since its code
// has already left `toFinish_`.
bool CodeApplyMgr::settled() const {
  return !housekeeperRunning_ && toFinish_.empty() && (!owedAsked_ || owedLookedUp_);
}

void CodeApplyMgr::init() {
  if (codeApplyInitialized) return;
  engine::PreferenceStore& store = engine::prefs();
  std::string id = store.getString("cloudUserId");
  // A missing or unusable id is replaced and saved, so that later runs find the rewards owed to
  // it. Four 32-bit words give 32 hex digits, within the 64 characters of a key.
  if (!validKey(id)) {
    std::random_device rd;
    std::uniform_int_distribution<unsigned> word(0, std::numeric_limits<unsigned>::max());
    id = fmt::format("{:08x}{:08x}{:08x}{:08x}", word(rd), word(rd), word(rd), word(rd));
    store.setString("cloudUserId", id);
  }
  idUserCloud = id;
  codeApplyInitialized = true;
  engine::log().info("gift codes: the user id is known");
  owedAsked_ = true;
  housekeeping();
}

// True means the request was started, not that the code is good; the outcome arrives later through
// `verifyApplyCode` and `StatusRedeem`.
bool CodeApplyMgr::aplicarCodigoStr(const std::string& code) {
  if (code.empty() || !codeApplyInitialized) return false;
  if (!validKey(code)) {
    sendResult(std::string(CloudStore::message(CloudStore::Outcome::NotFound)));
    return false;
  }
  bool idle = false;
  if (!boolInProcess.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return false;
  if (worker_.joinable()) worker_.join();
  const engine::LocalTime now = engine::device().now();
  const Date today{now.year, now.month, now.day};
  requestCode_ = code;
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

std::vector<std::string> CodeApplyMgr::grantedCodes() const {
  std::vector<std::string> codes;
  std::istringstream in(engine::prefs().getString(kGrantedKey));
  for (std::string code; in >> code;) codes.push_back(code);
  return codes;
}

void CodeApplyMgr::setGrantedCodes(const std::vector<std::string>& codes) {
  std::string text;
  for (const std::string& c : codes) text += (text.empty() ? "" : " ") + c;
  engine::PreferenceStore& store = engine::prefs();
  if (text.empty())
    store.deleteKey(kGrantedKey);
  else
    store.setString(kGrantedKey, text);
}

void CodeApplyMgr::grant(const PendingGrant& g) {
  engine::PreferenceStore& store = engine::prefs();
  if (g.item != "coins") {
    // Nothing to grant: the owed record is simply done.
    toFinish_.push_back(g.code);
    return;
  }
  std::vector<std::string> codes = grantedCodes();
  if (std::find(codes.begin(), codes.end(), g.code) != codes.end()) {
    // Already granted: the start's look-up of owed rewards can read a use taken a
    // moment after it began, and grant it before the use's own answer arrives.
    sendResult(fmt::format("Agregaron {} monedas", std::max(0LL, g.value)));
    toFinish_.push_back(g.code);
    return;
  }
  const int coins = store.getInt("coins");
  // The sum is capped at the int maximum: with 2147483000 coins and a value of 1000 the room is
  // 647, so 647 are granted. A negative value grants 0.
  const long long room = static_cast<long long>(std::numeric_limits<int>::max()) - coins;
  const long long granted = std::clamp<long long>(g.value, 0, std::max(0LL, room));
  sendResult(fmt::format("Agregaron {} monedas", granted));
  codes.push_back(g.code);
  // Coins and code belong in one batch: coins saved without the code would be paid again by the
  // next look-up of owed rewards.
  auto batch = store.beginBatch();
  store.setInt("coinsAux", coins);
  store.setInt("coins", coins + static_cast<int>(granted));
  setGrantedCodes(codes);
  // Only a grant the store kept may be marked done; one it could not keep stays owed.
  if (batch.commit())
    toFinish_.push_back(g.code);
  else
    engine::log().warn("gift codes: the coins of '{}' could not be saved; they stay owed", g.code);
  if (engine::World* w = engine::World::currentOrNull()) shell::homeSounds(*w).GetCoins(0.25f);
  if (updateCoinsAfterUpdateValue) updateCoinsAfterUpdateValue();
}

// With A and B saved as granted and coin rewards B and C owed, B is queued for marking, C is paid
// and queued, and A is dropped from the saved list.
void CodeApplyMgr::takeOwed(std::vector<PendingGrant> owed) {
  const std::vector<std::string> before = grantedCodes();
  const auto granted = [&before](const std::string& code) {
    return std::find(before.begin(), before.end(), code) != before.end();
  };
  for (const PendingGrant& g : owed) {
    if (granted(g.code)) {
      toFinish_.push_back(g.code);  // granted by the run that stopped; only its record was left
      continue;
    }
    engine::log().info("gift codes: the reward of '{}' left owed by an earlier run is granted", g.code);
    grant(g);
  }
  // A grant whose record is done and is not being marked now was a leftover of a run stopped in between.
  std::vector<std::string> keep;
  for (const std::string& c : grantedCodes()) {
    const bool owedNow = std::any_of(owed.begin(), owed.end(), [&c](const PendingGrant& g) { return g.code == c; });
    // A code queued by a redemption during the look-up may be absent from `owed`, yet must stay
    // listed until it is marked.
    const bool queued = std::find(toFinish_.begin(), toFinish_.end(), c) != toFinish_.end();
    if (owedNow || queued) keep.push_back(c);
  }
  if (keep != grantedCodes()) setGrantedCodes(keep);
}

// Runs at most one housekeeping thread and does not wait for an unfinished one: a call collects
// the finished job, then starts the next. The look-up of owed rewards goes before the marks.
void CodeApplyMgr::housekeeping() {
  if (housekeeperRunning_) {
    if (!housekeeperDone_.load(std::memory_order_acquire)) return;
    if (housekeeper_.joinable()) housekeeper_.join();
    housekeeperRunning_ = false;
    if (!owedLookedUp_) {
      owedLookedUp_ = true;
      // A failed read must not pass for an empty list: `takeOwed` would drop granted codes that
      // are still owed, and a later run would pay them twice.
      if (owedRead_) takeOwed(std::exchange(owed_, {}));
    } else {
      std::vector<std::string> codes = grantedCodes();
      // Codes whose mark failed stay listed, so the next run's look-up marks them instead of
      // paying again.
      std::erase_if(codes, [this](const std::string& c) {
        return std::find(finished_.begin(), finished_.end(), c) != finished_.end();
      });
      setGrantedCodes(codes);
      finished_.clear();
      finishing_.clear();
    }
  }
  const std::string user = idUserCloud;
  if (owedAsked_ && !owedLookedUp_) {
    housekeeperRunning_ = true;
    housekeeperDone_.store(false, std::memory_order_relaxed);
    housekeeper_ = std::thread([this, user] {
      owed_ = store_->pendingGrants(user, &owedRead_);
      housekeeperDone_.store(true, std::memory_order_release);
    });
    return;
  }
  if (toFinish_.empty()) return;
  // The worker gets a list of its own, so the main loop can keep adding to `toFinish_` meanwhile.
  finishing_ = std::exchange(toFinish_, {});
  housekeeperRunning_ = true;
  housekeeperDone_.store(false, std::memory_order_relaxed);
  housekeeper_ = std::thread([this, user] {
    for (const std::string& code : finishing_)
      if (store_->finishGrant(code, user)) finished_.push_back(code);
    housekeeperDone_.store(true, std::memory_order_release);
  });
}

void CodeApplyMgr::verifyApplyCode() {
  housekeeping();
  // The acquire side makes the worker's plain result fields readable; the flag is its last write,
  // so the join below is short.
  if (!boolApplyCodeResult.exchange(false, std::memory_order_acq_rel)) return;
  if (worker_.joinable()) worker_.join();
  // Each outcome is read once; nothing of it carries over to the next request.
  const bool valid = std::exchange(boolCodeValid, false);
  const std::string item = std::exchange(_itemCode, {});
  const long long value = std::exchange(_valueItem, 0);
  const std::string code = std::exchange(requestCode_, {});
  sendResult(std::exchange(resultMessage_, {}));
  // Reopened after the result fields are emptied and before the callback, which may therefore
  // submit another code.
  boolInProcess.store(false, std::memory_order_release);
  if (!valid) {
    engine::log().info("Show msg NoValidCode");
    if (StatusRedeem) StatusRedeem(false);
    return;
  }
  grant({code, item, value});
  housekeeping();
  if (StatusRedeem) StatusRedeem(true);
}

}  // namespace shell
