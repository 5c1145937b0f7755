#pragma once
// Counts events per key in a sliding window, in memory (a restart forgets them).

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace web {

class RateWindow {
public:
    RateWindow(int limit, std::int64_t windowSeconds) : limit_(limit), window_(windowSeconds) {}

    // Counts the event and answers true while the key stays within its limit; a refused event is not counted.
    bool allow(const std::string& key, std::int64_t now) {
        auto& times = events_[key];
        while (!times.empty() && times.front() <= now - window_) times.pop_front();
        if (static_cast<int>(times.size()) >= limit_) return false;
        times.push_back(now);
        if (events_.size() > 4096) forget(now);
        return true;
    }

private:
    void forget(std::int64_t now) {
        for (auto it = events_.begin(); it != events_.end();) {
            if (it->second.empty() || it->second.back() <= now - window_)
                it = events_.erase(it);
            else
                ++it;
        }
    }

    int limit_;
    std::int64_t window_;
    std::map<std::string, std::deque<std::int64_t>> events_;
};

}  // namespace web
