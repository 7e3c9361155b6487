#pragma once
// The network transport of the plug-in: a TCP probe and a small HTTP client
// for form posts. Every call is bounded by its time-outs, name resolution
// included, so a dead network delays the caller by at most those times.
// Failures are reported as results, never as exceptions.

#include <cstddef>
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

// Opens a TCP connection to host:port and closes it again; true when the
// connection was made within timeoutMs.
bool TcpProbe(std::string_view host, int port, int timeoutMs);

struct HttpFormPost {
  std::string host;
  int port = 80;
  std::string path = "/";                                   // starts with "/"
  std::vector<std::pair<std::string, std::string>> fields;  // sent form-encoded
  int connectTimeoutMs = 500;
  int timeoutMs = 10000;  // the whole request, from connecting to the last byte
  size_t maxBody = 64 * 1024;
};

struct HttpReply {
  std::string body;        // at most maxBody bytes
  bool truncated = false;  // the server sent more than maxBody bytes
};

// Posts the fields to http://host:port/path. None on any failure: a bad
// host, no connection, a time-out, or a status other than 2xx. Redirects
// are not followed and no proxy is used.
std::optional<HttpReply> HttpPostForm(const HttpFormPost& request);

}  // namespace zelk
