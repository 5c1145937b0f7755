// Index
// [SECTION] Properties      what a tween can move, read and written by name
// [SECTION] Tween           one tween's state
// [SECTION] Starting        to, from, glowTo, value, delayed calls
// [SECTION] Running         begin, overwrite, frame steps, the end
// [SECTION] Killing and queries

#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// [SECTION] Properties

namespace {

enum class Prop : std::uint8_t {
    X,
    Y,
    ScaleX,
    ScaleY,
    Rotation,
    Alpha,
    Width,
    Height,
    GlowAlpha,
    GlowBlurX,
    GlowBlurY,
    GlowStrength,
    GlowRed,
    GlowGreen,
    GlowBlue,
    Value,
};

struct Channel {
    Prop prop;
    double start = 0;
    double end = 0;
};

double read(const DisplayObject& o, Prop p) {
    switch (p) {
        case Prop::X:
            return o.x();
        case Prop::Y:
            return o.y();
        case Prop::ScaleX:
            return o.scaleX();
        case Prop::ScaleY:
            return o.scaleY();
        case Prop::Rotation:
            return o.rotation();
        case Prop::Alpha:
            return o.alpha();
        case Prop::Width:
            return o.width();
        case Prop::Height:
            return o.height();
        default:
            return 0;
    }
}

void write(DisplayObject& o, Prop p, double v) {
    switch (p) {
        case Prop::X:
            o.setX(v);
            break;
        case Prop::Y:
            o.setY(v);
            break;
        case Prop::ScaleX:
            o.setScaleX(v);
            break;
        case Prop::ScaleY:
            o.setScaleY(v);
            break;
        case Prop::Rotation:
            o.setRotation(v);
            break;
        case Prop::Alpha:
            o.setAlpha(v);
            break;
        case Prop::Width:
            o.setWidth(v);
            break;
        case Prop::Height:
            o.setHeight(v);
            break;
        default:
            break;
    }
}

int colourShift(Prop p) {
    return p == Prop::GlowRed ? 16 : p == Prop::GlowGreen ? 8 : 0;
}

double readGlow(const GlowFilter& f, Prop p) {
    switch (p) {
        case Prop::GlowAlpha:
            return f.alpha;
        case Prop::GlowBlurX:
            return f.blurX;
        case Prop::GlowBlurY:
            return f.blurY;
        case Prop::GlowStrength:
            return f.strength;
        case Prop::GlowRed:
        case Prop::GlowGreen:
        case Prop::GlowBlue:
            return static_cast<double>((f.color >> colourShift(p)) & 0xFF);
        default:
            return 0;
    }
}

void writeGlow(GlowFilter& f, Prop p, double v) {
    switch (p) {
        case Prop::GlowAlpha:
            f.alpha = v;
            break;
        case Prop::GlowBlurX:
            f.blurX = v;
            break;
        case Prop::GlowBlurY:
            f.blurY = v;
            break;
        case Prop::GlowStrength:
            f.strength = v;
            break;
        case Prop::GlowRed:
        case Prop::GlowGreen:
        case Prop::GlowBlue: {
            const int shift = colourShift(p);
            const auto byte = static_cast<Rgb>(std::clamp(std::lround(v), 0L, 255L));
            f.color = (f.color & ~(Rgb{0xFF} << shift)) | (byte << shift);
            break;
        }
        default:
            break;
    }
}

// The setters of these only store the value and mark the cached boxes stale: they call no listener, so a target
// that is alive when they start stays alive until they are done.
bool plain(Prop p) {
    return p == Prop::X || p == Prop::Y || p == Prop::ScaleX || p == Prop::ScaleY || p == Prop::Rotation ||
           p == Prop::Alpha;
}

bool allPlain(const std::vector<Channel>& channels) {
    return std::all_of(channels.begin(), channels.end(), [](const Channel& c) { return plain(c.prop); });
}

void addChannel(std::vector<Channel>& channels, Prop p, const std::optional<double>& v) {
    if (v) channels.push_back({p, 0, *v});
}

void fillChannels(std::vector<Channel>& c, const TweenProps& props) {
    addChannel(c, Prop::X, props.x);
    addChannel(c, Prop::Y, props.y);
    addChannel(c, Prop::ScaleX, props.scaleX);
    addChannel(c, Prop::ScaleY, props.scaleY);
    addChannel(c, Prop::Rotation, props.rotation);
    addChannel(c, Prop::Alpha, props.alpha);
    addChannel(c, Prop::Width, props.width);
    addChannel(c, Prop::Height, props.height);
}

void fillChannels(std::vector<Channel>& c, const GlowProps& props) {
    addChannel(c, Prop::GlowAlpha, props.alpha);
    addChannel(c, Prop::GlowBlurX, props.blurX);
    addChannel(c, Prop::GlowBlurY, props.blurY);
    addChannel(c, Prop::GlowStrength, props.strength);
    if (props.color) {
        for (Prop p : {Prop::GlowRed, Prop::GlowGreen, Prop::GlowBlue}) {
            c.push_back({p, 0, static_cast<double>((*props.color >> colourShift(p)) & 0xFF)});
        }
    }
}

Seconds sane(Seconds s) {
    return s > 0 ? s : 0;
}  // negative and NaN mean none

bool sameOwner(const Owner& a, const Owner& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// [SECTION] Tween

struct Tweener::Tween {
    enum class Kind { Props, Glow, Value };
    enum class Direction { To, From };

    TweenId id = 0;
    Kind kind = Kind::Props;
    Direction direction = Direction::To;
    std::weak_ptr<DisplayObject> target;
    const DisplayObject* targetAddress = nullptr;  // identity only, never followed
    // Set when every channel is plain: frames then write through it once `target` is seen alive, without a lock.
    DisplayObject* plainTarget = nullptr;
    Owner owner;  // a value tween's owner
    int filterIndex = 0;
    std::vector<Channel> channels;
    std::function<void(double)> applyValue;
    Seconds delay = 0;
    Seconds duration = 0;
    Seconds startTime = 0;
    ease::Fn ease = ease::linear;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    CallId call = 0;  // the pending begin call, then the end call
    bool begun = false;
    bool dead = false;

    // Back to a new record's state, keeping the channels' room.
    void clear() {
        id = 0;
        kind = Kind::Props;
        direction = Direction::To;
        target.reset();
        targetAddress = nullptr;
        plainTarget = nullptr;
        owner.reset();
        filterIndex = 0;
        channels.clear();
        applyValue = nullptr;
        delay = duration = startTime = 0;
        ease = ease::linear;
        onComplete = nullptr;
        onUpdate = nullptr;
        call = 0;
        begun = dead = false;
    }

    bool alive() const { return kind == Kind::Value ? !owner.expired() : !target.expired(); }
    bool isOf(const DisplayObject* o) const {
        if (kind == Kind::Value) return sameOwner(owner, o->weak_from_this());
        return targetAddress == o && !target.expired();
    }
    // The glow this tween works on, with the filters it needs added when they are missing.
    static void ensureGlow(std::vector<GlowFilter>& filters, const Tween& t) {
        while (static_cast<int>(filters.size()) <= t.filterIndex) {
            GlowFilter added;
            added.alpha = 0;
            if (static_cast<int>(filters.size()) == t.filterIndex) {
                for (const Channel& c : t.channels) {
                    if (c.prop >= Prop::GlowRed && c.prop <= Prop::GlowBlue) writeGlow(added, c.prop, c.end);
                }
            }
            filters.push_back(added);
        }
    }
};

Tweener::Tweener(Loop& loop) : loop_(loop) {
    // The frame listener and every loop call armed here end with this Tweener: the connection is a member, and the
    // destructor cancels the calls.
    frames_ = loop_.onFrame([this] { step(); }, [this] { return moving(); });
}

Tweener::~Tweener() {
    for (const auto& t : tweens_) {
        if (t->call) loop_.cancel(t->call);
    }
    for (const Pending& p : calls_) loop_.cancel(p.call);
}

// [SECTION] Starting

TweenId Tweener::to(const std::shared_ptr<DisplayObject>& target, Seconds duration, TweenProps props,
                    TweenOptions options) {
    auto t = fresh();
    t->target = target;
    t->targetAddress = target.get();
    fillChannels(t->channels, props);
    if (allPlain(t->channels)) t->plainTarget = target.get();
    t->duration = duration;
    t->delay = options.delay;
    t->ease = options.ease;
    t->onComplete = std::move(options.onComplete);
    t->onUpdate = std::move(options.onUpdate);
    return start(std::move(t));
}

TweenId Tweener::from(const std::shared_ptr<DisplayObject>& target, Seconds duration, TweenProps from,
                      TweenOptions options) {
    auto t = fresh();
    t->direction = Tween::Direction::From;
    t->target = target;
    t->targetAddress = target.get();
    fillChannels(t->channels, from);
    // The values given are where it starts; where it goes is where the target is now.
    for (Channel& c : t->channels) {
        c.start = c.end;
        c.end = target ? read(*target, c.prop) : 0;
    }
    if (allPlain(t->channels)) t->plainTarget = target.get();
    t->duration = duration;
    t->delay = options.delay;
    t->ease = options.ease;
    t->onComplete = std::move(options.onComplete);
    t->onUpdate = std::move(options.onUpdate);
    return start(std::move(t));
}

TweenId Tweener::glowTo(const std::shared_ptr<DisplayObject>& target, Seconds duration, GlowProps props, int index,
                        TweenOptions options) {
    auto t = fresh();
    t->kind = Tween::Kind::Glow;
    t->target = target;
    t->targetAddress = target.get();
    t->filterIndex = std::max(index, 0);
    fillChannels(t->channels, props);
    t->duration = duration;
    t->delay = options.delay;
    t->ease = options.ease;
    t->onComplete = std::move(options.onComplete);
    t->onUpdate = std::move(options.onUpdate);
    return start(std::move(t));
}

TweenId Tweener::value(const Owner& owner, Seconds duration, double start, double end,
                       std::function<void(double)> apply, TweenOptions options) {
    auto t = fresh();
    t->kind = Tween::Kind::Value;
    t->owner = owner;
    t->channels.push_back({Prop::Value, start, end});
    t->applyValue = std::move(apply);
    t->duration = duration;
    t->delay = options.delay;
    t->ease = options.ease;
    t->onComplete = std::move(options.onComplete);
    t->onUpdate = std::move(options.onUpdate);
    return this->start(std::move(t));
}

TweenId Tweener::start(std::unique_ptr<Tween> tween) {
    Tween& t = *tween;
    t.id = nextId_++;
    t.duration = sane(t.duration);
    t.delay = sane(t.delay);
    if (!t.ease) t.ease = ease::linear;
    tweens_.push_back(std::move(tween));
    if (t.delay > 0) {
        t.call = loop_.callLater(lifetime_.token(), t.delay, [this, id = t.id] {
            if (Tween* w = find(id)) {
                w->call = 0;
                begin(*w);
                sweep();
            }
        });
    } else {
        begin(t);
    }
    const TweenId id = t.id;
    sweep();  // a tween whose target is already gone goes at once
    return id;
}

TweenId Tweener::delayedCall(const Owner& owner, Seconds delay, std::function<void()> fn) {
    forgetSpentCalls();
    const TweenId id = nextId_++;
    // The destructor cancels the call, so `this` is never used after it.
    auto run = [this, id, fn = std::move(fn)] {
        std::erase_if(calls_, [id](const Pending& p) { return p.id == id; });
        fn();
    };
    calls_.push_back({id, loop_.callLater(owner, sane(delay), std::move(run)), owner});
    return id;
}

TweenId Tweener::delayedCall(Seconds delay, std::function<void()> fn) {
    forgetSpentCalls();
    const TweenId id = nextId_++;
    auto run = [this, id, fn = std::move(fn)] {
        std::erase_if(calls_, [id](const Pending& p) { return p.id == id; });
        fn();
    };
    calls_.push_back({id, loop_.callLater(sane(delay), std::move(run)), Owner{}});
    return id;
}

// [SECTION] Running

Tweener::Tween* Tweener::find(TweenId id) const {
    // Tweens are kept in the order they were made, so ids ascend.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<Tween>& t, TweenId wanted) { return t->id < wanted; });
    if (it == tweens_.end() || (*it)->id != id || (*it)->dead) return nullptr;
    return it->get();
}

void Tweener::begin(Tween& t) {
    if (t.kind != Tween::Kind::Value) {
        auto target = t.target.lock();
        if (!target) {
            drop(t);
            return;
        }
        overwrite(t);
        if (t.kind == Tween::Kind::Props) {
            for (Channel& c : t.channels) {
                if (t.direction == Tween::Direction::To) {
                    c.start = read(*target, c.prop);
                } else {
                    write(*target, c.prop, c.start);
                }
            }
        } else {
            const auto& filters = target->filters();
            if (t.filterIndex < static_cast<int>(filters.size())) {
                for (Channel& c : t.channels) c.start = readGlow(filters[t.filterIndex], c.prop);
            } else {
                std::vector<GlowFilter> padded;
                Tween::ensureGlow(padded, t);
                for (Channel& c : t.channels) c.start = readGlow(padded.back(), c.prop);
            }
        }
    } else if (!t.alive()) {
        drop(t);
        return;
    }
    t.begun = true;
    ++moving_;
    t.startTime = loop_.now();
    // The end falls due at its exact instant, whatever the frame grid, so that advancing the clock by the duration
    // leaves the end values set and the completion called.
    t.call = loop_.callLater(lifetime_.token(), t.duration, [this, id = t.id] {
        if (Tween* w = find(id)) {
            w->call = 0;
            finish(*w);
        }
    });
}

void Tweener::overwrite(const Tween& t) {
    if (t.kind == Tween::Kind::Value) return;  // a value tween's value is its own
    for (const auto& other : tweens_) {
        Tween& o = *other;
        if (&o == &t || o.dead || !o.begun || o.kind != t.kind || o.targetAddress != t.targetAddress) continue;
        if (o.kind == Tween::Kind::Glow && o.filterIndex != t.filterIndex) continue;
        if (o.target.expired()) continue;
        const auto before = o.channels.size();
        std::erase_if(o.channels, [&t](const Channel& c) {
            return std::any_of(t.channels.begin(), t.channels.end(),
                               [&c](const Channel& mine) { return mine.prop == c.prop; });
        });
        if (before > 0 && o.channels.empty()) drop(o);
    }
}

bool Tweener::apply(Tween& t, double p) {
    const bool atEnd = p >= 1;
    const double e = atEnd ? 1 : t.ease(p);
    auto valueAt = [atEnd, e](const Channel& c) { return atEnd ? c.end : c.start + (c.end - c.start) * e; };
    switch (t.kind) {
        case Tween::Kind::Props: {
            if (t.plainTarget) {
                // Spares a keep-alive lock per tween and frame; see `plain`.
                if (t.target.expired()) return false;
                for (const Channel& c : t.channels) write(*t.plainTarget, c.prop, valueAt(c));
                return true;
            }
            auto target = t.target.lock();
            if (!target) return false;
            for (const Channel& c : t.channels) write(*target, c.prop, valueAt(c));
            return true;
        }
        case Tween::Kind::Glow: {
            auto target = t.target.lock();
            if (!target) return false;
            std::vector<GlowFilter> filters = target->filters();
            Tween::ensureGlow(filters, t);
            for (const Channel& c : t.channels) writeGlow(filters[t.filterIndex], c.prop, valueAt(c));
            target->setFilters(std::move(filters));
            return true;
        }
        case Tween::Kind::Value:
            if (!t.alive()) return false;
            if (t.applyValue) t.applyValue(valueAt(t.channels.front()));
            return true;
    }
    return false;
}

void Tweener::step() {
    // Frames come for other listeners too; with nothing moving there is nothing to step.
    if (moving_ == 0) {
        sweep();
        return;
    }
    // Callbacks may start, kill or finish tweens, and destroy targets: the step walks a snapshot, and nothing is
    // freed until it is over.
    std::vector<Tween*> snapshot = std::exchange(stepping_, {});
    snapshot.clear();
    for (const auto& t : tweens_) {
        if (t->begun && !t->dead) snapshot.push_back(t.get());
    }
    ++depth_;
    const Seconds now = loop_.now();
    for (Tween* t : snapshot) {
        if (t->dead) continue;
        const double p = t->duration > 0 ? std::clamp((now - t->startTime) / t->duration, 0.0, 1.0) : 1.0;
        if (p >= 1) {
            if (t->call) loop_.cancel(t->call);
            t->call = 0;
            finish(*t);
            continue;
        }
        if (!apply(*t, p)) {
            drop(*t);
            continue;
        }
        if (!t->dead && t->onUpdate) t->onUpdate();
    }
    --depth_;
    stepping_ = std::move(snapshot);
    sweep();
}

void Tweener::finish(Tween& t) {
    ++depth_;
    bool completed = apply(t, 1) && !t.dead;
    if (completed && t.onUpdate) t.onUpdate();
    completed = completed && !t.dead;
    std::function<void()> onComplete;
    if (completed) onComplete = std::move(t.onComplete);
    drop(t);
    --depth_;
    // The tween is gone before its completion runs, which may start a new one on the same target.
    sweep();
    if (onComplete) onComplete();
}

void Tweener::drop(Tween& t) {
    if (t.dead) return;  // a callback may already have dropped it
    t.dead = true;
    anyDead_ = true;
    if (t.begun) --moving_;
    if (t.call) loop_.cancel(t.call);
    t.call = 0;
}

void Tweener::sweep() {
    if (depth_ > 0 || !anyDead_) return;
    anyDead_ = false;
    // Dead tweens keep their records for the tweens to come, up to a few: a moving hand starts a dozen at a time.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->dead) {
            retired_.push_back(std::move(tweens_[i]));
        } else {
            if (kept != i) tweens_[kept] = std::move(tweens_[i]);
            ++kept;
        }
    }
    tweens_.resize(kept);
    // What a tween held (target, owner, callbacks) goes now, as it went with the record; the destructors of what
    // the callbacks captured may call back in, so this runs as a callback does.
    ++depth_;
    for (auto& t : retired_) {
        if (spare_.size() >= kSpareTweens) {
            t.reset();
            continue;
        }
        t->clear();
        spare_.push_back(std::move(t));
    }
    retired_.clear();
    --depth_;
}

std::unique_ptr<Tweener::Tween> Tweener::fresh() {
    if (spare_.empty()) return std::make_unique<Tween>();
    std::unique_ptr<Tween> t = std::move(spare_.back());
    spare_.pop_back();
    return t;
}

bool Tweener::moving() const {
    return moving_ > 0;
}

void Tweener::forgetSpentCalls() {
    // The loop drops a call whose owner is gone without telling anyone.
    std::erase_if(calls_, [this](const Pending& p) { return !loop_.pending(p.call); });
}

// [SECTION] Killing and queries

bool Tweener::kill(TweenId id) {
    if (Tween* t = find(id)) {
        drop(*t);
        sweep();
        return true;
    }
    auto it = std::find_if(calls_.begin(), calls_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == calls_.end()) return false;
    const bool cancelled = loop_.cancel(it->call);
    calls_.erase(it);
    return cancelled;
}

bool Tweener::killTweensOf(const DisplayObject* target) {
    if (!target) return false;
    bool any = false;
    for (const auto& t : tweens_) {
        if (t->dead || !t->isOf(target)) continue;
        drop(*t);
        any = true;
    }
    sweep();
    return any;
}

bool Tweener::killDelayedCallsTo(const Owner& owner) {
    if (sameOwner(owner, Owner{})) return false;  // calls without an owner are killed only by id or by killAll
    bool any = false;
    std::erase_if(calls_, [&](const Pending& p) {
        if (!sameOwner(p.owner, owner)) return false;
        if (loop_.cancel(p.call)) any = true;
        return true;
    });
    return any;
}

void Tweener::killAll() {
    for (const auto& t : tweens_) {
        if (!t->dead) drop(*t);
    }
    for (const Pending& p : calls_) loop_.cancel(p.call);
    calls_.clear();
    sweep();
}

bool Tweener::active(TweenId id) const {
    if (const Tween* t = find(id)) return t->alive();
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Pending& p) { return p.id == id && loop_.pending(p.call); });
}

bool Tweener::isTweening(const DisplayObject* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& t) { return !t->dead && t->isOf(target); });
}

int Tweener::runningCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead && t->alive(); }));
}

}  // namespace platform
