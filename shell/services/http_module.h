#pragma once
// The HTTP client's module: the HTTP library and the TLS libraries under it are
// loaded with the module, which the program opens only when it first goes
// online (see http_client.h). The module exports one entry point, which gives
// this table; a module built for another table lacks that name.
#include <cstddef>

extern "C" {

struct CorvalinHttpClient;

struct CorvalinHttpV1 {
  /// A client of "scheme://host[:port]" whose connecting, each read and each
  /// write time out after `timeoutMicros`, following no redirection; null for
  /// an origin it cannot reach.
  CorvalinHttpClient* (*open)(const char* origin, long long timeoutMicros);
  /// Cuts off the client's request on its way; safe from another thread.
  void (*stop)(CorvalinHttpClient* client);
  /// Fetches `path`: the answer's status into `*status` and at most `limit`
  /// bytes of its body into `body` (`*length` of them); no more is read.
  /// Non-zero when the answer was read: whole, or cut off once `limit` bytes
  /// were in.
  int (*get)(CorvalinHttpClient* client, const char* path, int* status, char* body, std::size_t limit,
             std::size_t* length);
  void (*close)(CorvalinHttpClient* client);
};

using CorvalinHttpEntry = const CorvalinHttpV1* (*)();

const CorvalinHttpV1* corvalin_http_v1();

}  // extern "C"

/// The entry point's name, as looked up in the module.
inline constexpr const char* kCorvalinHttpEntry = "corvalin_http_v1";
