// The online check against servers on 127.0.0.1: which answers count as
// online, that callers never wait for a probe, and that the HTTP client's
// module is opened only by a check that fetches.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "shell/online.h"
#include "shell/services/http_client.h"
#include "shell/services/internet_class.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// A socket listening on a free port of 127.0.0.1 (-1 if none could be had).
int listenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(at);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    ADD_FAILURE() << "no listening socket";
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(at.sin_port);
  return fd;
}

std::string probeUrl(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/probe"; }

struct Answer {
  Answer(int status, std::string body, std::string location = {})
      : status(status), body(std::move(body)), location(std::move(location)) {}
  int status;
  std::string body;
  std::string location;  ///< sent as the answer's Location when not empty
};

/// An HTTP server on a free port answering one request at a time with what
/// `answer` gives (which may take its time); stopped and joined on destruction.
/// Only a whole "GET /probe" request is given that answer: any other gets 404,
/// so a client asking for the wrong thing is never online.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<Answer()> answer) {
    fd_ = listenOnLoopback(8, port_);
    thread_ = std::thread([this, answer = std::move(answer)] {
      while (!stop_ && fd_ >= 0) {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 10) <= 0) continue;
        const int peer = ::accept(fd_, nullptr, nullptr);
        if (peer < 0) continue;
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t got = ::recv(peer, chunk, sizeof(chunk), 0);
          if (got <= 0) break;
          request.append(chunk, static_cast<std::size_t>(got));
        }
        requests_.fetch_add(1);
        const bool asked = request.rfind("GET /probe HTTP/1.1\r\n", 0) == 0 &&
                           request.find("\r\n\r\n") != std::string::npos;
        const Answer a = asked ? answer() : Answer{404, "not here"};
        const std::string reply =
            "HTTP/1.1 " + std::to_string(a.status) + " Answer\r\nContent-Type: text/plain\r\nContent-Length: " +
            std::to_string(a.body.size()) + "\r\n" + (a.location.empty() ? "" : "Location: " + a.location + "\r\n") +
            "Connection: close\r\n\r\n" + a.body;
        (void)::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(peer);
      }
    });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return probeUrl(port_); }
  /// Requests that reached the server so far.
  int requests() const { return requests_.load(); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

/// A port that was free a moment ago and has nothing listening now.
std::string deadUrl() {
  int port = 0;
  const int fd = listenOnLoopback(1, port);
  if (fd >= 0) ::close(fd);
  return probeUrl(port);
}

/// A server that takes connections and never answers: the kernel accepts
/// them into its backlog and nothing ever reads or writes.
class SilentServer {
 public:
  SilentServer() { fd_ = listenOnLoopback(8, port_); }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return probeUrl(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// A server for one connection that answers `prefix` at once and then one
/// byte of `trickle` every 50 ms until it runs out or the server goes.
class TrickleServer {
 public:
  TrickleServer(std::string prefix, std::string trickle) {
    fd_ = listenOnLoopback(1, port_);
    thread_ = std::thread([this, prefix = std::move(prefix), trickle = std::move(trickle)] {
      const int peer = ::accept(fd_, nullptr, nullptr);
      if (peer < 0) return;
      char request[2048];
      (void)::recv(peer, request, sizeof(request), 0);
      bool sent = ::send(peer, prefix.data(), prefix.size(), MSG_NOSIGNAL) >= 0;
      for (std::size_t i = 0; sent && i < trickle.size() && !stop_; ++i) {
        std::this_thread::sleep_for(50ms);
        sent = ::send(peer, &trickle[i], 1, MSG_NOSIGNAL) == 1;
      }
      while (!stop_) std::this_thread::sleep_for(5ms);
      ::close(peer);
    });
  }
  ~TrickleServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return probeUrl(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct AnswerCase {
  std::string name;
  int status;
  std::string body;
  bool online;
};

class OnlineAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(OnlineAnswerTest, StatusDecidesAndTheTextIsEightyCharacters) {
  const AnswerCase& c = GetParam();
  LoopbackServer server([&c] { return Answer{c.status, c.body}; });
  const std::string text = shell::InternetClass::GetHtmlFromUri(server.url(), 10000ms);
  EXPECT_EQ(!text.empty(), c.online);
  if (c.online) {
    ASSERT_EQ(text.size(), shell::InternetClass::kReadLimit);
    const std::string expected = c.body.substr(0, 80);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.find_first_not_of('\0', expected.size()), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OnlineAnswerTest,
    ::testing::Values(AnswerCase{"EmptyOk", 200, "", true}, AnswerCase{"LongPage", 200, std::string(500, 'x'), true},
                      AnswerCase{"Status298", 298, "hi", true}, AnswerCase{"Status299", 299, "hi", false},
                      AnswerCase{"Redirect", 300, "hi", false}, AnswerCase{"ServerError", 503, "down", false}),
    [](const auto& info) { return info.param.name; });

// A redirection is an answer of its own, never followed to another page.
TEST(OnlineCheck, ARedirectionIsNotFollowed) {
  std::atomic<int> asked{0};
  LoopbackServer server([&asked] { return asked++ == 0 ? Answer{302, "", "/probe"} : Answer{200, "ok"}; });
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri(server.url(), 10000ms).empty());
  EXPECT_EQ(server.requests(), 1);
}

TEST(OnlineCheck, ASlowOrMissingServerIsOffline) {
  LoopbackServer slow([] {
    std::this_thread::sleep_for(1500ms);
    return Answer{200, "late"};
  });
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri(slow.url(), 200ms).empty());
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri(deadUrl(), 500ms).empty());
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri("not an address", 500ms).empty());
}

// The time-out holds for the whole request, not a thousandth of it: an answer
// that takes a moment is still in time.
TEST(OnlineCheck, ASlowServerWithinTheTimeOutIsOnline) {
  LoopbackServer slow([] {
    std::this_thread::sleep_for(300ms);
    return Answer{200, "late"};
  });
  EXPECT_FALSE(shell::InternetClass::GetHtmlFromUri(slow.url(), 60000ms).empty());
}

// Each read has its time-out, but a server sending a byte now and then is
// cut off at the request's time-out all the same; here it would trickle for a
// minute.
TEST(OnlineCheck, ATricklingServerIsCutOffAtTheRequestsTimeOut) {
  const std::string headers = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  struct Trickle {
    const char* name;
    std::string prefix, trickle;
  };
  for (const Trickle& t : {Trickle{"Headers", "HTTP/1.1 200 OK\r\nX-Slow: ", std::string(1200, 'a')},
                           Trickle{"Body", headers, std::string(1200, 'b')}}) {
    SCOPED_TRACE(t.name);
    TrickleServer server(t.prefix, t.trickle);
    const auto before = std::chrono::steady_clock::now();
    const std::string text = shell::InternetClass::GetHtmlFromUri(server.url(), 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_TRUE(text.empty()) << "an answer not read within the time-out is no answer";
  }
}

// The check uses the first 80 characters: with those in, the rest of a long
// page is not waited for.
TEST(OnlineCheck, TheFirstEightyCharactersAreTheAnswer) {
  const std::string page(80, 'p');
  TrickleServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + page, "");
  const std::string text = shell::InternetClass::GetHtmlFromUri(server.url(), 30000ms);
  EXPECT_EQ(text, page);
}

TEST(OnlineCheck, CallersReadTheLastAnswerWhileAProbeWaits) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  LoopbackServer server([released] {
    released.wait_for(5s);
    return Answer{200, "ok"};
  });
  shell::InternetClass check({server.url(), 5000ms, 60000ms, {}});
  // The probe is held by the server: the answer is there at once, offline.
  EXPECT_FALSE(check.hasConnection());
  EXPECT_EQ(check.probes(), 0u);
  release.set_value();
  ASSERT_TRUE(check.waitForProbe(0, 10s));
  EXPECT_TRUE(check.hasConnection());
}

TEST(OnlineCheck, AnAnswerChangesWithTheNextProbe) {
  std::atomic<int> status{200};
  LoopbackServer server([&status] { return Answer{status.load(), "x"}; });
  shell::InternetClass check({server.url(), 2000ms, 60000ms, {}});
  ASSERT_TRUE(check.waitForProbe(0, 10s));
  EXPECT_TRUE(check.hasConnection());
  status = 500;
  const std::uint64_t seen = check.probes();
  check.refresh();
  ASSERT_TRUE(check.waitForProbe(seen, 10s));
  EXPECT_FALSE(check.hasConnection());
}

// Quitting the game destroys the check: a server that never answers must not
// hold the exit for the request's time-out (30 s here). The limit stands far
// above the few milliseconds the exit takes, so a busy machine cannot fail it.
TEST(OnlineCheck, AProbeToASilentServerDoesNotHoldTheExit) {
  SilentServer silent;
  auto check = std::make_unique<shell::InternetClass>(shell::InternetClass::Options{silent.url(), 30000ms, 60000ms, {}});
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (!check->requestInFlight() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(check->requestInFlight());
  std::this_thread::sleep_for(50ms);  // the request is out, waiting for its answer
  const auto before = std::chrono::steady_clock::now();
  check.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(OnlineCheck, NoAddressOrNoNetworkMeansOffline) {
  shell::InternetClass none({"", 5000ms, 1000ms, {}});
  EXPECT_FALSE(none.hasConnection());
  EXPECT_FALSE(none.waitForProbe(0, 50ms));  // nothing is ever fetched

  LoopbackServer server([] { return Answer{200, "ok"}; });
  shell::InternetClass check({server.url(), 2000ms, 60000ms, {}});
  services::install(&check);
  ASSERT_TRUE(check.waitForProbe(0, 10s));
  engine::device().setNetworkReachable(false);
  EXPECT_FALSE(shell::internetAvailable());
  engine::device().setNetworkReachable(true);
  EXPECT_TRUE(shell::internetAvailable());
  engine::device().setNetworkReachable(false);
  services::install(static_cast<services::OnlineCheck*>(nullptr));
  EXPECT_FALSE(shell::internetAvailable());
}

// --- the client's module -------------------------------------------------------------------

/// A fresh folder of its own under the test's temporary folder, removed with it.
class FreshFolder {
 public:
  explicit FreshFolder(const std::string& name)
      : path(fs::path(::testing::TempDir()) / ("online-check-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~FreshFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  const fs::path path;
};

/// The HTTP client's and the TLS libraries' files this process has mapped.
std::vector<std::string> clientLibrariesMapped() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);)
    for (const char* name : {"/libssl.so", "/libcrypto.so", "/libcpp-httplib.so", shell::HttpClient::kModuleName})
      if (line.find(name) != std::string::npos && std::find(found.begin(), found.end(), name) == found.end())
        found.push_back(name);
  return found;
}

// The threadsafe style runs the test program anew for the statement: a process
// that has made no check yet.
TEST(OnlineCheckModule, TheClientAndTlsAreMappedOnlyOnceACheckFetches) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int code = [] {
          const std::vector<std::string> before = clientLibrariesMapped();
          for (const std::string& name : before) std::cerr << "mapped before any check: " << name << "\n";
          shell::InternetClass none({"", 5000ms, 1000ms, {}});
          const bool idle = clientLibrariesMapped().empty();
          if (!idle) std::cerr << "mapped by a check with no address\n";
          LoopbackServer server([] { return Answer{200, "ok"}; });
          shell::InternetClass check({server.url(), 10000ms, 60000ms, {}});
          const bool online = check.waitForProbe(0, 60s) && check.hasConnection();
          if (!online) std::cerr << "the check did not go online\n";
          const std::vector<std::string> after = clientLibrariesMapped();
          if (after.size() != 4) std::cerr << "mapped once online: " << after.size() << " of the 4\n";
          return before.empty() && idle && online && after.size() == 4 ? 0 : 1;
        }();
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

// A module that is not there, is not a library, or lacks the entry point: the
// check is offline, says why once however many probes it makes, and never
// reaches the server.
TEST(OnlineCheckModule, AMissingOrBrokenClientIsOfflineAndToldOnce) {
  LoopbackServer server([] { return Answer{200, "ok"}; });
  const FreshFolder folder("broken");
  const fs::path& dir = folder.path;
  std::ofstream(dir / "text.so") << "not a library";
  Dl_info libc{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &libc), 0);
  struct Case {
    const char* name;
    fs::path module;
    const char* told;
  };
  for (const Case& c : {Case{"Missing", dir / "none.so", "cannot be loaded"},
                        Case{"NotALibrary", dir / "text.so", "cannot be loaded"},
                        Case{"WithoutTheEntryPoint", libc.dli_fname, "has no entry point"}}) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    shell::InternetClass check({server.url(), 2000ms, 60000ms, c.module});
    ASSERT_TRUE(check.waitForProbe(0, 60s));
    const std::uint64_t seen = check.probes();
    check.refresh();
    ASSERT_TRUE(check.waitForProbe(seen, 60s));
    EXPECT_FALSE(check.hasConnection());
    const std::vector<std::string> warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.told), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.module.filename().string()), std::string::npos) << warnings[0];
  }
  EXPECT_EQ(server.requests(), 0);
}

struct ModuleLayoutCase {
  const char* name;
  std::vector<std::string> modules;  // copies of the built module, relative to the base
  std::string folder;                // a folder made there, relative to the base; "" for none
  std::string executable;            // relative to the base
  std::string expected;              // relative to the base; "" for none
};

class ShippedModuleTest : public ::testing::TestWithParam<ModuleLayoutCase> {};

// The module is found beside the program, else where the install puts it, and
// the one found goes online.
TEST_P(ShippedModuleTest, FoundBesideTheProgramThenInstalled) {
  const ModuleLayoutCase& c = GetParam();
  const fs::path built = shell::HttpClient::shippedFile(engine::executablePath());
  ASSERT_FALSE(built.empty()) << "the test program finds its build's module";
  const FreshFolder folder(c.name);
  const fs::path& base = folder.path;
  fs::create_directories((base / c.executable).parent_path());
  for (const std::string& module : c.modules) {
    fs::create_directories((base / module).parent_path());
    fs::copy_file(built, base / module);
  }
  if (!c.folder.empty()) fs::create_directories(base / c.folder);
  const fs::path found = shell::HttpClient::shippedFile(base / c.executable);
  EXPECT_EQ(found, c.expected.empty() ? fs::path() : base / c.expected);
  if (!found.empty()) {
    LoopbackServer server([] { return Answer{200, "ok"}; });
    shell::InternetClass check({server.url(), 10000ms, 60000ms, found});
    ASSERT_TRUE(check.waitForProbe(0, 60s));
    EXPECT_TRUE(check.hasConnection());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShippedModuleTest,
    ::testing::Values(
        ModuleLayoutCase{"BuildFolder", {"build/corvalin-http.so"}, "", "build/corvalin", "build/corvalin-http.so"},
        ModuleLayoutCase{"Installed", {"usr/lib/corvalin/corvalin-http.so"}, "", "usr/bin/corvalin",
                         "usr/lib/corvalin/corvalin-http.so"},
        ModuleLayoutCase{"BesideWinsOverInstalled",
                         {"usr/bin/corvalin-http.so", "usr/lib/corvalin/corvalin-http.so"},
                         "",
                         "usr/bin/corvalin",
                         "usr/bin/corvalin-http.so"},
        ModuleLayoutCase{"NotInstalled", {}, "", "usr/bin/corvalin", ""},
        ModuleLayoutCase{"AFolderOfThatName", {}, "bin/corvalin-http.so", "bin/corvalin", ""}),
    [](const ::testing::TestParamInfo<ModuleLayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
