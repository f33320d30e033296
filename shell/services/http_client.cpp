/*
 * Opens the HTTP module with the dynamic loader and sends requests through the function table its
 * entry point returns. `shipped` locates the file with `shippedFile` and passes it to `load`; on
 * the resulting client, `open` makes a request and `get` reads through it. Clients and requests
 * keep references to the module's table, so the module must stay mapped while one of them lives.
 */
#include "shell/services/http_client.h"

#include <dlfcn.h>

#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"
#include "shell/services/http_module.h"

namespace fs = std::filesystem;

namespace shell {

// Runs when the last shared holder lets go, so a thread that calls `stop` must hold its own
// `shared_ptr`.
HttpClient::Request::~Request() { table_.close(client_); }

void HttpClient::Request::stop() { table_.stop(client_); }

std::shared_ptr<const HttpClient> HttpClient::load(const fs::path& file) {
  // A name without a folder would make the loader search its paths: always a whole path.
  std::error_code ec;
  const fs::path at = fs::absolute(file, ec);
  if (ec || at.empty()) {
    engine::log().warn("online check: the HTTP client '{}' has no path ({}); the game plays offline", file.string(),
                       ec.message());
    return nullptr;
  }
  // RTLD_NOW resolves functions here, so a missing one fails the load, not a later call.
  void* handle = ::dlopen(at.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    engine::log().warn("online check: the HTTP client {} cannot be loaded ({}); the game plays offline",
                       at.string(), why ? why : "no reason given");
    return nullptr;
  }
  const auto entry = reinterpret_cast<CorvalinHttpEntry>(::dlsym(handle, kCorvalinHttpEntry));
  const CorvalinHttpV1* table = entry ? entry() : nullptr;
  if (!table || !table->open || !table->stop || !table->get || !table->close) {
    engine::log().warn("online check: the HTTP client {} has no entry point {}; the game plays offline",
                       at.string(), kCorvalinHttpEntry);
    ::dlclose(handle);
    return nullptr;
  }
  // Never closed: a worker let go at exit may still be in it.
  return std::make_shared<const HttpClient>(*table);
}

fs::path HttpClient::shippedFile(const fs::path& executable) {
  if (executable.empty()) return {};
  const fs::path dir = executable.parent_path();
  for (const fs::path& file : {dir / kModuleName, dir / ".." / "lib" / "corvalin" / kModuleName}) {
    std::error_code ec;
    // The error code makes an unreadable folder count as no file. For a program in /opt/game/bin,
    // the second candidate normalises to a path under /opt/game/lib/corvalin.
    if (fs::is_regular_file(file, ec)) return file.lexically_normal();
  }
  return {};
}

std::shared_ptr<const HttpClient> HttpClient::shipped() {
  // A null result is kept as well, so a failed load is not tried again in this run.
  static const std::shared_ptr<const HttpClient> client = [] {
    const fs::path executable = engine::executablePath();
    const fs::path file = shippedFile(executable);
    if (!file.empty()) return load(file);
    engine::log().warn("online check: no HTTP client {} beside {} nor in its ../lib/corvalin; the game plays offline",
                       kModuleName, executable.empty() ? "the program (its file is not known)" : executable.string());
    return std::shared_ptr<const HttpClient>();
  }();
  return client;
}

std::shared_ptr<HttpClient::Request> HttpClient::open(const std::string& origin,
                                                      std::chrono::milliseconds timeout) const {
  // A NUL would cut the address short at the module's side.
  if (origin.find('\0') != std::string::npos) return nullptr;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  CorvalinHttpClient* client = table_.open(origin.c_str(), micros);
  if (!client) return nullptr;
  // Made by hand so the client is closed should the holder's own block fail.
  return std::shared_ptr<Request>(new Request(table_, client));
}

bool HttpClient::get(Request& request, const std::string& path, int& status, std::string& body,
                     std::size_t limit) const {
  status = 0;
  body.clear();
  if (path.find('\0') != std::string::npos) return false;
  // The module writes straight into this buffer, so it gets its full size first and is cut to the
  // bytes received afterwards. A false return can still leave a status and part of a body.
  body.resize(limit);
  std::size_t length = 0;
  const bool read = table_.get(request.client_, path.c_str(), &status, body.data(), limit, &length) != 0;
  body.resize(length);
  return read;
}

}  // namespace shell
