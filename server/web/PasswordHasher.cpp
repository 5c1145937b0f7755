/*
 * Runs argon2id on worker threads and brings each result back to the io_context. hash and verify
 * wrap the work in a job; a worker runs it and gets a second closure, which is posted and calls
 * `done`. The mutex guards the queue and the stop flag, while cost_ and dummy_ stay unchanged once
 * the workers start and need none.
 */
#include "server/web/PasswordHasher.h"

#include <argon2.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <sched.h>

#include <boost/asio/post.hpp>

namespace web {

PasswordHasher::PasswordHasher(boost::asio::io_context& io, Argon2Cost cost, int workers, std::size_t queueLimit)
    : io_(io), cost_(cost), queueLimit_(queueLimit) {
    // Made before a worker starts, because verifyNow reads it without a lock. It uses cost_, so
    // checking it takes the work of checking a hash made here.
    dummy_ = hashNow("an account that does not exist");
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

// Queued jobs are dropped without calling `done`; a running one is waited for and still posts to
// io_, so io_ must outlive the hasher. alive_ is a plain bool, so this must not overlap with a
// posted result.
PasswordHasher::~PasswordHasher() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

std::string PasswordHasher::hashNow(const std::string& password) const {
    unsigned char salt[kSaltBytes];
    // An empty string reports failure, and hash passes it on to `done`.
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    const std::size_t length =
        argon2_encodedlen(cost_.passes, cost_.memoryKiB, cost_.lanes, kSaltBytes, kHashBytes, Argon2_id);
    std::string encoded(length, '\0');
    if (argon2id_hash_encoded(cost_.passes, cost_.memoryKiB, cost_.lanes, password.data(), password.size(), salt,
                              kSaltBytes, kHashBytes, encoded.data(), encoded.size()) != ARGON2_OK)
        return {};
    // The length from argon2 counts the closing NUL, which is cut off here.
    encoded.resize(encoded.find('\0'));
    return encoded;
}

bool PasswordHasher::verifyNow(const std::string& encoded, const std::string& password) const {
    const bool usable = encoded.starts_with("$argon2id$");
    const std::string& against = usable ? encoded : dummy_;
    const bool ok = argon2id_verify(against.c_str(), password.data(), password.size()) == ARGON2_OK;
    return usable && ok;
}

bool PasswordHasher::enqueue(std::function<std::function<void()>()> job) {
    {
        std::lock_guard lock(mutex_);
        // Running jobs do not count: by default 64 may wait while 2 run.
        if (stopping_ || jobs_.size() >= queueLimit_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

bool PasswordHasher::hash(std::string password, std::function<void(std::string)> done) {
    return enqueue([this, password = std::move(password), done = std::move(done)]() mutable {
        return std::function<void()>([encoded = hashNow(password), done = std::move(done)] { done(encoded); });
    });
}

bool PasswordHasher::verify(std::string encoded, std::string password, std::function<void(bool)> done) {
    return enqueue([this, encoded = std::move(encoded), password = std::move(password), done = std::move(done)] {
        return std::function<void()>([ok = verifyNow(encoded, password), done = done] { done(ok); });
    });
}

void PasswordHasher::work() {
    // Hashing yields to everything else on the core: a table's relay preempts it at once.
    sched_param idle{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
    for (;;) {
        std::function<std::function<void()>()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run without the lock, so callers can queue during a slow hash.
        auto result = job();
        boost::asio::post(io_, [alive = alive_, result = std::move(result)] {
            if (*alive) result();
        });
    }
}

}  // namespace web
