#pragma once
// Threads that draw the bands of a large picture beside the thread that rasterizes it.
//
// The asking thread hands out the bands and takes each one back in order (the picture is built top to bottom);
// a few helper threads draw them, each into a canvas of its own, ahead of the one taken, and the asking thread
// draws the next band itself when no helper has started it yet. What a band holds depends on nothing but its rows,
// so the picture comes out the same pixel for pixel whoever drew which band. Only pure pixel work runs on the
// helpers: the display tree, the loop and the text engine stay on their one thread.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/Raster.h"

namespace platform {

class BandHelpers {
public:
    // Draws band `band` into a cleared canvas of `bandRows` rows.
    using Draw = std::function<void(int band, Canvas& canvas)>;
    // Takes a drawn band, on the asking thread, in order.
    using Take = std::function<void(int band, const Canvas& canvas)>;

    // The helpers of the process: one less than the cores, at most three; none on a single core.
    static BandHelpers& shared();

    explicit BandHelpers(int threads);
    ~BandHelpers();
    BandHelpers(const BandHelpers&) = delete;
    BandHelpers& operator=(const BandHelpers&) = delete;

    int threads() const { return static_cast<int>(threads_.size()); }
    // Draws `bands` bands of `width` by `bandRows` pixels on the helpers and hands each to `take` in order; with no
    // helpers, draws them here. An exception thrown by `draw` comes out of `run` once every helper has let go.
    // One job runs at a time: neither `draw` nor `take` may start another on the same helpers.
    void run(int bands, int width, int bandRows, const Draw& draw, const Take& take);
    // The same on the calling thread alone, one canvas for every band.
    static void runHere(int bands, int width, int bandRows, const Draw& draw, const Take& take);
    // Calls `work(from, to)` for the bands of `bandRows` rows that cover rows `first` to `end` - 1, on the helpers,
    // in no set order, and returns when all are done: for work on disjoint rows of one buffer.
    void rows(int first, int end, int bandRows, const std::function<void(int from, int to)>& work);

private:
    struct Slot {
        Canvas canvas{0, 0};  // made by the helper that first draws into it
        int band = -1;        // the band it holds or is being drawn with; -1 when free
        bool drawn = false;
    };

    void work();
    bool claimable() const;
    // Hands out the next band and draws it, without the lock while drawing; `helper` on the helper threads.
    void drawNext(std::unique_lock<std::mutex>& lock, bool helper);

    std::mutex oneJob_;  // one job at a time, whoever asks
    std::mutex mutex_;
    std::condition_variable helpersWake_;  // a job came, a slot was freed, or the helpers stop
    std::condition_variable bandDrawn_;    // a band was drawn, or a helper let go of the job
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    // The job under way.
    const Draw* draw_ = nullptr;
    int bands_ = 0;
    int width_ = 0, bandRows_ = 0;
    int next_ = 0;  // the next band to hand out
    int busy_ = 0;  // helpers drawing a band
    // What the asking thread waits for: a band, no helper drawing, or nothing.
    static constexpr int kAwaitingNothing = -1, kAwaitingIdle = -2;
    int awaited_ = kAwaitingNothing;
    std::vector<Slot> slots_;
    std::exception_ptr failure_;
};

}  // namespace platform
