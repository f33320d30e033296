#pragma once
// Gift codes: a redemption checks and takes one use of a code in the cloud
// store on a worker thread; the main loop then grants the reward (only after
// the use was committed) and reports the outcome.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "shell/services/cloud_store.h"

namespace shell {

class CodeApplyMgr {
 public:
  explicit CodeApplyMgr(std::shared_ptr<const CloudStore> store);
  ~CodeApplyMgr();
  CodeApplyMgr(const CodeApplyMgr&) = delete;
  CodeApplyMgr& operator=(const CodeApplyMgr&) = delete;

  /// The user id: this installation's id, made once and kept in the
  /// preference "cloudUserId" (a reinstall or a data wipe makes a new one).
  void init();
  /// Starts a redemption. False, and nothing starts, for an empty or malformed
  /// code, before `init`, or while another redemption has not been reported.
  bool aplicarCodigoStr(const std::string& code);
  /// Main loop, each frame: reports a finished redemption and grants its coins.
  void verifyApplyCode();

  /// The settings window's answer (success or not); the window comes with its own issue.
  std::function<void(bool isSucess)> StatusRedeem;
  /// The home header's coin counter refresh and the coin sound.
  std::function<void()> updateCoinsAfterUpdateValue;

  std::string idUserCloud;
  bool codeApplyInitialized = false;
  bool inProcess() const { return boolInProcess.load(std::memory_order_acquire); }
  /// The message of the last reported redemption.
  const std::string& lastMessage() const { return lastMessage_; }
  /// Waits for the worker of the current redemption (tests, shutdown).
  void join();

 private:
  void sendResult(const std::string& msg);

  std::shared_ptr<const CloudStore> store_;
  std::atomic<bool> boolInProcess{false};
  std::atomic<bool> boolApplyCodeResult{false};
  // Written by the worker before `boolApplyCodeResult` (release), read by the
  // main loop after it (acquire).
  bool boolCodeValid = false;
  std::string _itemCode;
  long long _valueItem = 0;
  std::string resultMessage_;
  std::string lastMessage_;
  std::thread worker_;
};

}  // namespace shell
