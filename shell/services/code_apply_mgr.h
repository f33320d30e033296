#pragma once
// Gift codes: a redemption checks and takes one use of a code in the cloud
// store on a worker thread, recording the reward as owed in the same
// transaction; the main loop then grants it and reports the outcome. A grant
// is recorded in the preference store with the coins, and the owed record is
// then marked done, so a run killed anywhere between the use and the end
// grants the coins exactly once, at the latest at the next start.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/services/cloud_store.h"

namespace shell {

class CodeApplyMgr {
 public:
  /// The preference of the grants made whose owed record is not yet marked
  /// done: codes separated by spaces (a code holds none).
  static constexpr const char* kGrantedKey = "giftGrantsDone";

  explicit CodeApplyMgr(std::shared_ptr<const CloudStore> store);
  ~CodeApplyMgr();
  CodeApplyMgr(const CodeApplyMgr&) = delete;
  CodeApplyMgr& operator=(const CodeApplyMgr&) = delete;

  /// The user id: this installation's id, made once and kept in the
  /// preference "cloudUserId" (a reinstall or a data wipe makes a new one).
  /// Then the rewards an earlier run left owed are looked up.
  void init();
  /// Starts a redemption. False, and nothing starts, for an empty or malformed
  /// code, before `init`, or while another redemption has not been reported.
  bool aplicarCodigoStr(const std::string& code);
  /// Main loop, each frame: reports a finished redemption and grants its
  /// coins, grants what an earlier run left owed, and marks grants done.
  void verifyApplyCode();

  /// The settings window's answer (success or not).
  std::function<void(bool isSucess)> StatusRedeem;
  /// The home header's coin counter refresh (with its coin flight).
  std::function<void()> updateCoinsAfterUpdateValue;

  std::string idUserCloud;
  bool codeApplyInitialized = false;
  bool inProcess() const { return boolInProcess.load(std::memory_order_acquire); }
  /// The message of the last reported redemption.
  const std::string& lastMessage() const { return lastMessage_; }
  /// Waits for the workers (tests, shutdown).
  void join();
  /// Nothing is left to look up or mark done (tests).
  bool settled() const;

 private:
  void sendResult(const std::string& msg);
  /// Grants `grant` and records it granted, in one batch of the preference store.
  void grant(const PendingGrant& grant);
  /// The owed rewards looked up at start: granted unless already granted.
  void takeOwed(std::vector<PendingGrant> owed);
  /// Starts marking done the grants made, when nothing else runs on the housekeeper.
  void housekeeping();
  std::vector<std::string> grantedCodes() const;
  void setGrantedCodes(const std::vector<std::string>& codes);

  std::shared_ptr<const CloudStore> store_;
  std::atomic<bool> boolInProcess{false};
  std::atomic<bool> boolApplyCodeResult{false};
  // Written by the worker before `boolApplyCodeResult` (release), read by the
  // main loop after it (acquire).
  bool boolCodeValid = false;
  std::string _itemCode;
  long long _valueItem = 0;
  std::string resultMessage_;
  std::string requestCode_;
  std::string lastMessage_;
  std::thread worker_;

  // The housekeeper: the start's look-up of owed rewards, then the marking
  // done of grants, one job at a time. Its results are handed over as the
  // redemption's are.
  std::thread housekeeper_;
  std::atomic<bool> housekeeperDone_{false};
  bool housekeeperRunning_ = false;
  bool owedLookedUp_ = false;  ///< the start's look-up has been taken
  bool owedAsked_ = false;
  std::vector<PendingGrant> owed_;      ///< the look-up's answer
  bool owedRead_ = false;               ///< the look-up could read the store
  std::vector<std::string> toFinish_;   ///< granted, to be marked done (main loop)
  std::vector<std::string> finishing_;  ///< being marked done by the housekeeper
  std::vector<std::string> finished_;   ///< marked done (housekeeper's answer)
};

}  // namespace shell
