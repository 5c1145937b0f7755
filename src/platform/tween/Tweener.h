#pragma once
// Tweens of display properties and of glow filters, and delayed calls, on the loop.
//
// A tween moves the named properties of its target from their values when it starts (after its delay) to the
// given values over its duration, then calls its completion. A new tween of a property that another tween of the
// same target is moving takes the property over. Tweens and delayed calls hold their target or owner weakly and
// are dropped, without a call, once it is gone. `killAll` stops every tween and cancels every pending delayed call
// without completing any; timers are not touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/display/DisplayObject.h"
#include "platform/tween/Ease.h"

namespace platform {

// The properties to move; what is left empty stays as it is. The empty braces let callers name only the fields they
// want (`{.x = 10, .alpha = 0}`) without -Wextra complaining about the others.
struct TweenProps {
    std::optional<double> x{}, y{}, scaleX{}, scaleY{}, rotation{}, alpha{}, width{}, height{};
};

struct GlowProps {
    std::optional<double> alpha{}, blurX{}, blurY{}, strength{};
    std::optional<Rgb> color{};
};

struct TweenOptions {
    ease::Fn ease = ease::linear;
    Seconds delay = 0;
    std::function<void()> onComplete{};
    std::function<void()> onUpdate{};
};

// Identifies a tween or a delayed call of a Tweener; 0 is never used.
using TweenId = std::uint64_t;

class Tweener {
public:
    explicit Tweener(Loop& loop);
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;
    ~Tweener();

    Loop& loop() const { return loop_; }

    TweenId to(const std::shared_ptr<DisplayObject>& target, Seconds duration, TweenProps props,
               TweenOptions options = {});
    // Starts at `from` (set at once, or when the delay ends) and goes to the values the target has now.
    TweenId from(const std::shared_ptr<DisplayObject>& target, Seconds duration, TweenProps from,
                 TweenOptions options = {});
    // Tweens the glow filter at `index` of the target's filters. Missing filters are added invisible (alpha 0), the
    // one at `index` in the tween's colour, so that a glow fades in rather than changing hue on the way.
    TweenId glowTo(const std::shared_ptr<DisplayObject>& target, Seconds duration, GlowProps props, int index = 0,
                   TweenOptions options = {});
    // Tweens any value: `apply` gets the eased value from `start` to `end` on every step.
    TweenId value(const Owner& owner, Seconds duration, double start, double end, std::function<void(double)> apply,
                  TweenOptions options = {});

    // Calls `fn` after `delay` seconds, unless cancelled, killed, or its owner is gone first.
    TweenId delayedCall(const Owner& owner, Seconds delay, std::function<void()> fn);
    TweenId delayedCall(Seconds delay, std::function<void()> fn);

    // Each answers whether something was stopped. Nothing is completed.
    bool kill(TweenId id);
    bool killTweensOf(const DisplayObject* target);
    bool killDelayedCallsTo(const Owner& owner);
    void killAll();

    // Whether the tween (waiting for its delay or moving) or the delayed call is still to come.
    bool active(TweenId id) const;
    // Whether a tween, waiting or moving, has `target` as its target or, for a value tween, its owner.
    bool isTweening(const DisplayObject* target) const;
    // Tweens waiting or moving; delayed calls are not counted.
    int runningCount() const;

private:
    struct Tween;
    TweenId start(std::unique_ptr<Tween> tween);
    void step();
    Tween* find(TweenId id) const;
    void begin(Tween& tween);
    void overwrite(const Tween& tween);
    // Applies the eased progress `p` (1 sets the end values exactly); answers false when the target is gone.
    bool apply(Tween& tween, double p);
    void finish(Tween& tween);
    void drop(Tween& tween);
    void sweep();
    // A cleared record for a new tween: a spare one when there is one.
    std::unique_ptr<Tween> fresh();
    bool moving() const;
    void forgetSpentCalls();

    Loop& loop_;
    TweenId nextId_ = 1;
    std::vector<std::unique_ptr<Tween>> tweens_;
    static constexpr std::size_t kSpareTweens = 64;
    std::vector<std::unique_ptr<Tween>> spare_;
    std::vector<std::unique_ptr<Tween>> retired_;  // kept between sweeps to save an allocation per sweep
    struct Pending {
        TweenId id;
        CallId call;
        Owner owner;
    };
    std::vector<Pending> calls_;
    // Above zero while tween callbacks run: tweens are then only marked dead, and freed once the callbacks are over.
    int depth_ = 0;
    // Kept as tweens begin and are dropped, so that the loop's frequent "are frames wanted" and the sweeps after
    // every step cost nothing while nothing changes.
    int moving_ = 0;                // tweens begun and not dead
    bool anyDead_ = false;          // dead tweens wait in `tweens_` for a sweep
    std::vector<Tween*> stepping_;  // kept between frames to save an allocation per frame
    Connection frames_;
    Lifetime lifetime_;
};

}  // namespace platform
