/*
 * Runs delayed calls on a clock that moves only through advance. calls_ orders them by due time
 * and then by id, while dueOf_ finds the due time for cancel, so both maps must change together.
 */
#include "server/core/Clock.h"

#include <algorithm>

namespace server::core {

TimerId VirtualClock::callLater(Seconds delay, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const Seconds due = now_ + std::max(delay, 0.0);
    calls_.emplace(std::make_pair(due, id), std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

bool VirtualClock::cancel(TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return false;
    calls_.erase({it->second, id});
    dueOf_.erase(it);
    return true;
}

void VirtualClock::advance(Seconds seconds) {
    const Seconds until = now_ + std::max(seconds, 0.0);
    while (!calls_.empty() && calls_.begin()->first.first <= until) {
        auto first = calls_.begin();
        now_ = std::max(now_, first->first.first);
        // The entry leaves both maps before fn runs, so fn may itself arm or cancel calls.
        auto fn = std::move(first->second);
        dueOf_.erase(first->first.second);
        calls_.erase(first);
        fn();
    }
    now_ = until;
}

}  // namespace server::core
