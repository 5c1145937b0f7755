#include "server/net/AsioClock.h"

#include <algorithm>

namespace server::net {

AsioClock::AsioClock(boost::asio::io_context& io) : io_(io), start_(std::chrono::steady_clock::now()) {}

AsioClock::~AsioClock() {
    *alive_ = false;
    for (auto& [id, timer] : timers_) timer->cancel();
}

core::Seconds AsioClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int64_t AsioClock::epochSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

core::TimerId AsioClock::callLater(core::Seconds delay, std::function<void()> fn) {
    const core::TimerId id = nextId_++;
    auto timer = std::make_unique<boost::asio::steady_timer>(io_);
    timer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(delay, 0.0))));
    timer->async_wait([this, id, alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](const auto& ec) {
        if (ec || alive.expired()) return;
        // Cancelled after it fell due but before it ran: the entry is gone and the call is dropped.
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        timers_.erase(it);
        fn();
    });
    timers_.emplace(id, std::move(timer));
    return id;
}

bool AsioClock::cancel(core::TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    it->second->cancel();
    timers_.erase(it);
    return true;
}

}  // namespace server::net
