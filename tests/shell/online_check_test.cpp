// The online check against servers on 127.0.0.1: which answers count as
// online, and that callers never wait for a probe.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/device.h"
#include "shell/online.h"
#include "shell/services/internet_class.h"

namespace {

using namespace std::chrono_literals;

/// A loopback server on a free port, stopped and joined on destruction.
class LoopbackServer {
 public:
  explicit LoopbackServer(httplib::Server::Handler handler) {
    server_.Get("/probe", std::move(handler));
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

/// A port that was free a moment ago and has nothing listening now.
std::string deadUrl() {
  httplib::Server probe;
  const int port = probe.bind_to_any_port("127.0.0.1");
  probe.stop();
  return "http://127.0.0.1:" + std::to_string(port) + "/probe";
}

/// A server that takes connections and never answers: the kernel accepts
/// them into its backlog and nothing ever reads or writes.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = 0;
    socklen_t size = sizeof(at);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(at.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// A server for one connection that answers `prefix` at once and then one
/// byte of `trickle` every 50 ms until it runs out or the server goes.
class TrickleServer {
 public:
  TrickleServer(std::string prefix, std::string trickle) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(at);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || ::listen(fd_, 1) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(at.sin_port);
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
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }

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
  LoopbackServer server([&c](const httplib::Request&, httplib::Response& res) {
    res.status = c.status;
    res.set_content(c.body, "text/html");
  });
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

TEST(OnlineCheck, ASlowOrMissingServerIsOffline) {
  LoopbackServer slow([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(1500ms);
    res.set_content("late", "text/plain");
  });
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri(slow.url(), 200ms).empty());
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri(deadUrl(), 500ms).empty());
  EXPECT_TRUE(shell::InternetClass::GetHtmlFromUri("not an address", 500ms).empty());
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
  LoopbackServer server([released](const httplib::Request&, httplib::Response& res) {
    released.wait_for(5s);
    res.set_content("ok", "text/plain");
  });
  shell::InternetClass check({server.url(), 5000ms, 60000ms});
  // The probe is held by the server: the answer is there at once, offline.
  EXPECT_FALSE(check.hasConnection());
  EXPECT_EQ(check.probes(), 0u);
  release.set_value();
  ASSERT_TRUE(check.waitForProbe(0, 10s));
  EXPECT_TRUE(check.hasConnection());
}

TEST(OnlineCheck, AnAnswerChangesWithTheNextProbe) {
  std::atomic<int> status{200};
  LoopbackServer server([&status](const httplib::Request&, httplib::Response& res) {
    res.status = status.load();
    res.set_content("x", "text/plain");
  });
  shell::InternetClass check({server.url(), 2000ms, 60000ms});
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
  auto check = std::make_unique<shell::InternetClass>(shell::InternetClass::Options{silent.url(), 30000ms, 60000ms});
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (!check->requestInFlight() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(check->requestInFlight());
  std::this_thread::sleep_for(50ms);  // the request is out, waiting for its answer
  const auto before = std::chrono::steady_clock::now();
  check.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(OnlineCheck, NoAddressOrNoNetworkMeansOffline) {
  shell::InternetClass none({"", 5000ms, 1000ms});
  EXPECT_FALSE(none.hasConnection());
  EXPECT_FALSE(none.waitForProbe(0, 50ms));  // nothing is ever fetched

  LoopbackServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  shell::InternetClass check({server.url(), 2000ms, 60000ms});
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

}  // namespace
