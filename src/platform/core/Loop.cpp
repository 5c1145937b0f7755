#include "platform/core/Loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <stdexcept>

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
    const double micros = s * kMicrosPerSecond;
    if (!(micros < 0x1p62)) return static_cast<Micros>(std::llround(micros));
    // Halves away from zero, as llround does, without the library call that every advance and delayed call made:
    // the fraction left after cutting off the whole part is exact.
    auto whole = static_cast<Micros>(micros);
    if (micros - static_cast<double>(whole) >= 0.5) ++whole;
    return whole;
}

Loop::Micros Loop::realMicros() const {
    return steadyMicros() - realStart_;
}

// [SECTION] Delayed calls

namespace {
// The heap's order: the latest comes first in std::push_heap's sense, so that the front is the earliest.
struct Later {
    template <typename D>
    bool operator()(const D& a, const D& b) const {
        return a.at != b.at ? a.at > b.at : a.id > b.id;
    }
};
}  // namespace

CallId Loop::arm(Micros due, std::function<void()> fn, const Owner* owner) {
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (slots_.size() > kSlotMask) throw std::length_error("too many pending calls");
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const CallId id = (nextArming_++ << kSlotBits) | slot;
    Call& call = slots_[slot];
    call.fn = std::move(fn);
    call.id = id;
    call.owned = owner != nullptr;
    if (owner) call.owner = *owner;
    queue_.push_back({due, id});
    std::push_heap(queue_.begin(), queue_.end(), Later{});
    ++liveCalls_;
    return id;
}

CallId Loop::callLater(Seconds delay, std::function<void()> fn) {
    return arm(nowMicros() + toMicros(delay), std::move(fn), nullptr);
}

CallId Loop::callLater(const Owner& owner, Seconds delay, std::function<void()> fn) {
    return arm(nowMicros() + toMicros(delay), std::move(fn), &owner);
}

Loop::Call Loop::take(CallId id) {
    const auto slot = static_cast<std::uint32_t>(id & kSlotMask);
    Call call = std::move(slots_[slot]);
    Call& left = slots_[slot];
    left.fn = nullptr;
    left.owner.reset();
    left.id = 0;
    freeSlots_.push_back(slot);
    --liveCalls_;
    return call;
}

bool Loop::cancel(CallId id) {
    if (!live(id)) return false;
    // What the call holds is let go only once the loop's books are straight: its destructors may arm or cancel.
    const Call dropped = take(id);
    if (queue_.size() > 2 * liveCalls_ + 64) compactQueue();
    return true;
}

bool Loop::pending(CallId id) const {
    return live(id);
}

void Loop::dropStaleFront() const {
    while (!queue_.empty() && !live(queue_.front().id)) {
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        queue_.pop_back();
    }
}

void Loop::compactQueue() {
    std::erase_if(queue_, [this](const Due& d) { return !live(d.id); });
    std::make_heap(queue_.begin(), queue_.end(), Later{});
}

std::optional<Loop::Micros> Loop::nextCallAt() const {
    dropStale();
    if (queue_.empty()) return std::nullopt;
    return queue_.front().at;
}

// [SECTION] Frames

Connection Loop::onFrame(std::function<void()> fn, std::function<bool()> wanted) {
    const bool always = !wanted;
    auto listener = std::make_shared<FrameListener>(FrameListener{std::move(fn), std::move(wanted), true});
    frameListeners_.push_back(listener);
    if (always) ++alwaysWanting_;
    std::weak_ptr<FrameListener> weak = listener;
    std::weak_ptr<Loop*> weakSelf = self_;
    return Connection([weak, weakSelf, always] {
        auto l = weak.lock();
        auto self = weakSelf.lock();
        if (!l || !self || !l->alive) return;
        l->alive = false;
        (*self)->anyDead_ = true;
        if (always) --(*self)->alwaysWanting_;
    });
}

bool Loop::framesWanted() const {
    if (frameRequested_ || alwaysWanting_ > 0) return true;
    for (const auto& l : frameListeners_) {
        if (l->alive && l->wanted && l->wanted()) return true;
    }
    return false;
}

namespace {
// The next frame slot once the clock has left the slot figured after the last frame, or before that slot is figured.
[[gnu::noinline]] std::int64_t figureNextFrameAt(std::int64_t now, std::int64_t lastFrameAt,
                                                 std::int64_t& slotAfterLastFrame) {
    if (slotAfterLastFrame == 0) slotAfterLastFrame = frameTime(frameIndexAtOrAfter(lastFrameAt + 1));
    if (now <= slotAfterLastFrame) return slotAfterLastFrame;
    const std::int64_t after = std::max(now, lastFrameAt + 1);
    return frameTime(frameIndexAtOrAfter(after));
}
}  // namespace

Loop::Micros Loop::nextFrameAt() const {
    // The slot after the last frame is figured once per frame; the clock has passed it only when frames were not
    // wanted for a while.
    const Micros now = nowMicros();
    if (slotAfterLastFrame_ != 0 && now <= slotAfterLastFrame_) return slotAfterLastFrame_;
    return figureNextFrameAt(now, lastFrameAt_, slotAfterLastFrame_);
}

void Loop::runFrame() {
    frameRequested_ = false;
    lastFrameAt_ = nowMicros();
    slotAfterLastFrame_ = 0;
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
        const Due due = queue_.front();
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        queue_.pop_back();
        if (clock_ == Clock::Virtual) virtualNow_ = std::max(virtualNow_, due.at);
        Call call = take(due.id);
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
        // A loop with nothing to poll, the offline game's, skips the walk; it still lets go of listeners that went.
        if (!pollers_.empty() || anyDead_) {
            runPolls();
        } else {
            pollsBusy_ = false;
        }
        if (!runNext(target)) break;
    }
    virtualNow_ = std::max(virtualNow_, target);
}

int Loop::runDue() {
    runPolls();
    const Micros limit = nowMicros();
    // Calls armed while this turn runs wait for the next turn, so that a chain of zero-delay calls cannot hold the
    // loop; one frame at most per turn.
    const std::uint64_t firstNew = nextArming_;
    int ran = 0;
    {
        // Calls armed during this turn that fall due by now are set aside and queued again at the end, even when a
        // call throws.
        std::vector<Due> armedThisTurn;
        struct Requeue {
            Loop& loop;
            std::vector<Due>& due;
            ~Requeue() {
                for (const Due& d : due) {
                    if (!loop.live(d.id)) continue;
                    loop.queue_.push_back(d);
                    std::push_heap(loop.queue_.begin(), loop.queue_.end(), Later{});
                }
            }
        } requeue{*this, armedThisTurn};
        while (true) {
            dropStale();
            if (queue_.empty() || queue_.front().at > limit) break;
            const Due due = queue_.front();
            std::pop_heap(queue_.begin(), queue_.end(), Later{});
            queue_.pop_back();
            if ((due.id >> kSlotBits) >= firstNew) {
                armedThisTurn.push_back(due);
                continue;
            }
            Call call = take(due.id);
            ++ran;
            if (call.owned && call.owner.expired()) continue;
            call.fn();
        }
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
