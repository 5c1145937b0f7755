/*
 * Exercises how listeners subscribe, run and drop out of Signal and EventDispatcher, mainly while
 * a dispatch is still under way. Connecting hands back a Connection that owns the subscription, so
 * each test keeps it in a variable whose lifetime decides how long the listener is called.
 * Listeners write to captured locals, and a second emit or notify often follows, because it shows
 * which changes made during the first one have taken effect.
 */
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

using platform::Connection;
using platform::Event;
using platform::EventDispatcher;
using platform::Signal;

namespace {

TEST(SignalTest, ConnectionEndsTheSubscription) {
    Signal<int> signal;
    int sum = 0;
    {
        auto c = signal.connect([&](int v) { sum += v; });
        signal.emit(2);
    }
    signal.emit(5);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(signal.empty());
}

TEST(SignalTest, ListenersAddedDuringADispatchWaitForTheNextOne) {
    Signal<> signal;
    std::vector<std::string> calls;
    std::optional<Connection> late;
    auto c = signal.connect([&] {
        calls.push_back("first");
        // The check keeps the second dispatch from connecting again. The connection is stored
        // outside the lambda, since one local to it would end the subscription on return.
        if (!late) late = signal.connect([&] { calls.push_back("late"); });
    });
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(SignalTest, ListenerRemovedDuringADispatchIsNotCalled) {
    Signal<> signal;
    int second = 0;
    Connection secondConnection;
    Connection self;
    auto first = signal.connect([&] {
        secondConnection.disconnect();
        self.disconnect();  // a listener may also remove itself
    });
    self = signal.connect([] {});
    // Connected after first, so its turn has not come when first disconnects it. The second emit
    // shows that it stays gone.
    secondConnection = signal.connect([&] { ++second; });
    signal.emit();
    signal.emit();
    EXPECT_EQ(second, 0);
}

// The listener being called ends its own connection, dispatches again from inside, and connects enough listeners to
// move the list: it still finishes with its captures intact, and only the outer dispatch's end frees it.
TEST(SignalTest, ListenerThatEndsItselfMidDispatchFinishesItsCall) {
    Signal<> signal;
    std::vector<Connection> added;
    std::vector<std::string> seen;
    Connection self;
    int depth = 0;
    // The marker is captured by value and so lives inside the stored callable. Reading it after
    // the list has grown works only if that callable has not been destroyed.
    self = signal.connect([&, marker = std::string("captured before the list moved")] {
        ++depth;
        self.disconnect();
        if (depth == 1) signal.emit();
        for (int i = 0; i < 16; ++i) added.push_back(signal.connect([] {}));
        seen.push_back(marker);
    });
    signal.emit();
    EXPECT_EQ(seen, (std::vector<std::string>{"captured before the list moved"}))
        << "the inner dispatch no longer calls a listener that ended itself";
    signal.emit();
    EXPECT_EQ(seen.size(), 1u);
    // The listeners held by added are still connected, so the signal is not empty although self is
    // gone.
    EXPECT_FALSE(signal.empty());
}

TEST(SignalTest, ListenerMayDestroyTheSignal) {
    auto signal = std::make_unique<Signal<>>();
    int after = 0;
    auto c1 = signal->connect([&] { signal.reset(); });
    auto c2 = signal->connect([&] { ++after; });
    signal->emit();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(after, 1) << "listeners connected when the dispatch began still run";
}

TEST(SignalTest, ConnectionOutlivingItsSignalIsHarmless) {
    Connection c;
    {
        Signal<> signal;
        // The assignment moves the subscription out to c, which then outlives the signal.
        c = signal.connect([] {});
    }
    c.disconnect();
    EXPECT_FALSE(c.connected());
}

class CountingDispatcher : public EventDispatcher {
public:
    std::vector<std::string> changes;

protected:
    void listenersChanged(std::string_view type) override { changes.emplace_back(type); }
};

TEST(EventDispatcherTest, ListenersByNameAndFirstAndLastNotices) {
    CountingDispatcher d;
    int clicks = 0;
    auto a = d.on("click", [&](Event&) { ++clicks; });
    auto b = d.on("click", [&](Event&) { ++clicks; });
    // Only the first of the two listeners gave a notice. Likewise, ending a is silent while b
    // still listens, and ending b adds the second entry.
    EXPECT_EQ(d.changes, (std::vector<std::string>{"click"}));
    Event click("click");
    d.notify(click);
    Event other("mouseDown");
    d.notify(other);
    EXPECT_EQ(clicks, 2);
    a.disconnect();
    EXPECT_TRUE(d.hasEventListener("click"));
    b.disconnect();
    EXPECT_FALSE(d.hasEventListener("click"));
    EXPECT_EQ(d.changes, (std::vector<std::string>{"click", "click"}));
}

TEST(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatch) {
    EventDispatcher d;
    std::vector<std::string> calls;
    Connection removed;
    std::optional<Connection> added;
    auto first = d.on("tick", [&](Event&) {
        calls.push_back("first");
        // Runs before the removed listener's turn, so that one is missing even from the first
        // round.
        removed.disconnect();
        if (!added) added = d.on("tick", [&](Event&) { calls.push_back("added"); });
    });
    removed = d.on("tick", [&](Event&) { calls.push_back("removed"); });
    Event e("tick");
    d.notify(e);
    d.notify(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

}  // namespace
