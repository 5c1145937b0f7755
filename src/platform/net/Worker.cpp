/*
 * Runs posted jobs one at a time on a background thread and finishes them on the loop thread. A
 * task moves from waiting_ to finished_, where deliver, called as the loop's poller, picks it up.
 * mutex_ guards both queues and both flags.
 */
#include "platform/net/Worker.h"

#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"

namespace platform {

ThreadWorker::ThreadWorker(Loop& loop) {
    poller_ = loop.addPoller([this] { return deliver(); });
    thread_ = std::thread([this] { run(); });
}

ThreadWorker::~ThreadWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    thread_.join();
    poller_.disconnect();
}

void ThreadWorker::post(Owner owner, std::function<void()> job, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(Task{std::move(owner), std::move(job), std::move(done)});
    }
    ++out_;
    wake_.notify_one();
}

void ThreadWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (waiting_.empty() && !busy_) || stopping_; });
}

void ThreadWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The condition is tested under the lock before sleeping, so a task posted before this
        // wait is not missed.
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) break;
        Task task = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        // The job runs unlocked, so post and deliver need not wait for it.
        lock.unlock();
        // No trace from here: traces belong to the loop thread. A job that throws still gets its `done`.
        try {
            task.job();
        } catch (...) {
        }
        task.job = nullptr;  // what the job held goes now, on this thread
        lock.lock();
        busy_ = false;
        finished_.push_back(std::move(task));
        if (waiting_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

bool ThreadWorker::deliver() {
    std::vector<Task> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that each `done` runs without the lock and may itself call post.
        ready.swap(finished_);
    }
    // Subtracted before the handlers run, so that jobs they post count in the answer; tasks whose
    // owner is gone are counted off too.
    out_ -= ready.size();
    for (Task& task : ready) {
        if (task.owner.expired()) continue;
        runHandler("worker", task.done);
    }
    return out_ > 0;
}

}  // namespace platform
