/*
 * Brings the online services up in stages and takes them down again. `awake` installs the local
 * receivers, `init` builds the cloud clients around one shared store once data collection is
 * allowed, and a worker thread opens that store. `update` polls the worker's atomic flag, so the
 * clients start on the main loop after the check has succeeded, and gift code results are
 * collected there from then on. When the check fails, `Initialized` and `ApplyCodePromo` keep
 * answering false.
 */
#include "shell/services/cloud_tools.h"

#include <exception>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"

namespace shell {

// ---- CloudCore, CrashReports, AppAnalytics ----

CloudCore::~CloudCore() {
  // The worker uses `this`, and destroying a joinable std::thread would end the program, so the
  // check is waited for here.
  if (check_.joinable()) check_.join();
}

void CloudCore::initCloud() {
  // The exchange lets one caller start the check. `checking_` is not cleared afterwards, so a
  // failed check is not repeated by this object.
  if (CloudInitialized() || checking_.exchange(true)) return;
  engine::log().info("cloud services: starting");
  check_ = std::thread([this] {
    const bool ok = store_->open();
    if (ok)
      engine::log().info("cloud services: the check finished");
    else
      engine::log().error("cloud services: unavailable (the cloud store cannot be opened)");
    // The release store pairs with the acquire load in `CloudInitialized`: whoever reads true also
    // sees what `open` did to the store.
    cloudInitialized.store(ok, std::memory_order_release);
  });
}

void CrashReports::init() {
  if (crashReportsInitialized || !CloudTools::Initialized()) return;
  engine::log().info("crash reports: on");
  // A function-local static is set once and can be used by a lambda without captures, the kind
  // that converts to a plain handler pointer.
  static const std::terminate_handler previous = std::set_terminate([] {
    engine::log().critical("the game ends on an uncaught error");
    engine::log().flush();
    if (previous) previous();
    std::abort();
  });
  crashReportsInitialized = true;
}

void AppAnalytics::init() {
  if (analyticsInitialized || !CloudTools::Initialized()) return;
  // Collection on; sessions of 10 s at least, ended after 30 min away.
  file_.vendorEvent("settings", {{"collection", true},
                                 {"minimumSessionSeconds", std::int64_t{10}},
                                 {"sessionTimeoutSeconds", std::int64_t{1800}}});
  file_.startClient();
  analyticsInitialized = true;
}

// ---- CloudTools ----

engine::Ref<CloudTools> CloudTools::instance;

CloudTools* CloudTools::Instance() { return instance.get(); }

AppAnalytics* CloudTools::Analytics() {
  CloudTools* hub = Instance();
  return hub ? hub->analytics.get() : nullptr;
}

CrashReports* CloudTools::CrashReportsClient() {
  CloudTools* hub = Instance();
  return hub ? hub->crashReports.get() : nullptr;
}

bool CloudTools::Initialized() {
  CloudTools* hub = Instance();
  return hub && hub->cloudCore && hub->cloudCore->CloudInitialized();
}

bool CloudTools::ApplyCodePromo(const std::string& code) {
  CloudTools* hub = Instance();
  if (!hub || !hub->initTools || !hub->codeApply) return false;
  return hub->codeApply->aplicarCodigoStr(code);
}

std::filesystem::path CloudTools::dataFolder() {
  const engine::PreferenceStore& store = engine::prefs();
  return store.persistent() ? store.path().parent_path() : std::filesystem::path();
}

std::filesystem::path CloudTools::cloudFile() {
  const std::string set = engine::prefs().getString("cloudDatabase");
  if (!set.empty()) return set;
  const std::filesystem::path folder = dataFolder();
  return folder.empty() ? std::filesystem::path() : folder / "cloud.sqlite";
}

void CloudTools::awake() {
  // A second hub removes its own object; its `onDestroy` then finds another instance and leaves
  // the installed services alone.
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance.reset(this);
  world().dontDestroyOnLoad(gameObject());
  analyticsFile = std::make_unique<AnalyticsFile>();
  services::install(analyticsFile.get());
  InternetClass::Options online;
  online.url = engine::prefs().getString("onlineCheckURL");
  internet = std::make_unique<InternetClass>(std::move(online));
  services::install(internet.get());
  const std::filesystem::path folder = dataFolder();
  // Appending a name to an empty path would give a relative file in the working directory, so an
  // empty folder is passed on as it is.
  share = std::make_unique<ShareController>(folder.empty() ? folder : folder / "share_outbox.jsonl");
  services::install(share.get());
}

void CloudTools::onDestroy() {
  if (instance.get() != this) return;
  services::install(static_cast<services::Analytics*>(nullptr));
  services::install(static_cast<services::OnlineCheck*>(nullptr));
  services::install(static_cast<services::Sharing*>(nullptr));
  // Resetting `codeApply` joins its threads, so this can block until a running store operation
  // ends.
  codeApply.reset();
  cloudCore.reset();
  instance.reset(nullptr);
}

void CloudTools::start() {
  if (instance.get() != this) return;
  if (GameControl::Instance())
    init();
  else
    testInUpdate = true;
}

void CloudTools::init() {
  GameControl* gc = GameControl::Instance();
  // Without consent nothing is built, and `update` does not ask again: `init` must be called anew
  // once it is given.
  if (!gc || !gc->allowDataCollection()) return;
  const std::filesystem::path folder = dataFolder();
  if (!analyticsFile->started()) {
    if (folder.empty())
      engine::log().info("analytics: no data folder; events stay in memory");
    else
      analyticsFile->start(folder / "analytics.jsonl");
  }
  const std::filesystem::path cloud = cloudFile();
  if (cloud.empty()) {
    engine::log().info("cloud services: no data folder and no \"cloudDatabase\" setting; they stay off");
    return;
  }
  if (!store_) store_ = std::make_shared<CloudStore>(cloud);
  if (!cloudCore) cloudCore = std::make_unique<CloudCore>(store_);
  if (!crashReports) crashReports = std::make_unique<CrashReports>();
  if (!analytics) analytics = std::make_unique<AppAnalytics>(*analyticsFile);
  if (!codeApply) codeApply = std::make_unique<CodeApplyMgr>(store_);
  cloudCore->initCloud();
}

void CloudTools::update() {
  if (instance.get() != this) return;
  if (testInUpdate && GameControl::Instance()) {
    testInUpdate = false;
    init();
  }
  // `init` creates the clients before it starts the check, so `crashReports` and `analytics` exist
  // once this flag is true.
  if (!cloudCore || !cloudCore->CloudInitialized()) return;
  if (!initTools) {
    engine::log().info("cloud services: starting the clients");
    crashReports->init();
    analytics->init();
    if (codeApply) codeApply->init();
    initTools = true;
  }
  if (codeApply) codeApply->verifyApplyCode();
}

}  // namespace shell
