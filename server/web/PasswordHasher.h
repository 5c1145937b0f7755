#pragma once
// argon2id hashing off the io_context: a fixed set of worker threads takes the jobs of a bounded queue and posts each
// result back to the io_context, so that a login never stalls a table. The workers run only when nothing else wants
// the core (SCHED_IDLE): a table's relay always goes first, and logins take what is left. A full queue refuses the job
// at once (the caller answers 503). Results for a hasher that is gone are dropped.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>

namespace web {

struct Argon2Cost {
    std::uint32_t memoryKiB = 19 * 1024;
    std::uint32_t passes = 2;
    std::uint32_t lanes = 1;
};

class PasswordHasher {
public:
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kHashBytes = 32;

    PasswordHasher(boost::asio::io_context& io, Argon2Cost cost, int workers = 2, std::size_t queueLimit = 64);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // Each answers false, and never calls `done`, when the queue is full. `done` runs on the io_context.
    bool hash(std::string password, std::function<void(std::string encoded)> done);
    // An empty or broken `encoded` verifies as false after the same work as a real one, so that an unknown account
    // costs as much time as a known one.
    bool verify(std::string encoded, std::string password, std::function<void(bool)> done);

    // The encoded hash, computed on the calling thread (tests and tools).
    std::string hashNow(const std::string& password) const;
    bool verifyNow(const std::string& encoded, const std::string& password) const;

private:
    bool enqueue(std::function<std::function<void()>()> job);
    void work();

    boost::asio::io_context& io_;
    Argon2Cost cost_;
    std::size_t queueLimit_;
    std::string dummy_;  // what an unknown account is verified against
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<std::function<void()>()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace web
