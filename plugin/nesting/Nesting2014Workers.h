#pragma once
// Worker threads of the nesting engine. The host's user-interface thread
// hands out independent tasks (one shape to prepare, one search iteration)
// and waits for them while it keeps processing window messages. Tasks touch
// only data that no other task writes and never call the host or the user
// interface.

#include <cstdint>
#include <functional>

namespace zelk {

struct TNestState;

// S.NestThreadCount, or one thread per processor core when it is 0.
int32_t NestWorkerThreads(const TNestState& S);

// Runs task(index) for every index in [0, count) on up to `threads` worker
// threads (at least one); indices are handed out in increasing order. The
// calling thread waits and calls idle(done) about every 20 milliseconds and
// once more when all tasks are done (done: the number of finished tasks).
// The first exception a task throws is rethrown here after every thread
// ended; tasks not yet started are then skipped.
void RunNestWorkers(int32_t count, int32_t threads, const std::function<void(int32_t)>& task,
                    const std::function<void(int32_t)>& idle);

}  // namespace zelk
