// The HTTP client's module (a library the program opens, never links): the only
// code that reaches the HTTP library.
#include <algorithm>
#include <cstring>
#include <new>

#include <httplib.h>

#include "shell/services/http_module.h"

struct CorvalinHttpClient {
  explicit CorvalinHttpClient(const char* origin) : client(origin) {}
  httplib::Client client;
};

namespace {

// Exceptions are turned into null here, so none crosses the C table into the program.
CorvalinHttpClient* open(const char* origin, long long timeoutMicros) {
  try {
    auto* made = new CorvalinHttpClient(origin);
    if (!made->client.is_valid()) {
      delete made;
      return nullptr;
    }
    // The library takes each time-out as two parts: 1500000 becomes 1 second and 500000
    // microseconds.
    const long long seconds = timeoutMicros / 1000000;
    const long long micros = timeoutMicros % 1000000;
    made->client.set_connection_timeout(seconds, micros);
    made->client.set_read_timeout(seconds, micros);
    made->client.set_write_timeout(seconds, micros);
    made->client.set_follow_location(false);
    return made;
  } catch (...) {
    return nullptr;
  }
}

void stop(CorvalinHttpClient* client) { client->client.stop(); }

int get(CorvalinHttpClient* client, const char* path, int* status, char* body, std::size_t limit,
        std::size_t* length) {
  *status = 0;
  *length = 0;
  try {
    const httplib::Result res = client->client.Get(
        path,
        [status](const httplib::Response& r) {
          *status = r.status;
          // Going on whatever the status is leaves judging it to the caller.
          return true;
        },
        [body, limit, length](const char* data, std::size_t size) {
          // With a limit of 80 and 60 bytes already in, a chunk of 50 adds only 20, so the copy
          // cannot run past `body`.
          const std::size_t taken = std::min(size, limit - *length);
          std::memcpy(body + *length, data, taken);
          *length += taken;
          // False makes the library cancel the transfer once the buffer is full.
          return *length < limit;
        });
    // That cancellation is reported as an error, so it counts as read only when the buffer is
    // full.
    return res || (res.error() == httplib::Error::Canceled && *length == limit);
  } catch (...) {
    return 0;
  }
}

void close(CorvalinHttpClient* client) { delete client; }

constexpr CorvalinHttpV1 kTable{open, stop, get, close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CorvalinHttpV1* corvalin_http_v1() { return &kTable; }
