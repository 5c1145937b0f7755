#pragma once
// What an HTTP client owes its callers once a request has ended: the callback, delivered on the loop as a delayed
// call owned by the request's owner, behind a gate that cancelling closes. Both real clients keep their ended
// requests here until the callback has run, been cancelled or lost its owner.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/net/HttpClient.h"

namespace platform {

class HttpDeliveries {
public:
    explicit HttpDeliveries(Loop& loop) : loop_(loop) {}
    HttpDeliveries(const HttpDeliveries&) = delete;
    HttpDeliveries& operator=(const HttpDeliveries&) = delete;
    // Nothing delivered runs once the deliveries are gone.
    ~HttpDeliveries() { closeAll(); }

    // Runs `fn` on the loop, unless `owner` is gone or the gate `open` is closed first.
    void deliver(const std::shared_ptr<bool>& open, const Owner& owner, std::function<void()> fn) {
        loop_.callLater(owner, 0, [open, fn = std::move(fn)] {
            if (*open) fn();
        });
    }
    // Request `id` has ended; its callback waits behind `open`.
    void ended(HttpRequestId id, const std::shared_ptr<bool>& open, Owner owner) {
        waiting_[id] = Waiting{open, std::move(owner)};
    }
    // Closes the gate of request `id`: whether its callback was still to run, or nothing when the request is not
    // one of these.
    std::optional<bool> cancel(HttpRequestId id) {
        const auto it = waiting_.find(id);
        if (it == waiting_.end()) return std::nullopt;
        const bool live = it->second.live();
        if (auto open = it->second.open.lock()) *open = false;
        waiting_.erase(it);
        return live;
    }
    // Callbacks still to run.
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& [id, w] : waiting_) n += w.live() ? 1 : 0;
        return n;
    }
    // Forgets the requests whose callback has run or can no longer run.
    void prune() {
        std::erase_if(waiting_, [](const auto& entry) { return !entry.second.live(); });
    }
    void closeAll() {
        for (auto& [id, w] : waiting_)
            if (auto open = w.open.lock()) *open = false;
        waiting_.clear();
    }

private:
    struct Waiting {
        std::weak_ptr<bool> open;
        Owner owner;
        bool live() const {
            auto o = open.lock();
            return o && *o && !owner.expired();
        }
    };
    Loop& loop_;
    std::map<HttpRequestId, Waiting> waiting_;
};

}  // namespace platform
