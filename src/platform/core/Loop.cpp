#include "platform/core/Loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace platform {

namespace {
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// Polls with work in flight are looked at again this soon.
constexpr std::int64_t kBusyPollMicros = 4'000;

std::int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Frame k starts at k/60 s exactly, so that sixty frames make one second.
std::int64_t frameTime(std::int64_t k) {
    return k * kMicrosPerSecond / Loop::kFrameRate;
}
std::int64_t frameIndexAtOrAfter(std::int64_t t) {
    std::int64_t k = t * Loop::kFrameRate / kMicrosPerSecond;
    while (frameTime(k) < t) ++k;
    return k;
}

// Counts a walk of listeners for as long as it lasts, even if a listener throws.
class Walk {
public:
    explicit Walk(int& depth) : depth_(depth) { ++depth_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { --depth_; }

private:
    int& depth_;
};
}  // namespace

Loop::Loop(Clock clock) : clock_(clock), realStart_(steadyMicros()) {}

Loop::~Loop() = default;

Loop::Micros Loop::toMicros(Seconds s) {
    if (!(s > 0)) return 0;  // negative and NaN delays mean "as soon as possible"
    return static_cast<Micros>(std::llround(s * kMicrosPerSecond));
}

Loop::Micros Loop::nowMicros() const {
    return clock_ == Clock::Virtual ? virtualNow_ : steadyMicros() - realStart_;
}

Seconds Loop::now() const {
    return static_cast<Seconds>(nowMicros()) / kMicrosPerSecond;
}

// [SECTION] Delayed calls

namespace {
// Arms `call`: ids only grow, so the new id goes at the end of `dueOf`, and a call armed for the latest time so far
// (most are) at the end of `calls`.
template <typename Calls, typename DueOf, typename Call>
CallId arm(Calls& calls, DueOf& dueOf, CallId id, std::int64_t due, Call call) {
    const auto key = std::make_pair(due, id);
    const auto hint = !calls.empty() && std::prev(calls.end())->first < key ? calls.end() : calls.upper_bound(key);
    calls.emplace_hint(hint, key, std::move(call));
    dueOf.emplace_hint(dueOf.end(), id, due);
    return id;
}
}  // namespace

CallId Loop::callLater(Seconds delay, std::function<void()> fn) {
    return arm(calls_, dueOf_, nextId_++, nowMicros() + toMicros(delay), Call{std::move(fn), {}, false});
}

CallId Loop::callLater(const Owner& owner, Seconds delay, std::function<void()> fn) {
    return arm(calls_, dueOf_, nextId_++, nowMicros() + toMicros(delay), Call{std::move(fn), owner, true});
}

bool Loop::cancel(CallId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return false;
    calls_.erase({it->second, id});
    dueOf_.erase(it);
    return true;
}

bool Loop::pending(CallId id) const {
    return dueOf_.contains(id);
}

std::optional<Loop::Micros> Loop::nextCallAt() const {
    if (calls_.empty()) return std::nullopt;
    return calls_.begin()->first.first;
}

// [SECTION] Frames

Connection Loop::onFrame(std::function<void()> fn, std::function<bool()> wanted) {
    auto listener = std::make_shared<FrameListener>(FrameListener{std::move(fn), std::move(wanted), true});
    frameListeners_.push_back(listener);
    std::weak_ptr<FrameListener> weak = listener;
    std::weak_ptr<Loop*> weakSelf = self_;
    return Connection([weak, weakSelf] {
        auto l = weak.lock();
        auto self = weakSelf.lock();
        if (!l || !self) return;
        l->alive = false;
        (*self)->anyDead_ = true;
    });
}

bool Loop::framesWanted() const {
    if (frameRequested_) return true;
    for (const auto& l : frameListeners_) {
        if (!l->alive) continue;
        if (!l->wanted || l->wanted()) return true;
    }
    return false;
}

Loop::Micros Loop::nextFrameAt() const {
    const Micros after = std::max(nowMicros(), lastFrameAt_ + 1);
    return frameTime(frameIndexAtOrAfter(after));
}

void Loop::runFrame() {
    frameRequested_ = false;
    lastFrameAt_ = nowMicros();
    ++frameCount_;
    compact();
    // Listeners connected during the frame wait for the next one. A listener may be moved by a reallocation of the
    // vector while it runs, but the record it points to is never freed during the walk.
    const Walk walk(walking_);
    const std::size_t count = frameListeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        FrameListener& l = *frameListeners_[i];
        if (l.alive) l.fn();
    }
}

void Loop::compact() {
    if (walking_ > 0 || !anyDead_) return;
    std::erase_if(frameListeners_, [](const auto& l) { return !l->alive; });
    std::erase_if(pollers_, [](const auto& p) { return !p->alive; });
    anyDead_ = false;
}

// [SECTION] Polls

Connection Loop::addPoller(std::function<bool()> poll) {
    auto poller = std::make_shared<Poller>(Poller{std::move(poll), true});
    pollers_.push_back(poller);
    std::weak_ptr<Poller> weak = poller;
    std::weak_ptr<Loop*> weakSelf = self_;
    return Connection([weak, weakSelf] {
        auto p = weak.lock();
        auto self = weakSelf.lock();
        if (!p || !self) return;
        p->alive = false;
        (*self)->anyDead_ = true;
    });
}

bool Loop::runPolls() {
    compact();
    // Walked like the frame listeners: pollers added during the walk wait for the next turn.
    const Walk walk(walking_);
    bool busy = false;
    const std::size_t count = pollers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Poller& p = *pollers_[i];
        if (p.alive && p.poll()) busy = true;
    }
    pollsBusy_ = busy;
    return busy;
}

// [SECTION] Running

bool Loop::runNext(Micros limit) {
    const auto callAt = nextCallAt();
    const bool wantFrame = framesWanted();
    const Micros frameAt = wantFrame ? nextFrameAt() : 0;

    // Calls due at the same instant as a frame run before it.
    const bool callFirst = callAt && (!wantFrame || *callAt <= frameAt);
    if (callFirst) {
        if (*callAt > limit) return false;
        auto it = calls_.begin();
        if (clock_ == Clock::Virtual) virtualNow_ = std::max(virtualNow_, it->first.first);
        Call call = std::move(it->second);
        dueOf_.erase(it->first.second);
        calls_.erase(it);
        if (call.owned && call.owner.expired()) return true;
        call.fn();
        return true;
    }
    if (wantFrame) {
        if (frameAt > limit) return false;
        if (clock_ == Clock::Virtual) virtualNow_ = std::max(virtualNow_, frameAt);
        runFrame();
        return true;
    }
    return false;
}

void Loop::advance(Seconds seconds) {
    const Micros target = virtualNow_ + toMicros(seconds);
    while (true) {
        runPolls();
        if (!runNext(target)) break;
    }
    virtualNow_ = std::max(virtualNow_, target);
}

int Loop::runDue() {
    runPolls();
    const Micros limit = nowMicros();
    // Calls armed while this turn runs wait for the next turn, so that a chain of zero-delay calls cannot hold the
    // loop; one frame at most per turn.
    const CallId firstNew = nextId_;
    int ran = 0;
    while (!calls_.empty()) {
        auto it = calls_.begin();
        if (it->first.first > limit || it->first.second >= firstNew) {
            // The earliest is not runnable; look for an older one due at the same time.
            bool found = false;
            for (auto j = calls_.begin(); j != calls_.end() && j->first.first <= limit; ++j) {
                if (j->first.second < firstNew) {
                    it = j;
                    found = true;
                    break;
                }
            }
            if (!found) break;
        }
        Call call = std::move(it->second);
        dueOf_.erase(it->first.second);
        calls_.erase(it);
        ++ran;
        if (call.owned && call.owner.expired()) continue;
        call.fn();
    }
    // A frame is due once the clock has entered a frame slot that has had no frame yet; the clock never sits
    // exactly on a slot's start, so comparing with the next slot would never run one.
    const Micros now = nowMicros();
    if (framesWanted() && frameTime(now * kFrameRate / kMicrosPerSecond) > lastFrameAt_) {
        runFrame();
        ++ran;
    }
    return ran;
}

std::optional<Seconds> Loop::nextDue() const {
    std::optional<Micros> next = nextCallAt();
    if (framesWanted()) {
        const Micros f = nextFrameAt();
        next = next ? std::min(*next, f) : f;
    }
    if (pollsBusy_) {
        const Micros p = nowMicros() + kBusyPollMicros;
        next = next ? std::min(*next, p) : p;
    }
    if (!next) return std::nullopt;
    return static_cast<Seconds>(*next) / kMicrosPerSecond;
}

}  // namespace platform
