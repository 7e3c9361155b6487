#pragma once
// The network transport of the plug-in: a TCP probe and a small HTTP client
// for form posts. Every call is bounded by its time-outs, name resolution
// included, so a dead network delays the caller by at most those times.
// Failures are reported as results, never as exceptions.
//
// A call runs on the caller's thread without blocking it in the network: it
// waits for its sockets at most kNetWaitStepMs at a time and calls the
// caller's wait function in between, so that windows can be kept
// responsive and the user can stop the call.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk {

// True for a plain host name ("updates.example.com"), an IPv4 address or an
// IPv6 address in brackets: text that can only name a host, never change
// what a request does.
bool IsPlainHostName(std::string_view host);

// Called while a call waits for the network, about every kNetWaitStepMs;
// answering false gives the call up at once (it then fails).
using NetWait = std::function<bool()>;
inline constexpr int kNetWaitStepMs = 20;

// Opens a TCP connection to host:port and closes it again; true when the
// connection was made within timeoutMs.
bool TcpProbe(std::string_view host, int port, int timeoutMs, const NetWait& wait = {});

struct HttpFormPost {
  std::string host;
  int port = 80;
  std::string path = "/";                                   // starts with "/"
  std::vector<std::pair<std::string, std::string>> fields;  // sent form-encoded
  int connectTimeoutMs = 500;
  int timeoutMs = 10000;  // the whole request, from connecting to the last byte
  size_t maxBody = 64 * 1024;
  NetWait wait;  // none: just wait
};

struct HttpReply {
  std::string body;        // at most maxBody bytes
  bool truncated = false;  // the server sent more than maxBody bytes
};

// Posts the fields to http://host:port/path. None on any failure: a bad
// host, no connection, a time-out, a status other than 2xx, or the wait
// function giving up. Redirects are not followed and no proxy is used.
std::optional<HttpReply> HttpPostForm(const HttpFormPost& request);

}  // namespace zelk
