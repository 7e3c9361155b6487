/*
 * Runs a TCP probe or a form post over libcurl, on the caller's thread. Both calls first check
 * host and port, because these are pasted into a URL, then take a configured easy handle from
 * NewEasy and hand it to Perform, which drives it through a multi handle so that the caller's wait
 * function gets its turns. A post collects the reply in a BodySink through WriteBody. Failures
 * come back as false or an empty optional.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace zelk {
namespace {

void GlobalInit() {
  // libcurl's global set-up has to be done before a handle is used; call_once makes threads that
  // arrive together wait until the first one has finished it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsIpv6Char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// The lower bound matters: libcurl reads 0 as "no limit" for the whole transfer and as its own
// long default for connecting. The upper bound is ten minutes.
long ClampMs(int ms) { return std::clamp(ms, 1, 600000); }

std::string BaseUrl(std::string_view host, int port) {
  return "http://" + std::string(host) + ":" + std::to_string(port);
}

// The options every request shares: plain HTTP only, no signals (time-outs
// must work off the main thread of any host), no proxy from the environment.
Easy NewEasy(const std::string& url, int connectTimeoutMs, int timeoutMs) {
  GlobalInit();
  Easy easy(curl_easy_init());
  if (!easy) return easy;
  CURL* c = easy.get();
  // libcurl copies this string, so the caller may pass a temporary.
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ClampMs(connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ClampMs(timeoutMs));
  return easy;
}

struct BodySink {
  std::string body;
  size_t max = 0;
  bool truncated = false;
};

// Keeps what still fits and cuts the rest. With max 65536 and 65000 bytes stored, a block of 1000
// adds 536, sets truncated and returns 0. Returning less than n makes libcurl end with
// CURLE_WRITE_ERROR, which HttpPostForm accepts when truncated is set.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  // The inner min keeps this unsigned subtraction from wrapping below zero.
  const size_t room = sink->max - std::min(sink->max, sink->body.size());
  sink->body.append(data, std::min(n, room));
  if (n > room) {
    sink->truncated = true;
    return 0;  // stops the transfer: the rest is not wanted
  }
  return n;
}

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// Runs one transfer to its end on this thread: the sockets are waited for
// at most kNetWaitStepMs at a time and wait is asked in between whether to
// go on. The transfer's result, or CURLE_ABORTED_BY_CALLBACK when wait gave
// it up. The easy handle's time-outs bound it as ever.
CURLcode Perform(CURL* easy, const NetWait& wait) {
  Multi multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (bool done = false; !done;) {
    int running = 0;
    // Each round moves the transfer on first and reads its messages next, so a finished transfer
    // returns its result without asking wait again.
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_SEND_ERROR;
      break;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done) break;
    if (running == 0) {
      result = CURLE_RECV_ERROR;  // ended without a result
      break;
    }
    // An empty wait function means go on. Asking before the poll lets a caller give up without
    // sitting through another step.
    if (wait && !wait()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early when a socket is ready, so wait may be asked more often than once per step.
    curl_multi_poll(multi.get(), nullptr, 0, kNetWaitStepMs, nullptr);
  }
  // The easy handle belongs to the caller and has to leave the multi handle before that one is
  // cleaned up on return.
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

}  // namespace

// The host enters the URL unescaped, so characters such as '/', '@', '?' and '#' are refused.
// "[::1]" passes, while "[]" fails the length test; the empty test comes first because front()
// needs a character.
bool IsPlainHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1, IsIpv6Char);
  }
  if (host.front() == '-' || host.front() == '.') return false;
  return std::all_of(host.begin(), host.end(), IsHostChar);
}

bool TcpProbe(std::string_view host, int port, int timeoutMs, const NetWait& wait) {
  if (!IsPlainHostName(host) || port < 1 || port > 65535) return false;
  Easy easy = NewEasy(BaseUrl(host, port) + "/", timeoutMs, timeoutMs);
  if (!easy) return false;
  // The transfer ends once the connection stands, with no HTTP request sent, so CURLE_OK means the
  // port answered.
  curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L);
  return Perform(easy.get(), wait) == CURLE_OK;
}

std::optional<HttpReply> HttpPostForm(const HttpFormPost& request) {
  if (!IsPlainHostName(request.host) || request.port < 1 || request.port > 65535) return std::nullopt;
  if (request.path.empty() || request.path.front() != '/') return std::nullopt;
  Easy easy = NewEasy(BaseUrl(request.host, request.port) + request.path, request.connectTimeoutMs,
                      request.timeoutMs);
  if (!easy) return std::nullopt;
  CURL* c = easy.get();

  std::string form;
  for (const auto& [name, value] : request.fields) {
    // Escaping keeps separators inside the data: the name "a b" with the value "1&2" gives
    // a%20b=1%262. The returned strings are libcurl's and go back through curl_free.
    char* n = curl_easy_escape(c, name.data(), static_cast<int>(name.size()));
    char* v = curl_easy_escape(c, value.data(), static_cast<int>(value.size()));
    if (n && v) {
      if (!form.empty()) form += '&';
      form += n;
      form += '=';
      form += v;
    }
    curl_free(n);
    curl_free(v);
  }
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  // libcurl keeps this pointer without copying, so form must stay alive and unchanged until
  // Perform returns.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);

  BodySink sink;
  sink.max = request.maxBody;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = Perform(c, request.wait);
  // A write error caused by the size limit still counts as a reply; its status is checked below
  // like that of a complete one.
  if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && sink.truncated)) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::nullopt;
  return HttpReply{std::move(sink.body), sink.truncated};
}

}  // namespace zelk
