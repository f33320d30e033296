#pragma once
// The HTTP client lives in a module of its own, opened the first time a fetch
// needs it: the HTTP and TLS libraries it brings are mapped only by a process
// that goes online, not by every start.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

struct CorvalinHttpClient;
struct CorvalinHttpV1;

namespace shell {

class HttpClient {
 public:
  /// The module's file name.
  static constexpr const char* kModuleName = "corvalin-http.so";

  /// One request's client; `stop` cuts the request off from any thread.
  class Request {
   public:
    Request(const CorvalinHttpV1& table, CorvalinHttpClient* client) : table_(table), client_(client) {}
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    void stop();

   private:
    friend class HttpClient;
    const CorvalinHttpV1& table_;
    CorvalinHttpClient* client_;
  };

  /// The module at `file`, opened and its entry point looked up; null, with one
  /// log line saying why, when it cannot be. A module opened stays loaded.
  static std::shared_ptr<const HttpClient> load(const std::filesystem::path& file);
  /// The module installed with the program, loaded by the first call (from any
  /// thread); null when it cannot be, which only the first call tells.
  static std::shared_ptr<const HttpClient> shipped();
  /// The module of the program at `executable`: beside it (a build folder), else
  /// in "../lib/corvalin" from its folder (an installed program), else empty.
  /// Only these fixed places, never a search path.
  static std::filesystem::path shippedFile(const std::filesystem::path& executable);

  /// A client of "scheme://host[:port]" whose connecting, reads and writes time
  /// out after `timeout`; null for an origin it cannot reach.
  std::shared_ptr<Request> open(const std::string& origin, std::chrono::milliseconds timeout) const;
  /// Fetches `path`: its status and at most `limit` bytes of its body (no more is
  /// read). True when the answer was read: whole, or cut off once `limit` bytes were in.
  bool get(Request& request, const std::string& path, int& status, std::string& body, std::size_t limit) const;

  explicit HttpClient(const CorvalinHttpV1& table) : table_(table) {}

 private:
  const CorvalinHttpV1& table_;
};

}  // namespace shell
