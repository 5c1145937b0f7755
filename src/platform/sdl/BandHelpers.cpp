#include "platform/sdl/BandHelpers.h"

#include <algorithm>

namespace platform {

namespace {

// Bands drawn ahead of the one taken, per helper: enough that no helper waits on a slot while the asking thread
// takes a band, few enough that the bands' canvases stay small beside the picture.
constexpr int kSlotsPerHelper = 2;
constexpr int kMostHelpers = 3;

void clear(Canvas& canvas) {
    if (canvas.width() <= 0 || canvas.height() <= 0) return;  // a `rows` job's
    std::fill(canvas.row(0), canvas.row(0) + static_cast<std::size_t>(canvas.width()) * canvas.height(), 0u);
}

}  // namespace

BandHelpers& BandHelpers::shared() {
    static BandHelpers helpers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, kMostHelpers));
    return helpers;
}

BandHelpers::BandHelpers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

BandHelpers::~BandHelpers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    helpersWake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool BandHelpers::claimable() const {
    return draw_ && next_ < bands_ && slots_[next_ % slots_.size()].band < 0;
}

void BandHelpers::drawNext(std::unique_lock<std::mutex>& lock, bool helper) {
    const int band = next_++;
    Slot& slot = slots_[band % slots_.size()];
    slot.band = band;
    const Draw& draw = *draw_;
    ++busy_;
    lock.unlock();
    std::exception_ptr failed;
    try {
        if (slot.canvas.width() == width_ && slot.canvas.height() == bandRows_) {
            clear(slot.canvas);
        } else {
            slot.canvas = Canvas(width_, bandRows_);
        }
        draw(band, slot.canvas);
    } catch (...) {
        failed = std::current_exception();
    }
    lock.lock();
    // The accumulator a helper grew for this job goes back once the job has no band left to hand out.
    if (helper && next_ >= bands_) {
        lock.unlock();
        releaseCoverageBuffer();
        lock.lock();
    }
    --busy_;
    slot.drawn = true;
    if (failed && !failure_) failure_ = failed;
    // Only the asking thread waits here, and only for one band or for the helpers to let go: waking it for any
    // other band would cost a system call and a switch for nothing.
    if (band == awaited_ || failed || (awaited_ == kAwaitingIdle && busy_ == 0)) bandDrawn_.notify_one();
}

void BandHelpers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        helpersWake_.wait(lock, [this] { return stopping_ || claimable(); });
        if (stopping_) return;
        drawNext(lock, true);
    }
}

void BandHelpers::run(int bands, int width, int bandRows, const Draw& draw, const Take& take) {
    if (bands <= 0) return;
    if (threads_.empty()) return runHere(bands, width, bandRows, draw, take);
    const std::lock_guard job(oneJob_);
    {
        std::lock_guard lock(mutex_);
        slots_.clear();
        const int slots = std::min(bands, kSlotsPerHelper * threads());
        slots_.resize(slots);
        draw_ = &draw;
        bands_ = bands;
        width_ = width;
        bandRows_ = bandRows;
        next_ = 0;
        failure_ = nullptr;
    }
    helpersWake_.notify_all();
    std::exception_ptr failed;
    for (int band = 0; band < bands; ++band) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            Slot& s = slots_[band % slots_.size()];
            // A band no helper has started yet is drawn here rather than waited for: a small job is done before
            // the helpers are even awake.
            if (!failure_ && next_ == band && claimable()) drawNext(lock, false);
            awaited_ = band;
            bandDrawn_.wait(lock, [&] { return failure_ || (s.band == band && s.drawn); });
            awaited_ = kAwaitingNothing;
            if (failure_) break;
            slot = &s;
        }
        // Until it is freed below, no helper touches the slot.
        try {
            take(band, slot->canvas);
        } catch (...) {
            failed = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            slot->band = -1;
            slot->drawn = false;
            if (failed) break;
        }
        // The freed slot lets one more band be handed out.
        helpersWake_.notify_one();
    }
    std::unique_lock lock(mutex_);
    draw_ = nullptr;
    awaited_ = kAwaitingIdle;
    bandDrawn_.wait(lock, [this] { return busy_ == 0; });
    awaited_ = kAwaitingNothing;
    slots_.clear();
    if (!failed) failed = failure_;
    failure_ = nullptr;
    lock.unlock();
    if (failed) std::rethrow_exception(failed);
}

void BandHelpers::runHere(int bands, int width, int bandRows, const Draw& draw, const Take& take) {
    Canvas canvas(width, bandRows);
    for (int band = 0; band < bands; ++band) {
        if (band > 0) clear(canvas);
        draw(band, canvas);
        take(band, canvas);
    }
}

void BandHelpers::rows(int first, int end, int bandRows, const std::function<void(int from, int to)>& work) {
    if (end <= first || bandRows <= 0) return;
    run((end - first + bandRows - 1) / bandRows, 0, 0,
        [&](int band, Canvas&) {
            const int from = first + band * bandRows;
            work(from, std::min(end, from + bandRows));
        },
        [](int, const Canvas&) {});
}

}  // namespace platform
