#pragma once
// CloudTools: the services hub, one per run. It installs the analytics
// receivers and the online check at once, and with the player's consent
// starts the cloud services: the cloud store check on a worker thread, then
// the analytics client, crash reports and gift codes. Each frame it brings
// the workers' results to the main loop.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/component.h"
#include "engine/object.h"
#include "shell/services/analytics_file.h"
#include "shell/services/cloud_store.h"
#include "shell/services/code_apply_mgr.h"
#include "shell/services/internet_class.h"
#include "shell/services/share_controller.h"

namespace shell {

/// The cloud SDK family's start: `initCloud` checks the cloud store on a worker.
class CloudCore {
 public:
  explicit CloudCore(std::shared_ptr<CloudStore> store) : store_(std::move(store)) {}
  ~CloudCore();
  void initCloud();
  bool CloudInitialized() const { return cloudInitialized.load(std::memory_order_acquire); }

 private:
  std::shared_ptr<CloudStore> store_;
  std::atomic<bool> cloudInitialized{false};
  std::atomic<bool> checking_{false};
  std::thread check_;
};

/// Crash reports: a last log line when the program ends on an uncaught exception.
class CrashReports {
 public:
  bool crashReportsInitialized = false;
  void init();
};

/// The analytics client's start; its events wait in the file receiver until then.
class AppAnalytics {
 public:
  explicit AppAnalytics(AnalyticsFile& file) : file_(file) {}
  bool analyticsInitialized = false;
  void init();

 private:
  AnalyticsFile& file_;
};

class CloudTools : public engine::Component {
 public:
  static CloudTools* Instance();
  /// The hub's analytics client, or none.
  static AppAnalytics* Analytics();
  static CrashReports* CrashReportsClient();
  /// The hub exists and the cloud store check succeeded.
  static bool Initialized();
  /// A gift code from the settings window; false unless the clients run.
  static bool ApplyCodePromo(const std::string& code);

  /// The data folder: the preference store's folder, or empty (nothing is written).
  static std::filesystem::path dataFolder();
  /// The cloud store file: the preference "cloudDatabase", else "cloud.sqlite" in the data folder.
  static std::filesystem::path cloudFile();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void init();

  bool testInUpdate = false;
  bool initTools = false;
  std::unique_ptr<CloudCore> cloudCore;
  std::unique_ptr<CrashReports> crashReports;
  std::unique_ptr<AppAnalytics> analytics;
  std::unique_ptr<CodeApplyMgr> codeApply;
  std::unique_ptr<AnalyticsFile> analyticsFile;
  std::unique_ptr<InternetClass> internet;
  std::unique_ptr<ShareController> share;

 private:
  static engine::Ref<CloudTools> instance;
  std::shared_ptr<CloudStore> store_;
};

}  // namespace shell
