#pragma once
// Work that would hold the loop for longer than a frame (decoding a large picture) runs on a worker thread, and its
// result comes back through the loop: `done` runs on the loop thread, in a loop turn, never inside `post`.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"

namespace platform {

class Worker {
public:
    virtual ~Worker() = default;
    // Runs `job` away from the loop thread, then `done` on the loop, unless `owner` is gone by then. `job` touches
    // nothing that the loop thread uses and writes no trace; whatever it captures stays alive until it has run.
    virtual void post(Owner owner, std::function<void()> job, std::function<void()> done) = 0;
};

// One thread that runs the jobs in the order posted. Destroying it waits for the job under way; jobs not yet
// started, and every `done` not yet run, are dropped.
class ThreadWorker : public Worker {
public:
    // The loop must outlive the worker.
    explicit ThreadWorker(Loop& loop);
    ThreadWorker(const ThreadWorker&) = delete;
    ThreadWorker& operator=(const ThreadWorker&) = delete;
    ~ThreadWorker() override;

    void post(Owner owner, std::function<void()> job, std::function<void()> done) override;
    // Waits until every job posted so far has run; their `done` still waits for a loop turn. Tests use it to know
    // when the worker is through, without sleeping.
    void waitIdle();

private:
    struct Task {
        Owner owner;
        std::function<void()> job;
        std::function<void()> done;
    };
    void run();
    // On the loop: runs the `done` of every finished job; answers whether jobs are still out.
    bool deliver();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> waiting_;
    std::vector<Task> finished_;
    bool busy_ = false;  // a job is running
    bool stopping_ = false;
    std::size_t out_ = 0;  // loop thread only: posted and not yet delivered
    Connection poller_;
    std::thread thread_;
};

}  // namespace platform
