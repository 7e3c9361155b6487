#pragma once
// A print server of the test's own: cupsd with its configuration, spool and
// socket in a temporary folder, and raw queues whose device is a capture
// backend that writes each job's bytes to a file. The print server of this
// thread is switched to it for the test's lifetime.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelk::test {

class PrivateCupsd {
 public:
  struct Queue {
    std::string name;
    bool accepting = true;
  };

  explicit PrivateCupsd(const std::vector<Queue>& queues);
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // False when the server could not be started; Problem() says why.
  bool Running() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }

  // The bytes of the next job the queue's device receives, or nothing when
  // none arrives in time. The capture is removed once read.
  std::optional<std::string> WaitForJob(const std::string& queue, int timeoutMs = 10000);

 private:
  std::string ErrorLogTail() const;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace zelk::test
