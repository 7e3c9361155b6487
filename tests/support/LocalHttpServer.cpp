/*
 * A background thread polls the listening socket together with a wake pipe, accepts one connection
 * at a time and serves it to the end before taking the next. The test's thread sets the reply and
 * reads the recorded requests while the server runs, so both sides take lock_ for these. The
 * saturated listener has no thread and accepts nothing: it fills its own queue with connections
 * from the same process.
 */
#include "support/LocalHttpServer.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelk::test {
namespace {

// Port 0 lets the kernel choose a free port, which getsockname then reads back into addr.
int ListenOnLoopback(int backlog, int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// Reads what is available within timeoutMs; false at the end of the stream
// or on a time-out.
bool ReadSome(int fd, std::string& into, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[4096];
  const ssize_t n = recv(fd, buf, sizeof buf, 0);
  if (n <= 0) return false;
  into.append(buf, static_cast<size_t>(n));
  return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Mode mode) : mode_(mode) {
  listenFd_ = ListenOnLoopback(16, port_);
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Started last, because Run polls the listening socket and the pipe at once.
  thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  const char stop = 1;
  (void)!write(wake_[1], &stop, 1);
  // The byte in the pipe ends the poll, but a request being served is finished first. Only after
  // the join may the descriptors be closed and held_ be read without a lock.
  thread_.join();
  for (int fd : held_) close(fd);
  close(listenFd_);
  close(wake_[0]);
  close(wake_[1]);
}

void LocalHttpServer::SetReply(int status, std::string body) {
  std::lock_guard<std::mutex> g(lock_);
  status_ = status;
  body_ = std::move(body);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

void LocalHttpServer::Run() {
  while (true) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) continue;
    // Looked at before the listening socket, so a stop wins over a connection that is still
    // waiting.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    if (mode_ == Mode::Silent) {
      held_.push_back(fd);
      continue;
    }
    Serve(fd);
    close(fd);
  }
}

void LocalHttpServer::Serve(int fd) {
  std::string in;
  size_t end = std::string::npos;
  // The head may arrive in several pieces, and the last one may already carry part of the body.
  while ((end = in.find("\r\n\r\n")) == std::string::npos)
    if (!ReadSome(fd, in, 2000)) return;  // a probe: connected and gone
  Request r;
  r.headers = in.substr(0, end);
  const size_t sp1 = r.headers.find(' '), sp2 = r.headers.find(' ', sp1 + 1);
  r.method = r.headers.substr(0, sp1);
  r.path = r.headers.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t length = 0;
  // The leading line break ties the match to the start of a header line. stoul skips the blank
  // after the colon and stops at the line's end, so "Content-Length: 5" gives 5; without the
  // header the length stays 0.
  for (const char* key : {"\r\nContent-Length:", "\r\ncontent-length:"})
    if (size_t at = r.headers.find(key); at != std::string::npos)
      length = std::stoul(r.headers.substr(at + std::char_traits<char>::length(key)));
  r.body = in.substr(end + 4);
  while (r.body.size() < length)
    if (!ReadSome(fd, r.body, 2000)) break;
  int status = 0;
  std::string body;
  {
    // Recorded before the reply is sent, so a client that has its answer finds its request in
    // Requests(). The reply is copied so that the lock is not held while sending.
    std::lock_guard<std::mutex> g(lock_);
    requests_.push_back(r);
    status = status_;
    body = body_;
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: text/plain\r\n" +
                            "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                            body;
  // send may take only part of the reply. MSG_NOSIGNAL turns a client that has gone into an error
  // here instead of a SIGPIPE that would end the test program.
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

SaturatedListener::SaturatedListener() {
  // With a queue of length zero the kernel holds one pending connection;
  // further attempts get no answer until they give up.
  listenFd_ = ListenOnLoopback(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  for (int i = 0; i < 2; ++i) {
    // Non-blocking, since a connect that gets no answer would otherwise hang this constructor.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    (void)connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  usleep(50 * 1000);  // let the handshakes of the fillers settle
}

SaturatedListener::~SaturatedListener() {
  for (int fd : fillers_) close(fd);
  close(listenFd_);
}

}  // namespace zelk::test
