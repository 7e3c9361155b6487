/*
 * Spreads a counted batch of tasks over threads that live for one call. Each thread draws its next
 * index from a shared atomic counter, runs the task outside the lock, then records its completion
 * or exception under the mutex. The calling thread polls that record, calls idle between polls,
 * and joins the pool before it rethrows or returns.
 */
#include "plugin/nesting/Nesting2014Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/nesting/Nesting2014Unit.h"

namespace zelk {

int32_t NestWorkerThreads(const TNestState& S) {
  if (S.NestThreadCount > 0) return S.NestThreadCount;
  // The standard library may answer 0 when the core count is unknown.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

void RunNestWorkers(int32_t count, int32_t threads, const std::function<void(int32_t)>& task,
                    const std::function<void(int32_t)>& idle) {
  if (count <= 0) {
    if (idle) idle(0);
    return;
  }
  // count is at least 1 here, so the clamp's bounds are in order: 8 threads for 3 tasks give 3
  // workers.
  const int32_t workers = std::clamp(threads, 1, count);
  std::atomic<int32_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int32_t done = 0;
  std::exception_ptr error;
  std::atomic<bool> failed{false};

  auto work = [&] {
    for (;;) {
      if (failed) return;
      const int32_t index = next.fetch_add(1);
      if (index >= count) return;
      std::exception_ptr thrown;
      try {
        task(index);
      } catch (...) {
        thrown = std::current_exception();  // rethrown on the calling thread
        failed = true;
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (thrown && !error) error = thrown;
      ++done;
      finished.notify_one();
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers));
  for (int32_t t = 0; t < workers; ++t) pool.emplace_back(work);

  for (;;) {
    int32_t now;
    bool all;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait_for(lock, std::chrono::milliseconds(20));
      now = done;
      // After a failure the tasks not started are never counted: the
      // threads only finish what they run.
      all = done >= count || failed;
    }
    if (all) break;
    if (idle) idle(now);
  }
  // The threads use this function's locals by reference, so they must end before it does.
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
  if (idle) idle(done);
}

}  // namespace zelk
