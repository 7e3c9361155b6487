#pragma once
// A small HTTP server on 127.0.0.1 for tests of the network code: it runs
// on its own thread, listens on an ephemeral port, records what it was sent
// and answers every request with one prepared reply, or never answers.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelk::test {

class LocalHttpServer {
 public:
  enum class Mode {
    Answer,  // reads each request and answers it
    Silent,  // accepts connections and never sends a byte
  };
  struct Request {
    std::string method, path, headers, body;
  };

  explicit LocalHttpServer(Mode mode = Mode::Answer);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  void SetReply(int status, std::string body);
  // Connections accepted so far (probes included).
  int Connections() const { return connections_.load(); }
  std::vector<Request> Requests() const;

 private:
  void Run();
  void Serve(int fd);

  Mode mode_;
  int listenFd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  int status_ = 200;
  std::string body_;
  std::vector<Request> requests_;
  std::vector<int> held_;  // connections a silent server keeps open
  std::thread thread_;
};

// A listening socket on 127.0.0.1 whose queue of pending connections is
// full, so that a new connection attempt hangs as on a dead network.
class SaturatedListener {
 public:
  SaturatedListener();
  ~SaturatedListener();
  SaturatedListener(const SaturatedListener&) = delete;
  SaturatedListener& operator=(const SaturatedListener&) = delete;
  int Port() const { return port_; }

 private:
  int listenFd_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

}  // namespace zelk::test
