#include "server/net/AsioClock.h"

#include <algorithm>

namespace server::net {

AsioClock::AsioClock(boost::asio::io_context& io) : start_(std::chrono::steady_clock::now()), timer_(io) {}

AsioClock::~AsioClock() {
    *alive_ = false;
    timer_.cancel();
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
    const TimePoint due =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(delay, 0.0)));
    calls_.emplace(std::make_pair(due, id), std::move(fn));
    dueOf_.emplace(id, due);
    arm();
    return id;
}

bool AsioClock::cancel(core::TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return false;
    calls_.erase({it->second, id});
    dueOf_.erase(it);
    // The timer stays armed: if it was for this call, it finds nothing due and arms for the next.
    return true;
}

void AsioClock::arm() {
    if (calls_.empty()) return;
    const TimePoint first = calls_.begin()->first.first;
    if (waiting_ && armedFor_ <= first) return;
    waiting_ = true;
    armedFor_ = first;
    const std::uint64_t generation = ++generation_;
    timer_.expires_at(first);
    timer_.async_wait([this, generation, alive = std::weak_ptr<bool>(alive_)](const auto& ec) {
        if (alive.expired() || generation != generation_) return;
        waiting_ = false;
        if (!ec) fire();
        arm();
    });
}

void AsioClock::fire() {
    // Only calls armed before this turn run in it: one armed by a call, even for now, waits for the next turn, so
    // that a call that keeps arming itself cannot hold the io_context.
    const TimePoint now = std::chrono::steady_clock::now();
    const core::TimerId armedBefore = nextId_;
    for (auto it = calls_.begin(); it != calls_.end() && it->first.first <= now;) {
        if (it->first.second >= armedBefore) {
            ++it;
            continue;
        }
        auto fn = std::move(it->second);
        dueOf_.erase(it->first.second);
        calls_.erase(it);
        fn();
        it = calls_.begin();  // the call may have cancelled or armed others
    }
}

}  // namespace server::net
